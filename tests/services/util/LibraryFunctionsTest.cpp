#include "services/util/LibraryFunctions.h"
#include "services/util/ProcessMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// A library that cannot be mapped because the process may map no more says that memory ran out, not that
// the library is missing. The limit is set in a child of its own, a little above what it has mapped.
TEST(LibraryFunctionsTest, ALibraryThatFindsNoRoomSaysMemoryRanOut) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        const rlim_t limit = core::MappedBytes() + (64 << 10);
        const rlimit small{limit, limit};
        setrlimit(RLIMIT_AS, &small);
        const core::LibraryFunctions library("libxxhash.so.0");
        const std::string error = library.GetError();
        const ssize_t written = write(pipeEnds[1], error.data(), error.size());
        _exit(written == static_cast<ssize_t>(error.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string error;
    char chunk[512];
    for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        error.append(chunk, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(error.rfind("libxxhash.so.0 could not be loaded: the process has run out of memory (", 0), 0u) << error;

    // Where it fits, the library opens.
    EXPECT_EQ(core::LibraryFunctions("libxxhash.so.0").GetError(), "");
}

} // namespace

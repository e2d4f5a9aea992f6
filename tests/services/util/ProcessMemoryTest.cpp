#include "services/util/ProcessMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Under an address-space limit the memory the process can get is the room left above what it has mapped,
// however much the machine has. The limit is set in a child of its own.
TEST(ProcessMemoryTest, AnAddressSpaceLimitBoundsTheObtainableMemory) {
    constexpr size_t kRoom = size_t{2} << 30;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t limit = core::MappedBytes() + kRoom;
        const rlimit space{limit, limit};
        setrlimit(RLIMIT_AS, &space);
        const size_t obtainable = core::ObtainableMemoryBytes();
        _exit(obtainable <= kRoom && obtainable + (64 << 20) > kRoom ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // Without one it is at most the machine's memory.
    const long pages = sysconf(_SC_PHYS_PAGES);
    EXPECT_GT(core::ObtainableMemoryBytes(), 0u);
    EXPECT_LE(core::ObtainableMemoryBytes(), static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE)));
}

} // namespace

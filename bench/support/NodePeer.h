#pragma once

// One node process kept open for a whole benchmark and asked, one line at a time, to time a program: the
// request "name round" goes to its standard input, the milliseconds come back on its standard output. A
// process that lives across all requests is as warm as the host's isolate, and each request can be put
// right next to the host's own run of the same program.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchsupport {

class NodePeer {
public:
    // Starts `program option driver folder` (the program looked up on PATH when it has no slash).
    NodePeer(const std::string& program, const std::string& option, const std::string& driver,
             const std::string& folder) {
        int toChild[2];
        int fromChild[2];
        // Close-on-exec: a second peer started later must not hold this one's pipe open.
        if (pipe2(toChild, O_CLOEXEC) != 0)
            return;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        m_child = fork();
        if (m_child == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[0]);
            close(toChild[1]);
            close(fromChild[0]);
            close(fromChild[1]);
            execlp(program.c_str(), program.c_str(), option.c_str(), driver.c_str(), folder.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        if (m_child < 0) {
            close(toChild[1]);
            close(fromChild[0]);
            return;
        }
        m_requests = toChild[1];
        m_replies = fdopen(fromChild[0], "r");
        if (!m_replies)
            close(fromChild[0]);
        // A peer that died must show as a failed request, not end the benchmark on a broken pipe.
        m_oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    }

    ~NodePeer() {
        if (m_requests >= 0)
            close(m_requests);
        if (m_replies)
            std::fclose(m_replies);
        if (m_child > 0) {
            int status = 0;
            while (waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
            }
        }
        if (m_child >= 0)
            std::signal(SIGPIPE, m_oldPipeHandler);
    }

    NodePeer(const NodePeer&) = delete;
    NodePeer& operator=(const NodePeer&) = delete;

    // The peer's milliseconds for one run of the program, or a negative number when it did not answer.
    double Milliseconds(const std::string& name, int round) {
        if (m_requests < 0 || !m_replies)
            return -1;
        const std::string request = name + " " + std::to_string(round) + "\n";
        if (write(m_requests, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            return -1;
        double ms = -1;
        if (std::fscanf(m_replies, "%lf", &ms) != 1)
            return -1;
        return ms;
    }

    // The process id, which is also its main thread's.
    pid_t Process() const { return m_child; }

private:
    pid_t m_child = -1;
    int m_requests = -1;
    FILE* m_replies = nullptr;
    void (*m_oldPipeHandler)(int) = SIG_DFL;
};

} // namespace benchsupport

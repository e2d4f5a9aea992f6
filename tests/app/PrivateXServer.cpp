/*
 * Starts a virtual X server for one test and runs that test again in a child process on it. The
 * constructor learns the display number through a pipe the server inherits, and the destructor
 * ends the server. RunThisTestOnDisplay builds the child's arguments and environment and collects
 * its output in a temporary file. Both ends share one polling wait with a time limit.
 */
#include "app/PrivateXServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace apptest {

namespace {

// Waits for the child up to `seconds`; kills it past that. Its exit status, or -1.
int WaitForChild(pid_t pid, int seconds) {
    // The steady clock keeps the limit independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0)
            return -1;
        if (std::chrono::steady_clock::now() > end) {
            // The blocking waitpid after the kill collects the child, so no zombie remains.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

PrivateXServer::PrivateXServer() {
    int ready[2];
    if (pipe(ready) != 0)
        return;
    // The pipe's write end stays open across the spawn, and its number goes to the server as text.
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a server that dies early shows up as end of file.
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        return;
    }
    m_pid = pid;
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    // The 15 seconds apply to each byte, not to the whole wait. Reading "99" and a newline gives
    // ":99".
    while (poll(&wait, 1, 15000) > 0) {
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(ready[0]);
    if (!number.empty())
        m_name = ":" + number;
}

PrivateXServer::~PrivateXServer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        if (WaitForChild(m_pid, 10) < 0)
            kill(m_pid, SIGKILL);
    }
}

int RunThisTestOnDisplay(const std::string& display, const std::string& marker, int seconds, std::string& output) {
    // Valid only inside a running test; elsewhere there is no current test to name.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    char program[] = "/proc/self/exe";
    std::string filterArgument = filter;
    char* argv[] = {program, filterArgument.data(), nullptr};
    std::vector<std::string> variables;
    for (char** each = environ; *each; ++each) {
        const std::string variable = *each;
        const std::string name = variable.substr(0, variable.find('='));
        // Old values are dropped so the ones added below are the only ones. Inherited GTEST_
        // variables could assign the test to another shard.
        if (name == "DISPLAY" || name == marker || name.rfind("GTEST_", 0) == 0)
            continue;
        variables.push_back(variable);
    }
    variables.push_back("DISPLAY=" + display);
    variables.push_back(marker + "=1");
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char outputName[] = "/tmp/kelvra-child-XXXXXX";
    // Fills in the name in place, hence the writable array. A file, unlike a pipe, cannot fill up
    // and block the child during the wait.
    const int outputFile = mkstemp(outputName);
    if (outputFile < 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFile, 1);
    posix_spawn_file_actions_adddup2(&actions, outputFile, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outputFile);
    const int status = spawned == 0 ? WaitForChild(pid, seconds) : -1;
    std::ifstream in(outputName);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    unlink(outputName);
    return status;
}

} // namespace apptest

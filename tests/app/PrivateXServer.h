#pragma once

#include <string>

// An X server of the test's own (Xvfb), for tests that move the display's one pointer or need the screen to
// themselves: on the shared display, the windows and pointer of tests running beside them would be in the way.
namespace apptest {

class PrivateXServer {
public:
    // Starts the server and waits until it takes connections; Name() is empty when it could not start.
    PrivateXServer();
    // Stops the server.
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The display name (":N").
    const std::string& Name() const { return m_name; }

private:
    int m_pid = -1;
    std::string m_name;
};

// Runs this test program again for the one test, with DISPLAY set to `display` and the variable `marker`
// set to 1 (the sharding of the outer run left out), and gives its exit status; `output` gets what it
// printed. A child still running after `seconds` is killed (status -1).
int RunThisTestOnDisplay(const std::string& display, const std::string& marker, int seconds, std::string& output);

} // namespace apptest

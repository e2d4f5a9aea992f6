#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace core {

class Registry;

// A converter from "config/Importers": what the open dialog offers, the command line ("%1" the chosen file,
// "%2" the output file) and the suffix that names the output after the chosen file.
struct Importer {
    std::string filterName;
    std::string filter;
    std::string commandLine;
    std::string suffix;
};

// The complete importers in file order; the first incomplete one ends the list.
std::vector<Importer> ReadImporters(const Registry& registry);

// Splits a command line into arguments as a POSIX shell would quote them (blanks separate; single quotes
// keep everything; double quotes keep everything but \" and \\; a backslash outside quotes keeps the next
// character), without expanding anything. False for an unterminated quote or an empty line.
bool SplitCommandLine(const std::string& line, std::vector<std::string>& arguments);

// The converter's arguments: the line split first, then the first "%1" replaced by the input and the first
// "%2" by the output, each inside its own argument, so a file name never becomes more arguments and its own
// text is never searched for placeholders. Empty when the line cannot be split.
std::vector<std::string> ImportArguments(const std::string& commandLine, const std::string& input,
                                         const std::string& output);

// The desktop's terminal emulator ("x-terminal-emulator" on the PATH), or empty when none is installed.
std::string FindTerminalEmulator();

// A converter process started from an argument vector, never through a shell's reading of them. With a
// terminal emulator it runs in a terminal window of its own, where the user sees what it prints; the
// converter is waited for, not the terminal, which may hand its window to a server and end at once. It is
// waited for without blocking the window; ending the object ends a process still running.
class ConverterProcess {
public:
    ConverterProcess() = default;
    ~ConverterProcess();
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;

    // 0, or the error number of a process that could not be started. `terminal` empty: the converter
    // shares the player's output.
    int Start(const std::vector<std::string>& arguments, const std::string& terminal = std::string());
    bool IsRunning() const { return m_pid > 0 || !m_folder.empty(); }
    // True when the converter has ended since the last call; `exitCode` is its exit status (-1 when
    // killed, or when its terminal ended without it).
    bool Poll(int& exitCode);
    // Ends the converter and waits for what this process started.
    void Cancel();

private:
    int StartInTerminal(const std::vector<std::string>& arguments, const std::string& terminal);
    bool PollTerminal(int& exitCode);
    void Forget();

    pid_t m_pid = 0;
    // With a terminal: the folder where the converter's shell leaves its process id and exit status.
    std::string m_folder;
};

} // namespace core

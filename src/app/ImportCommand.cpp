#include "app/ImportCommand.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "services/Registry.h"
#include "services/settings/Key.h"
#include "services/settings/RegistryValue.h"

extern char** environ;

namespace core {

namespace {

bool ReadImporterValue(const Key& key, const char* name, std::string& value) {
    return GetRegistryValue<std::string>(key.FindValue(name), value);
}

} // namespace

std::vector<Importer> ReadImporters(const Registry& registry) {
    std::vector<Importer> importers;
    const Key* list = registry.FindKey("config/Importers");
    if (!list)
        return importers;
    for (size_t i = 0; i < list->GetChildCount(); ++i) {
        const Key& key = *list->GetChild(i);
        Importer importer;
        if (!ReadImporterValue(key, "filterName", importer.filterName) ||
            !ReadImporterValue(key, "filter", importer.filter) ||
            !ReadImporterValue(key, "commandLine", importer.commandLine) ||
            !ReadImporterValue(key, "suffix", importer.suffix))
            break;
        importers.push_back(std::move(importer));
    }
    return importers;
}

bool SplitCommandLine(const std::string& line, std::vector<std::string>& arguments) {
    arguments.clear();
    std::string current;
    bool inArgument = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '\'') {
            const size_t end = line.find('\'', i + 1);
            if (end == std::string::npos)
                return false;
            current += line.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            size_t j = i + 1;
            for (; j < line.size() && line[j] != '"'; ++j) {
                if (line[j] == '\\' && j + 1 < line.size() && (line[j + 1] == '"' || line[j + 1] == '\\'))
                    ++j;
                current += line[j];
            }
            if (j >= line.size())
                return false;
            i = j;
        } else if (c == '\\' && i + 1 < line.size()) {
            current += line[++i];
        } else {
            current += c;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return !arguments.empty();
}

std::vector<std::string> ImportArguments(const std::string& commandLine, const std::string& input,
                                         const std::string& output) {
    std::vector<std::string> arguments;
    if (!SplitCommandLine(commandLine, arguments))
        return {};
    // Both placeholders are found in the template alone, before anything is put in.
    struct Place {
        size_t argument = std::string::npos;
        size_t offset = 0;
    };
    Place places[2];
    const char* const markers[2] = {"%1", "%2"};
    for (int m = 0; m < 2; ++m)
        for (size_t a = 0; a < arguments.size() && places[m].argument == std::string::npos; ++a)
            if (const size_t at = arguments[a].find(markers[m]); at != std::string::npos)
                places[m] = {a, at};
    // In the same argument the later placeholder is replaced first, so the earlier one's offset holds.
    int order[2] = {0, 1};
    if (places[0].argument == places[1].argument && places[1].offset > places[0].offset) {
        order[0] = 1;
        order[1] = 0;
    }
    for (int m : order)
        if (places[m].argument != std::string::npos)
            arguments[places[m].argument].replace(places[m].offset, 2, m == 0 ? input : output);
    return arguments;
}

namespace {

// Run by the shell in the terminal window, with the folder as $0 and the converter's arguments after it. The
// terminal makes the shell the leader of the window's session; the status appears whole.
const char* const kTerminalScript =
    "echo $$ > \"$0/pid\"; \"$@\"; echo $? > \"$0/status.part\"; mv \"$0/status.part\" \"$0/status\"";

int Spawn(const std::vector<std::string>& arguments, pid_t& child) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
}

bool ReadNumber(const std::string& path, long& value) {
    std::ifstream in(path);
    return static_cast<bool>(in >> value);
}

} // namespace

namespace {

// The program a converter's first argument names, found as the shell in the terminal would find it: a name
// with a slash as it stands, any other in the folders of PATH. Empty when there is no such program.
std::string FindProgram(const std::string& name) {
    const auto runnable = [](const std::string& candidate) {
        struct stat info {};
        return access(candidate.c_str(), X_OK) == 0 && stat(candidate.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    };
    if (name.find('/') != std::string::npos)
        return runnable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/bin:/usr/bin";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty())
            continue;
        const std::string candidate = std::string(folder) + "/" + name;
        if (runnable(candidate))
            return candidate;
    }
    return {};
}

} // namespace

std::string FindTerminalEmulator() {
    return std::getenv("PATH") ? FindProgram("x-terminal-emulator") : std::string();
}

ConverterProcess::~ConverterProcess() {
    Cancel();
}

int ConverterProcess::Start(const std::vector<std::string>& arguments, const std::string& terminal) {
    if (IsRunning() || arguments.empty())
        return EINVAL;
    if (!terminal.empty())
        return StartInTerminal(arguments, terminal);
    pid_t child = 0;
    const int error = Spawn(arguments, child);
    if (error != 0)
        return error;
    m_pid = child;
    return 0;
}

int ConverterProcess::StartInTerminal(const std::vector<std::string>& arguments,
                                      const std::string& terminal) {
    // A converter that is not there cannot be started, as without a terminal, instead of a window that
    // shows "not found" for a moment.
    if (FindProgram(arguments.front()).empty())
        return ENOENT;
    std::error_code failed;
    std::string folder = (std::filesystem::temp_directory_path(failed) / "kelvra-convert-XXXXXX").string();
    if (failed || !mkdtemp(folder.data()))
        return failed ? failed.value() : errno;
    std::vector<std::string> line = {terminal, "-e", "/bin/sh", "-c", kTerminalScript, folder};
    line.insert(line.end(), arguments.begin(), arguments.end());
    pid_t child = 0;
    const int error = Spawn(line, child);
    if (error != 0) {
        std::filesystem::remove_all(folder, failed);
        return error;
    }
    m_pid = child;
    m_folder = std::move(folder);
    return 0;
}

bool ConverterProcess::Poll(int& exitCode) {
    if (!m_folder.empty())
        return PollTerminal(exitCode);
    if (m_pid <= 0)
        return false;
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == 0)
        return false;
    m_pid = 0;
    exitCode = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

bool ConverterProcess::PollTerminal(int& exitCode) {
    bool terminalFailed = false;
    if (m_pid > 0) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done != 0) {
            m_pid = 0;
            terminalFailed = done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
    }
    long value = 0;
    bool ended = ReadNumber(m_folder + "/status", value);
    if (!ended && m_pid <= 0) {
        // The terminal is gone: the converter has ended without a status when its shell is gone too (the
        // window was closed), or when the terminal failed before the shell began. A terminal that ends at
        // once, its window served elsewhere, leaves a shell that runs on.
        long shell = 0;
        const bool shellBegan = ReadNumber(m_folder + "/pid", shell) && shell > 0;
        ended = shellBegan ? kill(static_cast<pid_t>(shell), 0) != 0 && errno == ESRCH : terminalFailed;
        // The shell may have written its status just before it went.
        if (ended && !ReadNumber(m_folder + "/status", value))
            value = -1;
    }
    if (!ended)
        return false;
    exitCode = static_cast<int>(value);
    Forget();
    return true;
}

void ConverterProcess::Cancel() {
    long shell = 0;
    long status = 0;
    // The window's session holds the shell and the converter; once the status is there, both have ended.
    if (!m_folder.empty() && ReadNumber(m_folder + "/pid", shell) && shell > 0 &&
        !ReadNumber(m_folder + "/status", status))
        kill(-static_cast<pid_t>(shell), SIGHUP);
    Forget();
}

void ConverterProcess::Forget() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        m_folder.clear();
    }
}

} // namespace core

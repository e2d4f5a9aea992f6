#include "app/ImportCommand.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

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

ConverterProcess::~ConverterProcess() {
    Cancel();
}

int ConverterProcess::Start(const std::vector<std::string>& arguments) {
    if (m_pid > 0 || arguments.empty())
        return EINVAL;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        return error;
    m_pid = child;
    return 0;
}

bool ConverterProcess::Poll(int& exitCode) {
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

void ConverterProcess::Cancel() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = 0;
}

} // namespace core

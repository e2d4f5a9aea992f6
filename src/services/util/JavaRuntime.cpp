#include "services/util/JavaRuntime.h"

#include "core/util/Ascii.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace core {

namespace {

constexpr const char* kJvmRoot = "/usr/lib/jvm";

// Library places below a runtime's home, newer layouts first.
constexpr const char* kLibraryPlaces[] = {
    "/lib/server/libjvm.so",
    "/lib/client/libjvm.so",
    "/jre/lib/amd64/server/libjvm.so",
    "/jre/lib/amd64/client/libjvm.so",
};

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}


// Compares names with their digit runs taken as numbers, so "java-17" sorts after "java-8".
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && IsAsciiDigit(a[endA]))
                ++endA;
            while (endB < b.size() && IsAsciiDigit(b[endB]))
                ++endB;
            std::string numberA = a.substr(i, endA - i), numberB = b.substr(j, endB - j);
            numberA.erase(0, numberA.find_first_not_of('0'));
            numberB.erase(0, numberB.find_first_not_of('0'));
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (numberA != numberB)
                return numberA < numberB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

std::string NewestServerRuntime(const std::string& jvmRoot) {
    DIR* folder = opendir(jvmRoot.c_str());
    if (!folder)
        return {};
    std::string newest;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (!IsFile(jvmRoot + "/" + name + "/lib/server/libjvm.so"))
            continue;
        if (newest.empty() || NaturalLess(newest, name))
            newest = name;
    }
    closedir(folder);
    return newest.empty() ? std::string() : jvmRoot + "/" + newest;
}

} // namespace

std::string FindJavaHome(const std::string& javaHomeVariable, const std::string& jvmRoot) {
    if (!javaHomeVariable.empty() && IsFolder(javaHomeVariable))
        return javaHomeVariable;
    const std::string defaultJava = jvmRoot + "/default-java";
    if (IsFolder(defaultJava))
        return defaultJava;
    return NewestServerRuntime(jvmRoot);
}

std::string FindJavaRuntimeLib(const std::string& javaHome) {
    if (javaHome.empty())
        return {};
    for (const char* place : kLibraryPlaces) {
        const std::string library = javaHome + place;
        if (IsFile(library))
            return library;
    }
    return {};
}

std::string ReplaceFirst(const std::string& text, const std::string& from, const std::string& to) {
    const size_t position = from.empty() ? std::string::npos : text.find(from);
    if (position == std::string::npos)
        return text;
    return text.substr(0, position) + to + text.substr(position + from.size());
}

std::string GetJavaHome() {
    const char* variable = std::getenv("JAVA_HOME");
    return FindJavaHome(variable ? variable : "", kJvmRoot);
}

std::string GetJavaRuntimeLib() {
    return FindJavaRuntimeLib(GetJavaHome());
}

std::string GetJavaServerRuntimeLib() {
    return ReplaceFirst(GetJavaRuntimeLib(), "client", "server");
}

} // namespace core

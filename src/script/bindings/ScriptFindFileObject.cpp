#include "script/bindings/ScriptFindFileObject.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "script/bindings/ScriptFilePaths.h"
#include "script/ecma/ScriptDate.h"
#include "script/ecma/ScriptInterpreter.h"

namespace core {

namespace {

struct FindFileConstant {
    const char* name;
    int value;
};

// The attribute bits scripts test `attributes` with.
const FindFileConstant kFindFileAttributeBits[] = {
    {"COMPRESSED", 2048}, {"DIRECTORY", 16}, {"ENCRYPTED", 16384}, {"HIDDEN", 2}, {"READONLY", 1}, {"SYSTEM", 4},
};
const char* const kFindFileMembers[] = {"attributes", "creationTime", "error", "fileName",
                                        "fileSize",   "lastAccessTime", "lastWriteTime"};

double FindFileSeconds(const timespec& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// "*.*" asks for every name, as on the systems the pattern syntax comes from.
bool FindFileMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*")
        return true;
    return fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0;
}

std::vector<ScriptFindFileObject::Entry> FindFileList(const ScriptFilePath& path) {
    std::vector<ScriptFindFileObject::Entry> entries;
    const int folder = OpenScriptParentFolder(path);
    if (folder < 0)
        return entries;
    DIR* listing = fdopendir(folder);
    if (!listing) {
        close(folder);
        return entries;
    }
    const std::string& pattern = path.segments.back();
    // A folder of millions of names must not exhaust memory.
    constexpr size_t kFindFileMaxEntries = 100000;
    while (const dirent* item = readdir(listing)) {
        if (entries.size() >= kFindFileMaxEntries)
            break;
        const std::string name = item->d_name;
        if (name == "." || name == ".." || !FindFileMatches(pattern, name))
            continue;
        struct stat info {};
        if (fstatat(dirfd(listing), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        ScriptFindFileObject::Entry entry;
        entry.name = name;
        entry.size = static_cast<int64_t>(info.st_size);
        if (S_ISDIR(info.st_mode))
            entry.attributes |= 16;
        if (!(info.st_mode & S_IWUSR))
            entry.attributes |= 1;
        if (name[0] == '.')
            entry.attributes |= 2;
        entry.creationTime = FindFileSeconds(info.st_ctim);
        entry.lastAccessTime = FindFileSeconds(info.st_atim);
        entry.lastWriteTime = FindFileSeconds(info.st_mtim);
        entries.push_back(std::move(entry));
    }
    closedir(listing);
    std::sort(entries.begin(), entries.end(),
              [](const ScriptFindFileObject::Entry& a, const ScriptFindFileObject::Entry& b) { return a.name < b.name; });
    return entries;
}

} // namespace

ScriptFindFileObject::ScriptFindFileObject(std::vector<Entry> entries)
    : m_entries(std::move(entries)), m_end(m_entries.empty() ? 1 : 0) {}

ScriptValue ScriptFindFileObject::Create(const std::string& worldUrl, const std::string& pattern) {
    const ScriptFilePath path = ResolveScriptPath(worldUrl, pattern);
    if (path.kind != ScriptFilePath::Local)
        return ScriptValue();
    return ScriptValue::Object(new ScriptFindFileObject(FindFileList(path)));
}

const ScriptFindFileObject::Entry& ScriptFindFileObject::_Current() const {
    static const Entry kEmpty;
    return m_current < m_entries.size() ? m_entries[m_current] : kEmpty;
}

bool ScriptFindFileObject::HasMember(const std::string& name) const {
    for (const char* member : kFindFileMembers)
        if (name == member)
            return true;
    for (const FindFileConstant& bit : kFindFileAttributeBits)
        if (name == bit.name)
            return true;
    return false;
}

ScriptValue ScriptFindFileObject::GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) {
    const Entry& entry = _Current();
    if (name == "attributes")
        return ScriptValue::Integer(entry.attributes);
    if (name == "creationTime")
        return ScriptValue::Object(new ScriptDate(entry.creationTime * 1000.0));
    if (name == "lastAccessTime")
        return ScriptValue::Object(new ScriptDate(entry.lastAccessTime * 1000.0));
    if (name == "lastWriteTime")
        return ScriptValue::Object(new ScriptDate(entry.lastWriteTime * 1000.0));
    if (name == "error")
        return ScriptValue::Integer(m_end);
    if (name == "fileName")
        return ScriptValue::String(entry.name);
    if (name == "fileSize")
        return ScriptValue::Integer(entry.size);
    for (const FindFileConstant& bit : kFindFileAttributeBits)
        if (name == bit.name)
            return ScriptValue::Integer(bit.value);
    return ScriptObjectBase::GetMember(interpreter, code, name);
}

bool ScriptFindFileObject::HasMethod(const std::string& name) const {
    return name == "findNext" || name == "error" || name == "errorMessage";
}

ScriptValue ScriptFindFileObject::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                             const ScriptArguments& arguments) {
    if (name == "findNext") {
        if (m_current + 1 < m_entries.size()) {
            ++m_current;
            return ScriptValue::Boolean(true);
        }
        m_end = 1;
        return ScriptValue::Boolean(false);
    }
    if (name == "error") {
        const int end = m_end;
        m_end = 0;
        return ScriptValue::Integer(end);
    }
    if (name == "errorMessage") {
        const int64_t value = arguments.Count() ? arguments.Evaluate(0).ToInt32() : m_end;
        return ScriptValue::String(value == 0 ? "No Error" : "File error");
    }
    return ScriptObjectBase::CallMethod(interpreter, code, name, arguments);
}

} // namespace core

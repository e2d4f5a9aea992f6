#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/ecma/ScriptObjectBase.h"

namespace core {

// The FindFile object of scripts: the entries of one folder whose names match a wildcard pattern, read
// one at a time. The folder is found as the File object finds files, so only the world's folder, the
// scripts' temporary folder and folders below them can be listed.
class ScriptFindFileObject : public ScriptObjectBase {
public:
    static constexpr int kTypeCode = 50;

    struct Entry {
        std::string name;
        int64_t size = 0;
        int32_t attributes = 0;
        // Seconds since 1970.
        double creationTime = 0;
        double lastAccessTime = 0;
        double lastWriteTime = 0;
    };

    // The search of `pattern`, or undefined when the pattern is refused or remote.
    static ScriptValue Create(const std::string& worldUrl, const std::string& pattern);

    int GetTypeCode() const override { return kTypeCode; }
    std::string GetClassName() const override { return "FindFile"; }
    std::string ToString() const override { return "[FindFile]"; }
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;

private:
    explicit ScriptFindFileObject(std::vector<Entry> entries);
    const Entry& _Current() const;

    // The matches in name order, read when the search starts.
    std::vector<Entry> m_entries;
    size_t m_current = 0;
    int m_end = 0;
};

} // namespace core

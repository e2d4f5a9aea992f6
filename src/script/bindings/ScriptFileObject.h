#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "script/ecma/ScriptObjectBase.h"

namespace core {

class ResourceFetcher;

// The File object of scripts: one file at a time, read and written as bytes. "r" (the default) reads and writes
// a file that exists (only reads one that may not be written), "r+" only reads; a failed read ends the
// stream's use until it is opened again.
// Names lead only into the world's folder or the scripts' temporary folder; remote files are read-only, and
// opening one fails until its download, started by the first open, has arrived.
class ScriptFileObject : public ScriptObjectBase {
public:
    static constexpr int kTypeCode = 49;
    // Files grow no larger than this through writeString.
    static constexpr uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

    // The world URL decides the folder names resolve in; the fetcher (may be null) brings remote files.
    ScriptFileObject(std::string worldUrl, ResourceFetcher* fetcher)
        : m_worldUrl(std::move(worldUrl)), m_fetcher(fetcher) {}
    ~ScriptFileObject() override;
    ScriptFileObject(const ScriptFileObject&) = delete;
    ScriptFileObject& operator=(const ScriptFileObject&) = delete;

    int GetTypeCode() const override { return kTypeCode; }
    std::string GetClassName() const override { return "File"; }
    std::string ToString() const override { return "[File]"; }
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;

    enum ErrorCode : int { NoError = 0, ReadError = 1, IllegalPath = 2 };

private:
    bool _Open(const std::string& path, const std::string& mode);
    ScriptValue _ReadString(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    void _WriteString(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    void _Close();
    void _ReleaseHold();
    void _Reposition();

    std::string m_worldUrl;
    ResourceFetcher* m_fetcher;
    FILE* m_stream = nullptr;
    // The download a remote open started and its URL, until an open finds it finished.
    int32_t m_hold = -1;
    std::string m_heldUrl;
    int m_error = NoError;
    bool m_failed = false;
};

} // namespace core

#include "script/bindings/ScriptFileObject.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/module/ResourceFetcher.h"
#include "script/bindings/ScriptFilePaths.h"
#include "script/ecma/ScriptInterpreter.h"

namespace core {

namespace {

const char* const kFileMethods[] = {"open", "close", "readString", "writeString", "openWithFileDialog", "error"};

// What a mode text asks for. Each letter adds its access, a letter followed by "+" the narrower one: "r" reads
// and writes a file that exists, "r+" only reads; "w" and "a" read and write, "w+" and "a+" only write; "b"
// and any other character add nothing.
struct FileOpenMode {
    bool read = false;
    bool write = false;
    bool truncate = false;
    bool append = false;
};

bool ParseFileOpenMode(const std::string& text, FileOpenMode& mode) {
    for (size_t i = 0; i < text.size(); ++i) {
        const bool narrow = i + 1 < text.size() && text[i + 1] == '+';
        switch (text[i]) {
        case 'r':
            mode.read = true;
            mode.write = mode.write || !narrow;
            break;
        case 'w':
            mode.write = mode.truncate = true;
            mode.read = mode.read || !narrow;
            break;
        case 'a':
            mode.write = mode.append = true;
            mode.read = mode.read || !narrow;
            break;
        default:
            continue;
        }
        if (narrow)
            ++i;
    }
    // Nothing asked for, or emptying a file and adding to its end at once, opens nothing.
    return (mode.read || mode.write) && !(mode.truncate && mode.append);
}

int FileOpenFlags(const FileOpenMode& mode) {
    int flags = mode.read && mode.write ? O_RDWR : mode.write ? O_WRONLY : O_RDONLY;
    // A file opened only for writing starts empty, as a newly made one.
    if (mode.truncate || (mode.write && !mode.read && !mode.append))
        flags |= O_TRUNC;
    if (mode.append)
        flags |= O_APPEND;
    if (mode.write && (mode.truncate || mode.append || !mode.read))
        flags |= O_CREAT;
    return flags;
}

// fdopen's mode for the same access.
const char* FileStreamMode(const FileOpenMode& mode) {
    if (mode.read && mode.write)
        return mode.append ? "a+" : mode.truncate ? "w+" : "r+";
    if (mode.write)
        return mode.append ? "a" : "w";
    return "r";
}

std::string FileErrorText(int64_t code) {
    switch (code) {
    case ScriptFileObject::NoError:
        return "No Error";
    case ScriptFileObject::ReadError:
        return "Read error";
    case ScriptFileObject::IllegalPath:
        return "Illegal path error";
    default:
        return "File error";
    }
}

} // namespace

ScriptFileObject::~ScriptFileObject() {
    _Close();
    _ReleaseHold();
}

void ScriptFileObject::_ReleaseHold() {
    if (m_fetcher)
        m_fetcher->ReleaseHold(m_hold);
    m_heldUrl.clear();
}

bool ScriptFileObject::HasMethod(const std::string& name) const {
    for (const char* method : kFileMethods)
        if (name == method)
            return true;
    return false;
}

void ScriptFileObject::_Close() {
    if (m_stream)
        std::fclose(m_stream);
    m_stream = nullptr;
}

bool ScriptFileObject::_Open(const std::string& pathText, const std::string& mode) {
    const ScriptFilePath path = ResolveScriptPath(m_worldUrl, pathText);
    if (path.kind == ScriptFilePath::Refused) {
        m_error = IllegalPath;
        return false;
    }
    // A second open while a file is open keeps the first one.
    if (m_stream)
        return true;
    FileOpenMode access;
    if (!ParseFileOpenMode(mode, access))
        return false;
    // A mode that neither makes nor empties the file still reads one that may not be written (a read-only
    // world folder, a downloaded copy).
    const bool readsExisting = access.read && !access.truncate && !access.append;
    int file = -1;
    if (path.kind == ScriptFilePath::Remote) {
        // The downloaded copy belongs to the cache: it is read, never written.
        if (!readsExisting || !m_fetcher)
            return false;
        access.write = false;
        // The frames never wait for the network: the first open starts the download and fails as for a
        // file that is not there; an open once it has arrived reads it.
        if (m_heldUrl != path.url) {
            m_fetcher->ReleaseHold(m_hold);
            m_heldUrl = path.url;
        }
        const ResourceFetcher::FetchState state = m_fetcher->FetchAhead(path.url, std::string(), m_hold);
        if (state == ResourceFetcher::FetchState::Pending)
            return false;
        bool ok = false;
        const std::string local =
            state == ResourceFetcher::FetchState::Ready ? m_fetcher->GetFile(path.url, std::string(), ok) : "";
        // What the download gave stays known to the fetcher, so a later open needs no hold.
        _ReleaseHold();
        if (!ok || local.empty())
            return false;
        file = open(local.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } else {
        file = OpenScriptFile(path, FileOpenFlags(access));
        if (file < 0 && access.write && readsExisting && (errno == EACCES || errno == EROFS)) {
            access.write = false;
            file = OpenScriptFile(path, O_RDONLY);
        }
    }
    if (file < 0)
        return false;
    m_failed = false;
    m_stream = fdopen(file, FileStreamMode(access));
    if (!m_stream)
        close(file);
    return m_stream != nullptr;
}

ScriptValue ScriptFileObject::_ReadString(ScriptInterpreter& interpreter, const ScriptArguments& arguments) {
    if (arguments.Count() > 1)
        return ScriptValue();
    if (arguments.Count() == 1) {
        int64_t count = arguments.Evaluate(0).ToIndex();
        if (count < 0)
            count = 0;
        interpreter.CheckLength(count, "read length");
        if (!m_stream) {
            m_error = ReadError;
            return ScriptValue::String(std::string());
        }
        if (m_failed) {
            m_error = ReadError;
            return ScriptValue::String(std::string());
        }
        _Reposition();
        std::string bytes(static_cast<size_t>(count), '\0');
        const size_t read = std::fread(bytes.data(), 1, bytes.size(), m_stream);
        if (read < bytes.size()) {
            m_error = ReadError;
            m_failed = true;
        }
        bytes.resize(read);
        return ScriptInterpreter::HostText(bytes.substr(0, bytes.find('\0')));
    }
    if (!m_stream)
        return ScriptValue();
    if (m_failed) {
        m_error = ReadError;
        return ScriptValue::String(std::string());
    }
    _Reposition();
    int c = std::fgetc(m_stream);
    while (c != EOF && std::isspace(c))
        c = std::fgetc(m_stream);
    std::string word;
    while (c != EOF && !std::isspace(c)) {
        word += static_cast<char>(c);
        interpreter.CheckLength(static_cast<int64_t>(word.size()), "string length");
        c = std::fgetc(m_stream);
    }
    if (c != EOF)
        std::ungetc(c, m_stream);
    if (word.empty()) {
        m_error = ReadError;
        m_failed = true;
    }
    return ScriptInterpreter::HostText(std::move(word));
}

void ScriptFileObject::_WriteString(ScriptInterpreter&, const ScriptArguments& arguments) {
    // A stream whose read failed takes nothing more, as it gives nothing more.
    if (arguments.Count() < 1 || arguments.Count() > 2 || !m_stream || m_failed)
        return;
    std::string text = arguments.Evaluate(0).ToString();
    if (arguments.Count() == 2) {
        const int64_t count = arguments.Evaluate(1).ToIndex();
        text = count < 1 ? std::string() : text.substr(0, static_cast<size_t>(count));
    }
    // A script writing in a loop must not fill the disk.
    struct stat info {};
    const long position = std::ftell(m_stream);
    if (position < 0 || fstat(fileno(m_stream), &info) != 0 ||
        static_cast<uint64_t>(std::max<int64_t>(position, info.st_size)) + text.size() > kMaxFileBytes)
        return;
    _Reposition();
    std::fwrite(text.data(), 1, text.size(), m_stream);
    std::fflush(m_stream);
}

// A stream read and written in turn must be positioned between the two.
void ScriptFileObject::_Reposition() {
    std::fseek(m_stream, 0, SEEK_CUR);
}

ScriptValue ScriptFileObject::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                         const ScriptArguments& arguments) {
    if (name == "open") {
        if (arguments.Count() == 0)
            return ScriptValue::Boolean(false);
        const std::string path = arguments.Evaluate(0).ToString();
        const std::string mode = arguments.Count() > 1 ? arguments.Evaluate(1).ToString() : std::string("r");
        return ScriptValue::Boolean(_Open(path, mode));
    }
    if (name == "close") {
        _Close();
        return ScriptValue();
    }
    if (name == "readString")
        return _ReadString(interpreter, arguments);
    if (name == "writeString") {
        _WriteString(interpreter, arguments);
        return ScriptValue();
    }
    if (name == "openWithFileDialog") {
        if (arguments.Count() != 3) {
            interpreter.Warning("File.openWithFileDialog takes 3 parameters: FileExtensionDescription, "
                                "FileExtenstion, file open mode. Example: ('WRML Model (*.wrl)', '*.wrl','r') : " +
                                name);
            return ScriptValue::Boolean(false);
        }
        // A world's script gets no file dialog of its own: the user's answer could name any file.
        interpreter.Warning("File.openWithFileDialog() is not available");
        return ScriptValue::Boolean(false);
    }
    if (name == "error") {
        const int error = m_error;
        m_error = NoError;
        return ScriptValue::Integer(error);
    }
    if (name == "errorMessage")
        return ScriptValue::String(
            FileErrorText(arguments.Count() ? static_cast<int64_t>(arguments.Evaluate(0).ToInt32()) : m_error));
    return ScriptObjectBase::CallMethod(interpreter, code, name, arguments);
}

} // namespace core

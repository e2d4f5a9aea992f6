#include "script/bindings/ScriptFileObject.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/module/ResourceFetcher.h"
#include "script/bindings/ScriptFilePaths.h"
#include "script/ecma/ScriptInterpreter.h"

namespace core {

namespace {

const char* const kFileMethods[] = {"open", "close", "readString", "writeString", "openWithFileDialog", "error"};

// C's open modes: "r", "w" or "a", then "+" and "b" in any order. False for any other text.
bool FileOpenFlags(const std::string& mode, int& flags) {
    if (mode.empty())
        return false;
    bool update = false;
    for (size_t i = 1; i < mode.size(); ++i) {
        if (mode[i] == '+')
            update = true;
        else if (mode[i] != 'b')
            return false;
    }
    switch (mode[0]) {
    case 'r':
        flags = update ? O_RDWR : O_RDONLY;
        return true;
    case 'w':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        return true;
    case 'a':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        return true;
    default:
        return false;
    }
}

// fdopen wants the mode without the letters it does not know.
std::string FileStreamMode(const std::string& mode) {
    std::string result(1, mode[0]);
    if (mode.find('+') != std::string::npos)
        result += '+';
    return result;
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
    int flags = 0;
    if (!FileOpenFlags(mode, flags))
        return false;
    int file = -1;
    if (path.kind == ScriptFilePath::Remote) {
        // The downloaded copy belongs to the cache: it is read, never written.
        if (flags != O_RDONLY || !m_fetcher)
            return false;
        bool ok = false;
        const std::string local = m_fetcher->GetFile(path.url, std::string(), ok);
        if (!ok || local.empty())
            return false;
        file = open(local.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } else {
        file = OpenScriptFile(path, flags);
    }
    if (file < 0)
        return false;
    m_stream = fdopen(file, FileStreamMode(mode).c_str());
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
        std::string bytes(static_cast<size_t>(count), '\0');
        const size_t read = std::fread(bytes.data(), 1, bytes.size(), m_stream);
        if (read < bytes.size())
            m_error = ReadError;
        bytes.resize(read);
        return ScriptValue::String(bytes.substr(0, bytes.find('\0')));
    }
    if (!m_stream)
        return ScriptValue();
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
    if (word.empty())
        m_error = ReadError;
    return ScriptValue::String(std::move(word));
}

void ScriptFileObject::_WriteString(ScriptInterpreter&, const ScriptArguments& arguments) {
    if (arguments.Count() < 1 || arguments.Count() > 2 || !m_stream)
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
    std::fwrite(text.data(), 1, text.size(), m_stream);
    std::fflush(m_stream);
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

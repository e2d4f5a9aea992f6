#include "script/bindings/ScriptSocketObject.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "script/ecma/ScriptInterpreter.h"
#include "services/net/OSocket.h"

namespace core {

namespace {

const char* const kSocketMethods[] = {"open",       "accept",      "close",      "readString",  "readInt",
                                      "readFloat",  "readDouble",  "writeString", "writeInt",   "writeFloat",
                                      "writeDouble", "timeout",    "error"};

const char* SocketErrorText(int64_t code) {
    static const char* const texts[] = {"No error",    "Cannot open", "Cannot connect", "Cannot bind",
                                        "Read error",  "Write error", "Bad parameters"};
    return code >= 0 && code < 7 ? texts[code] : "Socket error";
}

// The machine's byte order is not the wire's: values go out little-endian everywhere.
void SocketPutLittleEndian(uint64_t value, char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t SocketGetLittleEndian(const char* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

void SocketDispose(std::unique_ptr<OSocket>& connection) {
    if (connection)
        connection->Close();
    connection.reset();
}

} // namespace

ScriptSocketObject::ScriptSocketObject() = default;

ScriptSocketObject::~ScriptSocketObject() {
    _Close();
}

bool ScriptSocketObject::HasMethod(const std::string& name) const {
    for (const char* method : kSocketMethods)
        if (name == method)
            return true;
    return false;
}

int ScriptSocketObject::_Wait() const {
    if (m_timeout < 0 || m_timeout > kMaxWaitMilliseconds)
        return kMaxWaitMilliseconds;
    return m_timeout;
}

void ScriptSocketObject::_Close() {
    SocketDispose(m_connection);
}

void ScriptSocketObject::_Open(const ScriptArguments& arguments) {
    if (arguments.Count() < 1 || arguments.Count() > 2) {
        m_error = BadParameters;
        return;
    }
    _Close();
    m_connection = std::make_unique<OSocket>();
    if (arguments.Count() == 2) {
        m_host = arguments.Evaluate(0).ToString();
        m_port = arguments.Evaluate(1).ToInt32();
        const auto port = static_cast<uint16_t>(m_port & 0xFFFF);
        // A name that does not resolve ends as a failed connection, as scripts expect.
        const int wait = m_timeout > 0 ? _Wait() : kDefaultConnectMilliseconds;
        if (!m_connection->OpenClient(m_host, port) || !m_connection->ConnectWithin(wait))
            m_error = CannotConnect;
    } else {
        m_port = arguments.Evaluate(0).ToInt32();
        if (!m_connection->OpenServer(static_cast<uint16_t>(m_port & 0xFFFF), true))
            m_error = CannotOpen;
        else if (!m_connection->Bind() || !m_connection->Listen())
            m_error = CannotBind;
    }
    m_connection->SetTimeout(_Wait());
    m_connection->SetSendTimeout(kMaxWaitMilliseconds);
}

size_t ScriptSocketObject::_ReceiveOnce(char* bytes, size_t count) {
    m_connection->SetTimeout(_Wait());
    const int received = m_connection->Receive(bytes, static_cast<int>(count));
    return received > 0 ? static_cast<size_t>(received) : 0;
}

size_t ScriptSocketObject::_Read(char* bytes, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(_Wait());
    size_t total = 0;
    while (total < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        m_connection->SetTimeout(total == 0 ? _Wait() : static_cast<int>(std::max<int64_t>(0, left.count())));
        const int received = m_connection->Receive(bytes + total, static_cast<int>(count - total));
        if (received <= 0)
            break;
        total += static_cast<size_t>(received);
    }
    m_connection->SetTimeout(_Wait());
    return total;
}

bool ScriptSocketObject::_Send(const char* bytes, size_t count) {
    return m_connection->Send(bytes, static_cast<int>(count)) == static_cast<int>(count);
}

ScriptValue ScriptSocketObject::_ReadString(ScriptInterpreter& interpreter, const ScriptArguments& arguments) {
    if (arguments.Count() > 1 || !m_connection)
        return ScriptValue();
    if (arguments.Count() == 0) {
        char buffer[1024];
        const size_t received = _ReceiveOnce(buffer, sizeof buffer);
        if (received == 0)
            m_error = ReadError;
        return ScriptInterpreter::HostText(std::string(buffer, received));
    }
    const int64_t count = arguments.Evaluate(0).ToIndex();
    interpreter.CheckLength(count, "read length");
    std::string bytes(static_cast<size_t>(count), '\0');
    if (_Read(bytes.data(), bytes.size()) != bytes.size()) {
        m_error = ReadError;
        return ScriptValue::String(std::string());
    }
    return ScriptInterpreter::HostText(std::move(bytes));
}

ScriptValue ScriptSocketObject::_ReadInteger(const ScriptArguments& arguments) {
    if (arguments.Count() > 1) {
        m_error = BadParameters;
        return ScriptValue();
    }
    int64_t size = 4;
    if (arguments.Count() == 1) {
        size = arguments.Evaluate(0).ToIndex();
        if (size < 1 || size > 4) {
            m_error = BadParameters;
            return ScriptValue();
        }
    }
    if (!m_connection)
        return ScriptValue();
    char bytes[4] = {};
    if (_Read(bytes, static_cast<size_t>(size)) != static_cast<size_t>(size))
        m_error = ReadError;
    const uint64_t value = SocketGetLittleEndian(bytes, static_cast<size_t>(size));
    if (size == 4)
        return ScriptValue::Integer(static_cast<int32_t>(static_cast<uint32_t>(value)));
    return ScriptValue::Integer(static_cast<int64_t>(value));
}

ScriptValue ScriptSocketObject::_WriteInteger(const ScriptArguments& arguments) {
    if (arguments.Count() < 1 || arguments.Count() > 2) {
        m_error = BadParameters;
        return ScriptValue();
    }
    const ScriptValue value = arguments.Evaluate(0);
    int64_t size = 4;
    if (arguments.Count() == 2) {
        size = arguments.Evaluate(1).ToIndex();
        if (size < 1 || size > 4) {
            m_error = BadParameters;
            return ScriptValue();
        }
    }
    if (!m_connection)
        return ScriptValue();
    int32_t number = 0;
    if (value.IsBoolean()) {
        number = value.GetBoolean() ? 1 : 0;
    } else if (value.IsNumber()) {
        const double d = value.GetNumber();
        // With a size the value must be whole; without one a fraction is cut off.
        if (arguments.Count() == 2 && d != std::trunc(d))
            return ScriptValue::Boolean(false);
        number = value.ToInt32();
    } else {
        return ScriptValue::Boolean(false);
    }
    char bytes[4];
    SocketPutLittleEndian(static_cast<uint32_t>(number), bytes, 4);
    return ScriptValue::Boolean(_Send(bytes, static_cast<size_t>(size)));
}

ScriptValue ScriptSocketObject::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                           const ScriptArguments& arguments) {
    if (name == "open") {
        _Open(arguments);
        return ScriptValue();
    }
    if (name == "accept") {
        if (!m_connection)
            return ScriptValue();
        m_connection->SetTimeout(_Wait());
        auto* socket = new ScriptSocketObject();
        ScriptValue result = ScriptValue::Object(socket);
        socket->m_port = m_port;
        socket->m_connection.reset(m_connection->Accept());
        if (socket->m_connection) {
            socket->m_connection->SetTimeout(0);
            socket->m_connection->SetSendTimeout(kMaxWaitMilliseconds);
        }
        return result;
    }
    if (name == "close") {
        _Close();
        return ScriptValue();
    }
    if (name == "readString")
        return _ReadString(interpreter, arguments);
    if (name == "readInt")
        return _ReadInteger(arguments);
    if (name == "readFloat" || name == "readDouble") {
        if (arguments.Count() != 0) {
            m_error = BadParameters;
            return ScriptValue();
        }
        if (!m_connection)
            return ScriptValue();
        const size_t size = name == "readFloat" ? 4 : 8;
        char bytes[8] = {};
        if (_Read(bytes, size) != size) {
            m_error = ReadError;
            return ScriptValue::Double(0.0);
        }
        const uint64_t bits = SocketGetLittleEndian(bytes, size);
        if (size == 4) {
            const auto narrow = static_cast<uint32_t>(bits);
            float value;
            std::memcpy(&value, &narrow, sizeof value);
            return ScriptValue::Double(static_cast<double>(value));
        }
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return ScriptValue::Double(value);
    }
    if (name == "writeString") {
        if (arguments.Count() < 1 || arguments.Count() > 2) {
            m_error = BadParameters;
            return ScriptValue();
        }
        std::string text = arguments.Evaluate(0).ToString();
        if (arguments.Count() == 2) {
            const int64_t count = arguments.Evaluate(1).ToIndex();
            text = count < 1 ? std::string() : text.substr(0, static_cast<size_t>(count));
        }
        if (m_connection && !text.empty())
            _Send(text.data(), text.size());
        return ScriptValue();
    }
    if (name == "writeInt")
        return _WriteInteger(arguments);
    if (name == "writeFloat" || name == "writeDouble") {
        if (arguments.Count() != 1) {
            m_error = BadParameters;
            return ScriptValue();
        }
        const ScriptValue value = arguments.Evaluate(0);
        if (!m_connection || !value.IsNumber())
            return ScriptValue::Boolean(false);
        char bytes[8];
        size_t size = 8;
        if (name == "writeFloat") {
            const auto single = static_cast<float>(value.GetNumber());
            uint32_t bits;
            std::memcpy(&bits, &single, sizeof bits);
            size = 4;
            SocketPutLittleEndian(bits, bytes, size);
        } else {
            const double number = value.GetNumber();
            uint64_t bits;
            std::memcpy(&bits, &number, sizeof bits);
            SocketPutLittleEndian(bits, bytes, size);
        }
        return ScriptValue::Boolean(_Send(bytes, size));
    }
    if (name == "timeout") {
        if (arguments.Count() != 1) {
            m_error = BadParameters;
            return ScriptValue();
        }
        m_timeout = arguments.Evaluate(0).ToInt32();
        if (m_connection)
            m_connection->SetTimeout(_Wait());
        return ScriptValue();
    }
    if (name == "error") {
        const int error = m_error;
        m_error = NoError;
        return ScriptValue::Integer(error);
    }
    if (name == "errorMessage")
        return ScriptValue::String(
            SocketErrorText(arguments.Count() ? static_cast<int64_t>(arguments.Evaluate(0).ToInt32()) : m_error));
    return ScriptObjectBase::CallMethod(interpreter, code, name, arguments);
}

} // namespace core

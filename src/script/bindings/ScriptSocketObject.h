#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "script/ecma/ScriptObjectBase.h"

namespace core {

class OSocket;

// The Socket object of scripts: a TCP client, or a server that accepts clients, with raw byte, integer
// and floating-point reads and writes in little-endian order. Every wait is bounded, so a script never
// holds the frame for longer than kMaxWaitMilliseconds per call; servers listen on the loopback
// interface only, so a world cannot open the machine to the network.
class ScriptSocketObject : public ScriptObjectBase {
public:
    static constexpr int kTypeCode = 48;
    static constexpr int kMaxWaitMilliseconds = 10000;
    // The wait of a connection attempt while the script has set no time-out.
    static constexpr int kDefaultConnectMilliseconds = 3000;

    // Out of line: the socket is complete only in the source.
    ScriptSocketObject();
    ~ScriptSocketObject() override;
    ScriptSocketObject(const ScriptSocketObject&) = delete;
    ScriptSocketObject& operator=(const ScriptSocketObject&) = delete;

    int GetTypeCode() const override { return kTypeCode; }
    std::string GetClassName() const override { return "Socket"; }
    std::string ToString() const override { return "[Socket]"; }
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;

    enum ErrorCode : int {
        NoError = 0,
        CannotOpen = 1,
        CannotConnect = 2,
        CannotBind = 3,
        ReadError = 4,
        WriteError = 5,
        BadParameters = 6,
    };

private:
    void _Open(const ScriptArguments& arguments);
    void _Close();
    // Reads exactly `count` bytes within the time-out; the number read.
    size_t _Read(char* bytes, size_t count);
    // One receive of at most `count` bytes.
    size_t _ReceiveOnce(char* bytes, size_t count);
    bool _Send(const char* bytes, size_t count);
    ScriptValue _ReadInteger(const ScriptArguments& arguments);
    ScriptValue _WriteInteger(const ScriptArguments& arguments);
    ScriptValue _ReadString(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    int _Wait() const;

    std::unique_ptr<OSocket> m_connection;
    int32_t m_port = 0;
    std::string m_host;
    int m_timeout = 0;
    int m_error = NoError;
};

} // namespace core

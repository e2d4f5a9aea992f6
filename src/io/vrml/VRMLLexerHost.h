#pragma once

#include <cstdint>
#include <string>

namespace core {

class NodeBase;

// What the VRML lexer asks of the reader it scans for: where values go, and how to report.
class VRMLLexerHost {
public:
    virtual ~VRMLLexerHost() = default;

    // The node whose current field receives values, or null.
    virtual NodeBase* GetCurrentNode() const = 0;
    virtual uint16_t GetCurrentFieldIndex() const = 0;
    // While on, values are read but not stored.
    virtual bool IsSkippingValue() const = 0;

    // The error form of the reader's messages; also clears the expected value token.
    virtual void ReportError(const std::string& text) = 0;
    // A problem in the content (shown only with content warnings on and validation on).
    virtual void ReportProblem(const std::string& text) = 0;
    virtual void LogWarning(const std::string& text) = 0;
    // The header line: its text and whether it is the VRML97 header.
    virtual void SetHeader(const std::string& text, bool vrml97) = 0;
    // A first line that names a VRML or X3D version or form this reader does not read.
    virtual void RefuseHeader(const std::string& line, int lineNumber) = 0;

    // Side-data markers inside a bracketed numeric list.
    virtual void ReadSideArrayAt(int32_t offset) = 0;
    virtual void ReadSideArray() = 0;
    // A url string of a Script node, with the line on which it began.
    virtual void AddScriptUrl(const std::string& url, int startLine) = 0;
    // A url of the EXTERNPROTO declaration being read.
    virtual void AddExternProtoUrl(const std::string& url) = 0;
};

} // namespace core

#pragma once

#include <string>

#include "core/module/ContentHandlerBase.h"

namespace core {

class NodeField;
class RootNode;

// A scene reader; one reader object serves one load.
class ModelLoaderBase : public ContentHandlerBase {
public:
    // Reads a local file into the SFNode or MFNode field that holds the scene's nodes.
    virtual bool LoadFile(const std::string& path, NodeField* holder) = 0;
    // Reads scene text; report asks for the warning about a missing namespace.
    virtual bool LoadString(const std::string& text, NodeField* holder, bool report) = 0;
    // Reads a prototype file into the prototype-file table of the root.
    virtual bool LoadExternProtoFile(const std::string& path, const std::string& url,
                                     const std::string& baseUrl, RootNode* root) = 0;
    virtual int Reserved() { return 0; }

    // While on, the reader validates the nodes it builds and reports content problems.
    bool GetValidation() const { return m_validation; }
    void SetValidation(bool on) { m_validation = on; }

    // The address a downloaded or decoded file came from: messages name it instead of the local copy.
    const std::string& GetSourceName() const { return m_sourceName; }
    void SetSourceName(const std::string& name) { m_sourceName = name; }

private:
    bool m_validation = true;
    std::string m_sourceName;
};

} // namespace core

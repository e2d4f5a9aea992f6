#pragma once

#include "io/SceneWriterBase.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace core {

class BrowserContext;
class FieldData;
class MediaType;
class NodeField;

// Writes scenes in the classic VRML97 encoding; with the binary option the large numeric lists go to
// the side file "<scene>.dat" and the text holds a marker in their place.
class VRMLExporter : public SceneWriterBase {
public:
    explicit VRMLExporter(BrowserContext* browser);
    ~VRMLExporter() override;

    bool CanHandle(const std::string& pathOrUrl, const std::string& extensionHint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;

    // The name as written after DEF, USE and in ROUTEs, and for PROTO and field names: bytes that may
    // not stand in a VRML name as %xx. warn logs the change.
    std::string _EscapeDefName(const std::string& name, bool warn);
    // Backslash before every double quote and backslash.
    static std::string _EscapeString(const std::string& text);

protected:
    void _WriteDocument(NodeBase* root) override;
    void _WriteProtoDeclaration(ProtoDefinition& declaration) override;
    void _WriteNode(NodeBase* node) override;
    void _WriteRoute(const RouteText& route) override;
    bool _OpenSideFile(const std::string& scenePath) override;
    bool _CloseSideFile() override;

    // One field value, ending with a line feed except where the layout says otherwise.
    void _WriteField(const NodeField& field);

private:
    const char* _EventTypeString(int accessCode);
    void _WriteEntry(NodeBase& node, const FieldEntry& entry);
    void _WriteInterfaceFields(NodeBase& node);
    void _WriteDeclaredField(NodeBase& node, uint16_t index);
    void _WriteItemList(const NodeField& field);
    void _WriteElementList(const NodeField& field);
    void _WriteStringList(const NodeField& field);
    void _WriteNodeList(const NodeField& field);
    void _WriteImage(const NodeField& field);
    void _WriteScriptText(const NodeField& field);
    // The marker and block of a list that goes to the side file; false when it stays in the text.
    bool _WriteSideArray(const NodeField& field);
    std::string _InterfaceName(NodeBase& node, uint16_t index);

    int32_t m_sideThreshold = 10;
    std::ofstream m_sideFile;
    bool m_sideOpen = false;
    uint64_t m_sideOffset = 0;
};

} // namespace core

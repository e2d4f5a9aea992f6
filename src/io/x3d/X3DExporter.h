#pragma once

#include "io/SceneWriterBase.h"

#include <string>
#include <vector>

namespace core {

class BrowserContext;
class ModuleBase;
class NodeField;

// Writes a scene, a node or the current world in the X3D XML encoding: a fixed header and head, one
// element per node with its changed fields as attributes and its child nodes as child elements, field
// declarations for Script and shader nodes, ProtoInstance elements, declarations and ROUTEs.
class X3DExporter : public SceneWriterBase {
public:
    explicit X3DExporter(BrowserContext* browser);
    ~X3DExporter() override;

    // The module factory (kind 256).
    static ModuleBase* Create(BrowserContext* browser);

    bool CanHandle(const std::string& pathOrUrl, const std::string& extensionHint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;

protected:
    void _WriteDocument(NodeBase* root) override;
    void _WriteStringScene(NodeBase* node) override;
    void _WriteProtoDeclaration(ProtoDefinition& declaration) override;
    void _WriteNode(NodeBase* node) override;
    void _WriteRoute(const RouteText& route) override;

private:
    // "<", the tag, the containerField when the parent field is not the default one, then DEF or USE;
    // false when the element was closed as a USE.
    bool _OpenElement(NodeBase& node, const std::string& tag, const std::string& firstAttribute);
    void _WritePlainNode(NodeBase& node);
    void _WriteInterfaceNode(NodeBase& node);
    void _WriteProtoInstance(NodeBase& node);
    void _WriteAttributes(const std::vector<FieldEntry>& entries);
    void _WriteISBlock(NodeBase& node, const std::vector<FieldEntry>& entries);
    void _WriteChildElements(const std::vector<FieldEntry>& entries);
    // The node elements of an SFNode or MFNode field, placed in the field named.
    void _WriteNodes(NodeField& field, const std::string& fieldName);
    void _WriteFieldDeclaration(int access, int type, const std::string& name, NodeField* value,
                                bool emptyForm);
    void _WriteContent(NodeField& field);
    // The Script's sources: one section per engine, or the recorded sources of a Script not started yet.
    void _WriteScriptContent(NodeBase& script);
    std::string _ValueText(const NodeField& field);
    std::string _AccessTypeString(int access);
    void _Line(const std::string& text);

    // The field the next node element goes into, for its containerField.
    std::string m_parentFieldName;
};

} // namespace core

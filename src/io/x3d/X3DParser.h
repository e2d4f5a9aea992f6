#pragma once

#include "core/module/ModelLoaderBase.h"
#include "io/x3d/X3DSceneFragments.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace core {

class ExportImportList;
class MFGenericNode;
class ModelFileInfo;
class Namespace;
class NodeBase;
class NodeData;
class NodeField;
class X3DElementLines;
class X3DLongValues;
class BrowserContext;
class ProtoDefinition;
class Registry;
class RootNode;

// The scene reader for the X3D XML encoding: one XML document becomes nodes, prototypes, routes,
// imports and exports. One reader object serves one load.
class X3DParser : public ModelLoaderBase {
public:
    explicit X3DParser(Registry* registry);
    ~X3DParser() override;
    X3DParser(const X3DParser&) = delete;
    X3DParser& operator=(const X3DParser&) = delete;

    bool CanHandle(const std::string& name, const std::string& extensionHint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    bool LoadFile(const std::string& path, NodeField* holder) override;
    bool LoadString(const std::string& text, NodeField* holder, bool report) override;
    bool LoadExternProtoFile(const std::string& path, const std::string& url, const std::string& baseUrl,
                             RootNode* topRoot) override;
    int Reserved() override { return 0; }

    bool ParseFile(const std::string& path, const std::string& url, NodeField* holder);
    bool ParseString(const std::string& text, bool report, NodeField* holder);

    // The node type number of an X3D element name; NodeTypeProto for "ProtoInstance", -1 for any other
    // unknown name.
    int X3DNodeTypeFromName(const std::string& name);
    // The container field of a node type whose element names none.
    std::string GetDefaultContainerFieldValue(int nodeType) const;

    // Module factory, registered under kind 128.
    static ModuleBase* Create(Registry* registry);

private:
    // --- Module and document -----------------------------------------------------------------
    bool _BeginLoad(NodeField* holder, bool report);
    bool _ParseText(std::string text, bool report, NodeField* holder);
    void _ParseDocument(TiXmlDocument& document, NodeField* holder);
    // _ParseDocument with the lines of source (the document's text) for its messages, and the long values
    // cut out of the text the parser read, if any.
    void _ParseDocumentText(const char* source, TiXmlDocument& document, NodeField* holder,
                            X3DLongValues* longValues);
    // Reads the document in pieces: its outline (the text without the Scene's content), then each child of
    // the Scene on its own (X3DSceneFragments). False, with nothing read, when the outline does not parse;
    // otherwise loaded says whether every piece parsed.
    // The pieces are parsed where they lie in text, each ended by a zero byte while it is read.
    bool _ParseInFragments(std::string& text, const X3DSceneFragments& fragments, bool report,
                           NodeField* holder, RootNode* top, bool& loaded);
    bool _ParseSceneFragments(std::string& text, const X3DSceneFragments& fragments, bool report,
                              NodeField* holder);
    // Where the reading of the pieces is: the line the last piece began on, and the text counted to it.
    struct PieceReading {
        std::string& text;
        bool report;
        // Reused by every piece.
        TiXmlDocument& document;
        int line = 1;
        size_t counted = 0;
    };
    // One piece of the Scene's content read on its own; false when it does not parse.
    bool _ParsePiece(PieceReading& reading, const X3DSceneFragments::Span& span, NodeField* holder);
    // A big child of the Scene read as its element and then its own children one at a time.
    bool _ParseGroupInPieces(PieceReading& reading, const X3DSceneFragments& fragments,
                             const X3DSceneFragments::Span& span, NodeField* holder);
    void _ParseHead(const TiXmlElement& head);
    void _ParseMeta(const TiXmlElement& meta);
    void _ParseChildren(const TiXmlElement& element, NodeField* parentField);
    void _ParseElement(const TiXmlElement& element, NodeField* parentField);
    void _PushScope(Namespace* space, NodeBase* owner);
    void _PopLoadScope();
    void _FinishLoad(RootNode* top);
    void _BuildNodeTypeMap();

    // --- Nodes ---------------------------------------------------------------------------------
    NodeField* _FindParentField(const char* containerField, int nodeType);
    const char* _DefaultContainerField(int nodeType) const;
    // The attributes every node element is asked for, found in one walk of its attributes.
    struct NamedAttributes {
        const char* use = nullptr;
        const char* def = nullptr;
        const char* containerField = nullptr;
    };
    NamedAttributes _NamedAttributes(const TiXmlElement& element);
    // readChildren, when given, reads the element's children in place of its tree's.
    bool _ParseNode(const TiXmlElement& element, NodeField* parentField, const NamedAttributes& named,
                    const std::function<void()>& readChildren = {});
    bool _ParseBuiltinInstance(const TiXmlElement& element, NodeField* parentField,
                               ProtoDefinition* definition);
    bool _ParseUse(const TiXmlElement& element, NodeField* parentField);
    bool _ParseInterfaceNode(const TiXmlElement& element, NodeBase* node);
    bool _AddInterfaceField(NodeBase* node, int access, int type, const std::string& name);
    NodeBase* _PlaceNewNode(const TiXmlElement& element, NodeField* parentField, int nodeType,
                            const char* containerField);
    void _NameNode(NodeBase* node, const std::string& name);
    void _ValidateNode(NodeBase* node, const TiXmlElement& element);
    void _ParseFieldDeclaration(const TiXmlElement& field, NodeBase* target, bool takeChildren,
                                bool interfaceNode);

    // --- Prototypes ----------------------------------------------------------------------------
    bool _ParseProtoDeclaration(const TiXmlElement& element);
    bool _ParseProtoInterface(const TiXmlElement& element);
    bool _ParseProtoBody(const TiXmlElement& element);
    bool _ParseExternProtoDeclaration(const TiXmlElement& element);
    // Reads the declaration's prototype file and resolves it, or lists it to wait while the file downloads.
    void _ResolveExternProto(ProtoDefinition* declaration);
    class LateExternProto;
    bool _ParseProtoInstance(const TiXmlElement& element, NodeField* parentField);
    bool _ParseProtoInstanceUse(const TiXmlElement& element, NodeField* parentField);
    bool _ParseIS(const TiXmlElement& element);

    // --- Routes --------------------------------------------------------------------------------
    bool _ParseRoute(const TiXmlElement& element);
    bool _ParseImport(const TiXmlElement& element);
    bool _ParseExport(const TiXmlElement& element);

    // --- Field values --------------------------------------------------------------------------
    // valueText as the parser holds it: a long value left in the source is read from there.
    void _SetField(const std::string& fieldName, const char* valueText);
    // An attribute's text, or nullptr; valid while the load lasts.
    const char* _Attribute(const TiXmlElement& element, const char* name);
    void _CreateScriptEngines(std::vector<std::string>& pieces, int line);
    void _SetScriptUrl(NodeBase* script, const char* text);
    int _FieldTypeFromName(const char* typeText);
    int _AccessTypeFromName(const char* accessText);

    NodeBase* _CurrentNode() const { return m_nodes.empty() ? nullptr : m_nodes.back(); }
    Namespace* _TopNamespace() const { return m_namespaces.empty() ? nullptr : m_namespaces.back(); }
    NodeBase* _FindDefNode(const std::string& name) const;
    // The element's line in its document, for messages.
    int _Line(const TiXmlElement& element) const;
    std::string _LineText(const TiXmlElement& element) const;
    void _Warn(const std::string& text) const;
    void _Content(const std::string& text) const;

    // One object seen twice: the browser context serves the reading; the registry, the clock reset and
    // the head's META statements.
    Registry* m_registry;
    BrowserContext* m_browser;
    std::vector<ProtoDefinition*> m_declarations;
    std::vector<NodeBase*> m_nodes;
    std::vector<Namespace*> m_namespaces;
    std::vector<std::unique_ptr<MFGenericNode>> m_scratchHolders;
    std::string m_fileName;
    X3DElementLines* m_lines = nullptr;
    // The line of the Script element whose attributes are being set.
    int m_attributesLine = 0;
    X3DLongValues* m_longValues = nullptr;
    ModelFileInfo* m_fileInfo = nullptr;
    ExportImportList* m_exportList = nullptr;
    std::unordered_map<std::string, int> m_nodeTypes;
    struct RecentType {
        std::string name;
        int type = -1;
        bool filled = false;
    };
    std::array<RecentType, 16> m_recentTypes;
    // The default container field's index in parents of a built-in type, by the parent's field table and
    // the child's type: a node-heavy world places the same few kinds of nodes in the same few kinds of
    // parents.
    struct RecentParentField {
        const NodeData* parent = nullptr;
        int childType = -1;
        uint16_t index = 0;
    };
    // Two places a pair, in places 2k and 2k + 1.
    std::array<RecentParentField, 32> m_recentParentFields;
};

} // namespace core

#pragma once

#include "core/module/ModelExporterBase.h"
#include "core/module/SPtr.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace core {

class BrowserContext;
class FieldData;
class Namespace;
class NodeBase;
class NodeField;
class ProtoDefinition;
class Route;

// What the scene writers share: the export flow with its log lines, the walk over a scene (PROTO
// declarations, root nodes, DEF and USE, the fields that differ from a default node, IS connections,
// routes) and the writer state. A writer derives from it and emits its own text in the hooks.
class SceneWriterBase : public ModelExporterBase {
public:
    explicit SceneWriterBase(BrowserContext* browser);
    ~SceneWriterBase() override;

    bool Export(const std::string& path, NodeBase* root, bool writeProtos, bool binary) override;
    std::string ExportToString(NodeBase* node, bool writeProtos) override;
    bool ExportToString(NodeBase* node, bool writeProtos, size_t maxBytes, std::string& text) override;

    // The standard name of a field type code; "SFString" for SFURL, "MFString" for the string, URL and
    // script lists, "unknown field type" for the rest.
    static const char* FieldTypeName(int typeCode);
    // The PROTO declaration whose body the node lies directly in; null outside any body.
    static const NodeBase* EnclosingDeclaration(const NodeBase& node);

protected:
    // How a node is introduced.
    enum class DefUse { None, Def, Use };

    // One field to write: a value, or the IS connections to the enclosing PROTO's interface fields
    // (indices in declaration order).
    struct FieldEntry {
        uint16_t index = 0;
        const FieldData* description = nullptr;
        NodeField* field = nullptr;
        std::vector<uint16_t> connections;
    };

    // A route as text: the names of its end nodes and fields, and whether it goes out as a comment.
    struct RouteText {
        std::string sourceNode;
        std::string sourceField;
        std::string destinationNode;
        std::string destinationField;
        bool comment = false;
    };

    // --- Hooks of the writer ----------------------------------------------------------------------
    // Header, _WriteScene of the root, closing text.
    virtual void _WriteDocument(NodeBase* root) = 0;
    // The text of a string export; by default the scene alone.
    virtual void _WriteStringScene(NodeBase* node) { _WriteScene(node); }
    virtual void _WriteProtoDeclaration(ProtoDefinition& declaration) = 0;
    virtual void _WriteNode(NodeBase* node) = 0;
    virtual void _WriteRoute(const RouteText& route) = 0;
    // The side file of a binary file export; false when it cannot be created. Closing answers whether
    // everything reached it.
    virtual bool _OpenSideFile(const std::string& /*scenePath*/) { return true; }
    virtual bool _CloseSideFile() { return true; }

    // --- The walk ---------------------------------------------------------------------------------
    // Declarations (when asked for), the root's nodes, then the queued routes.
    void _WriteScene(NodeBase* node);
    void _WriteProtoDeclarations(Namespace& space);
    // Writes and empties the route queue.
    void _WriteRoutes();
    // The ROUTE statements of a PROTO body, by the names of the body's top DEF scope.
    void _WriteRouteDefinitions(const ProtoDefinition& declaration);

    // DEF or USE for the node; name receives the name to write. A first occurrence enters the node
    // in the top DEF scope. A node without a DEF name that the walk meets more than once (it lost its
    // name to a later node of the same name, or was shared in memory) gets a generated name, so its
    // sharing survives a reading back.
    DefUse _DefUse(const NodeBase& node, std::string& name);
    // The name of an id in the top DEF scope; "_" with a warning when it is not there.
    std::string _GetDefName(int64_t id);
    // The written declaration name of a prototype instance, else the node type name.
    std::string NodeTypeName(const NodeBase& node) const;
    // The name a declaration is written under: its own, unless its list declares that name again later.
    std::string _DeclarationName(const ProtoDefinition& declaration) const;

    // The built-in fields of a Script or shader node, whose later fields the scene declares; 0 for
    // every other node.
    static uint16_t BuiltInFieldCount(NodeBase& node);
    static bool HasDeclaredFields(NodeBase& node);
    // Whether the node lies directly in a PROTO declaration's body.
    static bool IsInProtoBody(NodeBase& node);
    // The IS connections of a field, in declaration order.
    static std::vector<uint16_t> Connections(const NodeField& field);

    // The fields of indices [first, end) to write: IS entries inside a PROTO body, inputOutput and
    // initializeOnly fields that differ from a default node of the type (or from the declaration's
    // defaults for a prototype instance).
    std::vector<FieldEntry> _ChooseFields(NodeBase& node, uint16_t first, uint16_t end);
    std::vector<FieldEntry> _ChooseFields(NodeBase& node);
    // Queues the routes that end at the node.
    void _CollectRoutes(NodeBase& node);

    void _Indent();
    void _Unindent();
    const std::string& _Indentation() const { return m_indentation; }
    std::ostream& _Out() { return *m_out; }
    BrowserContext* _GetBrowserContext() const { return m_browser; }
    bool _WritesProtos() const { return m_writeProtos; }
    Namespace* _TopNamespace() const { return m_namespaces.empty() ? nullptr : m_namespaces.back(); }

    // The world a null root stands for.
    NodeBase* _CurrentWorld() const;

private:
    // The names written in one DEF scope: by DEF id, and for nodes without one, by node.
    struct DefScope {
        std::map<int64_t, std::string> ids;
        std::map<const NodeBase*, std::string> unnamed;
    };

    NodeBase* _DefaultNode(NodeBase& node);
    bool _RouteText(const Route& route, RouteText& text) const;
    // The name the top scope gave a node without a DEF name; false when it gave none.
    bool _GivenName(const NodeBase& node, std::string& name) const;
    // A generated name that no node of the top namespace holds and the top scope has not written.
    std::string _FreeGeneratedName();
    // Gives a written name to each declaration of the list whose name the list declares again later:
    // the file is read in order, so an instance written after both would bind to the later one.
    void _NameRepeatedDeclarations(const std::vector<SPtr<ProtoDefinition>>& declarations);

    BrowserContext* m_browser;
    std::ostream* m_out = nullptr;
    const std::string m_indentUnit = "  ";
    std::string m_indentation;
    std::vector<Route*> m_routeQueue;
    std::vector<DefScope> m_defScopes;
    uint64_t m_generatedNames = 0;
    std::vector<Namespace*> m_namespaces;
    // The declaration names taken in each list being written, the outer lists first: a body may name
    // an outer declaration, so a written name shadows none of them.
    std::vector<std::set<std::string>> m_declarationNames;
    // Declarations written under a name not their own, for the whole export.
    std::map<const ProtoDefinition*, std::string> m_writtenDeclarationNames;
    bool m_writeProtos = true;
    // One default node per type and root context for the whole export: comparing against a fresh node
    // per written node would cost one creation each.
    std::map<std::pair<uint16_t, const void*>, SPtr<NodeBase>> m_defaults;
};

} // namespace core

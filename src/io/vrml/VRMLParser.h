#pragma once

#include "core/module/ModelLoaderBase.h"
#include "core/module/SPtr.h"
#include "io/vrml/VRMLLexer.h"
#include "io/vrml/VRMLLexerHost.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace core {

class ExportImportList;
class MFGenericNode;
class MediaType;
class ModelFileInfo;
class ModuleBase;
class Namespace;
class NodeBase;
class NodeField;
class ProtoDefinition;
class BrowserContext;
class Registry;
class RootContext;
class RootNode;

// The reader of the classic VRML encoding (module kind 128). One reader serves one load: it
// reads a file or text into a node holder, building nodes, prototypes, routes, imports and
// exports as the grammar reads them.
class VRMLParser : public ModelLoaderBase, public VRMLLexerHost {
public:
    explicit VRMLParser(Registry* registry);
    ~VRMLParser() override;
    VRMLParser(const VRMLParser&) = delete;
    VRMLParser& operator=(const VRMLParser&) = delete;

    // --- Loader operations -------------------------------------------------------------------
    bool CanHandle(const std::string& pathOrUrl, const std::string& extensionHint) override;
    // Whether this reader takes a file of that name (by its extension; "x.wrl.gz" counts as "x.wrl").
    static bool TakesFileNamed(const std::string& pathOrUrl);
    void AddMediaTypes(std::vector<MediaType>& types) override;
    // False when the file cannot be read or its grammar fails. A file that breaks off keeps in the holder
    // the nodes finished before the error, and the grouping nodes whose children were being read.
    bool LoadFile(const std::string& path, NodeField* holder) override;
    // False when the grammar fails; the finished nodes stay in the holder as with a file.
    bool LoadString(const std::string& text, NodeField* holder, bool report) override;
    bool LoadExternProtoFile(const std::string& path, const std::string& url, const std::string& baseUrl,
                             RootNode* root) override;
    BrowserContext* GetBrowserContext() const { return m_browser; }

    bool ParseFile(const std::string& path, const std::string& sideFileBase, bool finish);
    bool ParseString(const std::string& text);

    // The node type number of a name, -1 when unknown. The map is made from the node table when
    // the reader is made; RebuildNodeTypeMap takes in types registered since.
    int NodeTypeFromName(const std::string& name) const;
    void RebuildNodeTypeMap();

    // --- Grammar actions ---------------------------------------------------------------------
    void SetPendingDefName(std::string name) { m_pendingDef = std::move(name); }
    int BeginNode(const std::string& typeName);
    void EndNode();
    void UseNode(const std::string& name);
    int BeginField(const std::string& name);
    void EndField();
    void ExpectValue(int token) { m_lexer.SetExpectToken(token); }

    void BeginProtoDeclaration(const std::string& name);
    // An interface field of the PROTO or EXTERNPROTO being declared, then selected for its value.
    void DeclareProtoField(int access, const std::string& typeName, const std::string& name, bool external);
    void BeginProtoBody();
    void EndProtoBody();
    int PopScope();
    int ConnectIS(const std::string& name);

    void AddRoute(const std::string& fromNode, const std::string& fromField, const std::string& toNode,
                  const std::string& toField);
    void ImportNode(const std::string& inlineName, const std::string& exportedName,
                    const std::string& localName);
    void ExportNode(const std::string& localName, const std::string& exportedName);

    void SetProfile(const std::string& name);
    void AddComponent(const std::string& text);
    void HandleMeta(const std::string& name, const std::string& value);
    // The file's UNIT statements, each "category name factor".
    void IgnoreUnits(const std::vector<std::string>& units);

    // eventIn/eventOut/field/exposedField written in the body of a node with its own interface.
    void DeclareInterfaceField(int access, const std::string& typeName, const std::string& name);

    // --- Lexer host --------------------------------------------------------------------------
    NodeBase* GetCurrentNode() const override;
    uint16_t GetCurrentFieldIndex() const override;
    bool IsSkippingValue() const override { return m_skipValue; }
    void ReportError(const std::string& text) override;
    void ReportProblem(const std::string& text) override;
    void LogWarning(const std::string& text) override;
    void SetHeader(const std::string& text, bool vrml97) override;
    void RefuseHeader(const std::string& line, int lineNumber) override;
    void ReadSideArrayAt(int32_t offset) override;
    void ReadSideArray() override;
    void AddScriptUrl(const std::string& url, int startLine) override;
    void AddExternProtoUrl(const std::string& url) override;

    // The url strings collected for the Script node being read.
    const std::vector<std::string>& GetScriptUrls() const { return m_scriptUrls; }

private:
    // The field index of a frame that is not inside a field.
    static constexpr uint16_t kNoIndex = 0xFFFF;

    struct ParseFrame {
        NodeBase* node;
        NodeField* field;
        int line;
        uint16_t index;
        // The access of the field's set_ or _changed form when the field was named so, else -1.
        int eventAccess = -1;
    };

    bool _PrepareLoad(NodeField* holder, bool reportNoNamespace, const char* encoding);
    void _Reset();
    bool _ReadFile(const std::string& path, std::string& text);
    // A remote side file is fetched only for a text that names side data.
    void _OpenSideFile(const std::string& base, bool namesSideData);
    void _CloseSideFile();
    bool _ReadSideArray(NodeField* field, bool allowDouble);
    int _RunGrammar();
    void _Finish();
    // Reads the declaration's prototype file and resolves it, or lists it to wait while the file downloads.
    void _ResolveExternProto(ProtoDefinition* declaration);
    class LateExternProto;
    void _PushScope(Namespace* space, NodeBase* owner);
    void PopLoadScope();
    void _ApplyDefName(NodeBase* node);
    void _PushFrame(NodeBase* node);
    NodeBase* _MakeTableNode(int type, const std::string& typeName, bool namedMessage);
    NodeBase* _InsertBuiltinInstance(ProtoDefinition* definition, NodeField* parent);
    void _SelectField(const std::string& name, int declaredType);
    void _CreateScriptEngines(NodeBase* script, int nodeLine);
    Namespace* _TopNamespace() const { return m_namespaces.empty() ? nullptr : m_namespaces.back(); }
    ParseFrame* _Top() { return m_frames.empty() ? nullptr : &m_frames.back(); }
    void _KeepFinishedNodes();
    bool _KeepsUnfinished(const ParseFrame& frame) const;
    void _DropUnfinished(NodeBase* node, NodeField* parent);
    void _ValidateNode(const ParseFrame& frame);
    void _DropScopes();

    // One object seen twice: the browser context serves the reading; the registry, the clock reset and
    // the version checks of the file head.
    Registry* m_registry;
    BrowserContext* m_browser;
    VRMLLexer m_lexer;
    std::unordered_map<std::string, int> m_nodeTypes;
    std::string m_fileName;
    std::vector<ParseFrame> m_frames;
    std::vector<Namespace*> m_namespaces;
    std::vector<std::unique_ptr<MFGenericNode>> m_scratchHolders;
    // What a broken-off parse dropped lives on until the scopes are closed: a scope's holder names the
    // declaration it belongs to as its owner while it lets go of its nodes.
    std::vector<SPtr<NodeBase>> m_droppedUntilScopesClose;
    std::vector<ProtoDefinition*> m_openProtos;
    std::string m_pendingDef;
    std::vector<std::string> m_scriptUrls;
    int m_stringStartLine = 0;
    bool m_skipValue = false;
    // Set once a refused header has been reported: the syntax error it causes says nothing more.
    bool m_headerRefused = false;
    ModelFileInfo* m_fileInfo = nullptr;
    ExportImportList* m_exportList = nullptr;
    RootContext* m_outermost = nullptr;
    NodeField* m_holder = nullptr;
    std::FILE* m_sideFile = nullptr;
    int m_sideJumps = 0;
    bool m_reading = false;
};

// The factory registered under module kind 128.
ModuleBase* CreateVRMLReader(Registry* registry);

} // namespace core

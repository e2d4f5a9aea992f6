#include "io/SceneWriterBase.h"

#include "core/abstract/ProgrammableShaderInterface.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/module/BrowserContext.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/names/ProtoList.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/IS.h"
#include "core/routes/Route.h"
#include "core/routes/RouteDefinition.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "services/util/FileUtils.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace core {

namespace {

constexpr uint16_t kScriptBuiltInFields = 4;

std::string GeneratedName(int64_t id) {
    return "kel_" + std::to_string(id);
}

std::string FieldName(const NodeBase& node, uint16_t index) {
    const NodeData* data = node.GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    return entry ? entry->GetName() : std::string();
}

std::string UnnamedGeneratedName(uint64_t count) {
    return "kel_shared" + std::to_string(count);
}

// Whether the walk writes the node held in the field: the field is one of the owner's own entries, the
// owner lies outside prototype instance bodies and Inline scenes (never written), and the field is not
// connected to a declaration's interface (written as IS).
bool WritesLink(const NodeField& field) {
    NodeBase* owner = field.GetOwnerNode();
    const NodeData* data = owner ? owner->GetNodeData() : nullptr;
    if (!data)
        return false;
    const NodeBase* context = owner->GetExecutionContext(true);
    const uint16_t contextType = context ? context->GetNodeType() : 0;
    if (contextType == NodeTypeProto || contextType == NodeTypeInline)
        return false;
    if (field.HasISIndices() && contextType == NodeTypeProtoDefinition)
        return false;
    for (size_t i = 0; i < data->GetEntryCount(); ++i)
        if (owner->GetField(static_cast<uint16_t>(i)) == &field)
            return true;
    return false;
}

bool WrittenMoreThanOnce(const NodeBase& node) {
    if (node.GetParentCount() < 2)
        return false;
    size_t links = 0;
    for (const NodeField* field : node.GetParentFields())
        if (field && WritesLink(*field) && ++links > 1)
            return true;
    return false;
}

// The name of a route end in the node's own scope; false when it has none.
bool RouteEndName(const NodeBase& node, std::string& name) {
    const int64_t id = node.GetNameId();
    const Namespace* space = node.GetNamespace(true);
    if (id < 0 || !space)
        return false;
    std::optional<std::string> stored = space->GetNodeIdMap().GetName(id);
    if (!stored)
        return false;
    name = stored->empty() ? GeneratedName(id) : *stored;
    return true;
}

} // namespace

SceneWriterBase::SceneWriterBase(BrowserContext* browser) : m_browser(browser) {
    m_defScopes.emplace_back();
}

SceneWriterBase::~SceneWriterBase() = default;

bool SceneWriterBase::Export(const std::string& path, NodeBase* root, bool writeProtos, bool binary) {
    m_writeProtos = writeProtos;
    std::ofstream file;
    OpenOutputFileStream(file, path, std::ios::out | std::ios::binary | std::ios::trunc);
    bool written = file.is_open() && !file.fail();
    if (written) {
        const bool sideOpened = !binary || _OpenSideFile(path);
        m_out = &file;
        _WriteDocument(root);
        m_out = nullptr;
        file.flush();
        written = !file.fail() && sideOpened;
        // The side file goes first so that the scene file never names blocks that are not there.
        if (binary && !_CloseSideFile())
            written = false;
        file.close();
        if (file.fail())
            written = false;
    }
    if (m_browser)
        m_browser->Log(written ? "Wrote file " + path : std::string("Unable to write file."));
    return written;
}

namespace {

// Text written into a string of at most a given length: a write past it fails, which ends the stream's
// writing (a string stream of the library would grow on, and past 2 GB cut the text without a word).
class BoundedStringBuffer : public std::streambuf {
public:
    BoundedStringBuffer(std::string& text, size_t maxBytes) : m_text(text), m_maxBytes(maxBytes) {}
    bool Overflowed() const { return m_overflowed; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        const size_t bytes = static_cast<size_t>(count);
        if (m_overflowed || bytes > m_maxBytes - m_text.size()) {
            m_overflowed = true;
            return 0;
        }
        m_text.append(data, bytes);
        return count;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        return xsputn(&character, 1) == 1 ? c : traits_type::eof();
    }

private:
    std::string& m_text;
    size_t m_maxBytes;
    bool m_overflowed = false;
};

} // namespace

std::string SceneWriterBase::ExportToString(NodeBase* node, bool writeProtos) {
    std::string text;
    ExportToString(node, writeProtos, text.max_size(), text);
    return text;
}

bool SceneWriterBase::ExportToString(NodeBase* node, bool writeProtos, size_t maxBytes, std::string& text) {
    text.clear();
    m_writeProtos = writeProtos;
    BoundedStringBuffer buffer(text, maxBytes);
    std::ostream out(&buffer);
    m_out = &out;
    _WriteStringScene(node);
    m_out = nullptr;
    if (!buffer.Overflowed())
        return true;
    text.clear();
    text.shrink_to_fit();
    return false;
}

const char* SceneWriterBase::FieldTypeName(int typeCode) {
    static const char* const names[] = {
        "SFBool",     "SFFloat",     "SFTime",     "SFInt32",    "SFString", "SFVec3f",     "SFVec2f",
        "SFColor",    "SFRotation",  "SFImage",    "SFNode",     nullptr,    nullptr,       "SFString",
        "SFVec4f",    "SFColorRGBA", "SFMatrix3f", "SFMatrix4f", "SFDouble", "SFVec2d",     "SFVec3d",
        "SFVec4d",    "SFMatrix3d",  "SFMatrix4d", nullptr,      nullptr,    nullptr,       nullptr,
        nullptr,      nullptr,       nullptr,      nullptr,      "MFBool",   "MFFloat",     "MFTime",
        "MFInt32",    "MFString",    "MFVec3f",    "MFVec2f",    "MFColor",  "MFRotation",  nullptr,
        "MFNode",     nullptr,       "MFString",   "MFString",   "MFVec4f",  "MFColorRGBA", "MFMatrix3f",
        "MFMatrix4f", "MFDouble",    "MFVec2d",    "MFVec3d",    "MFVec4d",  "MFMatrix3d",  "MFMatrix4d",
    };
    static_assert(sizeof(names) / sizeof(names[0]) == FieldCode::MFMatrix4d + 1);
    if (typeCode < 0 || typeCode > FieldCode::MFMatrix4d || !names[typeCode])
        return "unknown field type";
    return names[typeCode];
}

NodeBase* SceneWriterBase::_CurrentWorld() const {
    SceneManagerBase* scenes = m_browser ? m_browser->GetSceneManager() : nullptr;
    return scenes ? scenes->GetCurrentRoot() : nullptr;
}

void SceneWriterBase::_WriteScene(NodeBase* node) {
    NodeBase* root = node ? node : _CurrentWorld();
    if (!root)
        return;
    // A scene root written on its own brings its own declarations, which its instances need.
    NodeBase* world = root->GetNodeType() == NodeTypeRootNode ? root : _CurrentWorld();
    Namespace* space = world ? world->GetNamespace(false) : root->GetNamespace(true);
    m_namespaces.push_back(space);
    if (m_writeProtos && space)
        _WriteProtoDeclarations(*space);
    if (root->GetNodeType() == NodeTypeRootNode) {
        for (const SPtr<NodeBase>& child : static_cast<RootNode*>(root)->GetChildren().GetNodes())
            if (child)
                _WriteNode(child.Get());
    } else if (root->GetNodeType() == NodeTypeLayer3D) {
        NodeField* children = root->GetField(root->GetFieldIndex("children"));
        if (children && children->GetType() == FieldCode::MFNode)
            for (const SPtr<NodeBase>& child : static_cast<MFGenericNode*>(children)->GetNodes())
                if (child)
                    _WriteNode(child.Get());
    } else {
        _WriteNode(root);
    }
    _WriteRoutes();
    m_namespaces.pop_back();
    if (m_namespaces.empty())
        m_writtenDeclarationNames.clear();
}

void SceneWriterBase::_WriteProtoDeclarations(Namespace& space) {
    // A copy: writing never changes the list, but the references keep every declaration alive.
    const std::vector<SPtr<ProtoDefinition>> declarations = space.GetProtoList().GetDeclarations();
    _NameRepeatedDeclarations(declarations);
    for (const SPtr<ProtoDefinition>& declaration : declarations) {
        if (!declaration)
            continue;
        m_namespaces.push_back(&declaration->GetOwnNamespace());
        m_defScopes.emplace_back();
        _WriteProtoDeclaration(*declaration);
        m_defScopes.pop_back();
        m_namespaces.pop_back();
    }
    m_declarationNames.pop_back();
}

void SceneWriterBase::_NameRepeatedDeclarations(const std::vector<SPtr<ProtoDefinition>>& declarations) {
    std::set<std::string> taken;
    for (const SPtr<ProtoDefinition>& declaration : declarations)
        if (declaration)
            taken.insert(declaration->GetName());
    const auto free = [&](const std::string& name) {
        if (taken.count(name))
            return false;
        return std::none_of(m_declarationNames.begin(), m_declarationNames.end(),
                            [&](const std::set<std::string>& outer) { return outer.count(name) > 0; });
    };
    std::set<std::string> later;
    std::vector<const ProtoDefinition*> repeated;
    for (auto it = declarations.rbegin(); it != declarations.rend(); ++it)
        if (*it && !later.insert((*it)->GetName()).second)
            repeated.push_back(it->Get());
    for (auto it = repeated.rbegin(); it != repeated.rend(); ++it) {
        const ProtoDefinition& declaration = **it;
        std::string name;
        for (uint64_t suffix = 1; name.empty() || !free(name); ++suffix)
            name = declaration.GetName() + "_" + std::to_string(suffix);
        taken.insert(name);
        m_writtenDeclarationNames[&declaration] = name;
        // An instance of a loaded EXTERNPROTO refers to the definition it loaded.
        const ProtoDefinition* resolved = declaration.GetResolvedDefinition();
        if (declaration.IsExternProto() && resolved && resolved->GetName() == declaration.GetName())
            m_writtenDeclarationNames.emplace(resolved, name);
    }
    m_declarationNames.push_back(std::move(taken));
}

void SceneWriterBase::_WriteRoutes() {
    for (const Route* route : m_routeQueue) {
        if (dynamic_cast<const IS*>(route))
            continue;
        RouteText text;
        if (_RouteText(*route, text)) {
            _WriteRoute(text);
            continue;
        }
        if (m_browser)
            m_browser->LogWarning("ROUTE from field '" + text.sourceField + "' to field '" +
                                  text.destinationField +
                                  "' not written: a node at one of its ends has no DEF name");
    }
    m_routeQueue.clear();
}

bool SceneWriterBase::_RouteText(const Route& route, RouteText& text) const {
    const NodeBase* source = route.GetSourceNode();
    const NodeBase* destination = route.GetDestinationNode();
    if (source)
        text.sourceField = FieldName(*source, route.GetSourceIndex());
    if (destination)
        text.destinationField = FieldName(*destination, route.GetDestinationIndex());
    if (!source || !destination ||
        !(RouteEndName(*source, text.sourceNode) || _GivenName(*source, text.sourceNode)) ||
        !(RouteEndName(*destination, text.destinationNode) || _GivenName(*destination, text.destinationNode)))
        return false;
    const Namespace* owner = route.GetNamespace();
    text.comment = owner != source->GetNamespace(true) || owner != destination->GetNamespace(true);
    return true;
}

void SceneWriterBase::_WriteRouteDefinitions(const ProtoDefinition& declaration) {
    const Namespace* space = _TopNamespace();
    for (const auto& definition : declaration.GetRouteDefinitions()) {
        NodeBase* source = Namespace::FindNode(definition->GetSourceId(), space);
        NodeBase* destination = Namespace::FindNode(definition->GetDestinationId(), space);
        if (!source || !destination) {
            if (m_browser)
                m_browser->LogWarning("ROUTE in PROTO " + declaration.GetName() +
                                      " not written: a node at one of its ends is missing");
            continue;
        }
        RouteText text;
        text.sourceNode = _GetDefName(definition->GetSourceId());
        text.sourceField = FieldName(*source, definition->GetSourceIndex());
        text.destinationNode = _GetDefName(definition->GetDestinationId());
        text.destinationField = FieldName(*destination, definition->GetDestinationIndex());
        _WriteRoute(text);
    }
}

SceneWriterBase::DefUse SceneWriterBase::_DefUse(const NodeBase& node, std::string& name) {
    DefScope& scope = m_defScopes.back();
    const int64_t id = node.GetNameId();
    if (id < 0) {
        if (_GivenName(node, name))
            return DefUse::Use;
        if (!WrittenMoreThanOnce(node))
            return DefUse::None;
        name = _FreeGeneratedName();
        scope.unnamed.emplace(&node, name);
        return DefUse::Def;
    }
    auto known = scope.ids.find(id);
    if (known != scope.ids.end()) {
        name = known->second;
        return DefUse::Use;
    }
    name = node.GetName();
    if (name.empty())
        name = GeneratedName(id);
    scope.ids.emplace(id, name);
    return DefUse::Def;
}

bool SceneWriterBase::_GivenName(const NodeBase& node, std::string& name) const {
    const DefScope& scope = m_defScopes.back();
    auto given = scope.unnamed.find(&node);
    if (given == scope.unnamed.end())
        return false;
    name = given->second;
    return true;
}

std::string SceneWriterBase::_FreeGeneratedName() {
    const Namespace* space = _TopNamespace();
    const DefScope& scope = m_defScopes.back();
    for (;;) {
        std::string name = UnnamedGeneratedName(++m_generatedNames);
        const bool held = space && space->GetNodeIdMap().GetId(name) >= 0;
        const bool written = std::any_of(scope.ids.begin(), scope.ids.end(),
                                         [&](const auto& entry) { return entry.second == name; });
        if (!held && !written)
            return name;
    }
}

std::string SceneWriterBase::_GetDefName(int64_t id) {
    const std::map<int64_t, std::string>& scope = m_defScopes.back().ids;
    auto known = scope.find(id);
    if (known != scope.end())
        return known->second;
    if (m_browser)
        m_browser->LogWarning("DEF'ed node without a name");
    return "_";
}

std::string SceneWriterBase::NodeTypeName(const NodeBase& node) const {
    if (node.GetNodeType() == NodeTypeProto) {
        const ProtoDefinition* declaration = static_cast<const Proto&>(node).GetProtoDefinition();
        if (declaration)
            return _DeclarationName(*declaration);
    }
    const NodeData* data = node.GetNodeData();
    return data ? data->GetName() : std::string();
}

std::string SceneWriterBase::_DeclarationName(const ProtoDefinition& declaration) const {
    auto written = m_writtenDeclarationNames.find(&declaration);
    return written != m_writtenDeclarationNames.end() ? written->second : declaration.GetName();
}

uint16_t SceneWriterBase::BuiltInFieldCount(NodeBase& node) {
    if (node.GetNodeType() == NodeTypeScript)
        return kScriptBuiltInFields;
    if (!HasDeclaredFields(node))
        return 0;
    const auto* shader = dynamic_cast<const ProgrammableShaderInterface*>(&node);
    return shader ? shader->GetBuiltInFieldCount() : 0;
}

bool SceneWriterBase::HasDeclaredFields(NodeBase& node) {
    const uint16_t type = node.GetNodeType();
    return type == NodeTypeScript || type == NodeTypeComposedShader || type == NodeTypePackagedShader ||
           type == NodeTypeShaderProgram;
}

const NodeBase* SceneWriterBase::EnclosingDeclaration(const NodeBase& node) {
    // A prototype instance is its own execution context; the body it lies in encloses it.
    const bool instance = node.GetNodeType() == NodeTypeProto;
    const NodeBase* context = node.GetExecutionContext(instance);
    return context && context->GetNodeType() == NodeTypeProtoDefinition ? context : nullptr;
}

bool SceneWriterBase::IsInProtoBody(NodeBase& node) {
    return EnclosingDeclaration(node) != nullptr;
}

std::vector<uint16_t> SceneWriterBase::Connections(const NodeField& field) {
    std::vector<uint16_t> connections;
    const FieldRouteList* list = field.GetRouteList();
    if (!list)
        return connections;
    // The list answers newest first.
    for (size_t i = list->GetISIndexCount(); i > 0; --i)
        connections.push_back(list->GetISIndex(i - 1));
    return connections;
}

std::vector<SceneWriterBase::FieldEntry> SceneWriterBase::_ChooseFields(NodeBase& node) {
    const NodeData* data = node.GetNodeData();
    const size_t count = data ? data->GetEntryCount() : 0;
    return _ChooseFields(node, 0, static_cast<uint16_t>(std::min<size_t>(count, kNoFieldIndex)));
}

std::vector<SceneWriterBase::FieldEntry> SceneWriterBase::_ChooseFields(NodeBase& node, uint16_t first,
                                                                        uint16_t end) {
    std::vector<FieldEntry> entries;
    const NodeData* data = node.GetNodeData();
    if (!data)
        return entries;
    NodeBase* defaults = _DefaultNode(node);
    const bool inBody = IsInProtoBody(node);
    for (uint16_t index = first; index < end; ++index) {
        const FieldData* description = data->GetEntry(index);
        NodeField* field = node.GetField(index);
        if (!description || !field)
            continue;
        if (field->HasISIndices()) {
            if (inBody)
                entries.push_back({index, description, field, Connections(*field)});
            continue;
        }
        const int access = description->GetAccessCode();
        if (access != AccessCode::InitializeOnly && access != AccessCode::InputOutput)
            continue;
        if (defaults) {
            const NodeField* standard = defaults->GetField(index);
            if (standard && standard->GetType() == field->GetType() && field->Equals(*standard))
                continue;
        }
        entries.push_back({index, description, field, {}});
    }
    return entries;
}

NodeBase* SceneWriterBase::_DefaultNode(NodeBase& node) {
    if (node.GetNodeType() == NodeTypeProto)
        return static_cast<Proto&>(node).GetProtoDefinition();
    NodeTable* table = m_browser ? m_browser->GetNodeTable() : nullptr;
    if (!table)
        return nullptr;
    RootContext* context = node.GetRootContext(false);
    const auto key = std::make_pair(node.GetNodeType(), static_cast<const void*>(context));
    auto known = m_defaults.find(key);
    if (known != m_defaults.end())
        return known->second.Get();
    SPtr<NodeBase> made(table->CreateNode(node.GetNodeType(), context));
    return m_defaults.emplace(key, made).first->second.Get();
}

void SceneWriterBase::_CollectRoutes(NodeBase& node) {
    for (Route* route : node.GetIncomingRoutes())
        m_routeQueue.push_back(route);
}

void SceneWriterBase::_Indent() {
    m_indentation += m_indentUnit;
}

void SceneWriterBase::_Unindent() {
    if (m_indentation.size() >= m_indentUnit.size())
        m_indentation.resize(m_indentation.size() - m_indentUnit.size());
}

} // namespace core

// The grammar's actions for nodes, fields, prototypes, routes, imports and exports.
#include "io/vrml/VRMLParser.h"

#include <algorithm>

#include "core/abstract/ProgrammableShaderInterface.h"
#include "core/abstract/UserFieldInterface.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/FieldTypeFromName.h"
#include "core/fields/MFField.h"
#include "core/fields/MFURL.h"
#include "core/fields/NodeField.h"
#include "core/fields/UrlEntry.h"
#include "core/module/BrowserContext.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/names/ProtoList.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/NodeFieldRules.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "io/FieldRoom.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/FieldRouteList.h"
#include "io/BuiltinPrototypes.h"
#include "io/EventFieldNames.h"
#include "io/InterfaceNodeTypes.h"
#include "io/vrml/VRMLTokens.h"

namespace core {

namespace {

const FieldData* FieldDescription(const NodeBase* node, uint16_t index) {
    const NodeData* data = node ? node->GetNodeData() : nullptr;
    return data ? data->GetEntry(index) : nullptr;
}

bool IsStringUrlPair(int a, int b) {
    return (a == FieldCode::SFString && b == FieldCode::SFURL) ||
           (a == FieldCode::SFURL && b == FieldCode::SFString) ||
           (a == FieldCode::MFString && b == FieldCode::MFURL) ||
           (a == FieldCode::MFURL && b == FieldCode::MFString);
}

} // namespace

NodeBase* VRMLParser::GetCurrentNode() const {
    return m_frames.empty() ? nullptr : m_frames.back().node;
}

uint16_t VRMLParser::GetCurrentFieldIndex() const {
    return m_frames.empty() ? kNoIndex : m_frames.back().index;
}

void VRMLParser::_PushFrame(NodeBase* node) {
    m_frames.push_back({node, nullptr, m_lexer.GetLine(), kNoIndex});
}

void VRMLParser::_ApplyDefName(NodeBase* node) {
    if (m_pendingDef.empty())
        return;
    if (node) {
        if (Namespace* space = node->GetNamespace(false);
            space && space->GetNodeIdMap().GetId(m_pendingDef) >= 0)
            ReportProblem("Redefinition of DEF name '" + m_pendingDef + "'");
        node->SetName(m_pendingDef);
    }
    m_pendingDef.clear();
}

NodeBase* VRMLParser::_MakeTableNode(int type, const std::string& typeName, bool namedMessage) {
    ParseFrame* top = _Top();
    NodeField* parent = top ? top->field : nullptr;
    NodeBase* node = nullptr;
    if (parent && parent->GetType() == FieldCode::MFNode) {
        auto* list = static_cast<MFGenericNode*>(parent);
        node = list->CreateNode(type);
        if (node)
            list->NodeInsert(node);
    } else if (parent && parent->GetType() == FieldCode::SFNode) {
        auto* single = static_cast<SFGenericNode*>(parent);
        node = single->CreateNode(type);
        if (node)
            single->AssignNode(node);
    }
    if (node)
        return node;
    if (parent)
        ReportProblem(namedMessage ? "Parsed a " + typeName +
                                         " node in a parent field where this node type is not allowed"
                                   : "Parsed an node in a parent field where this node type is not allowed");
    // A refused node is still built, named and routed, outside the scene.
    if (m_scratchHolders.empty())
        return nullptr;
    MFGenericNode& scratch = *m_scratchHolders.back();
    node = scratch.CreateNode(type);
    if (node)
        scratch.NodeInsert(node);
    return node;
}

NodeBase* VRMLParser::_InsertBuiltinInstance(ProtoDefinition* definition, NodeField* parent) {
    if (parent->GetType() == FieldCode::MFNode) {
        auto* list = static_cast<MFGenericNode*>(parent);
        Proto* proto = new Proto(definition, list);
        list->NodeInsert(proto);
        return proto;
    }
    auto* single = static_cast<SFGenericNode*>(parent);
    Proto* proto = new Proto(definition, single);
    single->AssignNode(proto);
    return proto;
}

int VRMLParser::BeginNode(const std::string& typeName) {
    ParseFrame* top = _Top();
    NodeField* parent = top ? top->field : nullptr;
    const bool nodeField =
        parent && (parent->GetType() == FieldCode::MFNode || parent->GetType() == FieldCode::SFNode);

    ProtoDefinition* known = ProtoList::FindProtoDefinition(_TopNamespace(), typeName, true);
    // A prototype whose body is still being read cannot be instanced inside it, also not through a
    // prototype declared within: the instance would hold the declaration that holds it, and the two would
    // never be freed. It is read as a node of no known type.
    if (known && std::find(m_openProtos.begin(), m_openProtos.end(), known) != m_openProtos.end())
        known = nullptr;
    if (known) {
        NodeBase* instance = nullptr;
        if (nodeField && parent->GetType() == FieldCode::MFNode) {
            auto* list = static_cast<MFGenericNode*>(parent);
            if (Proto* proto = list->CreateProto(typeName)) {
                list->NodeInsert(proto);
                instance = proto;
            }
        } else if (nodeField) {
            auto* single = static_cast<SFGenericNode*>(parent);
            if (Proto* proto = single->CreateProto(typeName)) {
                single->AssignNode(proto);
                instance = proto;
            }
        }
        if (auto* proto = dynamic_cast<Proto*>(instance))
            proto->SetSourceLine(m_lexer.GetLine());
        _PushFrame(instance);
        _ApplyDefName(instance);
        return 0;
    }

    const int type = NodeTypeFromName(typeName);
    if (type < 0) {
        if (ProtoDefinition* builtin =
                BuiltinPrototypes::Find(typeName, m_browser ? m_browser->GetSceneManager() : nullptr)) {
            NodeBase* instance = nodeField ? _InsertBuiltinInstance(builtin, parent) : nullptr;
            _PushFrame(instance);
            _ApplyDefName(instance);
            return 0;
        }
    }
    NodeBase* node = type >= 0 ? _MakeTableNode(type, typeName, !IsInterfaceNodeType(type)) : nullptr;
    if (!node) {
        ReportProblem("Parsed unknown node " + typeName + ", skipping....");
        m_lexer.SetExpectToken(VRMLToken::UnknownNode);
        // The DEF name goes with the skipped node rather than naming the next one.
        m_pendingDef.clear();
        return 1;
    }
    _PushFrame(node);
    _ApplyDefName(node);
    return 0;
}

void VRMLParser::EndNode() {
    ParseFrame* top = _Top();
    if (!top)
        return;
    NodeBase* node = top->node;
    if (node && node->GetNodeType() == NodeTypeScript)
        _CreateScriptEngines(node, top->line);
    _ValidateNode(*top);
    m_frames.pop_back();
    if (node)
        NodeFieldRules::SettleReadNode(*node);
}

void VRMLParser::_ValidateNode(const ParseFrame& frame) {
    NodeBase* node = frame.node;
    if (!node || !GetValidation())
        return;
    if (std::optional<std::string> message = node->Validate()) {
        node->SetFlags(NodeBase::FlagInvalid);
        const NodeData* data = node->GetNodeData();
        std::string text = "VRMLParser: Error in " + (data ? data->GetName() : std::string()) +
                           " starting at line " + std::to_string(frame.line);
        if (!m_fileName.empty())
            text += " in file " + m_fileName;
        text += " : " + *message;
        if (m_browser)
            m_browser->LogContent(text);
    }
}

void VRMLParser::UseNode(const std::string& name) {
    Namespace* space = _TopNamespace();
    const int64_t id = space ? space->GetNodeIdMap().GetId(name) : -1;
    SPtr<NodeBase> node(id >= 0 ? Namespace::FindNode(id, space) : nullptr);
    if (!node) {
        ReportProblem("Parsed a USE of unknown node " + name);
        return;
    }
    ParseFrame* top = _Top();
    NodeField* field = top ? top->field : nullptr;
    if (!field)
        return;
    const int type = node->GetNodeType();
    if (field->GetType() == FieldCode::MFNode) {
        auto* list = static_cast<MFGenericNode*>(field);
        if (type != NodeTypeProto && !list->AcceptsNodeType(type)) {
            ReportProblem("Parsed a USE of a node named '" + name + "' in an illegal context");
            return;
        }
        list->AddNode(node.Get());
    } else if (field->GetType() == FieldCode::SFNode) {
        auto* single = static_cast<SFGenericNode*>(field);
        if (type != NodeTypeProto && !single->AcceptsNodeType(type)) {
            ReportProblem("Parsed a USE of a node named '" + name + "' in an illegal context");
            return;
        }
        single->SetNode(node.Get());
    }
}

int VRMLParser::BeginField(const std::string& name) {
    m_skipValue = false;
    ParseFrame* top = _Top();
    if (!top || !top->node) {
        if (m_browser)
            m_browser->LogError("Fatal Error; unable to create node");
        return 1;
    }
    NodeBase* node = top->node;
    top->field = nullptr;
    top->eventAccess = -1;
    const uint16_t index = node->GetFieldIndex(name);
    const FieldData* data = index != kNoIndex ? FieldDescription(node, index) : nullptr;
    if (!data && !m_openProtos.empty()) {
        // In a PROTO body an event form connects the field through IS; a value given to it is dropped.
        const EventFormField form = FindEventFormField(*node, name);
        if (form.index != kNoIndex) {
            top->index = form.index;
            top->field = node->GetField(form.index);
            top->eventAccess = form.access;
            m_skipValue = true;
            m_lexer.SetExpectToken(ValueTokenOfType(FieldDescription(node, form.index)->GetTypeCode()));
            return 0;
        }
    }
    if (data) {
        top->index = index;
        if (node->GetNodeType() == NodeTypeProto)
            static_cast<Proto*>(node)->MarkFieldSet(index);
        top->field = node->GetField(index);
        if (top->field && !top->field->IsSingleValued())
            static_cast<MFField*>(top->field)->Clear();
        const int access = data->GetAccessCode();
        if (access == AccessCode::InputOnly || access == AccessCode::OutputOnly)
            m_skipValue = true;
        m_lexer.SetExpectToken(ValueTokenOfType(data->GetTypeCode()));
        return 0;
    }
    if (name == "static") {
        if (m_browser && m_browser->GetCompatibilityVersion() > 2.3f)
            ReportProblem("Static fields are deprecated");
        m_skipValue = true;
        m_lexer.SetExpectToken(VRMLToken::SFBool);
        return 0;
    }
    ReportError("Parsed unknown field " + name + ", skipping....");
    m_skipValue = true;
    m_lexer.SetExpectToken(VRMLToken::UnknownField);
    return 1;
}

void VRMLParser::EndField() {
    if (ParseFrame* top = _Top()) {
        if (top->eventAccess >= 0) {
            const FieldData* data = FieldDescription(top->node, top->index);
            ReportProblem("Field " + (data ? data->GetName() : std::string()) +
                          " named by its event form takes IS, not a value");
        }
        top->eventAccess = -1;
        top->index = kNoIndex;
    }
    m_skipValue = false;
    m_lexer.SetExpectToken(0);
}

// --- Prototypes -----------------------------------------------------------------------------------

void VRMLParser::BeginProtoDeclaration(const std::string& name) {
    ParseFrame* top = _Top();
    Namespace* space = top && top->node ? top->node->GetNamespace(false) : nullptr;
    ProtoDefinition* declaration = space ? space->GetProtoList().CreateProtoDefinition(space, name) : nullptr;
    _PushFrame(declaration);
    _ApplyDefName(declaration);
    _PushScope(declaration ? &declaration->GetOwnNamespace() : nullptr, declaration);
}

void VRMLParser::DeclareProtoField(int access, const std::string& typeName, const std::string& name,
                                   bool external) {
    ParseFrame* top = _Top();
    NodeBase* node = top ? top->node : nullptr;
    if (!node || node->GetNodeType() != NodeTypeProtoDefinition) {
        m_skipValue = true;
        return;
    }
    auto* declaration = static_cast<ProtoDefinition*>(node);
    const int type = FieldTypeFromName(typeName);
    if (external || !declaration->IsExternProto()) {
        if (type == FieldCode::NoType) {
            ReportProblem("Proto field has unknown type: " + name);
        } else if (declaration->AddField(access, type, name) == kNoIndex) {
            ReportProblem(IsRefusedForRoom(*declaration, name, declaration->TakesRepeatedFieldNames())
                              ? TooManyFieldsText("Proto", name)
                              : "Redeclaration of Proto field: " + name);
        }
    }
    _SelectField(name, type);
}

void VRMLParser::_SelectField(const std::string& name, int declaredType) {
    m_skipValue = false;
    ParseFrame* top = _Top();
    if (!top || !top->node) {
        m_skipValue = true;
        return;
    }
    const uint16_t index = top->node->GetFieldIndex(name);
    const FieldData* data = index != kNoIndex ? FieldDescription(top->node, index) : nullptr;
    top->index = data ? index : kNoIndex;
    top->field = data ? top->node->GetField(index) : nullptr;
    if (!data || !top->field || data->GetTypeCode() != declaredType)
        m_skipValue = true;
}

void VRMLParser::BeginProtoBody() {
    ParseFrame* top = _Top();
    NodeBase* node = top ? top->node : nullptr;
    if (!node || node->GetNodeType() != NodeTypeProtoDefinition) {
        m_openProtos.push_back(nullptr);
        if (top)
            top->field = nullptr;
        return;
    }
    auto* declaration = static_cast<ProtoDefinition*>(node);
    m_openProtos.push_back(declaration);
    top->field = &declaration->GetBody();
    top->index = kNoIndex;
}

void VRMLParser::EndProtoBody() {
    if (!m_openProtos.empty())
        m_openProtos.pop_back();
    if (ParseFrame* top = _Top())
        top->index = kNoIndex;
}

int VRMLParser::ConnectIS(const std::string& name) {
    ParseFrame* top = _Top();
    ProtoDefinition* declaration = m_openProtos.empty() ? nullptr : m_openProtos.back();
    if (!top || !top->field || !declaration) {
        ReportError("Internal error parsing IS field named " + name + ". Aborting.");
        return 1;
    }
    // An event form is used up by its IS, whatever becomes of the connection.
    const int eventAccess = top->eventAccess;
    top->eventAccess = -1;
    const uint16_t index = declaration->GetFieldIndex(name);
    const FieldData* data = index != kNoIndex ? FieldDescription(declaration, index) : nullptr;
    if (!data) {
        ReportProblem("Parsed unknown IS field named " + name + ".");
        return 0;
    }
    const int interfaceType = data->GetTypeCode();
    const int fieldType = top->field->GetType();
    if (interfaceType != fieldType && !IsStringUrlPair(interfaceType, fieldType)) {
        ReportError("Parsed Illegal IS for field named " + name + ". Field types not compatible.");
        return 0;
    }
    const FieldData* own = FieldDescription(top->node, top->index);
    const int access = eventAccess >= 0 ? eventAccess : own ? own->GetAccessCode() : AccessCode::InputOutput;
    if (access != data->GetAccessCode() && access != AccessCode::InputOutput)
        ReportError("Parsed Illegal IS for field named " + name + ". Access types not compatible.");
    top->field->EnsureRouteList().AddISIndex(index);
    return 0;
}

void VRMLParser::AddExternProtoUrl(const std::string& url) {
    NodeBase* node = GetCurrentNode();
    if (!node || node->GetNodeType() != NodeTypeProtoDefinition)
        return;
    auto* declaration = static_cast<ProtoDefinition*>(node);
    MFURL& urls = declaration->GetUrl();
    urls.Append(UrlEntry(url));
    declaration->SetUrl(urls);
}

// --- Routes, IMPORT, EXPORT -----------------------------------------------------------------------

void VRMLParser::AddRoute(const std::string& fromNode, const std::string& fromField,
                          const std::string& toNode, const std::string& toField) {
    Namespace* space = _TopNamespace();
    if (!space)
        return;
    // A route with an imported end waits in the export list of the Inline it came through.
    auto pendingThroughImport = [&](const std::string& name) {
        const int64_t inlineId = space->FindImportedName(name);
        if (inlineId < 0)
            return false;
        NodeBase* inlineNode = space->GetNodeIdMap().GetNode(inlineId);
        if (ExportImportList* list = inlineNode ? inlineNode->GetExportList() : nullptr)
            list->AddPendingRoute(fromNode, fromField, toNode, toField);
        return true;
    };
    const int64_t fromId = space->GetNodeIdMap().GetId(fromNode);
    if (fromId < 0) {
        if (!pendingThroughImport(fromNode))
            ReportError("Parsed illegal Route, node " + fromNode + " does not exist");
        return;
    }
    const int64_t toId = space->GetNodeIdMap().GetId(toNode);
    if (toId < 0) {
        if (!pendingThroughImport(toNode))
            ReportError("Parsed illegal Route, node " + toNode + " does not exist");
        return;
    }
    NodeBase* source = Namespace::FindNode(fromId, space);
    NodeBase* destination = Namespace::FindNode(toId, space);
    if (!source) {
        ReportError("Parsed illegal Route, node " + fromNode + " does not exist");
        return;
    }
    if (!destination) {
        ReportError("Parsed illegal Route, node " + toNode + " does not exist");
        return;
    }
    const uint16_t sourceIndex = source->GetOutputFieldIndex(fromField);
    if (sourceIndex == kNoIndex) {
        ReportError("Parsed illegal Route, node " + fromNode + " does not have a field called " + fromField);
        return;
    }
    const uint16_t destIndex = destination->GetInputFieldIndex(toField);
    if (destIndex == kNoIndex) {
        ReportError("Parsed illegal Route, node " + toNode + " does not have a field called " + toField);
        return;
    }
    // The context the source lies in: a prototype instance or Inline is its own context, so asking
    // it for the inner one would make a body route live in the declaration instead of recording it.
    NodeBase* context = source->GetExecutionContext(true);
    if (context && context->GetNodeType() == NodeTypeProtoDefinition) {
        static_cast<ProtoDefinition*>(context)->AddRouteDefinition(fromId, sourceIndex, toId, destIndex);
        return;
    }
    if (!CreateRoute(sourceIndex, source, destIndex, destination))
        ReportProblem("Parsed illegal Route, from " + fromNode + "." + fromField + " to " + toNode + "." +
                      toField + ". Field mismatch");
}

void VRMLParser::ImportNode(const std::string& inlineName, const std::string& exportedName,
                            const std::string& localName) {
    Namespace* space = _TopNamespace();
    const int64_t id = space ? space->GetNodeIdMap().GetId(inlineName) : -1;
    if (id < 0) {
        ReportProblem("IMPORT statement refering to unknown Inline node: " + inlineName);
        return;
    }
    NodeBase* node = space->GetNodeIdMap().GetNode(id);
    ExportImportList* list = node ? node->GetExportList() : nullptr;
    if (!list)
        return;
    list->UpdateImportedNode(localName, exportedName);
    if (space->FindImportedName(localName) != id)
        space->AddImportedName(id, localName);
}

void VRMLParser::ExportNode(const std::string& localName, const std::string& exportedName) {
    Namespace* space = _TopNamespace();
    const int64_t id = space ? space->GetNodeIdMap().GetId(localName) : -1;
    if (id < 0) {
        ReportProblem("EXPORT node undefined: " + localName);
        return;
    }
    NodeBase* node = space->GetNodeIdMap().GetNode(id);
    if (node && m_exportList)
        m_exportList->UpdateExportedNode(node, exportedName);
}

// --- Nodes with their own interfaces --------------------------------------------------------------

namespace {

// The kind of node whose declared fields a message names.
std::string UserFieldKind(const NodeBase& node) {
    if (node.GetNodeType() == NodeTypeScript)
        return "Script";
    return node.GetNodeType() == NodeTypeNetworkSensor ? "NetworkSensor" : "Shader";
}

} // namespace

void VRMLParser::DeclareInterfaceField(int access, const std::string& typeName, const std::string& name) {
    ParseFrame* top = _Top();
    NodeBase* node = top ? top->node : nullptr;
    const int type = FieldTypeFromName(typeName);
    auto* shader = node ? dynamic_cast<ProgrammableShaderInterface*>(node) : nullptr;
    auto* holder = node && !shader ? dynamic_cast<UserFieldInterface*>(node) : nullptr;
    if (type == FieldCode::NoType || (!shader && !holder)) {
        // Nothing is declared: a value that follows is read and dropped.
        if (type == FieldCode::NoType && (shader || holder))
            ReportProblem(UserFieldKind(*node) + " field has unknown type: " + name);
        if (top) {
            top->field = nullptr;
            top->index = kNoIndex;
        }
        m_skipValue = true;
        return;
    }
    bool added = false;
    if (holder) {
        added = holder->AddUserField(access, type, name);
    } else {
        switch (access) {
        case AccessCode::InputOnly:
            added = shader->AddInputField(type, name);
            break;
        case AccessCode::OutputOnly:
            added = shader->AddOutputField(type, name);
            break;
        case AccessCode::InitializeOnly:
            added = shader->AddInitializeField(type, name);
            break;
        default:
            added = shader->AddInputOutputField(type, name);
            break;
        }
    }
    if (!added)
        ReportProblem(IsRefusedForRoom(*node, name) ? TooManyFieldsText(UserFieldKind(*node), name)
                                                    : "Redeclaration of " + UserFieldKind(*node) + " field: " + name);
    _SelectField(name, type);
    // A refused declaration gives the field no second initial value: the first one stands.
    if (!added)
        m_skipValue = true;
    if (top && top->field) {
        const FieldData* data = FieldDescription(node, top->index);
        if (data && (data->GetAccessCode() == AccessCode::InputOnly ||
                     data->GetAccessCode() == AccessCode::OutputOnly))
            m_skipValue = true;
    }
}

} // namespace core

#include "io/x3d/X3DParser.h"

#include "core/abstract/ProgrammableShaderInterface.h"
#include "core/abstract/UserFieldInterface.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/module/BrowserContext.h"
#include "core/names/Namespace.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/NodeFieldRules.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeFactoryBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/RootNode.h"
#include "io/BuiltinPrototypes.h"
#include "io/FieldRoom.h"
#include "io/InterfaceNodeTypes.h"
#include "io/x3d/X3DContainerFields.h"
#include "io/x3d/X3DParserHelpers.h"
#include "nodes/structure/Inline.h"

#include <tinyxml.h>

#include <utility>

namespace core {

namespace {

// Leading blanks of a text or CDATA piece go.
std::string TrimLeading(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    return start == std::string::npos ? std::string() : text.substr(start);
}

} // namespace

NodeField* X3DParser::_FindParentField(const char* containerField, int nodeType) {
    NodeBase* current = _CurrentNode();
    if (!current)
        return nullptr;
    // Nodes written inside an Inline element are content the Inline holds, as if it had loaded them.
    if (!containerField && current->GetNodeType() == NodeTypeInline)
        if (auto* holder = dynamic_cast<Inline*>(current))
            return &holder->GetContent();
    if (current->GetNodeType() == NodeTypeProtoDefinition)
        return &static_cast<ProtoDefinition*>(current)->GetBody();
    if (current->GetNodeType() == NodeTypeRootNode)
        return &static_cast<RootNode*>(current)->GetChildren();
    if (containerField) {
        const uint16_t index = current->GetFieldIndex(containerField);
        return index == kNoFieldIndex ? nullptr : current->GetField(index);
    }
    // Only the node table's own field tables are remembered: they keep their fields while the load lasts,
    // where a script's or a shader's table is its own and grows with its declarations. The pair's two
    // places come from the type numbers, not the table's address, so that which pairs meet is the same in
    // every run and build; the pair found or made last takes the first place, so two pairs that meet both
    // stay.
    const NodeData* data = current->GetNodeData();
    const size_t set = (static_cast<size_t>(current->GetNodeType()) * 31 + static_cast<size_t>(nodeType)) %
                       (m_recentParentFields.size() / 2);
    RecentParentField* const pair = &m_recentParentFields[2 * set];
    const auto holds = [&](const RecentParentField& recent) {
        return recent.parent == data && recent.childType == nodeType;
    };
    uint16_t index = 0;
    if (data && holds(pair[0])) {
        index = pair[0].index;
    } else if (data && holds(pair[1])) {
        index = pair[1].index;
        std::swap(pair[0], pair[1]);
    } else {
        index = current->GetFieldIndex(_DefaultContainerField(nodeType));
        NodeTable* table = m_browser ? m_browser->GetNodeTable() : nullptr;
        NodeFactoryBase* factory = table ? table->GetFactory(current->GetNodeType()) : nullptr;
        // A type without a default container warns at every element, so it is never remembered.
        if (data && factory && factory->GetNodeData() == data && X3DContainerFields::Find(nodeType)) {
            pair[1] = pair[0];
            pair[0] = {data, nodeType, index};
        }
    }
    return index == kNoFieldIndex ? nullptr : current->GetField(index);
}

NodeBase* X3DParser::_PlaceNewNode(const TiXmlElement& element, NodeField* parentField, int nodeType,
                                   const char* containerField) {
    NodeField* field = parentField ? parentField : _FindParentField(containerField, nodeType);
    NodeBase* node = nullptr;
    if (MFGenericNode* list = AsMFNode(field)) {
        node = list->CreateNode(nodeType);
        if (node)
            list->NodeInsert(node);
    } else if (SFGenericNode* single = AsSFNode(field)) {
        node = single->CreateNode(nodeType);
        // A refused node leaves the field's earlier node in place; an accepted one displaces it, and the
        // displaced node stays reachable through its DEF name until the scope closes.
        if (node) {
            if (!single->IsEmpty() && !m_scratchHolders.empty())
                m_scratchHolders.back()->AddNode(single->GetNode());
            single->AssignNode(node);
        }
    }
    if (node)
        return node;
    _Content("Parsed a " + element.ValueStr() +
             " node in a parent field where this node type is not allowed");
    if (m_scratchHolders.empty())
        return nullptr;
    MFGenericNode* scratch = m_scratchHolders.back().get();
    node = scratch->CreateNode(nodeType);
    if (node)
        scratch->NodeInsert(node);
    return node;
}

void X3DParser::_NameNode(NodeBase* node, const std::string& name) {
    Namespace* space = _TopNamespace();
    if (space && space->GetNodeIdMap().GetId(name) != -1)
        _Content("Redefinition of DEF name '" + name + "'");
    node->SetName(name);
}

void X3DParser::_ValidateNode(NodeBase* node, const TiXmlElement& element) {
    if (!GetValidation())
        return;
    std::optional<std::string> problem = node->Validate();
    if (!problem)
        return;
    node->SetFlags(NodeBase::FlagInvalid);
    const NodeData* data = node->GetNodeData();
    std::string message =
        "Error in " + (data ? data->GetName() : std::string()) + " starting at line " + _LineText(element);
    if (!m_fileName.empty())
        message += " in file " + m_fileName;
    _Content(message + " : " + *problem);
}

bool X3DParser::_ParseNode(const TiXmlElement& element, NodeField* parentField, const NamedAttributes& named,
                           const std::function<void()>& readChildren) {
    const int type = X3DNodeTypeFromName(element.ValueStr());
    if (type < 0) {
        if (ProtoDefinition* builtin = BuiltinPrototypes::Find(
                element.ValueStr(), m_browser ? m_browser->GetSceneManager() : nullptr))
            return _ParseBuiltinInstance(element, parentField, builtin);
    }
    // Scene roots are made by loads, never by elements.
    if (type < 0 || type == NodeTypeRootNode) {
        _Warn("Parsed unknown node " + element.ValueStr() + " near line " + _LineText(element) +
              " , skipping....");
        return false;
    }
    NodeBase* node = _PlaceNewNode(element, parentField, type, named.containerField);
    if (!node)
        return false;
    SPtr<NodeBase> keep(node);
    m_nodes.push_back(node);
    if (named.def)
        _NameNode(node, named.def);
    if (IsInterfaceNodeType(type))
        _ParseInterfaceNode(element, node);
    else if (readChildren)
        readChildren();
    else
        _ParseChildren(element, nullptr);
    m_attributesLine = type == NodeTypeScript ? _Line(element) : 0;
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        _SetField(attribute->NameTStr(), attribute->Value());
    _ValidateNode(node, element);
    m_nodes.pop_back();
    NodeFieldRules::SettleReadNode(*node);
    return true;
}

bool X3DParser::_ParseBuiltinInstance(const TiXmlElement& element, NodeField* parentField,
                                      ProtoDefinition* definition) {
    NodeField* field = parentField;
    if (!field) {
        // Placed like its body's first node; a declaration without a body is placed only where the
        // element names its container.
        const char* container = _Attribute(element, "containerField");
        const NodeBase* first = definition->GetBody().GetNode(0);
        if (!first && !container)
            return false;
        field = _FindParentField(container, first ? first->GetNodeType() : int{NodeTypeProto});
    }
    Proto* instance = nullptr;
    if (MFGenericNode* list = AsMFNode(field)) {
        instance = new Proto(definition, list);
        list->NodeInsert(instance);
    } else if (SFGenericNode* single = AsSFNode(field)) {
        instance = new Proto(definition, single);
        single->AssignNode(instance);
    }
    if (!instance) {
        _Content("Parsed a " + element.ValueStr() +
                 " node in a parent field where this node type is not allowed");
        return false;
    }
    SPtr<NodeBase> keep(instance);
    instance->SetSourceLine(_Line(element));
    m_nodes.push_back(instance);
    if (const char* def = _Attribute(element, "DEF"))
        _NameNode(instance, def);
    _ParseChildren(element, nullptr);
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        _SetField(attribute->NameTStr(), attribute->Value());
    _ValidateNode(instance, element);
    m_nodes.pop_back();
    NodeFieldRules::SettleReadNode(*instance);
    return true;
}

bool X3DParser::_ParseUse(const TiXmlElement& element, NodeField* parentField) {
    const int type = X3DNodeTypeFromName(element.ValueStr());
    const std::string name = _Attribute(element, "USE");
    NodeBase* node = _FindDefNode(name);
    if (!node) {
        _Warn("Parsed a USE of unknown node " + name + " near line " + _LineText(element));
        return false;
    }
    NodeField* field =
        parentField ? parentField : _FindParentField(_Attribute(element, "containerField"), type);
    MFGenericNode* list = AsMFNode(field);
    SFGenericNode* single = AsSFNode(field);
    if (!list && !single)
        return true;
    const int usedType = node->GetNodeType();
    const bool accepted = usedType == NodeTypeProto ||
                          (list ? list->AcceptsNodeType(usedType) : single->AcceptsNodeType(usedType));
    if (!accepted) {
        _Warn("Parsed a USE of a node named '" + name + "' in an illegal context near line " +
              _LineText(element));
        return false;
    }
    if (list)
        list->AddNode(node);
    else
        single->SetNode(node);
    return true;
}

void X3DParser::_ParseFieldDeclaration(const TiXmlElement& field, NodeBase* target, bool takeChildren,
                                       bool interfaceNode) {
    const char* name = _Attribute(field, "name");
    const int type = _FieldTypeFromName(_Attribute(field, "type"));
    const int access = _AccessTypeFromName(_Attribute(field, "accessType"));
    if (type == FieldCode::NoType || !name)
        return;
    if (interfaceNode) {
        if (!_AddInterfaceField(target, access, type, name))
            return;
    } else if (auto* declaration = dynamic_cast<ProtoDefinition*>(target)) {
        if (declaration->AddField(access, type, name) == ProtoDefinition::kNoField) {
            if (IsRefusedForRoom(*declaration, name, declaration->TakesRepeatedFieldNames()))
                _Content(TooManyFieldsText("Proto", name));
            return;
        }
    }
    if (const char* value = field.Attribute("value")) {
        _SetField(name, value);
        return;
    }
    if (!takeChildren)
        return;
    const uint16_t index = target->GetFieldIndex(name);
    if (NodeField* declared = index == kNoFieldIndex ? nullptr : target->GetField(index))
        _ParseChildren(field, declared);
}

bool X3DParser::_ParseInterfaceNode(const TiXmlElement& element, NodeBase* node) {
    std::vector<std::string> pieces;
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* childElement = child->ToElement()) {
            if (childElement->ValueStr() == "field")
                _ParseFieldDeclaration(*childElement, node, true, true);
            else if (childElement->ValueStr() == "IS")
                _ParseIS(*childElement);
            else
                _ParseElement(*childElement, nullptr);
        } else if (const TiXmlText* text = child->ToText()) {
            // Plain text and CDATA sections both arrive as text here; CDATA keeps its own layout. A
            // section right after another continues it: a text holding "]]>" is written as two.
            const TiXmlText* before = child->PreviousSibling() ? child->PreviousSibling()->ToText() : nullptr;
            if (text->CDATA() && before && before->CDATA() && !pieces.empty())
                pieces.back() += text->ValueStr();
            else
                pieces.push_back(TrimLeading(text->ValueStr()));
        }
    }
    if (node->GetNodeType() == NodeTypeScript) {
        _CreateScriptEngines(pieces, _Line(element));
        return true;
    }
    // The text goes to the node's first field only where that field holds strings.
    NodeField* first = node->GetField(0);
    if (first && first->GetType() == FieldCode::MFString) {
        MFString source{pieces};
        node->SetField(0, &source);
    }
    return true;
}

bool X3DParser::_AddInterfaceField(NodeBase* node, int access, int type, const std::string& name) {
    auto* shader = dynamic_cast<ProgrammableShaderInterface*>(node);
    auto* holder = dynamic_cast<UserFieldInterface*>(node);
    if ((!shader && !holder) || access < AccessCode::InitializeOnly || access > AccessCode::InputOutput)
        return false;
    const char* kind = node->GetNodeType() == NodeTypeScript          ? "Script"
                       : node->GetNodeType() == NodeTypeNetworkSensor ? "NetworkSensor"
                                                                      : "Shader";
    if (node->GetFieldIndex(name) != kNoFieldIndex) {
        _Content(std::string("Redeclaration of ") + kind + " field: " + name);
        return false;
    }
    if (HasNoRoomForAnotherField(*node)) {
        _Content(TooManyFieldsText(kind, name));
        return false;
    }
    if (!shader)
        return holder->AddUserField(access, type, name);
    switch (access) {
    case AccessCode::InputOnly:
        return shader->AddInputField(type, name);
    case AccessCode::OutputOnly:
        return shader->AddOutputField(type, name);
    case AccessCode::InputOutput:
        return shader->AddInputOutputField(type, name);
    default:
        return shader->AddInitializeField(type, name);
    }
}

} // namespace core

#include "io/x3d/X3DParser.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MFURL.h"
#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/names/Namespace.h"
#include "core/names/ProtoList.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/NodeFieldRules.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/ExternProtoResolver.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/FieldRouteList.h"
#include "core/scene/RootNode.h"
#include "io/SceneLoader.h"
#include "io/EventFieldNames.h"
#include "io/x3d/X3DAttributeValues.h"
#include "io/x3d/X3DParserHelpers.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"

#include <tinyxml.h>

namespace core {

namespace {

// The declaration a prototype file offers: the one named by the fragment, else its first.
ProtoDefinition* FindPrototypeInX3DFile(RootNode* file, const std::string& fragment) {
    Namespace* space = file ? file->GetNamespace(false) : nullptr;
    if (!space)
        return nullptr;
    return fragment.empty() ? space->GetProtoList().GetFirstProto()
                            : space->GetProtoList().FindLocalProtoDefinition(fragment);
}

bool ConnectableTypes(int a, int b) {
    return a == b || (a == FieldCode::MFString && b == FieldCode::MFURL) ||
           (a == FieldCode::MFURL && b == FieldCode::MFString);
}

} // namespace

bool X3DParser::_ParseProtoDeclaration(const TiXmlElement& element) {
    const char* name = _Attribute(element, "name");
    Namespace* space = _TopNamespace();
    // A prototype nothing can name: no instance could use it, and no file could declare it again.
    if (!name || !*name) {
        _Warn("X3DParser: ProtoDeclare without a name near line " + _LineText(element) + " skipped");
        return false;
    }
    if (!space)
        return false;
    SPtr<ProtoDefinition> declaration(space->GetProtoList().CreateProtoDefinition(space, name));
    if (!declaration)
        return false;
    m_nodes.push_back(declaration.Get());
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "ProtoInterface") {
            _ParseProtoInterface(*child);
        } else if (child->ValueStr() == "ProtoBody") {
            m_declarations.push_back(declaration.Get());
            _ParseProtoBody(*child);
            m_declarations.pop_back();
        } else {
            _Warn("X3DParser::_ParseProtoDeclaration unhandled child: " + child->ValueStr() + " near line " +
                  _LineText(*child));
        }
    }
    m_nodes.pop_back();
    return true;
}

bool X3DParser::_ParseProtoInterface(const TiXmlElement& element) {
    NodeBase* declaration = _CurrentNode();
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "field")
            _ParseFieldDeclaration(*child, declaration, true, false);
        else
            _Warn("X3DParser::_ParseProtoInterface unhandled child: " + child->ValueStr() + " near line " +
                  _LineText(*child));
    }
    return true;
}

bool X3DParser::_ParseProtoBody(const TiXmlElement& element) {
    auto* declaration = dynamic_cast<ProtoDefinition*>(_CurrentNode());
    if (!declaration)
        return false;
    _PushScope(&declaration->GetOwnNamespace(), declaration);
    _ParseChildren(element, nullptr);
    m_namespaces.pop_back();
    m_scratchHolders.pop_back();
    return true;
}

bool X3DParser::_ParseExternProtoDeclaration(const TiXmlElement& element) {
    const char* name = _Attribute(element, "name");
    Namespace* space = _TopNamespace();
    // A prototype nothing can name: no instance could use it, and no file could declare it again.
    if (!name || !*name) {
        _Warn("X3DParser: ExternProtoDeclare without a name near line " + _LineText(element) + " skipped");
        return false;
    }
    if (!space)
        return false;
    SPtr<ProtoDefinition> declaration(space->GetProtoList().CreateProtoDefinition(space, name));
    if (!declaration)
        return false;
    m_nodes.push_back(declaration.Get());
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "field")
            _ParseFieldDeclaration(*child, declaration.Get(), false, false);
        else
            _Warn("X3DParser::_ParseExternProtoDeclaration unhandled child: " + child->ValueStr() +
                  " near line " + _LineText(*child));
    }
    m_declarations.push_back(declaration.Get());
    if (const char* url = _Attribute(element, "url")) {
        std::vector<std::string> strings;
        X3DAttributeValues::ReadStringList(url, strings);
        MFURL urls(declaration->GetRootContext(false));
        urls.AppendStrings(strings);
        declaration->SetUrl(urls);
        // Off the waiting list while it resolves, so the prototype file's own end of load does not
        // resolve it a second time from inside the first.
        RootContext* context = declaration->GetRootContext(false);
        RootContext* top = context ? context->GetTopContext() : nullptr;
        if (top)
            top->RemoveExternProtoLoad(declaration.Get());
        X3DParser resolver(m_registry);
        resolver._ResolveExternProto(declaration.Get());
        if (top)
            top->AddExternProtoLoad(declaration.Get());
    }
    m_declarations.pop_back();
    m_nodes.pop_back();
    return true;
}

// Finishes a declaration of an XML file whose prototype file was on its way.
class X3DParser::LateExternProto final : public ExternProtoResolver {
public:
    void Resolve(ProtoDefinition& declaration) const override {
        X3DParser resolver(Registry::From(declaration.GetBrowserContext()));
        resolver._ResolveExternProto(&declaration);
    }
};

void X3DParser::_ResolveExternProto(ProtoDefinition* declaration) {
    if (!declaration || !declaration->IsExternProto())
        return;
    RootContext* context = declaration->GetRootContext(false);
    auto* root = dynamic_cast<RootNode*>(context);
    if (!root)
        return;
    RootNode* top = root->GetTopRoot();
    MFURL& urls = declaration->GetUrl();
    ResourceFetcher* downloads = m_browser->GetResourceFetcher();
    const std::string baseUrl =
        downloads ? downloads->GetBaseUrl(urls.GetBaseUrlIndex()) : root->GetBaseUrl();
    UrlListFetch& fetch = declaration->GetUrlFetch();
    for (; fetch.next < urls.GetCount(); ++fetch.next) {
        const auto i = static_cast<unsigned>(fetch.next);
        const std::string url = urls.GetValue()[i].url;
        // The frame never waits for the network: the declaration and its instances wait for the file.
        if (SceneLoader::FetchExternProtoFile(fetch, downloads, urls, i, baseUrl) == ResourceFetcher::FetchState::Pending) {
            static const LateExternProto kLate;
            top->WaitForExternProtoFile(declaration, &kLate);
            return;
        }
        if (!top->LoadExternProtoFile(urls, i))
            continue;
        RootNode* file = top->FindPrototypeFile(UrlInfo(url, baseUrl).GetUrl());
        if (ProtoDefinition* found = FindPrototypeInX3DFile(file, GetUrlFragment(url))) {
            fetch.Reset();
            declaration->Resolve(found);
            return;
        }
    }
    fetch.Reset();
    const std::string first = declaration->GetFirstUrl();
    _Warn("Could not find definition of EXTERNPROTO called " + declaration->GetName() + " in file " +
          (first.empty() ? std::string("(no url)") : UrlForMessages(first)));
}

bool X3DParser::_ParseProtoInstance(const TiXmlElement& element, NodeField* parentField) {
    const char* name = _Attribute(element, "name");
    Namespace* space = _TopNamespace();
    if (!name || !space)
        return false;
    ProtoDefinition* declaration = ProtoList::FindProtoDefinition(space, name, true);
    if (!declaration) {
        _Warn(std::string("Parsed a ProtoInstance of unknown prototype ") + name + " near line " +
              _LineText(element));
        return false;
    }
    NodeField* field = parentField;
    if (!field) {
        ProtoDefinition* source =
            declaration->IsExternProto() ? declaration->GetResolvedDefinition() : declaration;
        // An instance of a declaration that could not be fetched is kept, as the classic reader keeps
        // it, in its containerField or the default one, so that writing the world back loses nothing.
        NodeBase* first = source ? source->GetBody().GetNode(0) : nullptr;
        field = _FindParentField(_Attribute(element, "containerField"),
                                 first ? first->GetNodeType() : int{NodeTypeProto});
    }
    Proto* instance = nullptr;
    if (MFGenericNode* list = AsMFNode(field)) {
        instance = list->CreateProto(name);
        if (instance)
            list->NodeInsert(instance);
    } else if (SFGenericNode* single = AsSFNode(field)) {
        instance = single->CreateProto(name);
        if (instance)
            single->AssignNode(instance);
    }
    if (!instance)
        return false;
    SPtr<NodeBase> keep(instance);
    instance->SetSourceLine(_Line(element));
    m_nodes.push_back(instance);
    if (const char* def = _Attribute(element, "DEF"))
        _NameNode(instance, def);
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "fieldValue") {
            const char* fieldName = _Attribute(*child, "name");
            if (!fieldName)
                continue;
            if (const char* value = child->Attribute("value")) {
                _SetField(fieldName, value);
                continue;
            }
            const uint16_t index = instance->GetFieldIndex(fieldName);
            if (NodeField* target = index == kNoFieldIndex ? nullptr : instance->GetField(index))
                _ParseChildren(*child, target);
        } else if (child->ValueStr() == "IS") {
            _ParseIS(*child);
        } else {
            _Warn("X3DParser::_ParseProtoInstance unhandled child: " + child->ValueStr() + " near line " +
                  _LineText(*child));
        }
    }
    m_nodes.pop_back();
    NodeFieldRules::SettleReadNode(*instance);
    return true;
}

bool X3DParser::_ParseProtoInstanceUse(const TiXmlElement& element, NodeField* parentField) {
    const std::string name = _Attribute(element, "USE");
    Namespace* space = _TopNamespace();
    const int64_t id = space ? space->GetNodeIdMap().GetId(name) : -1;
    if (id == -1) {
        _Warn("Parsed a USE of unknown node " + name + " near line " + _LineText(element));
        return false;
    }
    NodeBase* node = Namespace::FindNode(id, space);
    if (!node || node->GetNodeType() != NodeTypeProto)
        return false;
    NodeField* field = parentField;
    if (!field) {
        NodeBase* first = static_cast<Proto*>(node)->GetFirstBodyNode();
        field = _FindParentField(_Attribute(element, "containerField"),
                                 first ? first->GetNodeType() : int{NodeTypeProto});
    }
    if (MFGenericNode* list = AsMFNode(field))
        list->AddNode(node);
    else if (SFGenericNode* single = AsSFNode(field))
        single->SetNode(node);
    else
        return false;
    return true;
}

bool X3DParser::_ParseIS(const TiXmlElement& element) {
    NodeBase* node = _CurrentNode();
    ProtoDefinition* declaration = m_declarations.empty() ? nullptr : m_declarations.back();
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() != "connect") {
            _Warn("X3DParser::_ParseProtoInstance unhandled child: " + child->ValueStr() + " near line " +
                  _LineText(*child));
            continue;
        }
        const char* nodeField = _Attribute(*child, "nodeField");
        const char* protoField = _Attribute(*child, "protoField");
        if (!nodeField || !protoField || !node || !declaration)
            continue;
        uint16_t nodeIndex = node->GetFieldIndex(nodeField);
        if (nodeIndex == kNoFieldIndex)
            nodeIndex = FindEventFormField(*node, nodeField).index;
        const uint16_t protoIndex = declaration->GetFieldIndex(protoField);
        NodeField* target = nodeIndex == kNoFieldIndex ? nullptr : node->GetField(nodeIndex);
        NodeField* source = protoIndex == kNoFieldIndex ? nullptr : declaration->GetField(protoIndex);
        if (!target || !source) {
            _Warn(std::string("Parsed unknown IS field named ") + protoField + " near line " +
                  _LineText(element));
            return false;
        }
        if (ConnectableTypes(target->GetType(), source->GetType()))
            target->EnsureRouteList().AddISIndex(protoIndex);
    }
    return true;
}

} // namespace core

#include "script/bindings/ScriptBrowserObjects.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/abstract/AbstractTypes.h"
#include "core/abstract/FrameWalks.h"
#include "core/abstract/BindableBase.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/fields/SF.h"
#include "core/module/BrowserContext.h"
#include "core/module/PluginBase.h"
#include "core/module/SceneLoaderBase.h"
#include "core/names/Namespace.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeCategories.h"
#include "core/nodetable/NodeData.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"
#include "core/routes/RouteDeliveryWatch.h"
#include "core/scene/LoadDepth.h"
#include "core/scene/LoadFanOut.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "nodes/script/Script.h"
#include "runtime/Avatar.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/bindings/ScriptSceneObjects.h"
#include "script/ecma/ScriptFieldValues.h"
#include "script/ecma/ScriptInterpreter.h"
#include "services/Registry.h"
#include "services/net/DownloadTimeLimit.h"
#include "services/net/HttpAccess.h"
#include "services/net/UrlInfo.h"
#include "services/sysinfo/SystemProperties.h"

namespace core {

namespace {

const char* const kBrowserMembers[] = {"name",         "version",      "currentFrameRate",
                                       "currentSpeed", "currentScene", "supportedProfiles",
                                       "supportedComponents", "description"};
const char* const kBrowserMethods[] = {"getName",
                                       "getVersion",
                                       "getCurrentFrameRate",
                                       "getCurrentSpeed",
                                       "getWorldURL",
                                       "print",
                                       "println",
                                       "setDescription",
                                       "createVrmlFromString",
                                       "createX3DFromString",
                                       "createVrmlFromURL",
                                       "createX3DFromURL",
                                       "addRoute",
                                       "deleteRoute",
                                       "loadURL",
                                       "replaceWorld",
                                       "loadURLString",
                                       "getDescription",
                                       "getRenderingProperty",
                                       "addBrowserListener",
                                       "removeBrowserListener",
                                       "importDocument"};

// Answered by the user agent of every download a script starts.
constexpr const char* kBrowserUserAgent = "KelvraPlayer";
constexpr int kBrowserDownloadMilliseconds = 1000;

template <size_t N> bool BrowserNameListed(const char* const (&list)[N], const std::string& name) {
    for (const char* entry : list)
        if (name == entry)
            return true;
    return false;
}

struct X3DConstantEntry {
    const char* name;
    int value;
};

// Field types are their type codes; the access types and load states follow the browser's numbering.
const X3DConstantEntry kX3DConstantTable[] = {
    {"INITIALIZED_EVENT", 0},
    {"SHUTDOWN_EVENT", 1},
    {"CONNECTION_ERROR", 2},
    {"INITIALIZED_ERROR", 3},
    {"SFBool", 0},
    {"SFFloat", 1},
    {"SFTime", 2},
    {"SFInt32", 3},
    {"SFString", 4},
    {"SFVec3f", 5},
    {"SFVec2f", 6},
    {"SFColor", 7},
    {"SFRotation", 8},
    {"SFImage", 9},
    {"SFNode", 10},
    {"SFURL", 13},
    {"SFVec4f", 14},
    {"SFColorRGBA", 15},
    {"SFMatrix3f", 16},
    {"SFMatrix4f", 17},
    {"SFDouble", 18},
    {"SFVec2d", 19},
    {"SFVec3d", 20},
    {"SFVec4d", 21},
    {"SFMatrix3d", 22},
    {"SFMatrix4d", 23},
    {"MFBool", 32},
    {"MFFloat", 33},
    {"MFTime", 34},
    {"MFInt32", 35},
    {"MFString", 36},
    {"MFVec3f", 37},
    {"MFVec2f", 38},
    {"MFColor", 39},
    {"MFRotation", 40},
    {"MFImage", 41},
    {"MFNode", 42},
    {"MFScript", 44},
    {"MFURL", 45},
    {"MFVec4f", 46},
    {"MFColorRGBA", 47},
    {"MFMatrix3f", 48},
    {"MFMatrix4f", 49},
    {"MFDouble", 50},
    {"MFVec2d", 51},
    {"MFVec3d", 52},
    {"MFVec4d", 53},
    {"MFMatrix3d", 54},
    {"MFMatrix4d", 55},
    {"initializeOnly", 8},
    {"inputOnly", 9},
    {"outputOnly", 10},
    {"inputOutput", 11},
    {"NOT_STARTED_STATE", 4},
    {"IN_PROGRESS_STATE", 5},
    {"COMPLETE_STATE", 6},
    {"FAILED_STATE", 7},
};

// The nodes below the given ones, themselves included, through their node fields; each once.
void BrowserCollectSubtrees(const std::vector<NodeBase*>& tops, std::vector<NodeBase*>& nodes) {
    std::unordered_set<const NodeBase*> seen;
    std::vector<NodeBase*> open(tops.rbegin(), tops.rend());
    while (!open.empty()) {
        NodeBase* node = open.back();
        open.pop_back();
        if (!node || !seen.insert(node).second)
            continue;
        nodes.push_back(node);
        const NodeData* data = node->GetNodeData();
        const size_t count = data ? data->GetEntryCount() : 0;
        for (size_t i = 0; i < count; ++i) {
            NodeField* field = node->GetField(static_cast<uint16_t>(i));
            if (!field)
                continue;
            if (field->GetType() == FieldCode::SFNode)
                open.push_back(static_cast<SFGenericNode*>(field)->GetNode());
            else if (field->GetType() == FieldCode::MFNode)
                for (const SPtr<NodeBase>& child : static_cast<MFGenericNode*>(field)->GetNodes())
                    open.push_back(child.Get());
        }
    }
}

// The node of that DEF name in the namespace, or null.
NodeBase* BrowserNamedNode(Namespace* space, const NodeBase* source) {
    const int64_t id = source ? source->GetNameId() : -1;
    const Namespace* own = id >= 0 ? source->GetNamespace(true) : nullptr;
    const std::optional<std::string> name = own ? own->GetNodeIdMap().GetName(id) : std::nullopt;
    if (!name || !space)
        return nullptr;
    return space->GetNodeIdMap().GetNode(space->GetNodeIdMap().GetId(*name));
}

// The routes among the source nodes, made again between their copies in the new world, which carry the
// sources' DEF names (a route always joins named nodes).
void BrowserCopyRoutes(const std::vector<NodeBase*>& sources, Namespace* target) {
    std::vector<NodeBase*> nodes;
    BrowserCollectSubtrees(sources, nodes);
    const std::unordered_set<const NodeBase*> inside(nodes.begin(), nodes.end());
    for (NodeBase* node : nodes) {
        NodeBase* copy = BrowserNamedNode(target, node);
        const NodeData* data = copy ? node->GetNodeData() : nullptr;
        const size_t count = data ? data->GetEntryCount() : 0;
        for (size_t i = 0; i < count; ++i) {
            NodeField* field = node->GetField(static_cast<uint16_t>(i));
            FieldRouteList* routes = field ? field->GetRouteList() : nullptr;
            for (size_t r = 0; routes && r < routes->GetRouteCount(); ++r) {
                Route* route = routes->GetRoute(r);
                if (!route || route->GetSourceNode() != node || !inside.count(route->GetDestinationNode()))
                    continue;
                if (NodeBase* destination = BrowserNamedNode(target, route->GetDestinationNode()))
                    CreateRoute(route->GetSourceIndex(), copy, route->GetDestinationIndex(), destination);
            }
        }
    }
}

} // namespace

ScriptValue ScriptBrowserObject::DeepCopy(int) const {
    return ScriptHostCopyForOwner(*this, m_node, [](ScriptBrowserObject& copy, NodeBase* owner) { copy.m_node = owner; });
}

bool ScriptBrowserObject::HasMember(const std::string& name) const {
    return BrowserNameListed(kBrowserMembers, name);
}

bool ScriptBrowserObject::HasMethod(const std::string& name) const {
    return BrowserNameListed(kBrowserMethods, name);
}

ScriptValue ScriptBrowserObject::GetMember(ScriptInterpreter& interpreter, int code,
                                           const std::string& name) {
    BrowserContext* browser = m_node ? m_node->GetBrowserContext() : nullptr;
    if (name == "name")
        return ScriptValue::String(ScriptBrowserName(m_node));
    if (name == "version")
        return ScriptValue::String(ScriptBrowserVersion(m_node));
    if (name == "currentFrameRate") {
        // In single precision, as the frame time is kept; a frame time of 0 gives infinity.
        const float frame = browser ? browser->GetFrameTime() : 0.0f;
        return ScriptValue::Double(static_cast<double>(1.0f / frame));
    }
    if (name == "currentSpeed")
        return ScriptValue::Double(ScriptCurrentSpeed(m_node));
    if (name == "currentScene")
        return ScriptValue::Object(new ScriptSceneObject(m_node));
    if (name == "supportedProfiles")
        return MakeScriptProfileInfoArray();
    if (name == "supportedComponents")
        return MakeScriptComponentInfoArray();
    if (name == "description")
        return ScriptValue::String(ScriptDescription(m_node));
    return ScriptObjectBase::GetMember(interpreter, code, name);
}

ScriptValue ScriptBrowserObject::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                            const ScriptArguments& arguments) {
    static const struct {
        const char* method;
        const char* member;
    } getters[] = {{"getName", "name"},
                   {"getVersion", "version"},
                   {"getCurrentFrameRate", "currentFrameRate"},
                   {"getCurrentSpeed", "currentSpeed"},
                   {"getDescription", "description"}};
    for (const auto& getter : getters)
        if (name == getter.method)
            return GetMember(interpreter, code, getter.member);
    // The world shown, whatever scene holds this script.
    if (name == "getWorldURL")
        return ScriptInterpreter::HostText(ScriptShownWorldUrl(m_node, m_node));
    // The first argument only; print continues the line, println ends it.
    if (name == "print" || name == "println") {
        if (arguments.Count()) {
            const std::string text = arguments.Evaluate(0).ToString();
            if (name == "print")
                interpreter.PrintText(text);
            else
                interpreter.Print(text);
        }
        return ScriptValue();
    }
    if (name == "setDescription") {
        if (arguments.Count() == 1)
            SetScriptDescription(m_node, arguments.Evaluate(0).ToString());
        return ScriptValue();
    }
    if (name == "addBrowserListener" || name == "removeBrowserListener")
        return ScriptValue();
    if (name == "getRenderingProperty")
        return arguments.Count() ? ScriptValue::String(RenderingPropertyText(m_node, arguments.Evaluate(0).ToString()))
                                 : ScriptValue();
    if (name == "loadURLString")
        return _LoadUrlString(arguments);
    if (name == "createVrmlFromString") {
        if (arguments.Count() != 1)
            return ScriptValue();
        const ScriptValue text = arguments.Evaluate(0);
        if (!text.IsString())
            return ScriptValue();
        return CreateScriptNodesFromText(interpreter, m_node, text.ToString(), "vrml", true);
    }
    if (name == "createX3DFromString")
        return _CreateSceneFromString(arguments);
    if (name == "createVrmlFromURL")
        return _CreateFromUrl(arguments);
    if (name == "createX3DFromURL")
        return _CreateSceneFromUrl(interpreter, arguments);
    if (name == "importDocument") {
        // Listed, so a with statement over Browser finds it, but never offered.
        interpreter.Warning("Browser does not have a method called " + name);
        return ScriptValue();
    }
    if (name == "addRoute" || name == "deleteRoute")
        return _Route(interpreter, arguments, name == "addRoute");
    if (name == "replaceWorld") {
        _ReplaceWorld(interpreter, arguments);
        return ScriptValue();
    }
    if (name == "loadURL") {
        _LoadUrl(interpreter, arguments);
        return ScriptValue();
    }
    // toString too: the Browser's text is for concatenation only.
    interpreter.Warning("Browser does not have a method called " + name);
    return ScriptValue();
}

ScriptValue CreateScriptNodesFromText(ScriptInterpreter& interpreter, NodeBase* scriptNode,
                                      const std::string& text, const char* type, bool orX3D) {
    NodeBase* const m_node = scriptNode;
    BrowserContext* browser = m_node ? m_node->GetBrowserContext() : nullptr;
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    ScriptValueList nodes;
    if (!loader) {
        interpreter.Warning("Browser.createVrmlFromString() : no scene reader");
        return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFNode));
    }
    // The nodes are read into a holder of the Script node, which keeps them from counting as its children.
    MFNodeDataType<NodeCategoryAnyNode> holder(m_node);
    RootContext* context = m_node->GetRootContext(false);
    auto* root = context ? dynamic_cast<RootNode*>(context->GetTopContext()) : nullptr;
    const std::string base = root ? root->GetBaseUrl() : std::string();
    // Text that no reader takes is reported by the readers; the array stays empty.
    if (!loader->CreateSceneFromString(text, &holder, base, type, true)) {
        holder.Clear();
        if (orX3D)
            loader->CreateSceneFromString(text, &holder, base, "x3d", true);
    }
    // The Script nodes of the text run their initialize before the call returns. A prototype declaration's
    // script (its top-level code runs once for all copies) starts nothing: its own copies would start
    // while the engine they take over is still being made.
    if (context && !holder.GetNodes().empty() && !m_node->IsInProtoDefinition())
        FrameWalks::InitializeScripts(*context);
    for (const SPtr<NodeBase>& node : holder.GetNodes())
        if (node)
            nodes.push_back(ScriptValue::Object(new ScriptNodeObject(node.Get(), m_node)));
    holder.Clear();
    return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFNode, std::move(nodes)));
}

ScriptValue ScriptBrowserObject::_CreateFromUrl(const ScriptArguments& arguments) {
    if (arguments.Count() != 3)
        return ScriptValue();
    ScriptValue urls = arguments.Evaluate(0);
    ScriptValue target = arguments.Evaluate(1);
    ScriptValue event = arguments.Evaluate(2);
    // Only the first URL of an MFString is tried; an empty list names "undefined".
    auto* nodeValue = dynamic_cast<ScriptNodeObject*>(target.GetObject());
    NodeBase* node = nodeValue ? nodeValue->GetNode() : nullptr;
    if (!_Strings(urls) || !node || !event.IsString() || !m_node)
        return ScriptValue();
    // What cannot be fetched or read is reported by the downloader and the readers.
    LoadNodesForScript(m_node, _UrlText(urls), node, event.GetText());
    return ScriptValue();
}

namespace {

// Reads the URL's nodes and hands them to the node's field of that name.
void DeliverNodesForScript(NodeBase* scriptNode, const std::string& url, NodeBase* node, const std::string& eventName) {
    BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    if (!loader || !node)
        return;
    // A script that reads its own file would read it again from every copy: the reads nest in the scenes
    // around the Script, as Inlines do, and stop at the same depth.
    auto* script = dynamic_cast<Script*>(scriptNode);
    const uint32_t level = script ? script->GetLoadLevel() : 0;
    const int limit = LoadDepth::Limit(browser);
    if (LoadDepth::EnclosingScenes(scriptNode->GetRootContext(false)) + static_cast<int64_t>(level) >= limit) {
        browser->LogWarning("Browser.createVrmlFromURL(\"" + url + "\") not loaded: worlds that scripts read nested "
                            "more than " + std::to_string(limit) + " levels deep (config/loading/maxInlineDepth)");
        return;
    }
    // Scripts in the worlds read that each read several worlds again make a tree that grows with every
    // level: their reads count in the world's loads, with Inlines and GeoLOD tiles. The world's own
    // Scripts read as often as they like.
    if (level > 0 && LoadFanOut::Refuse(browser, dynamic_cast<RootNode*>(scriptNode->GetRootContext(false)),
                                        "Browser.createVrmlFromURL(\"" + url + "\")"))
        return;
    // Only the first URL is tried; the nodes read are held by the Script node until the event delivers them.
    MFNodeDataType<NodeCategoryAnyNode> holder(scriptNode);
    bool read = false;
    {
        const Script::ReadForScript below(level);
        read = loader->LoadSceneFromUrl(url, &holder, ScriptWorldBaseUrl(scriptNode), "", false);
    }
    // The nodes a broken file finished are not handed to the script.
    if (!read)
        holder.Clear();
    const uint16_t index = node->GetFieldIndex(eventName);
    const NodeData* data = node->GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    if (entry && entry->GetAccessCode() != AccessCode::OutputOnly && entry->GetTypeCode() == FieldCode::MFNode)
        DeliverToNode(*node, index, &holder);
    // The Script nodes read run their initialize before the call returns, delivered or not (not from a
    // prototype declaration's script, as above).
    RootContext* context = scriptNode->IsInProtoDefinition() ? nullptr : scriptNode->GetRootContext(false);
    if (context)
        FrameWalks::InitializeScripts(*context);
    holder.Clear();
}

} // namespace

void LoadNodesForScript(NodeBase* scriptNode, const std::string& url, NodeBase* node, const std::string& eventName) {
    auto* script = dynamic_cast<Script*>(scriptNode);
    if (!script || !node) {
        DeliverNodesForScript(scriptNode, url, node, eventName);
        return;
    }
    SPtr<NodeBase> target(node);
    script->ReadWhenFetched(url, ScriptWorldBaseUrl(script),
                            [=](bool) { DeliverNodesForScript(script, url, target.Get(), eventName); });
}

std::string ScriptWorldBaseUrl(NodeBase* scriptNode) {
    RootContext* context = scriptNode ? scriptNode->GetRootContext(false) : nullptr;
    // The scene that holds the Script, an Inline's own file included; the world's when that scene has none.
    auto* own = dynamic_cast<RootNode*>(context);
    if (own && !own->GetBaseUrl().empty())
        return own->GetBaseUrl();
    auto* root = context ? dynamic_cast<RootNode*>(context->GetTopContext()) : nullptr;
    return root ? root->GetBaseUrl() : std::string();
}

double ScriptCurrentSpeed(NodeBase* scriptNode) {
    BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    SceneManagerBase* manager = browser ? browser->GetSceneManager() : nullptr;
    RootNode* world = manager ? manager->GetCurrentRoot() : nullptr;
    const auto* avatar = world ? dynamic_cast<const Avatar*>(world->GetAvatar()) : nullptr;
    // Interactors keep the sign of the direction they move in; a speed has none.
    return avatar ? std::fabs(static_cast<double>(avatar->currentSpeed)) : 0.0;
}

ScriptValue ScriptBrowserObject::_CreateSceneFromString(const ScriptArguments& arguments) {
    if (arguments.Count() != 1 || !m_node)
        return ScriptValue();
    const ScriptValue textValue = arguments.Evaluate(0);
    if (!textValue.IsString())
        return ScriptValue();
    // Text that no reader takes is reported by the readers; the scene stays empty.
    bool read = false;
    SPtr<RootNode> root = ReadSceneForScript(m_node, textValue.GetText(), read);
    return ScriptValue::Object(new ScriptSceneObject(m_node, root.Get()));
}

SPtr<RootNode> ReadSceneForScript(NodeBase* scriptNode, const std::string& text, bool& read) {
    BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    SPtr<RootNode> root(new RootNode(browser, nullptr));
    const size_t first = text.find_first_not_of(" \t\n\r");
    const bool xml = first != std::string::npos && text[first] == '<';
    const std::string base = ScriptWorldBaseUrl(scriptNode);
    // The other reader is tried only when the first reports failure; whatever it left is dropped first.
    read = loader && loader->CreateSceneFromString(text, &root->GetChildren(), base, xml ? "x3d" : "vrml", true);
    if (loader && !read) {
        root->GetChildren().Clear();
        read = loader->CreateSceneFromString(text, &root->GetChildren(), base, xml ? "vrml" : "x3d", true);
    }
    return root;
}

ScriptValue ScriptBrowserObject::_CreateSceneFromUrl(ScriptInterpreter& interpreter,
                                                     const ScriptArguments& arguments) {
    if (arguments.Count() == 0 || !m_node)
        return ScriptValue();
    const std::string url = _UrlText(arguments.Evaluate(0));
    std::string warning;
    SPtr<RootNode> root = LoadSceneForScript(m_node, url, warning);
    if (!warning.empty())
        interpreter.Warning(warning);
    return ScriptValue::Object(new ScriptSceneObject(m_node, root.Get()));
}

SPtr<RootNode> LoadSceneForScript(NodeBase* scriptNode, const std::string& url, std::string& warning) {
    BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    SPtr<RootNode> root(new RootNode(browser, nullptr));
    if (!IsSceneUrlReadable(scriptNode, url)) {
        warning = "Browser.createX3DFromURL() reads only http, https and local files: " + url;
        return root;
    }
    // Read before the call returns, downloads included: the script finds the root nodes on its next line.
    // What cannot be fetched or read is reported by the downloader and the readers; the scene stays empty.
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    if (!loader || !loader->LoadSceneFromUrl(url, &root->GetChildren(), ScriptWorldBaseUrl(scriptNode), std::string(), false))
        root->GetChildren().Clear();
    return root;
}

namespace {

// How a route's end is named in messages: "T1(TimeSensor)", "noname(Group)", or "nullptr" for no node.
std::string RouteEndText(NodeBase* node) {
    if (!node)
        return "nullptr";
    const std::string name = node->GetName();
    const NodeData* data = node->GetNodeData();
    return (name.empty() ? std::string("noname") : name) + "(" + (data ? data->GetName() : std::string()) + ")";
}

} // namespace

ScriptValue ScriptBrowserObject::_Route(ScriptInterpreter& interpreter, const ScriptArguments& arguments,
                                        bool add) {
    if (arguments.Count() != 4) {
        if (add)
            interpreter.Warning("Bad number of arguments in Browser.AddRoute()");
        return ScriptValue();
    }
    ScriptValue fromValue = arguments.Evaluate(0);
    ScriptValue fromName = arguments.Evaluate(1);
    ScriptValue toValue = arguments.Evaluate(2);
    ScriptValue toName = arguments.Evaluate(3);
    auto* from = dynamic_cast<ScriptNodeObject*>(fromValue.GetObject());
    auto* to = dynamic_cast<ScriptNodeObject*>(toValue.GetObject());
    if (!from || !to || !fromName.IsString() || !toName.IsString()) {
        if (add)
            interpreter.Warning("Invalid argument types in Browser.AddRoute()");
        return ScriptValue();
    }
    const std::string fromField = fromName.ToString();
    const std::string toField = toName.ToString();
    NodeBase* source = from->GetNode();
    NodeBase* destination = to->GetNode();
    const uint16_t sourceIndex = source ? source->GetOutputFieldIndex(fromField) : kNoFieldIndex;
    const uint16_t destIndex = destination ? destination->GetInputFieldIndex(toField) : kNoFieldIndex;
    if (add) {
        const char* reason = nullptr;
        if (!source)
            reason = "Unknown 'from' node";
        else if (sourceIndex == kNoFieldIndex)
            reason = "Unknown 'from' field";
        else if (!destination)
            reason = "Unknown 'to' node";
        else if (destIndex == kNoFieldIndex)
            reason = "Unknown 'to' field";
        // A route that joins the two fields already stays the only one: a second would double every event.
        else if (!FindRoute(source, sourceIndex, destination, destIndex) &&
                 !CreateRoute(sourceIndex, source, destIndex, destination))
            reason = "Field types do not match";
        if (reason)
            interpreter.Warning(std::string(reason) + " in AddRoute(" + RouteEndText(source) + ", " + fromField +
                                ", " + RouteEndText(destination) + ", " + toField);
        return ScriptValue();
    }
    if (!source) {
        interpreter.Warning("Unknown from node in Browser.DeleteRoute");
        return ScriptValue();
    }
    if (sourceIndex == kNoFieldIndex) {
        interpreter.Warning("Unknown from field '" + fromField + "' in Browser.DeleteRoute");
        return ScriptValue();
    }
    if (!destination) {
        interpreter.Warning("Unknown to node in Browser.DeleteRoute");
        return ScriptValue();
    }
    if (destIndex == kNoFieldIndex) {
        interpreter.Warning("Unknown to field '" + toField + "' in Browser.DeleteRoute");
        return ScriptValue();
    }
    if (Route* route = FindRoute(source, sourceIndex, destination, destIndex)) {
        route->Disconnect();
        delete route;
    }
    return ScriptValue();
}

void ScriptBrowserObject::_ReplaceWorld(ScriptInterpreter& interpreter, const ScriptArguments& arguments) {
    if (arguments.Count() != 1 || !m_node)
        return;
    ScriptValue value = arguments.Evaluate(0);
    // A scene value stands for its root nodes.
    if (dynamic_cast<ScriptSceneObject*>(value.GetObject()))
        value = value.GetObject()->GetMember(interpreter, 0, "rootNodes");
    // Any other value asks for nothing.
    auto* list = dynamic_cast<ScriptFieldArray*>(value.GetObject());
    if (!list || list->GetKind() != FieldCode::MFNode)
        return;
    std::vector<NodeBase*> nodes;
    for (const ScriptValue& element : *list->GetElementList()) {
        auto* nodeValue = dynamic_cast<ScriptNodeObject*>(element.GetObject());
        if (NodeBase* node = nodeValue ? nodeValue->GetNode() : nullptr)
            nodes.push_back(node);
    }
    ReplaceWorldWithCopies(m_node, nodes);
}

bool ReplaceWorldWithCopies(NodeBase* scriptNode, const std::vector<NodeBase*>& nodes) {
    BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    SceneManagerBase* manager = browser ? browser->GetSceneManager() : nullptr;
    if (!manager)
        return false;
    MFNodeDataType<NodeCategoryAnyNode> holder(scriptNode);
    for (NodeBase* node : nodes)
        holder.AddNode(node);
    // The new world holds copies that belong to it: the old world and every node of it go once the new
    // one is current, and nothing of the new world may lead back into the freed one.
    SPtr<RootNode> root(new RootNode(browser, nullptr));
    root->SetBaseUrl(ScriptWorldBaseUrl(scriptNode));
    root->GetChildren().Assign(holder, root->GetNamespace(false));
    holder.Clear();
    BrowserCopyRoutes(nodes, root->GetNamespace(false));
    manager->RequestReplacement(root.Get());
    return true;
}

bool IsSceneUrlReadable(NodeBase* scriptNode, const std::string& url) {
    // Web documents and files; other schemes (javascript:, ftp:, data: ...) make no scene.
    const std::string scheme = UrlInfo(url, ScriptWorldBaseUrl(scriptNode)).GetScheme();
    return scheme.empty() || scheme == "file" || scheme == "http" || scheme == "https";
}

// The scene takes an assignment and keeps nothing of it, so a with statement over Browser still owns the name.
bool ScriptBrowserObject::CanSetMember(const std::string& name) const {
    return name == "description" || name == "currentScene";
}

void ScriptBrowserObject::SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                                    const ScriptValue& value) {
    // The other members are read-only: a write changes nothing and says nothing. A name that is no member
    // is reported.
    if (name == "description")
        SetScriptDescription(m_node, value.ToString());
    else if (!HasMember(name))
        ScriptObjectBase::SetMember(interpreter, code, name, value);
}

namespace {

Registry* ScriptRegistry(NodeBase* scriptNode) {
    return scriptNode ? Registry::From(scriptNode->GetBrowserContext()) : nullptr;
}

} // namespace

std::string ScriptBrowserName(NodeBase* scriptNode) {
    const Registry* registry = ScriptRegistry(scriptNode);
    return registry && !registry->GetDisplayName().empty() ? registry->GetDisplayName()
                                                           : std::string(ScriptBrowserObject::kName);
}

std::string ScriptBrowserVersion(NodeBase* scriptNode) {
    const Registry* registry = ScriptRegistry(scriptNode);
    return registry && !registry->GetVersionText().empty() ? registry->GetVersionText()
                                                           : std::string(ScriptBrowserObject::kVersion);
}

std::string ScriptDescription(NodeBase* scriptNode) {
    const Registry* registry = ScriptRegistry(scriptNode);
    return registry ? registry->GetStatusText() : std::string();
}

void SetScriptDescription(NodeBase* scriptNode, const std::string& text) {
    if (Registry* registry = ScriptRegistry(scriptNode)) {
        registry->SetStatusText(text);
        registry->StatusChangedFlag() = true;
    }
}

std::string RenderingPropertyText(NodeBase* scriptNode, const std::string& name, std::string (*numberText)(double)) {
    Registry* registry = ScriptRegistry(scriptNode);
    static const SystemProperties kNoSystem;
    const SystemProperties& system = registry ? registry->GetSystemProperties() : kNoSystem;
    const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    if (name == "Shading")
        return system.shading;
    if (name == "MaxTextureSize")
        return std::to_string(system.maxTextureSize) + "x" + std::to_string(system.maxTextureSize);
    if (name == "TextureUnits")
        return std::to_string(system.textureUnits);
    if (name == "AntiAliased")
        return flag(system.antiAliased);
    if (name == "ColorDepth")
        return std::to_string(system.colorDepth);
    if (name == "TextureMemory")
        return numberText(static_cast<double>(system.textureMemoryMB));
    if (name == "ShaderSupport")
        return flag(system.shaderSupport);
    return "unknown property";
}

std::string ResolveScriptUrl(NodeBase* scriptNode, const std::string& url) {
    // A scheme is named in any letter case: "JavaScript:" is the page's script too, kept as written.
    if (UrlInfo(url).IsScript())
        return url;
    return UrlInfo(url, ScriptWorldBaseUrl(scriptNode)).GetUrl();
}

const ScriptValueList* ScriptBrowserObject::_Strings(const ScriptValue& value) {
    auto* list = dynamic_cast<const ScriptFieldArray*>(value.GetObject());
    return list && list->GetKind() == FieldCode::MFString ? list->GetElementList() : nullptr;
}

std::string ScriptBrowserObject::_UrlText(const ScriptValue& value) {
    if (const ScriptValueList* list = _Strings(value))
        return list->empty() ? std::string("undefined") : (*list)[0].ToString();
    return value.ToString();
}

std::string FetchScriptUrlText(NodeBase* scriptNode, const std::string& url) {
    const std::string resolved = ResolveScriptUrl(scriptNode, url);
    // Only web documents: a world's script never reads local files or other schemes this way.
    const UrlInfo info(resolved);
    if (info.GetScheme() != "http" && info.GetScheme() != "https")
        return std::string();
    int status = 0;
    bool flag = false;
    DownloadStop stop = DownloadStop::None;
    std::string body =
        DownloadUrlToString(resolved, status, flag, kBrowserUserAgent, kBrowserDownloadMilliseconds, &stop);
    const DownloadTimeLimit* timeLimit = DownloadTimeLimit::Current();
    BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    if (stop == DownloadStop::TimeLimit && timeLimit && browser)
        browser->LogContent(timeLimit->StoppedText(UrlForMessages(resolved)));
    return status == 200 ? body : std::string();
}

ScriptValue ScriptBrowserObject::_LoadUrlString(const ScriptArguments& arguments) {
    if (arguments.Count() != 1)
        return ScriptValue::String("ERROR? ScriptBrowser: _LoadURLString(std::vector<ScriptExpression*>& parameterList) - "
                                   "returned nothing");
    return ScriptInterpreter::HostText(FetchScriptUrlText(m_node, _UrlText(arguments.Evaluate(0))));
}

std::string ScriptUrlTarget(const std::vector<std::string>& parameters, bool exactKey) {
    std::string target;
    for (const std::string& text : parameters) {
        const size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = text.substr(0, equals);
        if (!exactKey)
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == "target")
            target = text.substr(equals + 1);
    }
    return target;
}

namespace {

// The node a DEF name stands for in the script's scope or, when that scope does not name it, in the scopes
// around it.
NodeBase* FindNamedNode(NodeBase* scriptNode, const std::string& name) {
    const Namespace* space = scriptNode ? scriptNode->GetNamespace(false) : nullptr;
    // Bounded: scopes nest only as deep as Inlines and PROTO bodies do.
    for (int depth = 0; space && depth < 4096; ++depth) {
        if (NodeBase* node = Namespace::FindNode(space->GetNodeIdMap().GetId(name), space))
            return node;
        const Namespace* outer = space->GetEnclosingNamespace();
        space = outer == space ? nullptr : outer;
    }
    return nullptr;
}

} // namespace

std::string OpenScriptUrl(NodeBase* scriptNode, const std::string& url, const std::string& target,
                          ScriptBindRequest bindRequest) {
    if (!url.empty() && url[0] == '#') {
        // A viewpoint (or other bindable node) the script's scopes name is bound; other nodes are left alone.
        NodeBase* node = FindNamedNode(scriptNode, url.substr(1));
        if (!dynamic_cast<BindableBase*>(node))
            return std::string();
        SPtr<NodeBase> keep(node);
        if (bindRequest == ScriptBindRequest::FromScriptParents) {
            // Asked of the Script's own parents: the Script itself refuses requests of what it holds.
            scriptNode->NodeBase::RequestBind(node, false);
            return std::string();
        }
        const uint16_t bind = node->GetFieldIndex("set_bind");
        SF<bool> on(true);
        if (bind != kNoFieldIndex)
            node->SetField(bind, &on);
        return std::string();
    }
    const std::string resolved = ResolveScriptUrl(scriptNode, url);
    Registry* registry = ScriptRegistry(scriptNode);
    if (!registry)
        return std::string();
    // Inside a web page every link, whatever its target, is the page's to follow.
    if (PluginBase* plugin = registry->GetPlugin()) {
        if (UrlInfo(resolved).IsScript())
            plugin->OpenScriptUrl(resolved);
        else
            plugin->Navigate(resolved, target);
        return std::string();
    }
    if (target == "_self" || target == "standalone") {
        // The window loads it at its next update, once no script of this world runs.
        registry->pendingUrl = resolved;
        registry->pendingRequests |= Registry::kRequestLoadWorld;
        registry->UiUpdateFlag() = true;
        return std::string();
    }
    const std::string scheme = UrlInfo(resolved).GetScheme();
    if (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "mailto") {
        // Said once until the user acts: a script that asks every frame would fill the log.
        if (!registry->linkGate.Admit("refused " + resolved))
            return std::string();
        return "Browser.loadURL() opens only http, https, ftp and mailto addresses: " + UrlForMessages(resolved);
    }
    if (registry->linkGate.Admit("open " + resolved))
        NavigateToUrl(resolved, target);
    return std::string();
}

void ScriptBrowserObject::_LoadUrl(ScriptInterpreter& interpreter, const ScriptArguments& arguments) {
    if (arguments.Count() != 1 && arguments.Count() != 2)
        return;
    std::vector<std::string> parameters;
    if (arguments.Count() == 2) {
        const ScriptValue parameter = arguments.Evaluate(1);
        if (const ScriptValueList* list = _Strings(parameter))
            for (const ScriptValue& element : *list)
                parameters.push_back(element.ToString());
        else
            parameters.push_back(parameter.ToString());
    }
    const std::string refusal = OpenScriptUrl(m_node, _UrlText(arguments.Evaluate(0)), ScriptUrlTarget(parameters, false));
    if (!refusal.empty())
        interpreter.Warning(refusal);
}

// The URL and script field types read as members but stay out of a with statement's names.
bool ScriptConstantsObject::HasMember(const std::string& name) const {
    if (name == "SFURL" || name == "MFURL" || name == "MFScript")
        return false;
    for (const X3DConstantEntry& constant : kX3DConstantTable)
        if (name == constant.name)
            return true;
    return AbstractTypes::FindCode(name) >= 0;
}

ScriptValue ScriptConstantsObject::GetMember(ScriptInterpreter& interpreter, int code,
                                             const std::string& name) {
    for (const X3DConstantEntry& constant : kX3DConstantTable)
        if (name == constant.name)
            return ScriptValue::Integer(constant.value);
    const int32_t nodeType = AbstractTypes::FindCode(name);
    if (nodeType >= 0)
        return ScriptValue::Integer(nodeType);
    return ScriptObjectBase::GetMember(interpreter, code, name);
}

void InstallScriptBrowserObjects(ScriptInterpreter& interpreter, NodeBase* scriptNode) {
    interpreter.SetGlobal("Browser", ScriptValue::Object(new ScriptBrowserObject(scriptNode)));
    interpreter.SetGlobal("X3DConstants", ScriptValue::Object(new ScriptConstantsObject()));
}

} // namespace core

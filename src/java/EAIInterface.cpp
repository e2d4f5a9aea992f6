#include "java/EAIInterface.h"

#include <jni.h>

#include <memory>
#include <mutex>

#include "core/abstract/BindableBase.h"
#include "core/abstract/FrameWalks.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/module/PluginBase.h"
#include "core/module/SceneLoaderBase.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeCategories.h"
#include "core/nodetable/NodeData.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "nodes/script/Script.h"
#include "java/JVMConnection.h"
#include "java/JavaSupport.h"
#include "services/Registry.h"
#include "services/net/HttpAccess.h"
#include "services/net/UrlInfo.h"

namespace core {

namespace {

// The table of hosts by script interface id: the slot in the low bits, its generation above them.
constexpr int kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerationMask = 0x7FF;

struct HostSlot {
    EAIInterface* host = nullptr;
    Registry* registry = nullptr;
    uint32_t generation = 0;
};

struct HostTable {
    std::mutex mutex;
    std::vector<HostSlot> slots;
    std::vector<uint32_t> free;
};

HostTable& Hosts() {
    static HostTable table;
    return table;
}

int32_t EnterHost(EAIInterface* host) {
    HostTable& table = Hosts();
    std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t slot = 0;
    if (!table.free.empty()) {
        slot = table.free.back();
        table.free.pop_back();
    } else {
        if (table.slots.size() > kSlotMask)
            return -1;
        slot = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    table.slots[slot].host = host;
    table.slots[slot].registry = host->GetRegistry();
    return static_cast<int32_t>((table.slots[slot].generation << kSlotBits) | slot);
}

// The live slot of the id (the lowest live one for -1), or null; with the table's lock held.
HostSlot* FindHostSlot(HostTable& table, int32_t id) {
    if (id == -1) {
        for (HostSlot& slot : table.slots)
            if (slot.host)
                return &slot;
        return nullptr;
    }
    if (id < 0)
        return nullptr;
    const auto bits = static_cast<uint32_t>(id);
    const uint32_t slot = bits & kSlotMask;
    if (slot >= table.slots.size() || !table.slots[slot].host || table.slots[slot].generation != bits >> kSlotBits)
        return nullptr;
    return &table.slots[slot];
}

void LeaveHost(int32_t id) {
    HostTable& table = Hosts();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (id < 0)
        return;
    HostSlot* slot = FindHostSlot(table, id);
    if (!slot)
        return;
    slot->host = nullptr;
    slot->registry = nullptr;
    slot->generation = (slot->generation + 1) & kGenerationMask;
    table.free.push_back(static_cast<uint32_t>(id) & kSlotMask);
}

const FieldData* FieldDescription(NodeBase* node, uint16_t index) {
    const NodeData* data = node ? node->GetNodeData() : nullptr;
    return data && index < data->GetEntryCount() ? data->GetEntry(index) : nullptr;
}

bool AcceptsKind(int access, int kind) {
    switch (kind) {
    case 0:
        return access == AccessCode::InputOnly || access == AccessCode::InputOutput;
    case 1:
        return access == AccessCode::OutputOnly || access == AccessCode::InputOutput;
    case 2:
        return access == AccessCode::InputOutput;
    case 3:
        return access == AccessCode::InitializeOnly || access == AccessCode::InputOutput;
    default:
        return false;
    }
}

} // namespace

EAIInterface* GetEAIInterface(int32_t id) {
    HostTable& table = Hosts();
    std::lock_guard<std::mutex> lock(table.mutex);
    HostSlot* slot = FindHostSlot(table, id);
    return slot ? slot->host : nullptr;
}

Registry* GetEAIRegistry(int32_t id) {
    HostTable& table = Hosts();
    std::lock_guard<std::mutex> lock(table.mutex);
    HostSlot* slot = FindHostSlot(table, id);
    return slot ? slot->registry : nullptr;
}

EAIInterface::EAIInterface(NodeBase* scriptNode, Registry* registry) : m_scriptNode(scriptNode), m_registry(registry) {}

EAIInterface::~EAIInterface() {
    if (m_id >= 0)
        LeaveHost(m_id);
}

bool EAIInterface::_ReportException(JNIEnv* env, const std::string& line) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    if (m_registry)
        m_registry->Log(line);
    return true;
}

bool EAIInterface::CreateScriptObject(JNIEnv* env, const std::string& classPath, const std::string& className) {
    if (!env || !m_scriptNode)
        return false;
    JavaLocalFrame frame(env, 16);
    jclass browserClass = FindJavaClass(env, "vrml.Browser");
    jmethodID browserConstructor = browserClass ? env->GetMethodID(browserClass, "<init>", "(I)V") : nullptr;
    if (!browserConstructor) {
        env->ExceptionClear();
        return false;
    }
    if (m_id < 0)
        m_id = EnterHost(this);
    if (m_id < 0)
        return false;
    jobject browser = env->NewObject(browserClass, browserConstructor, static_cast<jint>(m_id));
    jclass scriptClass = FindJavaClass(env, "vrml.node.Script");
    jmethodID create = scriptClass ? env->GetStaticMethodID(scriptClass, "createNewScriptObject",
                                                            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)"
                                                            "Lvrml/node/Script;")
                                   : nullptr;
    if (!browser || !create) {
        env->ExceptionClear();
        return false;
    }
    jobject script = env->CallStaticObjectMethod(scriptClass, create, JavaString(env, classPath),
                                                 JavaString(env, JVMConnection::FindSAIJar(m_registry)),
                                                 JavaString(env, className));
    if (env->ExceptionCheck() || !script) {
        env->ExceptionClear();
        return false;
    }
    m_script = env->NewGlobalRef(script);
    jmethodID setBrowser = env->GetMethodID(scriptClass, "setBrowser", "(Lvrml/Browser;)V");
    jmethodID setNodeId = env->GetMethodID(scriptClass, "setNodeId", "(I)V");
    jmethodID initialize = env->GetMethodID(scriptClass, "initialize", "()V");
    if (!setBrowser || !setNodeId || !initialize) {
        env->ExceptionClear();
        return false;
    }
    const std::string failed = "Unhandeled Java exception occured calling method: ";
    env->CallVoidMethod(m_script, setBrowser, browser);
    if (_ReportException(env, failed + "setBrowser"))
        return false;
    env->CallVoidMethod(m_script, setNodeId, static_cast<jint>(AddNode(m_scriptNode)));
    if (_ReportException(env, failed + "setNodeId"))
        return false;
    env->CallVoidMethod(m_script, initialize);
    _ReportException(env, failed + "initialize");
    return true;
}

bool EAIInterface::CallScriptMethod(JNIEnv* env, const char* name) {
    if (!env || !m_script)
        return false;
    JavaLocalFrame frame(env, 8);
    jclass scriptClass = FindJavaClass(env, "vrml.node.Script");
    jmethodID method = scriptClass ? env->GetMethodID(scriptClass, name, "()V") : nullptr;
    if (!method) {
        env->ExceptionClear();
        return false;
    }
    env->CallVoidMethod(m_script, method);
    // The script stays and is asked again: an exception is reported, not taken as a refusal.
    _ReportException(env, std::string("Unhandeled Java exception occured calling method: ") + name);
    return true;
}

bool EAIInterface::DispatchEvent(JNIEnv* env, const std::string& fieldName) {
    if (!env || !m_script)
        return false;
    JavaLocalFrame frame(env, 8);
    jclass scriptClass = FindJavaClass(env, "vrml.node.Script");
    jmethodID method = scriptClass ? env->GetMethodID(scriptClass, "createEvent", "(Ljava/lang/String;D)V") : nullptr;
    if (!method) {
        env->ExceptionClear();
        return false;
    }
    const double time = m_registry ? m_registry->GetEventTime() : 0.0;
    env->CallVoidMethod(m_script, method, JavaString(env, fieldName), static_cast<jdouble>(time));
    _ReportException(env, "Unhandeled Java exception occured while processing event:" + fieldName);
    return true;
}

bool EAIInterface::ReleaseScriptObject(JNIEnv* env) {
    if (env && m_script)
        env->DeleteGlobalRef(m_script);
    m_script = nullptr;
    return true;
}

int32_t EAIInterface::AddNode(NodeBase* node) {
    Entry entry;
    // The Script node holds this host through its engine: holding it back would keep both for ever.
    if (node == m_scriptNode)
        entry.plain = node;
    else
        entry.held = node;
    m_nodes.push_back(std::move(entry));
    return static_cast<int32_t>(m_nodes.size() - 1);
}

NodeBase* EAIInterface::GetNode(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= m_nodes.size())
        return nullptr;
    const Entry& entry = m_nodes[static_cast<size_t>(id)];
    return entry.plain ? entry.plain : entry.held.Get();
}

std::string EAIInterface::_BaseUrl() const {
    RootContext* context = m_scriptNode ? m_scriptNode->GetRootContext(false) : nullptr;
    auto* root = context ? dynamic_cast<RootNode*>(context->GetTopContext()) : nullptr;
    return root ? root->GetBaseUrl() : std::string();
}

void EAIInterface::ReplaceWorld(const std::vector<int32_t>& nodes) {
    SceneManagerBase* manager = m_registry ? m_registry->GetSceneManager() : nullptr;
    if (!manager || !m_scriptNode)
        return;
    MFNodeDataType<NodeCategoryAnyNode> holder(m_scriptNode);
    for (int32_t id : nodes)
        if (NodeBase* node = GetNode(id))
            holder.AddNode(node);
    // The new world holds copies of its own: the old world goes once the new one is current, and nothing
    // of the new one may lead back into it.
    SPtr<RootNode> root(new RootNode(m_registry, nullptr));
    root->SetBaseUrl(_BaseUrl());
    root->GetChildren().Assign(holder, root->GetNamespace(false));
    holder.Clear();
    manager->RequestReplacement(root.Get());
    m_registry->UiUpdateFlag() = true;
}

std::vector<int32_t> EAIInterface::CreateVrmlFromString(const std::string& text) {
    std::vector<int32_t> ids;
    SceneLoaderBase* loader = m_registry ? m_registry->GetSceneLoader() : nullptr;
    if (!loader || !m_scriptNode)
        return ids;
    // A holder of the Script node keeps the new nodes from counting as its children.
    MFNodeDataType<NodeCategoryAnyNode> holder(m_scriptNode);
    // Text that does not parse makes nothing, not the nodes read before the error.
    if (!loader->CreateSceneFromString(text, &holder, _BaseUrl(), "vrml", true)) {
        holder.Clear();
        return ids;
    }
    if (RootContext* context = m_scriptNode->GetRootContext(false))
        FrameWalks::InitializeScripts(*context);
    for (const SPtr<NodeBase>& node : holder.GetNodes()) {
        if (!node)
            continue;
        m_kept.push_back(node);
        ids.push_back(AddNode(node.Get()));
    }
    holder.Clear();
    return ids;
}

void EAIInterface::CreateVrmlFromURL(const std::vector<std::string>& urls, int32_t node,
                                     const std::string& eventName) {
    SceneLoaderBase* loader = m_registry ? m_registry->GetSceneLoader() : nullptr;
    if (!loader || !m_scriptNode || urls.empty())
        return;
    NodeBase* scriptNode = m_scriptNode;
    SPtr<NodeBase> target(GetNode(node));
    const std::string url = urls.front();
    const std::string base = _BaseUrl();
    Registry* registry = m_registry;
    auto read = [scriptNode, target, url, base, eventName, registry](bool) {
        SceneLoaderBase* sceneLoader = registry->GetSceneLoader();
        if (!sceneLoader)
            return;
        MFNodeDataType<NodeCategoryAnyNode> holder(scriptNode);
        sceneLoader->LoadSceneFromUrl(url, &holder, base, std::string(), false);
        if (RootContext* context = scriptNode->GetRootContext(false))
            FrameWalks::InitializeScripts(*context);
        const uint16_t index = target ? target->GetFieldIndex(eventName) : kNoFieldIndex;
        NodeField* field = index != kNoFieldIndex ? target->GetField(index) : nullptr;
        if (field && field->GetType() == FieldCode::MFNode)
            target->SetField(index, &holder);
        holder.Clear();
    };
    // A download is read in the frame that finds it here: the frame never waits for the network.
    if (auto* script = dynamic_cast<Script*>(scriptNode))
        script->ReadWhenFetched(url, base, read);
    else
        read(false);
}

void EAIInterface::AddRoute(int32_t from, const std::string& fromField, int32_t to, const std::string& toField) {
    NodeBase* source = GetNode(from);
    NodeBase* destination = GetNode(to);
    const uint16_t sourceIndex = source ? source->GetOutputFieldIndex(fromField) : kNoFieldIndex;
    const uint16_t destinationIndex = destination ? destination->GetInputFieldIndex(toField) : kNoFieldIndex;
    if (sourceIndex == kNoFieldIndex || destinationIndex == kNoFieldIndex)
        return;
    CreateRoute(sourceIndex, source, destinationIndex, destination);
}

void EAIInterface::DeleteRoute(int32_t from, const std::string& fromField, int32_t to, const std::string& toField) {
    NodeBase* source = GetNode(from);
    NodeBase* destination = GetNode(to);
    const uint16_t sourceIndex = source ? source->GetOutputFieldIndex(fromField) : kNoFieldIndex;
    const uint16_t destinationIndex = destination ? destination->GetInputFieldIndex(toField) : kNoFieldIndex;
    NodeField* field = sourceIndex != kNoFieldIndex ? source->GetField(sourceIndex) : nullptr;
    FieldRouteList* routes = field && destinationIndex != kNoFieldIndex ? field->GetRouteList() : nullptr;
    for (size_t i = 0; routes && i < routes->GetRouteCount(); ++i) {
        Route* route = routes->GetRoute(i);
        if (route && route->GetDestinationNode() == destination && route->GetDestinationIndex() == destinationIndex) {
            route->Disconnect();
            delete route;
            return;
        }
    }
}

void EAIInterface::LoadURL(const std::vector<std::string>& urls, const std::vector<std::string>& parameters) {
    std::string target;
    for (const std::string& parameter : parameters) {
        const size_t equals = parameter.find('=');
        if (equals != std::string::npos && parameter.compare(0, equals, "target") == 0)
            target = parameter.substr(equals + 1);
    }
    if (urls.empty() || !m_scriptNode)
        return;
    const std::string& url = urls.front();
    if (!url.empty() && url[0] == '#') {
        Namespace* space = m_scriptNode->GetNamespace(false);
        NodeBase* node = space ? Namespace::FindNode(space->GetNodeIdMap().GetId(url.substr(1)), space) : nullptr;
        // Asked of the Script's own parents: the Script itself refuses requests of what it holds.
        if (dynamic_cast<BindableBase*>(node))
            m_scriptNode->NodeBase::RequestBind(node, false);
        return;
    }
    // A "javascript:" link belongs to the page's own script: the host gets it as written, and it never runs here.
    const UrlInfo info(url, _BaseUrl());
    PluginBase* plugin = m_registry ? m_registry->GetPlugin() : nullptr;
    if (info.IsScript()) {
        if (plugin)
            plugin->OpenScriptUrl(url);
        return;
    }
    if (plugin)
        plugin->Navigate(info.GetUrl(), target);
    else if (!m_registry || m_registry->linkGate.Admit("open " + info.GetUrl()))
        NavigateToUrl(info.GetUrl(), target);
}

void EAIInterface::Print(const std::string& text) {
    if (m_registry)
        m_registry->Log(text);
}

int EAIInterface::GetFieldId(int32_t node, const std::string& name, int kind) const {
    NodeBase* owner = GetNode(node);
    if (!owner)
        return -1;
    const uint16_t index = owner->GetFieldIndex(name);
    if (kind == 4)
        return index;
    const FieldData* entry = index != kNoFieldIndex ? FieldDescription(owner, index) : nullptr;
    return entry && AcceptsKind(entry->GetAccessCode(), kind) ? index : -1;
}

int EAIInterface::GetFieldType(int32_t node, int index) const {
    const FieldData* entry = FieldDescription(GetNode(node), static_cast<uint16_t>(index));
    return entry ? entry->GetTypeCode() : -1;
}

std::string EAIInterface::GetNodeType(int32_t node) const {
    NodeBase* owner = GetNode(node);
    const NodeData* data = owner ? owner->GetNodeData() : nullptr;
    return data ? data->GetName() : std::string();
}

NodeField* EAIInterface::GetTypedField(int32_t node, int index, int typeCode) const {
    NodeBase* owner = GetNode(node);
    const auto at = static_cast<uint16_t>(index);
    const FieldData* entry = FieldDescription(owner, at);
    NodeField* field = entry ? owner->GetField(at) : nullptr;
    return field && entry->GetTypeCode() == typeCode ? field : nullptr;
}

void EAIInterface::SetTypedField(int32_t node, int index, NodeField& value) {
    NodeField* field = GetTypedField(node, index, value.GetType());
    if (!field)
        return;
    NodeBase* owner = GetNode(node);
    if (owner == m_scriptNode)
        field->SetValue(value);
    else
        owner->SetField(static_cast<uint16_t>(index), &value);
}

} // namespace core

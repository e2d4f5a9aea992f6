#include "core/scene/RootNode.h"

#include "core/abstract/GroupInterface.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/ReadVisitorBase.h"
#include "core/abstract/ScriptBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/StackHandler2D.h"
#include "core/abstract/ViewpointBase.h"
#include "core/abstract/VisitDispatch.h"
#include "core/fields/MFURL.h"
#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/SceneLoaderBase.h"
#include "core/names/Namespace.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/ExternProtoResolver.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/SceneManagerBase.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace core {

RootNode::RootNode(BrowserContext* browser, RootContext* outer)
    : RootContext(browser, this), m_outer(outer), m_children(this, m_childBounds), m_createdNodes(this),
      m_namespace(std::make_unique<Namespace>(browser, this)), m_stacks(std::make_unique<StackHandler>()),
      m_stacks2D(std::make_unique<StackHandler2D>()), m_scene(this),
      m_fieldTable(std::make_unique<FieldTable<RootNode>>()),
      m_groupInterface(std::make_unique<GroupInterface>()) {
    // No factory makes roots, so their table names no type number.
    m_fieldTable->SetName("Root");
    SetNodeType(NodeTypeRootNode);
    m_avatar = browser ? browser->CreateAvatar(this, &m_scene) : nullptr;
    AddAvatar(m_avatar.get());
    RegisterSceneNode(this);
}

RootNode::~RootNode() {
    const ScriptBase::WorldClosingScope closing;
    // First, while the scene is whole: what the scene manager still holds of it goes now.
    if (BrowserContext* browser = GetBrowserContext())
        if (SceneManagerBase* manager = browser->GetSceneManager())
            manager->ReleaseNodesOf(this);
    ReleaseHeldNodes();
    ClearNewScripts();
    ClearExternProtoLoads();
    m_externProtoWaits.clear();
    DropPendingRoutes();
    ClearSceneNodes();
    m_children.Clear();
    m_createdNodes.Clear();
    ReleaseMadeScripts();
    if (BrowserContext* browser = GetBrowserContext()) {
        // Only the scene that the browser navigates through may be forgotten here: an Inline, string
        // or loading scene going away leaves the current world's navigation alone.
        if (browser->GetNavigationScene() == &m_scene)
            browser->SetNavigationScene(nullptr);
        if (browser->GetCurrentScene() == &m_scene)
            browser->SetCurrentScene(nullptr);
        browser->ForgetScene(&m_scene);
    }
    RemoveAvatar(m_avatar.get());
    m_avatar.reset();
    m_namespace.reset();
    // Last: this scene's EXTERNPROTO declarations hold definitions (and so nodes) of these files, and
    // those nodes must not outlive the file scenes they belong to.
    m_prototypeFiles.clear();
    if (m_outer)
        m_outer->RemoveChildContext(this);
}

RootContext* RootNode::GetTopContext() {
    if (!m_outer)
        return this;
    return m_outer->GetTopContext();
}

void RootNode::Accept(NodeVisitorBase&) {
    VisitableBase::ModifyingVisitGuard guard(*this);
}

void RootNode::ConstAccept(ReadVisitorBase& visitor) const {
    DispatchConstVisit(*this, visitor);
}

NodeField* RootNode::GetField(uint16_t) {
    return nullptr;
}

void RootNode::SetField(uint16_t, NodeField*) {}

NodeData* RootNode::GetNodeData() const {
    return m_fieldTable.get();
}

NodeBase* RootNode::IsInProtoDefinition() const {
    return nullptr;
}

NodeBase* RootNode::GetExecutionContext(bool) {
    return this;
}

const NodeBase* RootNode::GetExecutionContext(bool) const {
    return this;
}

Namespace* RootNode::GetNamespace(bool) {
    return m_namespace.get();
}

const Namespace* RootNode::GetNamespace(bool) const {
    return m_namespace.get();
}

bool RootNode::RequestBind(NodeBase* bindable, bool onlyIfNoneBound) {
    if (!bindable)
        return false;
    if (bindable->GetNodeType() == NodeTypeBackground2D) {
        m_stacks2D->Bind(bindable, onlyIfNoneBound);
        return true;
    }
    BrowserContext* browser = GetBrowserContext();
    m_stacks->Bind(browser ? browser->GetSceneManager() : nullptr, &m_scene, bindable, onlyIfNoneBound);
    return true;
}

void RootNode::RequestUnbind(NodeBase* bindable) {
    if (!bindable)
        return;
    if (bindable->GetNodeType() == NodeTypeBackground2D) {
        m_stacks2D->Unbind(bindable);
        return;
    }
    BrowserContext* browser = GetBrowserContext();
    m_stacks->Unbind(browser ? browser->GetSceneManager() : nullptr, &m_scene, bindable);
}

bool RootNode::RegisterViewpoint(NodeBase* viewpoint) {
    return m_viewpoints.Register(viewpoint);
}

void RootNode::UnregisterViewpoint(NodeBase* viewpoint) {
    m_viewpoints.Unregister(viewpoint);
}

void RootNode::GetBBoxSize(Vec3<float>& size) const {
    size = m_bboxSize;
}

void RootNode::GetBBoxCenter(Vec3<float>& center) const {
    center = m_bboxCenter;
}

bool RootNode::UpdateBounds(bool) {
    if (!HasFlag(kChangeFlags))
        return false;
    // A big world's root holds many children, few of which change in a frame: only those are visited.
    m_childBounds.Update(m_children);
    ClearFlags(kSubtreeFlags);
    SetFlags(m_childBounds.GetFlags());
    if (m_childBounds.IsEmpty()) {
        m_bboxSize = Vec3<float>();
        m_bboxCenter = Vec3<float>();
    } else {
        const Vec3<float> low = m_childBounds.GetLow();
        const Vec3<float> high = m_childBounds.GetHigh();
        m_bboxSize = high - low;
        m_bboxCenter = (low + high) * 0.5f;
    }
    ClearFlags(kChangeFlags);
    return true;
}

void RootNode::OnChildMarked(const NodeField& field, NodeBase& child) {
    if (&field == &m_children)
        m_childBounds.NoteMarked(child, m_children.GetNodes().size());
}

NodeBase* RootNode::Clone(NodeField*, Namespace*) {
    return nullptr;
}

SceneBase* RootNode::GetScene() {
    return &m_scene;
}

GroupInterface* RootNode::GetGroupInterface() {
    return m_groupInterface.get();
}

const GroupInterface* RootNode::GetGroupInterface() const {
    return m_groupInterface.get();
}

int32_t RootNode::GetState() const {
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_state;
}

void RootNode::SetState(int32_t state) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_state = state;
}

void RootNode::RegisterSceneNode(NodeBase* node) {
    AddSceneNode(node);
}

void RootNode::AddCreatedNode(NodeBase* node) {
    if (node)
        m_createdNodes.NodeInsert(node);
}

void RootNode::SetHasPointingSensors() {
    m_hasPointingSensors = 1;
    for (RootContext* context = m_outer; context; context = static_cast<RootNode*>(context)->m_outer)
        static_cast<RootNode*>(context)->m_hasPointingSensors = 1;
}

void RootNode::RemoveDropSensor() {
    if (m_dropSensors > 0)
        --m_dropSensors;
}

ViewpointBase* RootNode::GetBoundViewpointNode() const {
    return dynamic_cast<ViewpointBase*>(m_stacks->GetTop(StackHandler::Viewpoints));
}

NavigationInfoBase* RootNode::GetBoundNavigationInfoNode() const {
    return dynamic_cast<NavigationInfoBase*>(m_stacks->GetTop(StackHandler::NavigationInfos));
}

Vec3<float> RootNode::GetSceneCenter() const {
    Vec3<float> center;
    GetBBoxCenter(center);
    return center;
}

bool RootNode::IsSceneNavigable() const {
    if (m_children.GetCount() == 0)
        return false;
    if (m_children.GetCount() >= 2)
        return true;
    const NodeBase* only = m_children.GetNode(0);
    if (!only)
        return true;
    switch (only->GetNodeType()) {
    case NodeTypeLayer2D:
    case NodeTypeLayer3D:
    case NodeTypeOrderedGroup:
        return false;
    default:
        return true;
    }
}

} // namespace core

namespace core {

RootNode* RootNode::GetTopRoot() {
    auto* top = dynamic_cast<RootNode*>(GetTopContext());
    return top ? top : this;
}

RootNode* RootNode::FindPrototypeFile(const std::string& url) const {
    auto it = m_prototypeFiles.find(url);
    return it == m_prototypeFiles.end() ? nullptr : it->second.Get();
}

void RootNode::AddPrototypeFile(const std::string& url, RootNode* file) {
    m_prototypeFiles[url] = file;
}

void RootNode::WaitForExternProtoFile(ProtoDefinition* declaration, const ExternProtoResolver* resolver) {
    if (!declaration || !resolver)
        return;
    for (const auto& wait : m_externProtoWaits)
        if (wait.first.Get() == declaration)
            return;
    m_externProtoWaits.emplace_back(declaration, resolver);
}

bool RootNode::ResolveArrivedExternProtos() {
    if (m_externProtoWaits.empty())
        return false;
    // A declaration whose file is still on its way lists itself again.
    const auto waits = std::exchange(m_externProtoWaits, {});
    bool resolved = false;
    BrowserContext* browser = GetBrowserContext();
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    for (const auto& [declaration, resolver] : waits) {
        // A file still on its way is only asked after; the reader is made for one that is here.
        MFURL& urls = declaration->GetUrl();
        UrlListFetch& fetch = declaration->GetUrlFetch();
        if (fetcher && fetch.next < urls.GetCount() &&
            fetch.Fetch(fetcher, fetch.next, urls.GetValue()[fetch.next].url,
                        fetcher->GetBaseUrl(urls.GetBaseUrlIndex())) == ResourceFetcher::FetchState::Pending) {
            m_externProtoWaits.emplace_back(declaration, resolver);
            continue;
        }
        resolver->Resolve(*declaration);
        resolved = resolved || declaration->IsLoaded();
    }
    return resolved;
}

bool RootNode::LoadExternProtoFile(MFURL& urlList, unsigned index) {
    BrowserContext* browser = GetBrowserContext();
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    return loader && loader->LoadExternProtoFile(this, urlList, index);
}

bool RootNode::IsReadingPrototypeFile(const std::string& url) const {
    return std::find(m_readingPrototypeFiles.begin(), m_readingPrototypeFiles.end(), url) !=
           m_readingPrototypeFiles.end();
}

void RootNode::BeginPrototypeFileRead(const std::string& url) {
    m_readingPrototypeFiles.push_back(url);
}

void RootNode::EndPrototypeFileRead(const std::string& url) {
    auto it = std::find(m_readingPrototypeFiles.rbegin(), m_readingPrototypeFiles.rend(), url);
    if (it != m_readingPrototypeFiles.rend())
        m_readingPrototypeFiles.erase(std::next(it).base());
}

} // namespace core

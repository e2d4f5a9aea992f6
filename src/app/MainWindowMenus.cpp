#include "app/MainWindow.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/History.h"
#include "app/MainWindowInternal.h"
#include "app/MenuModel.h"
#include "app/ToolbarLayout.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/structure/ViewpointGroup.h"
#include "platform/gtk/UiDialogs.h"
#include "platform/gtk/UiFrame.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

namespace core {

namespace {

using platform::UiMenuEntry;
using namespace core::ui;

constexpr int kDefaultHistoryLength = 5;
// Names the recent-files submenu; no command has a negative id.
constexpr int kRecentSubmenu = -1;

bool IsDescribedViewpoint(NodeBase* node) {
    const int type = node->GetNodeType();
    if (type != NodeTypeViewpoint && type != NodeTypeOrthoViewpoint && type != NodeTypeGeoViewpoint)
        return false;
    auto* viewpoint = dynamic_cast<ViewpointBase*>(node);
    return viewpoint && !viewpoint->GetDescriptionField().GetValue().empty();
}

// A group offers its viewpoints while it is displayed and the viewer is inside it (a group without a size
// has no inside and is always active).
ViewpointGroup* ActiveViewpointGroup(NodeBase* node) {
    if (node->GetNodeType() != NodeTypeViewpointGroup)
        return nullptr;
    auto* group = dynamic_cast<ViewpointGroup*>(node);
    if (!group || !group->GetDisplayedField().GetValue())
        return nullptr;
    const Vec3<float>& size = group->GetSizeField().GetValue();
    const bool unbounded = size.x == 0.0f && size.y == 0.0f && size.z == 0.0f;
    return unbounded || group->userInside ? group : nullptr;
}

void CollectDescribedViewpoints(const std::vector<NodeBase*>& list, std::vector<NodeBase*>& out) {
    for (NodeBase* node : list) {
        if (!node)
            continue;
        if (IsDescribedViewpoint(node))
            out.push_back(node);
        else if (ViewpointGroup* group = ActiveViewpointGroup(node))
            CollectDescribedViewpoints(group->GetViewpoints(), out);
    }
}

void BuildViewpointMenuNodes(const std::vector<NodeBase*>& list, const NodeBase* bound,
                             std::vector<ViewpointMenuNode>& out, std::string& signature) {
    for (NodeBase* node : list) {
        if (!node)
            continue;
        if (IsDescribedViewpoint(node)) {
            ViewpointMenuNode item;
            item.label = dynamic_cast<ViewpointBase*>(node)->GetDescriptionField().GetValue();
            item.bound = node == bound;
            signature += item.label + (item.bound ? "\x01*" : "\x01");
            out.push_back(std::move(item));
        } else if (ViewpointGroup* group = ActiveViewpointGroup(node)) {
            ViewpointMenuNode item;
            item.group = true;
            item.label = group->GetDescriptionField().GetValue();
            std::string groupSignature;
            BuildViewpointMenuNodes(group->GetViewpoints(), bound, item.children, groupSignature);
            // A group that offers nothing has no submenu.
            if (item.children.empty())
                continue;
            signature += "\x02" + item.label + groupSignature + "\x03";
            out.push_back(std::move(item));
        }
    }
}

} // namespace

MenuState MainWindow::GetMenuState() const {
    MenuState state;
    const size_t modes = m_registry->GetNavigationTypeCount();
    for (size_t i = 0; i < modes; ++i)
        state.navigationModes.push_back(m_registry->GetNavigationTypeName(static_cast<int16_t>(i)));
    state.noneIndex = m_registry->GetNavigationTypeId("NONE");
    if (m_history)
        state.recentFiles = m_history->GetEntries();
    if (SceneBase* scene = m_registry->GetCurrentScene()) {
        std::string signature;
        BuildViewpointMenuNodes(scene->GetViewpoints(), scene->GetBoundViewpoint(), state.viewpoints, signature);
    }
    RecordedViewpointNames(state.recordedViewpoints, state.boundRecordedViewpoint);
    state.exportViewpointsEnabled = !m_exportViewpointsGreyed || !state.recordedViewpoints.empty();
    state.helpLabel = m_helpLabel;
    state.helpUrl = m_helpUrl;
    state.hasOwnWindow = m_frame != nullptr;
    return state;
}

void MainWindow::RebuildMenus() {
    if (!m_frame)
        return;
    m_frame->SetMenus(m_menus->BuildBar(GetMenuState()));
    m_navigationEnabled.clear();
    m_frame->SetChecked(kCmdToolbar, m_toolbarShown);
    m_frame->SetChecked(kCmdStatusBar, m_statusBarShown);
    m_viewpointSignature.clear();
    RefreshViewpointMenu();
    RefreshMarks();
}

void MainWindow::RefreshViewpointMenu(bool menuIsCurrent) {
    SceneBase* scene = m_registry->GetCurrentScene();
    std::vector<ViewpointMenuNode> nodes;
    std::string signature = "-";
    if (scene)
        BuildViewpointMenuNodes(scene->GetViewpoints(), scene->GetBoundViewpoint(), nodes, signature);
    std::vector<std::string> recorded;
    int boundRecorded = -1;
    RecordedViewpointNames(recorded, boundRecorded);
    // A recording undoes the grey of an earlier discard.
    if (!recorded.empty())
        m_exportViewpointsGreyed = false;
    signature += "\x04" + std::to_string(boundRecorded) + (m_exportViewpointsGreyed ? "g" : "");
    for (const std::string& name : recorded)
        signature += "\x05" + name;
    if (signature == m_viewpointSignature)
        return;
    m_viewpointSignature = signature;
    if (!m_frame || menuIsCurrent)
        return;
    std::vector<UiMenuEntry> items =
        MenuModel::BuildViewpointsMenu(nodes, recorded, boundRecorded, !m_exportViewpointsGreyed);
    // What the world removed stays out of the rebuilt menu as it does out of the bar.
    m_menus->RemoveFrom(items);
    m_frame->SetSubmenuItems(MenuModel::kMenuViewpoints, items);
}

void MainWindow::RefreshNavigationStates() {
    if (!m_frame)
        return;
    // The modes the bound navigation info allows, each frame: the toolbar shows them without its menu
    // being opened. Only a change reaches the toolkit.
    Avatar* avatar = CurrentAvatar(m_registry);
    const int16_t modes = static_cast<int16_t>(std::min<size_t>(
        m_registry->GetNavigationTypeCount(), kCmdNavigationModeLast - kCmdNavigationModeFirst + 1));
    std::vector<bool> enabled(static_cast<size_t>(modes), true);
    if (avatar)
        for (int16_t i = 0; i < modes; ++i)
            enabled[static_cast<size_t>(i)] = avatar->IsNavigationModeAllowed(i);
    if (enabled == m_navigationEnabled)
        return;
    m_navigationEnabled = enabled;
    for (size_t i = 0; i < enabled.size(); ++i)
        m_frame->SetEnabled(kCmdNavigationModeFirst + static_cast<int>(i), enabled[i]);
}

void MainWindow::RefreshToolbar() {
    if (!m_frame)
        return;
    m_frame->SetToolbar(m_toolbar->Buttons(), m_toolbar->ShowText(), m_toolbar->ShowIcons());
    m_navigationEnabled.clear();
    RefreshMarks();
}

void MainWindow::OnMenuOpening(int id) {
    if (id == MenuModel::kMenuNavigation)
        RefreshNavigationStates();
    RefreshMarks();
}

void MainWindow::LoadHistory() {
    if (m_history)
        return;
    int length = kDefaultHistoryLength;
    m_registry->GetSetting("config/interface/historyLength", length);
    m_history = std::make_unique<History>(m_registry->GetRecentFilesPath(), length);
    std::string refusal;
    if (!m_history->Load(&refusal) && !refusal.empty())
        m_registry->LogWarning("Recent files: " + refusal);
}

void MainWindow::ApplySettings() {
    OWindow::ApplySettings();
    if (!m_history)
        return;
    int length = kDefaultHistoryLength;
    m_registry->GetSetting("config/interface/historyLength", length);
    m_history->SetLength(length);
    RefreshRecentMenu();
}

void MainWindow::CreateMenu() {
    // The window's own bar was built in Create with the recent files in it: it is not built a second time.
    const bool barBuilt = m_frame && m_history;
    LoadHistory();
    if (!barBuilt)
        RebuildMenus();
}

void MainWindow::RefreshMarks() {
    if (!m_frame)
        return;
    m_frame->SetChecked(kCmdHeadlight, GetHeadlight());
    m_frame->SetChecked(kCmdCollision, GetCollision());
    m_frame->SetChecked(kCmdGravity, GetGravity());
    m_frame->SetChecked(kCmdFullScreen, m_fullScreen);
    Avatar* avatar = CurrentAvatar(m_registry);
    const int mode = avatar ? avatar->GetNavigationMode() : -1;
    for (int id = kCmdNavigationModeFirst; id <= kCmdNavigationModeLast; ++id)
        if (m_frame->HasCommand(id))
            m_frame->SetChecked(id, id - kCmdNavigationModeFirst == mode);
    MarkRecordingState();
    if (WindowManager* manager = m_registry->GetWindowManager()) {
        m_frame->SetChecked(kCmdConsole, manager->IsConsoleVisible());
        m_frame->SetChecked(kCmdOptions, manager->IsOptionsVisible());
    }
    m_frame->SetChecked(kCmdStatistics, IsStatisticsShown());
    const SceneBase* scene = m_registry->GetCurrentScene();
    const int renderMode = scene ? scene->GetRenderMode() : 0;
    for (int mode = 0; mode < 4; ++mode)
        m_frame->SetChecked(RenderModeCommand(mode), mode == renderMode);
}

int MainWindow::ShortcutCommand(int key, int modifiers) {
    return MenuModel::ShortcutCommand(key, modifiers);
}

std::vector<NodeBase*> MainWindow::CollectViewpoints() const {
    std::vector<NodeBase*> list;
    if (SceneBase* scene = m_registry->GetCurrentScene())
        CollectDescribedViewpoints(scene->GetViewpoints(), list);
    return list;
}

void MainWindow::SetToolbarStyle(int command) {
    if (m_toolbar->IsLocked())
        return;
    if (command == kCmdResetToolbar)
        m_toolbar->ResetToDefaults();
    else
        m_toolbar->SetTextAndIcons(command != kCmdToolbarIcons, command != kCmdToolbarText);
    RefreshToolbar();
    // Text, icons or both are saved at once; a reset waits for the next world or the exit.
    if (command != kCmdResetToolbar && !m_toolbar->Save())
        m_registry->LogWarning("Unable to save the toolbar layout");
}

void MainWindow::CustomizeToolbar() {
    if (m_toolbar->IsLocked())
        return;
    platform::UiListCustomizer customizer;
    ToolbarLayout& layout = *m_toolbar;
    customizer.pool = [&layout] { return layout.Addable(); };
    customizer.list = [&layout] { return layout.Labels(); };
    customizer.add = [&layout](int poolRow, int before) {
        return poolRow >= 0 && before >= 0 && layout.Insert(static_cast<size_t>(poolRow), static_cast<size_t>(before));
    };
    customizer.remove = [&layout](int row) { return row >= 0 && layout.Remove(static_cast<size_t>(row)); };
    customizer.move = [&layout](int row, int delta) { return row >= 0 && layout.Move(static_cast<size_t>(row), delta); };
    customizer.reset = [&layout] { layout.ResetToDefaults(); };
    customizer.changed = [this] { RefreshToolbar(); };
    platform::RunListCustomizeDialog(m_frame ? m_frame->GetNativeWindow() : nullptr, "Customize Toolbar",
                                     "Available toolbar buttons:", "Current toolbar buttons:", customizer);
    RefreshToolbar();
    if (!m_toolbar->Save())
        m_registry->LogWarning("Unable to save the toolbar layout");
}

void MainWindow::ToggleToolbar() {
    m_toolbarShown = !m_toolbarShown;
    if (m_frame) {
        m_frame->SetChecked(kCmdToolbar, m_toolbarShown);
        m_frame->ShowToolbar(m_toolbarShown);
    }
}

void MainWindow::ToggleStatusBar() {
    m_statusBarShown = !m_statusBarShown;
    if (m_frame) {
        m_frame->SetChecked(kCmdStatusBar, m_statusBarShown);
        m_frame->ShowStatusBar(m_statusBarShown);
    }
}

} // namespace core

#include "app/MainWindow.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ShellDialogs.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "io/viewpoints/RecordedViewpoint.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "nodes/structure/Viewpoint.h"
#include "platform/gtk/UiDialogs.h"
#include "platform/gtk/UiFrame.h"
#include "runtime/ViewpointTour.h"
#include "services/Registry.h"

namespace core {

void MainWindow::BindViewpoint(NodeBase* viewpoint) {
    if (!viewpoint)
        return;
    SceneBase* navigable = m_registry->GetNavigationScene();
    if (navigable && navigable == m_registry->GetCurrentScene())
        if (AvatarBase* avatar = navigable->GetAvatar())
            avatar->m_animateNextBind = true;
    SceneBase* scene = m_registry->GetCurrentScene();
    if (NodeBase* owner = scene ? scene->GetOwnerNode() : nullptr)
        owner->RequestBind(viewpoint, false);
}

// The world's described viewpoints and then the recorded ones form one circle.
void MainWindow::GoToFirstViewpoint() {
    const std::vector<NodeBase*> list = CollectViewpoints();
    if (!list.empty())
        BindViewpoint(list.front());
    else if (m_viewpointRecorder->GetCount() > 0)
        GoToRecordedViewpoint(0);
}

void MainWindow::GoToLastViewpoint() {
    const std::vector<NodeBase*> list = CollectViewpoints();
    if (const size_t recorded = m_viewpointRecorder->GetCount(); recorded > 0)
        GoToRecordedViewpoint(static_cast<int>(recorded) - 1);
    else if (!list.empty())
        BindViewpoint(list.back());
}

void MainWindow::GoToPreviousViewpoint() {
    const std::vector<NodeBase*> list = CollectViewpoints();
    const int recorded = static_cast<int>(m_viewpointRecorder->GetCount());
    if (const int shown = ShownRecordedViewpoint(); shown >= 0) {
        if (shown > 0)
            GoToRecordedViewpoint(shown - 1);
        else if (!list.empty())
            BindViewpoint(list.back());
        else
            GoToRecordedViewpoint(recorded - 1);
        return;
    }
    SceneBase* scene = m_registry->GetCurrentScene();
    const auto found = scene ? std::find(list.begin(), list.end(), scene->GetBoundViewpoint()) : list.end();
    if (found == list.end())
        return;
    if (found != list.begin())
        BindViewpoint(*(found - 1));
    else if (recorded > 0)
        GoToRecordedViewpoint(recorded - 1);
    else
        BindViewpoint(list.back());
}

void MainWindow::GoToNextViewpoint() {
    const std::vector<NodeBase*> list = CollectViewpoints();
    const int recorded = static_cast<int>(m_viewpointRecorder->GetCount());
    if (const int shown = ShownRecordedViewpoint(); shown >= 0) {
        if (shown + 1 < recorded || list.empty())
            GoToRecordedViewpoint((shown + 1) % recorded);
        else
            BindViewpoint(list.front());
        return;
    }
    SceneBase* scene = m_registry->GetCurrentScene();
    const auto found = scene ? std::find(list.begin(), list.end(), scene->GetBoundViewpoint()) : list.end();
    if (found == list.end())
        return;
    if (found + 1 != list.end())
        BindViewpoint(*(found + 1));
    else if (recorded > 0)
        GoToRecordedViewpoint(0);
    else
        BindViewpoint(list.front());
}

int MainWindow::ShownRecordedViewpoint() const {
    std::vector<std::string> names;
    int shown = -1;
    RecordedViewpointNames(names, shown);
    return shown;
}

void MainWindow::RecordedViewpointNames(std::vector<std::string>& names, int& bound) const {
    names.clear();
    bound = -1;
    for (size_t i = 0; i < m_viewpointRecorder->GetCount(); ++i)
        names.push_back(m_viewpointRecorder->GetViewpoint(i).description);
    if (!m_viewpointTour || !m_viewpointTour->GetTourViewpoint())
        return;
    const SceneBase* scene = m_registry->GetNavigationScene();
    const int32_t current = m_viewpointRecorder->GetCurrent();
    if (scene && scene->GetBoundViewpoint() == static_cast<NodeBase*>(m_viewpointTour->GetTourViewpoint()) &&
        current >= 0 && static_cast<size_t>(current) < names.size())
        bound = current;
}

bool MainWindow::NewViewpoint() {
    std::unique_ptr<RecordedViewpoint> record = m_viewpointRecorder->CaptureViewpoint();
    if (!record)
        return false;
    std::string name = RecordedViewpoint::kDefaultDescription;
    if (m_nextViewpointName) {
        name = *m_nextViewpointName;
        m_nextViewpointName.reset();
    } else if (!platform::AskText(m_frame ? m_frame->GetNativeWindow() : nullptr, "Viewpoint name",
                                  "Viewpoint Name", name, kViewpointNameMaxLength)) {
        return false;
    }
    record->description = ViewpointNameFromEntry(name);
    m_viewpointRecorder->AddViewpoint(std::move(record));
    RefreshViewpointMenu();
    return true;
}

void MainWindow::GoToRecordedViewpoint(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_viewpointRecorder->GetCount())
        return;
    if (!m_viewpointTour)
        m_viewpointTour = std::make_unique<ViewpointTour>(m_registry, *m_viewpointRecorder);
    m_viewpointTour->GoToViewpoint(index);
    RefreshViewpointMenu();
}

void MainWindow::StartViewpointTour() {
    if (m_viewpointRecorder->GetCount() == 0)
        return;
    if (!m_viewpointTour)
        m_viewpointTour = std::make_unique<ViewpointTour>(m_registry, *m_viewpointRecorder);
    m_viewpointTour->StartTour();
    RefreshViewpointMenu();
}

std::string MainWindow::ViewpointFileNameFor(const std::string& chosen, int filter) {
    // Only the file's own name counts: folders such as /home/j.doe carry dots too, and a name left without
    // an ending would be written nowhere while the viewpoints are then cleared.
    const size_t slash = chosen.rfind('/');
    if (chosen.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos)
        return chosen;
    return chosen + (filter == 1 ? ".wrl" : ".kvf");
}

bool MainWindow::SaveRecordedViewpoints(const std::string& path) {
    const auto endsWith = [&path](const char* ending) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ending) == 0;
    };
    if (endsWith(".kvf"))
        return m_viewpointRecorder->SaveViewpointFile(path);
    if (endsWith(".wrl"))
        return m_viewpointRecorder->ExportVrml(path);
    return false;
}

bool MainWindow::ExportViewpoints() {
    std::string chosen;
    int filter = 0;
    if (m_nextViewpointExportPath) {
        chosen = *m_nextViewpointExportPath;
        m_nextViewpointExportPath.reset();
    } else {
        chosen = platform::AskFileName(m_frame ? m_frame->GetNativeWindow() : nullptr, true,
                                       "Select viewpoint file name...",
                                       {{"Kelvra Viewpoint File (*.kvf)", "*.kvf"},
                                        {"VRML Viewpoint File (*.wrl)", "*.wrl"}},
                                       &filter);
    }
    if (chosen.empty())
        return false;
    return SaveRecordedViewpoints(ViewpointFileNameFor(chosen, filter));
}

bool MainWindow::DiscardRecordedViewpoints(bool greyExport) {
    bool asked = false;
    if (m_viewpointRecorder->GetCount() > 0 && m_viewpointRecorder->IsModified()) {
        asked = true;
        bool save = false;
        if (m_nextSaveViewpointsAnswer) {
            save = *m_nextSaveViewpointsAnswer;
            m_nextSaveViewpointsAnswer.reset();
        } else {
            save = platform::AskYesNo(m_frame ? m_frame->GetNativeWindow() : nullptr, "Save Viewpoints",
                                      "Your custom viewpoints will be deleted. Do you want to save before "
                                      "continuing?");
        }
        if (save)
            ExportViewpoints();
    }
    // The tour's temporary viewpoint leaves the scene with the records it shows, and a running tour ends.
    if (m_viewpointTour)
        m_viewpointTour->Clear();
    m_viewpointTour.reset();
    m_viewpointRecorder->Clear();
    if (greyExport)
        m_exportViewpointsGreyed = true;
    RefreshViewpointMenu();
    return asked;
}

} // namespace core

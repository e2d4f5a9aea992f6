#include "app/MainWindow.h"

#include <algorithm>
#include <string>

#include "app/WindowMessages.h"
#include "core/scene/RootNode.h"
#include "media/video/Recorder.h"
#include "media/video/VideoSettingsModel.h"
#include "platform/gtk/UiDialogs.h"
#include "platform/gtk/UiFrame.h"
#include "platform/gtk/UiRecordingDialog.h"

namespace core {

namespace {

using namespace core::ui;

} // namespace

int MainWindow::GetRecordingFrameRate() const {
    return m_recorder->GetStepFrameRate();
}

void MainWindow::MarkRecordingState() {
    if (!m_frame)
        return;
    const bool recording = m_recorder->IsCapturing() && !m_recorder->IsSnapshotPending();
    const bool paused = m_recorder->IsPaused();
    m_frame->SetChecked(kCmdRecord, recording);
    m_frame->SetChecked(kCmdPause, paused);
    m_frame->SetChecked(kCmdStop, !recording && !paused);
}

bool MainWindow::ResizeForRecording(int width, int height) {
    return m_frame && m_frame->ResizeView(width, height);
}

void MainWindow::OnRecordingCommand(int id) {
    if (id == kCmdRecord && !m_recorder->IsPaused()) {
        if (m_recorder->Start() && m_recorder->resizePlayerWindow)
            ResizeForRecording(m_recorder->width, m_recorder->height);
    } else if (id == kCmdStop)
        m_recorder->Stop();
    else if (id == kCmdPause)
        m_recorder->TogglePause();
    // The marks follow the recorder: a refused command (whose button the toolkit already toggled) shows the
    // state as it was.
    MarkRecordingState();
}

bool MainWindow::ShowRecordingSettings() {
    VideoSettingsModel& model = *m_recordingSettings;
    model.Open(*m_recorder);
    platform::UiRecordingDialog dialog;
    for (const auto& size : VideoSettingsModel::Sizes())
        dialog.sizes.emplace_back(size.name);
    for (const char* type : VideoSettingsModel::OutputTypes())
        dialog.types.emplace_back(type);
    dialog.codecs = VideoSettingsModel::AviCodecs();
    // The settings the dialog shows just as the model keeps them, paired for copying either way.
    const auto pairPlain = [&model](auto& v, auto&& copy) {
        copy(v.size, model.shownSize);
        copy(v.width, model.widthText);
        copy(v.height, model.heightText);
        copy(v.frameRate, model.frameRateText);
        copy(v.bitrate, model.bitrateText);
        copy(v.useSpecifiedSize, model.useSpecifiedSize);
        copy(v.resizePlayerWindow, model.resizePlayerWindow);
    };
    const auto show = [&](platform::UiRecordingValues& v) {
        pairPlain(v, [](auto& shown, const auto& kept) { shown = kept; });
        v.outputType = model.outputType;
        v.useJpeg = model.useJpeg;
        const auto codec = std::find(dialog.codecs.begin(), dialog.codecs.end(), model.codec);
        v.codec = codec == dialog.codecs.end() ? 0 : static_cast<int>(codec - dialog.codecs.begin());
        const VideoSettingsModel::Controls controls = model.GetControls();
        v.bitrateEnabled = controls.bitrate;
        v.codecEnabled = controls.codec;
        v.imageTypeEnabled = controls.imageType;
        v.qualityEnabled = controls.quality;
        v.destination = controls.destination;
        v.qualityText = controls.qualityText;
        v.qualityPosition = controls.qualityPosition;
    };
    const auto take = [&](const platform::UiRecordingValues& v) {
        pairPlain(v, [](const auto& shown, auto& kept) { kept = shown; });
        model.SelectOutputType(v.outputType);
        model.ChooseJpeg(v.useJpeg);
        if (v.codec >= 0 && static_cast<size_t>(v.codec) < dialog.codecs.size())
            model.codec = dialog.codecs[static_cast<size_t>(v.codec)];
    };
    void* parent = m_frame ? m_frame->GetNativeWindow() : nullptr;
    dialog.action = [&](platform::UiRecordingValues& v, platform::UiRecordingDialog::Action what) {
        take(v);
        switch (what) {
        case platform::UiRecordingDialog::kSizeChosen:
            model.SelectSize(v.size);
            break;
        case platform::UiRecordingDialog::kQualityMoved:
            if (model.useJpeg)
                model.MoveQuality(v.qualityPosition);
            break;
        case platform::UiRecordingDialog::kBrowse:
            if (model.outputType == Recorder::kNumberedStills)
                model.SetDestination(platform::AskFolderName(parent, model.DestinationTitle()));
            else if (model.outputType == Recorder::kWmvVideo)
                model.SetDestination(platform::AskFileName(parent, true, model.DestinationTitle(),
                                                           {{"WMV video Files (*.wmv)", "*.wmv"}}));
            else
                model.SetDestination(platform::AskFileName(parent, true, model.DestinationTitle(),
                                                           {{"AVI video Files (*.avi)", "*.avi"}}));
            break;
        case platform::UiRecordingDialog::kDefault:
            model.Default(*m_recorder);
            break;
        default:
            break;
        }
        show(v);
    };
    dialog.accept = [&](platform::UiRecordingValues& v) {
        take(v);
        return model.Accept(*m_recorder);
    };
    platform::UiRecordingValues values;
    show(values);
    return platform::RunRecordingDialog(parent, dialog, values);
}

std::string MainWindow::ScreenshotFileNameFor(const std::string& chosen, int filter) {
    // A dot in a folder's name does not count.
    if (chosen.empty() || chosen.find('.', chosen.rfind('/') + 1) != std::string::npos)
        return chosen;
    return chosen + (filter == 1 ? ".tga" : ".jpg");
}

std::string MainWindow::AskScreenshotFileName() {
    if (!m_nextScreenshotPath.empty()) {
        std::string path;
        path.swap(m_nextScreenshotPath);
        return path;
    }
    if (!m_frame)
        return {};
    int filter = 0;
    const std::string path =
        platform::AskFileName(m_frame->GetNativeWindow(), true, "Select image file name...",
                              {{"JPEG image Files (*.jpg)", "*.jpg"}, {"TGA image Files (*.tga)", "*.tga"}}, &filter);
    return ScreenshotFileNameFor(path, filter);
}

} // namespace core

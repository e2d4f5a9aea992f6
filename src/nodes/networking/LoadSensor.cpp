#include "nodes/networking/LoadSensor.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/structure/Inline.h"

#include <vector>

namespace core {

LoadSensor::LoadSensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeLoadSensor);
    // The render preparation must reach the sensor to run its check.
    SetFlags(FlagPreprocess);
}

LoadSensor::~LoadSensor() {
    DeleteOutputRoutes();
}

void LoadSensor::BuildFieldTable(FieldTable<LoadSensor>& table) {
    using L = LoadSensor;
    table.SetName("LoadSensor");
    table.AddEntry(FieldCode::MFNode, "watchList", AccessCode::InputOutput, &L::watchList, &L::SetWatchList);
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput, [](L& node) -> NodeField* { return node.GetEnabled(); },
        [](L& node, NodeField* value) { node.SetEnabled(value); });
    table.AddEntry(FieldCode::SFTime, "timeOut", AccessCode::InputOutput, &L::timeOut, &L::SetTimeOut);
    table.AddEntry(FieldCode::SFBool, "isActive", AccessCode::OutputOnly,
                   [](L& node) -> NodeField* { return &node.GetIsActiveField(); });
    table.AddEntry(FieldCode::SFBool, "isLoaded", AccessCode::OutputOnly, &L::isLoaded);
    table.AddEntry(FieldCode::SFTime, "loadTime", AccessCode::OutputOnly, &L::loadTime);
    table.AddEntry(FieldCode::SFFloat, "progress", AccessCode::OutputOnly, &L::progress);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFBool, "watchBrowser", AccessCode::InitializeOnly, &L::watchBrowser,
                   &L::SetWatchBrowser);
}

void LoadSensor::SetWatchList(NodeField* value) {
    StoreDeliveredNodes(watchList, value);
}

void LoadSensor::SetTimeOut(NodeField* value) {
    StoreDelivered(timeOut, value);
}

void LoadSensor::SetWatchBrowser(NodeField* value) {
    StoreDelivered(watchBrowser, value);
}

void LoadSensor::_SendProgress(float value) {
    progress.GetValue() = value;
    progress.SendEvent();
}

void LoadSensor::_Finish(double now) {
    isLoaded.SetValueAndNotify(true);
    loadTime.SetValueAndNotify(now);
    _SendProgress(1.0f);
    m_isActive.SetValueAndNotify(false);
}

void LoadSensor::Update() {
    if (!m_enabled.GetValue())
        return;
    BrowserContext* browser = GetBrowserContext();
    const double now = browser ? browser->GetEventTime() : 0.0;
    const bool startsNow = !m_started;
    if (startsNow) {
        m_isActive.SetValueAndNotify(true);
        m_started = true;
        m_startTime = now;
    }
    // A finished or timed-out watch stays quiet until the sensor is disabled and enabled again.
    if (!m_isActive.GetValue())
        return;
    // A watch complete at its start ends now, whatever its time-out: it only waited for the routes.
    const bool endDue = !startsNow && m_endDue;
    m_endDue = false;
    const double limit = timeOut.GetValue();
    if (limit > 0.0 && now - m_startTime > limit && !endDue) {
        isLoaded.SetValueAndNotify(false);
        m_isActive.SetValueAndNotify(false);
        return;
    }
    if (watchBrowser.GetValue()) {
        SceneManagerBase* scenes = browser ? browser->GetSceneManager() : nullptr;
        const RootNode* pending = scenes ? scenes->GetPendingRoot() : nullptr;
        _SendProgress(pending ? pending->GetLoadProgress() : 0.0f);
        return;
    }
    const std::vector<SPtr<NodeBase>>& nodes = watchList.GetNodes();
    float sum = 0.0f;
    int count = 0;
    bool waitingForInline = false;
    for (const SPtr<NodeBase>& node : nodes) {
        // A NULL entry watches nothing.
        if (!node)
            continue;
        ++count;
        sum += node->GetLoadProgress();
        // A loaded file is not yet a scene in use: every watched Inline must have put its scene to use,
        // wherever it stands in the list.
        if (node->GetNodeType() == NodeTypeInline)
            if (const auto* inlineNode = dynamic_cast<const Inline*>(node.Get()))
                waitingForInline = waitingForInline || inlineNode->GetState() != Inline::StateInUse;
    }
    if (sum != static_cast<float>(count) || waitingForInline) {
        _SendProgress(sum / static_cast<float>(count));
        return;
    }
    // A route carries one value of a field per cascade: the isActive TRUE of the start reaches the world
    // before the FALSE of the end, which waits for the next update.
    if (startsNow) {
        m_endDue = true;
        return;
    }
    _Finish(now);
}

} // namespace core

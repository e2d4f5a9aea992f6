#pragma once

#include "core/abstract/NetworkSensorBase.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

namespace core {

class NodeField;
class RootContext;

// Reports the loading of the nodes in its watch list: active once enabled, the loaded fraction while
// they load, then isLoaded and loadTime, or isLoaded FALSE when timeOut passes first. With watchBrowser
// it follows the world the browser is loading instead and never finishes on its own.
class LoadSensor : public InteractionNode<LoadSensor, NetworkSensorBase> {
public:
    explicit LoadSensor(RootContext* rootContext);
    ~LoadSensor() override;

    static void BuildFieldTable(FieldTable<LoadSensor>& table);

    // One frame's check, run by the render preparation for each sensor it reaches.
    void Update();
    // A new enable starts a new watch.
    void OnDisabled() override { m_started = false; }

    void SetWatchList(NodeField* value);
    void SetTimeOut(NodeField* value);
    void SetWatchBrowser(NodeField* value);

    MFNodeDataType<NodeCategoryAnyNode> watchList{this};
    SF<double> timeOut;
    SF<bool> isLoaded;
    SF<double> loadTime;
    SF<float> progress;
    SF<bool> watchBrowser;

private:
    void _Finish(double now);
    void _SendProgress(float value);

    bool m_started = false;
    // The watch was complete at its start and ends at the next update.
    bool m_endDue = false;
    double m_startTime = 0.0;
};

} // namespace core

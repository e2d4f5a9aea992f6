#pragma once

#include "core/abstract/SensorBase.h"
#include "core/fields/SF.h"

#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the pointing-device sensors. A sensor registers with the group interface of every grouping
// parent, so that picking finds the sensors of a group; a disabled sensor is in no parent's list.
class PointingDeviceSensorBase : public SensorBase {
public:
    // Also marks the creating scene and every scene around it as holding pointing-device sensors.
    explicit PointingDeviceSensorBase(RootContext* rootContext);
    ~PointingDeviceSensorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // An unchanged value is ignored; a change is sent and moves the sensor into or out of its parents'
    // sensor lists. Disabling an active sensor ends its activity.
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &m_enabled; }
    // Registration with the grouping parent, whether the sensor is enabled or not; leaving a parent
    // leaves its lists.
    bool AddParent(NodeField* field) override;
    bool RemoveParent(NodeField* field) override;

    SF<std::string>& GetDescriptionField() { return m_description; }
    const SF<std::string>& GetDescriptionField() const { return m_description; }
    SF<bool>& GetIsOverField() { return m_isOver; }
    const SF<bool>& GetIsOverField() const { return m_isOver; }

protected:
    // A drag's limit on one axis: a minimum above the maximum leaves the axis free; equal bounds fix it.
    static float ClampToDragLimits(float value, float minimum, float maximum);

    // The parent hooks of the concrete sensors: register with (or leave) the group interface of the
    // parent field's owner. A prototype instance counts only through its body field.
    void RegisterWithParentGroup(NodeField* parentField);
    void UnregisterFromParentGroup(NodeField* parentField);

    SF<bool> m_enabled;
    SF<std::string> m_description;
    SF<bool> m_isOver;
};

// Adds the sensor to (or removes the node from) the sensor list of every grouping parent.
void AddSensorToParents(NodeBase* sensor);
void RemoveSensorFromParents(NodeBase* node);

} // namespace core

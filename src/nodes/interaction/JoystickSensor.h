#pragma once

#include "core/abstract/SensorBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/module/SPtr.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/interaction/InteractionNode.h"

#include <cstdint>
#include <string>

namespace core {

class JoystickBase;
class Namespace;
class NodeField;
class RootContext;

// Makes one game controller available to the scene: until it has one it tries to open the controller
// chosen by deviceId once a second; then it publishes the description once and, every frame, the axes,
// buttons and hat whenever they change. Each sensor reads its own device.
class JoystickSensor : public InteractionNode<JoystickSensor, SensorBase> {
public:
    static constexpr double kRetrySeconds = 1.0;

    explicit JoystickSensor(RootContext* rootContext);
    ~JoystickSensor() override;

    static void BuildFieldTable(FieldTable<JoystickSensor>& table);
    // Updates every sensor of the context and of its Inline scenes at the system clock; returns how many
    // did something.
    static int UpdateAll(RootContext& context);

    bool AddParent(NodeField* field) override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &enabled; }

    // One frame at now (seconds of a steady clock); true when it tried to connect or sent something.
    bool Update(double now);
    bool IsConnected() const { return m_connected; }
    bool GetSwapAxes() const { return m_swapAxes; }

    SF<bool> enabled{true};
    SF<int> deviceId{-1};
    MF<bool> buttonPressed;
    SF<std::string> description;
    SF<int> manufacturerId;
    SF<int> productId;
    SF<bool> hasPOV;
    SF<int> numButtons;
    SF<int> numAxis;
    SF<float> pointOfView;
    SF<float> x;
    SF<float> y;
    SF<float> z;
    SF<float> r;
    SF<float> u;
    SF<float> v;

private:
    bool _Connect(double now);

    SPtr<JoystickBase> m_joystick;
    bool m_swapAxes = false;
    bool m_connected = false;
    double m_lastAttempt = 0.0;
    bool m_attempted = false;
};

} // namespace core

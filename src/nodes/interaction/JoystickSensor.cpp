/*
 * Polls game controllers once per update and turns their state into field events. UpdateAll reads
 * the clock once and walks the context tree; each listed sensor first connects, with retries
 * spaced in time, and then compares the device's axes, buttons and hat with its own output fields.
 * Those fields double as the memory of what was last sent. The button and axis counts published on
 * connecting also set the limits for later polling.
 */
#include "nodes/interaction/JoystickSensor.h"

#include "core/module/BrowserContext.h"
#include "core/module/JoystickBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/NodeList.h"
#include "core/scene/RootContext.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace core {

namespace {

// A NaN on either side counts as a change.
bool SendAxisOnChange(SF<float>& field, float value) {
    if (field.GetValue() == value)
        return false;
    field.SetValueAndNotify(value);
    return true;
}

int UpdateJoystickContext(RootContext& context, double now) {
    int count = 0;
    context.GetFrameList(RootContext::JoystickSensorList).ForEach([&](NodeBase* node) {
        if (static_cast<JoystickSensor*>(node)->Update(now))
            ++count;
    });
    // The list is copied so that the loop's iterators stay valid if an event sent during a child's
    // update changes the context's own list.
    const std::vector<RootContext*> children = context.GetChildContexts();
    for (RootContext* child : children)
        count += UpdateJoystickContext(*child, now);
    return count;
}

} // namespace

JoystickSensor::JoystickSensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeJoystickSensor);
    // Without a browser context the axes stay unswapped, the member's default.
    if (BrowserContext* browser = GetBrowserContext())
        browser->GetSetting("config/interface/swapGamepadAxis", m_swapAxes);
}

JoystickSensor::~JoystickSensor() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::JoystickSensorList, this);
    DeleteOutputRoutes();
}

void JoystickSensor::BuildFieldTable(FieldTable<JoystickSensor>& table) {
    using T = JoystickSensor;
    table.SetName("JoystickSensor");
    table.AddEntry(FieldCode::SFBool, "enabled", AccessCode::InputOutput, &T::enabled,
                   [](T& node, NodeField* value) { node.SetEnabled(value); });
    table.AddMetadataEntry();
    // deviceId is read when _Connect opens the device, so it has to be set before the first update
    // to affect that attempt.
    table.AddEntry(FieldCode::SFInt32, "deviceId", AccessCode::InitializeOnly, &T::deviceId,
                   [](T& node, NodeField* value) { StoreDelivered(node.deviceId, value); });
    table.AddEntry(FieldCode::MFBool, "buttonPressed", AccessCode::OutputOnly, &T::buttonPressed);
    table.AddEntry(FieldCode::SFString, "description", AccessCode::OutputOnly, &T::description);
    table.AddEntry(FieldCode::SFInt32, "manufacturerId", AccessCode::OutputOnly, &T::manufacturerId);
    table.AddEntry(FieldCode::SFInt32, "productId", AccessCode::OutputOnly, &T::productId);
    table.AddEntry(FieldCode::SFBool, "hasPOV", AccessCode::OutputOnly, &T::hasPOV);
    table.AddEntry(FieldCode::SFInt32, "numButtons", AccessCode::OutputOnly, &T::numButtons);
    table.AddEntry(FieldCode::SFInt32, "numAxis", AccessCode::OutputOnly, &T::numAxis);
    table.AddEntry(FieldCode::SFFloat, "pointOfView", AccessCode::OutputOnly, &T::pointOfView);
    table.AddEntry(FieldCode::SFFloat, "x", AccessCode::OutputOnly, &T::x);
    table.AddEntry(FieldCode::SFFloat, "y", AccessCode::OutputOnly, &T::y);
    table.AddEntry(FieldCode::SFFloat, "z", AccessCode::OutputOnly, &T::z);
    table.AddEntry(FieldCode::SFFloat, "r", AccessCode::OutputOnly, &T::r);
    table.AddEntry(FieldCode::SFFloat, "u", AccessCode::OutputOnly, &T::u);
    table.AddEntry(FieldCode::SFFloat, "v", AccessCode::OutputOnly, &T::v);
}

int JoystickSensor::UpdateAll(RootContext& context) {
    // A steady clock keeps the retry spacing right when the system time is changed, and one
    // reading serves every sensor in the walk.
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return UpdateJoystickContext(context, now);
}

bool JoystickSensor::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    // Only sensors outside proto definitions join the frame list; one inside a definition is not
    // updated and opens no device.
    if (IsInProtoDefinition())
        return true;
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::JoystickSensorList, this);
    return true;
}

NodeBase* JoystickSensor::Clone(NodeField* parentField, Namespace* target) {
    NodeBase* copy = InteractionNode::Clone(parentField, target);
    // The copy reads the source's setting, not the one in force now; its device starts unconnected.
    static_cast<JoystickSensor*>(copy)->m_swapAxes = m_swapAxes;
    return copy;
}

void JoystickSensor::SetEnabled(NodeField* value) {
    StoreDelivered(enabled, value);
}

bool JoystickSensor::_Connect(double now) {
    // The flag lets the first attempt through even if the clock is still below one second, when
    // now minus the initial 0.0 would look too recent. After an attempt at 10.0, a call at 10.6
    // returns false and one at 11.0 tries again. The result tells whether an attempt was made, not
    // whether it succeeded.
    if (m_attempted && now - m_lastAttempt < kRetrySeconds)
        return false;
    m_attempted = true;
    m_lastAttempt = now;
    // The module is kept across failed opens and created only once. If there is no browser, or the
    // created module is not a JoystickBase, the pointer stays null and the next attempt tries to
    // create it again.
    if (!m_joystick) {
        BrowserContext* browser = GetBrowserContext();
        m_joystick = browser ? dynamic_cast<JoystickBase*>(browser->CreateModule(kModuleJoystick)) : nullptr;
        if (!m_joystick)
            return true;
    }
    m_connected = m_joystick->Open(deviceId.GetValue());
    if (m_joystick->swappedRightStick)
        m_swapAxes = !m_swapAxes;
    if (!m_connected)
        return true;
    // Both counts must be set before Update goes on, as it uses them as loop limits in this same
    // frame.
    numButtons.SetValueAndNotify(m_joystick->GetButtonCount());
    numAxis.SetValueAndNotify(m_joystick->GetAxisCount());
    description.SetValueAndNotify(m_joystick->GetName());
    manufacturerId.SetValueAndNotify(m_joystick->vendorId);
    productId.SetValueAndNotify(m_joystick->productId);
    hasPOV.SetValueAndNotify(m_joystick->hasPointOfView);
    return true;
}

bool JoystickSensor::Update(double now) {
    if (!enabled.GetValue())
        return false;
    bool result = false;
    if (!m_connected) {
        result = _Connect(now);
        // A successful connection falls through, so the first poll happens without waiting a
        // frame.
        if (!m_connected)
            return result;
    }
    m_joystick->Poll();
    // Device axes 2 and 3 normally feed z and r; with swapping on, axis 2 feeds r and axis 3 feeds
    // z. The other axes keep their places.
    SF<float>* targets[JoystickBase::kAxisCount] = {&x, &y, m_swapAxes ? &r : &z, m_swapAxes ? &z : &r, &u, &v};
    // A device with two axes updates only x and y. The send stands to the left of || so that it
    // runs for each axis; the other way round, the first change would stop the remaining axes from
    // being read.
    for (int i = 0; i < JoystickBase::kAxisCount && i < numAxis.GetValue(); ++i)
        result = SendAxisOnChange(*targets[i], m_joystick->GetAxis(static_cast<uint8_t>(i))) || result;

    const auto count = static_cast<uint64_t>(std::max(0, numButtons.GetValue()));
    // A differing length counts as a change at once, which also keeps the comparison loop from
    // reading past the end of the field. With 10 buttons, the first poll finds an empty field and
    // sends all 10 states.
    bool changed = buttonPressed.GetCount() != count;
    for (uint64_t i = 0; i < count && !changed; ++i)
        changed = buttonPressed.Get(i) != m_joystick->GetButton(static_cast<uint8_t>(i));
    if (changed) {
        // The new states are gathered aside and assigned whole, so several buttons changing in one
        // frame give a single event.
        MF<bool> pressed;
        for (uint64_t i = 0; i < count; ++i)
            pressed.PushBack(m_joystick->GetButton(static_cast<uint8_t>(i)));
        buttonPressed.Assign(pressed, nullptr);
        buttonPressed.SendEvent();
        result = true;
    }
    // pointOfView is touched only for a device with a hat; otherwise it keeps its value.
    if (m_joystick->hasPointOfView)
        result = SendAxisOnChange(pointOfView, m_joystick->pointOfView) || result;
    return result;
}

} // namespace core

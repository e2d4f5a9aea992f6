#include "nodes/interaction/MouseSensor.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/NodeList.h"
#include "core/scene/RootContext.h"

namespace core {

namespace {

// A NaN on either side counts as a change.
template <class V> void SendOnChange(SF<V>& field, const V& value) {
    if (!(field.GetValue() == value))
        field.SetValueAndNotify(value);
}

} // namespace

MouseSensor::MouseSensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeMouseSensor);
}

MouseSensor::~MouseSensor() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::MouseSensorList, this);
    DeleteOutputRoutes();
}

void MouseSensor::BuildFieldTable(FieldTable<MouseSensor>& table) {
    using T = MouseSensor;
    table.SetName("MouseSensor");
    table.AddEntry(FieldCode::SFBool, "enabled", AccessCode::InputOutput, &T::enabled,
                   [](T& node, NodeField* value) { node.SetEnabled(value); });
    table.AddEntry(FieldCode::SFBool, "leftButton", AccessCode::OutputOnly, &T::leftButton);
    table.AddEntry(FieldCode::SFBool, "middleButton", AccessCode::OutputOnly, &T::middleButton);
    table.AddEntry(FieldCode::SFBool, "rightButton", AccessCode::OutputOnly, &T::rightButton);
    table.AddEntry(FieldCode::SFVec2f, "position", AccessCode::OutputOnly, &T::position);
    table.AddEntry(FieldCode::SFVec2f, "windowPosition", AccessCode::OutputOnly, &T::windowPosition);
    table.AddEntry(FieldCode::SFFloat, "mouseWheel", AccessCode::OutputOnly, &T::mouseWheel);
    table.AddEntry(FieldCode::SFBool, "pointingSensorActive", AccessCode::OutputOnly,
                   &T::pointingSensorActive);
    table.AddEntry(FieldCode::SFBool, "navigationActive", AccessCode::OutputOnly, &T::navigationActive);
    table.AddMetadataEntry();
}

void MouseSensor::UpdateAll(RootContext& context, const Input& input) {
    const auto x = static_cast<float>(input.x);
    const auto y = static_cast<float>(input.y);
    const auto width = static_cast<float>(input.width);
    const auto height = static_cast<float>(input.height);
    // An empty viewport has no position to normalise to.
    const Vec2<float> normalised =
        input.width > 0 && input.height > 0
            ? Vec2<float>(2 * x / width - 1, (1 - 2 * y / height) * (height / width))
            : Vec2<float>();
    const auto wheel = static_cast<float>(input.wheel);
    context.GetFrameList(RootContext::MouseSensorList).ForEach([&](NodeBase* node) {
        static_cast<MouseSensor*>(node)->Update(input.buttons, normalised, Vec2<float>(x, y), wheel,
                                                input.pointingActive, input.navigationActive);
    });
}

bool MouseSensor::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (IsInProtoDefinition())
        return true;
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::MouseSensorList, this);
    return true;
}

void MouseSensor::SetEnabled(NodeField* value) {
    StoreDelivered(enabled, value);
}

void MouseSensor::Update(uint32_t buttons, const Vec2<float>& pointer, const Vec2<float>& windowPoint,
                         float wheel, bool pointing, bool navigating) {
    if (!enabled.GetValue())
        return;
    SendOnChange(leftButton, (buttons & 1) != 0);
    SendOnChange(middleButton, (buttons & 2) != 0);
    SendOnChange(rightButton, (buttons & 4) != 0);
    SendOnChange(position, pointer);
    SendOnChange(windowPosition, windowPoint);
    SendOnChange(mouseWheel, wheel);
    SendOnChange(pointingSensorActive, pointing);
    SendOnChange(navigationActive, navigating);
}

} // namespace core

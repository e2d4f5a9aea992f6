/*
 * Passes gesture reports and touch points to the sensors on a context's frame list. A sensor joins
 * that list when it gets a parent and leaves it on destruction; the static dispatchers walk the
 * list and each enabled sensor turns the gesture code into one of its outputs. Code 1 goes to
 * begin, code 2 to end, and codes 3 to 14 to the gestures array.
 */
#include "nodes/interaction/GestureSensor.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/NodeList.h"
#include "core/scene/RootContext.h"

#include <array>
#include <string_view>

namespace core {

namespace {

// The position in this list is the gesture code minus 3, so the order is fixed: "tap" is code 3
// and "multiFlick" code 14. Moving a name would attach it to another gesture's output.
constexpr std::array<std::string_view, GestureSensor::kLastCode - 2> kGestureFields = {
    "tap",          "doubleTap",      "pressAndHold", "flick",    "drag",            "twoFingerTap",
    "twoFingerFlick", "pressAndTap", "manipulate",   "multiTap", "multiManipulate", "multiFlick"};

} // namespace

GestureSensor::GestureSensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeGestureSensor);
}

GestureSensor::~GestureSensor() {
    if (RootContext* context = GetRootContext(false))
        context->RemoveFromFrameList(RootContext::GestureSensorList, this);
    DeleteOutputRoutes();
}

void GestureSensor::BuildFieldTable(FieldTable<GestureSensor>& table) {
    using T = GestureSensor;
    table.SetName("GestureSensor");
    table.AddEntry(FieldCode::SFBool, "enabled", AccessCode::InputOutput, &T::enabled,
                   [](T& node, NodeField* value) { node.SetEnabled(value); });
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFBool, "begin", AccessCode::OutputOnly, &T::begin);
    table.AddEntry(FieldCode::SFFloat, "end", AccessCode::OutputOnly, &T::end);
    // The index is captured by value because the accessor runs long after the loop. Entry 4,
    // "drag", therefore reads gestures[4], which OnGesture fills for code 7.
    for (size_t i = 0; i < kGestureFields.size(); ++i)
        table.AddEntry(FieldCode::MFFloat, std::string(kGestureFields[i]), AccessCode::OutputOnly,
                       [i](T& node) -> NodeField* { return &node.gestures[i]; });
    table.AddEntry(FieldCode::MFVec2f, "points", AccessCode::OutputOnly, &T::points);
}

void GestureSensor::DispatchGesture(RootContext& context, int code, const Vec2<float>& position,
                                    const std::vector<float>& values) {
    // The cast is unchecked, so this list must hold nothing but GestureSensor nodes.
    context.GetFrameList(RootContext::GestureSensorList).ForEach([&](NodeBase* node) {
        static_cast<GestureSensor*>(node)->OnGesture(code, position, values);
    });
}

void GestureSensor::DispatchTouchPoints(RootContext& context, const std::vector<Vec2<float>>& points) {
    context.GetFrameList(RootContext::GestureSensorList).ForEach([&](NodeBase* node) {
        static_cast<GestureSensor*>(node)->SetTouchPoints(points);
    });
}

// Disabled sensors count as well, since a sensor is listed without regard to enabled.
bool GestureSensor::HasSensors(const RootContext& context) {
    return !context.GetFrameList(RootContext::GestureSensorList).IsEmpty();
}

bool GestureSensor::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    // A sensor that belongs to a proto definition accepts the parent but stays off the list, so it
    // receives no reports.
    if (IsInProtoDefinition())
        return true;
    if (RootContext* context = GetRootContext(false))
        context->AddToFrameList(RootContext::GestureSensorList, this);
    return true;
}

void GestureSensor::SetEnabled(NodeField* value) {
    StoreDelivered(enabled, value);
}

void GestureSensor::OnGesture(int code, const Vec2<float>& position, const std::vector<float>& values) {
    // The range check also protects the array index below: codes 3 to 14 give 0 to 11, while 0 or
    // 15 is dropped here.
    if (!enabled.GetValue() || code < kFirstCode || code > kLastCode)
        return;
    if (code == 1) {
        begin.SetValueAndNotify(true);
        return;
    }
    if (code == 2) {
        // A report without values ends at 0.
        end.SetValueAndNotify(values.empty() ? 0.0f : values.front());
        return;
    }
    // For code 6 at position (10, 20) with values {0.5}, gestures[3], the "flick" output, becomes
    // {10, 20, 0.5}. Without values the report is just the position.
    std::vector<float> report = {position.x, position.y};
    report.insert(report.end(), values.begin(), values.end());
    MF<float>& output = gestures[code - 3];
    // The finished list replaces the previous report before the one event goes out, so listeners
    // don't see a half-filled report.
    output.GetValue() = std::move(report);
    output.SendEvent();
}

void GestureSensor::SetTouchPoints(const std::vector<Vec2<float>>& touchPoints) {
    if (!enabled.GetValue())
        return;
    // Each batch replaces the one before it; an empty batch clears the field and is still sent.
    points.GetValue() = touchPoints;
    points.SendEvent();
}

} // namespace core

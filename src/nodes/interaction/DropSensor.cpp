/*
 * Publishes a file drop as field events and keeps the sensor registered in two places.
 * Construction and destruction adjust a count on the root node, while AddParent and RemoveParent
 * enter the sensor in its group and take it out. Drop ignores the call when disabled; otherwise it
 * sends the hit, then the time, then the paths.
 */
#include "nodes/interaction/DropSensor.h"

#include "core/abstract/GroupInterface.h"
#include "core/abstract/ParentLinks.h"
#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"

namespace core {

namespace {

// A NaN component always counts as a change.
template <class V> void SendDropHitOnChange(SF<V>& field, const V& value) {
    if (!(field.GetValue() == value))
        field.SetValueAndNotify(value);
}

} // namespace

// The scene that made the sensor counts it: the window picks at a drop only while its world counts one.
DropSensor::DropSensor(RootContext* rootContext) : InteractionNode(rootContext), url(rootContext) {
    SetNodeType(NodeTypeDropSensor);
    // A context that is not a RootNode yields null and is not counted; the destructor makes the
    // same test before it takes the count back.
    if (auto* root = dynamic_cast<RootNode*>(rootContext))
        root->AddDropSensor();
}

DropSensor::~DropSensor() {
    DeleteOutputRoutes();
    if (auto* root = dynamic_cast<RootNode*>(GetRootContext(false)))
        root->RemoveDropSensor();
}

void DropSensor::BuildFieldTable(FieldTable<DropSensor>& table) {
    using T = DropSensor;
    table.SetName("DropSensor");
    table.AddEntry(FieldCode::SFBool, "enabled", AccessCode::InputOutput, &T::enabled,
                   [](T& node, NodeField* value) { node.SetEnabled(value); });
    table.AddEntry(FieldCode::SFVec3f, "hitNormal", AccessCode::OutputOnly, &T::hitNormal);
    table.AddEntry(FieldCode::SFVec3f, "hitPoint", AccessCode::OutputOnly, &T::hitPoint);
    table.AddEntry(FieldCode::SFVec2f, "hitTexCoord", AccessCode::OutputOnly, &T::hitTexCoord);
    table.AddEntry(FieldCode::SFTime, "dropTime", AccessCode::OutputOnly, &T::dropTime);
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::OutputOnly, &T::url);
    table.AddMetadataEntry();
}

bool DropSensor::AddParent(NodeField* field) {
    // The base class must accept the parent first, so a refused link never registers the sensor
    // with a group.
    if (!NodeBase::AddParent(field))
        return false;
    if (!field->GetOwnerNode())
        return false;
    if (GroupInterface* group = ParentLinks::GetScopingGroup(field))
        group->AddSensor(this);
    return true;
}

bool DropSensor::RemoveParent(NodeField* field) {
    NodeBase* owner = field ? field->GetOwnerNode() : nullptr;
    // Leaves the group while the parent link still exists; a null field or one without an owner
    // skips this step.
    if (GroupInterface* group = owner ? owner->GetGroupInterface() : nullptr)
        group->RemoveSensor(this);
    return NodeBase::RemoveParent(field);
}

void DropSensor::SetEnabled(NodeField* value) {
    StoreDelivered(enabled, value);
}

void DropSensor::Drop(const Vec3<float>& point, const Vec3<float>& normal, const Vec2<float>& texCoord,
                      const std::vector<std::string>& paths) {
    if (!enabled.GetValue())
        return;
    // The three hit fields stay silent when a drop repeats their value, but dropTime and url are
    // sent for each accepted drop.
    SendDropHitOnChange(hitPoint, point);
    SendDropHitOnChange(hitNormal, normal);
    SendDropHitOnChange(hitTexCoord, texCoord);
    const BrowserContext* browser = GetBrowserContext();
    dropTime.SetValueAndNotify(browser ? browser->GetEventTime() : 0);
    // Clearing first keeps the paths of an earlier drop out of this one. The event follows once
    // the list is filled, when the hit fields and dropTime are already current.
    url.GetValue().clear();
    url.AppendStrings(paths);
    url.SendEvent();
}

} // namespace core

/*
 * Publishes what a collision pass found for one sensor. Report sends the contacts and the
 * intersections, and the active state is derived from the contact list alone, whether that list
 * came from Report or from a delivered field value.
 */
#include "nodes/physics/CollisionSensor.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CollisionSensor::CollisionSensor(RootContext* rootContext) : PhysicsNode(rootContext) {
    SetNodeType(NodeTypeCollisionSensor);
}

CollisionSensor::~CollisionSensor() {
    DeleteOutputRoutes();
}

void CollisionSensor::_UpdateActivity() {
    const bool active = contacts.GetCount() > 0;
    // Sends changes only. Contact counts of 0, 3, 2, 0 over four reports give true at the second
    // and false at the fourth.
    if (active != m_isActive.GetValue())
        m_isActive.SetValueAndNotify(active);
}

void CollisionSensor::Report(const MFGenericNode& foundContacts, const MFGenericNode& foundIntersections) {
    contacts.SetValueAndNotify(foundContacts);
    // Has to follow the assignment above, because it counts the stored contacts. Receivers thus
    // get contacts, then any isActive change, then intersections.
    _UpdateActivity();
    intersections.SetValueAndNotify(foundIntersections);
}

void CollisionSensor::BuildFieldTable(FieldTable<CollisionSensor>& table) {
    using S = CollisionSensor;
    table.SetName("CollisionSensor");
    AddNodeEntry(table, FieldCode::SFNode, "collider", &S::collider);
    AddStoredEntry(table, FieldCode::SFBool, "enabled", &S::enabled);
    table.AddMetadataEntry();
    AddNodeEntry(table, FieldCode::MFNode, "intersections", &S::intersections);
    table.AddEntry(FieldCode::MFNode, "contacts", AccessCode::InputOutput, &S::contacts,
                   [](S& node, NodeField* value) {
                       // Contacts delivered from outside can switch the sensor too, so the state
                       // is worked out again here.
                       if (StoreDeliveredNodes(node.contacts, value))
                           node._UpdateActivity();
                   });
    // A routed value is ignored: only the contacts decide.
    table.AddEntry(
        FieldCode::SFBool, "isActive", AccessCode::InputOutput,
        [](S& node) -> NodeField* { return &node.GetIsActiveField(); }, [](S&, NodeField*) {});
}

} // namespace core

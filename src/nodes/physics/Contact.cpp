/*
 * Exposes one contact point's data as node fields and tells whether routes are attached to it. The
 * field table makes every parameter reachable by name, while HasRoutes checks the incoming routes
 * of the node as a whole and then asks the fields one by one.
 */
#include "nodes/physics/Contact.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Contact::Contact(RootContext* rootContext) : PhysicsNode(rootContext) {
    SetNodeType(NodeTypeContact);
}

Contact::~Contact() {
    DropPhysicsCache();
    DeleteOutputRoutes();
}

// Changes nothing and stops at the first route found. With no incoming route and one leaving
// depth, the loop passes four fields and returns true at the fifth.
bool Contact::HasRoutes() const {
    if (GetIncomingRouteCount() > 0)
        return true;
    // Kept by hand beside the field table. A field added to the class has to be added here too, or
    // a route leaving it goes unnoticed; the order does not matter.
    const NodeField* fields[] = {&appliedParameters, &body1, &body2, &bounce, &depth, &contactNormal,
                                 &frictionCoefficients, &frictionDirection, &geometry1, &geometry2,
                                 &minBounceSpeed, &position, &slipCoefficients, &surfaceSpeed,
                                 &softnessErrorCorrection, &softnessConstantForceMix};
    for (const NodeField* field : fields)
        if (field->HasRoutes())
            return true;
    return false;
}

void Contact::BuildFieldTable(FieldTable<Contact>& table) {
    using C = Contact;
    table.SetName("Contact");
    AddStoredEntry(table, FieldCode::MFString, "appliedParameters", &C::appliedParameters);
    // Fields that refer to other nodes are registered with AddNodeEntry, plain values with
    // AddStoredEntry.
    AddNodeEntry(table, FieldCode::SFNode, "body1", &C::body1);
    AddNodeEntry(table, FieldCode::SFNode, "body2", &C::body2);
    AddStoredEntry(table, FieldCode::SFFloat, "bounce", &C::bounce);
    AddStoredEntry(table, FieldCode::SFFloat, "depth", &C::depth);
    AddStoredEntry(table, FieldCode::SFVec3f, "contactNormal", &C::contactNormal);
    AddStoredEntry(table, FieldCode::SFVec2f, "frictionCoefficients", &C::frictionCoefficients);
    AddStoredEntry(table, FieldCode::SFVec3f, "frictionDirection", &C::frictionDirection);
    AddNodeEntry(table, FieldCode::SFNode, "geometry1", &C::geometry1);
    AddNodeEntry(table, FieldCode::SFNode, "geometry2", &C::geometry2);
    table.AddMetadataEntry();
    AddStoredEntry(table, FieldCode::SFFloat, "minBounceSpeed", &C::minBounceSpeed);
    AddStoredEntry(table, FieldCode::SFVec3f, "position", &C::position);
    AddStoredEntry(table, FieldCode::SFVec2f, "slipCoefficients", &C::slipCoefficients);
    AddStoredEntry(table, FieldCode::SFVec2f, "surfaceSpeed", &C::surfaceSpeed);
    AddStoredEntry(table, FieldCode::SFFloat, "softnessErrorCorrection", &C::softnessErrorCorrection);
    AddStoredEntry(table, FieldCode::SFFloat, "softnessConstantForceMix", &C::softnessConstantForceMix);
}

} // namespace core

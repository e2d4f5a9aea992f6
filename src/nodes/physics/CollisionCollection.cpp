/*
 * Ties a collision collection to the physics engine of its browser context for as long as the node
 * lives. The constructor registers the node with the engine, creating one if needed, and the
 * destructor takes it out again and drops an engine left empty. Sensors are not stored here: both
 * sensor queries walk the fields that refer to this node.
 */
#include "nodes/physics/CollisionCollection.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/physics/CollisionSensor.h"
#include "services/Registry.h"

namespace core {

CollisionCollection::CollisionCollection(RootContext* rootContext) : PhysicsNode(rootContext) {
    SetNodeType(NodeTypeCollisionCollection);
    // The cast gives null when the context is no Registry; the node then simply stays
    // unregistered.
    auto* registry = dynamic_cast<Registry*>(GetBrowserContext());
    PhysicsEngineBase* engine = registry ? registry->GetOrCreatePhysicsEngine() : nullptr;
    // Remembers whether the engine accepted the node, since the destructor removes only what was
    // added.
    m_registered = engine && engine->AddCollisionCollection(this);
}

CollisionCollection::~CollisionCollection() {
    DropPhysicsCache();
    auto* registry = dynamic_cast<Registry*>(GetBrowserContext());
    if (m_registered && registry) {
        // Uses the plain getter, so that destroying a collection never creates an engine.
        if (PhysicsEngineBase* engine = registry->GetPhysicsEngine()) {
            engine->RemoveCollisionCollection(this);
            // The removal has to come first: only then can the engine count as empty when this was
            // the last thing in it.
            if (engine->IsEmpty())
                registry->SetPhysicsEngine(nullptr);
        }
    }
    DeleteOutputRoutes();
}

std::vector<CollisionSensor*> CollisionCollection::GetSensors() const {
    std::vector<CollisionSensor*> sensors;
    for (NodeField* field : GetParentFields()) {
        auto* sensor = dynamic_cast<CollisionSensor*>(field ? field->GetOwnerNode() : nullptr);
        // Comparing the field's address matters: a sensor could refer to a node through another of
        // its fields, and only its collider makes it a sensor of this collection.
        if (sensor && field == &sensor->collider)
            sensors.push_back(sensor);
    }
    return sensors;
}

// Applies the same test as GetSensors but stops at the first match and builds no list.
bool CollisionCollection::HasSensors() const {
    for (NodeField* field : GetParentFields()) {
        auto* sensor = dynamic_cast<CollisionSensor*>(field ? field->GetOwnerNode() : nullptr);
        if (sensor && field == &sensor->collider)
            return true;
    }
    return false;
}

uint16_t CollisionCollection::GetFieldIndex(std::string_view name) const {
    // The alias is translated before the lookup, so "collider" and "collidables" give the same
    // index and the table needs one entry.
    return PhysicsNode::GetFieldIndex(name == "collider" ? std::string_view("collidables") : name);
}

void CollisionCollection::BuildFieldTable(FieldTable<CollisionCollection>& table) {
    using C = CollisionCollection;
    table.SetName("CollisionCollection");
    AddStoredEntry(table, FieldCode::MFString, "appliedParameters", &C::appliedParameters);
    AddStoredEntry(table, FieldCode::SFFloat, "bounce", &C::bounce);
    table.AddEntry(FieldCode::MFNode, "collidables", AccessCode::InputOutput, &C::collidables,
                   [](C& node, NodeField* value) {
                       // Only a list that was stored marks the children changed.
                       if (StoreDeliveredNodes(node.collidables, value))
                           node.MarkChildChanged();
                   });
    AddStoredEntry(table, FieldCode::SFBool, "enabled", &C::enabled);
    AddStoredEntry(table, FieldCode::SFVec2f, "frictionCoefficients", &C::frictionCoefficients);
    table.AddMetadataEntry();
    AddStoredEntry(table, FieldCode::SFFloat, "minBounceSpeed", &C::minBounceSpeed);
    AddStoredEntry(table, FieldCode::SFVec2f, "surfaceSpeed", &C::surfaceSpeed);
    AddStoredEntry(table, FieldCode::SFVec2f, "slipFactors", &C::slipFactors);
    AddStoredEntry(table, FieldCode::SFFloat, "softnessErrorCorrection", &C::softnessErrorCorrection);
    AddStoredEntry(table, FieldCode::SFFloat, "softnessConstantForceMix", &C::softnessConstantForceMix);
}

uint16_t CollisionCollectionColliderAlias(std::string_view);

} // namespace core

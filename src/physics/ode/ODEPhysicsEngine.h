#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "core/module/PhysicsEngineBase.h"

#include <memory>
#include <string>
#include <vector>

struct dxSpace;
struct dxGeom;
struct dxBody;
struct dContactGeom;

namespace core {

class CollisionCollection;
class Contact;
class ODEBodyCache;
class ODECollectionCache;
class ODEWorldCache;
class Registry;
class RigidBody;
class RigidBodyCollection;
class RigidJointBase;
struct ODEBodyHandle;

// The rigid body simulation over ODE. Before the frame's events it pushes changed node fields into the
// simulated worlds, collides and turns the contacts into Contact nodes, and writes the body poses back;
// after them it steps every world by one fixed step. A library error ends the pass with a log line.
class ODEPhysicsEngine : public PhysicsEngineBase {
public:
    explicit ODEPhysicsEngine(Registry* registry);
    ~ODEPhysicsEngine() override;

    // The pass before the frame's events.
    bool CreateContacts() override;
    bool Step() override;
    bool AddBodyCollection(NodeBase* rigidBodyCollection) override;
    bool RemoveBodyCollection(NodeBase* rigidBodyCollection) override;
    bool AddCollisionCollection(NodeBase* collisionCollection) override;
    bool RemoveCollisionCollection(NodeBase* collisionCollection) override;
    bool IsEmpty() override;

    // The contact surface mode bits of the words of appliedParameters; unknown words are reported.
    int SurfaceMode(const std::vector<std::string>& words) const;

private:
    struct CollideState;

    void _PrepareCollection(RigidBodyCollection& collection);
    void _PrepareBody(ODEWorldCache& world, RigidBody& body);
    void _AttachCollidable(NodeBase* node, const std::shared_ptr<ODEBodyHandle>& body, bool topLevel);
    // A triangle mesh on a body keeps its pose after the collision as the one it moves on from.
    static void _RecordMeshTransform(NodeBase* node);
    void _ApplyBodyChanges(RigidBody& body, dxBody* simulated, uint32_t changes);
    void _WriteBodyPose(RigidBody& body, const ODEBodyHandle& simulated);

    // Builds and places the collection's geometry; false when it has nothing to collide.
    ODECollectionCache* _PrepareCollision(CollisionCollection& collection);
    void _VisitCollidable(NodeBase* node, dxSpace* space, bool topLevel, const Matrix4<float>& offset);
    void _Collide(CollisionCollection& collection, ODECollectionCache& cache, RigidBodyCollection* forWorld);
    void _AddContact(CollideState& state, const dContactGeom& point, dxGeom* g1, dxGeom* g2);
    void _AddPlainContact(CollideState& state, const dContactGeom& point, dxGeom* g1, dxGeom* g2);
    // A Contact for this pass: a spare one nothing else holds, or a new one.
    Contact* _TakeContact(CollideState& state);
    void _Report(CollisionCollection& collection, ODECollectionCache& cache);

    void _StepCollection(RigidBodyCollection& collection);
    void _Fail(const std::string& message);

    Registry* m_registry;
    std::vector<RigidBodyCollection*> m_collections;
    std::vector<CollisionCollection*> m_collisionCollections;
};

} // namespace core

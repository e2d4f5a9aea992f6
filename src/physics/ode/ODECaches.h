#pragma once

#include "core/math/Vec3.h"
#include "core/module/SPtr.h"
#include "core/nodefields/MFNodeDataType.h"
#include "nodes/physics/PhysicsNode.h"

#include <memory>
#include <unordered_set>
#include <vector>

struct dxWorld;
struct dxBody;
struct dxJoint;
struct dxGeom;
struct dxSpace;
struct dxTriMeshData;
struct dxJointGroup;

namespace core {

class Contact;
class ODEBodyCache;
class RigidBody;
class ODEJointCache;

// A simulated world, shared by the caches of the bodies and joints made in it. When the world goes, it
// destroys them first and leaves their caches empty, so no cache refers to a destroyed world.
struct ODEWorld {
    dxWorld* world = nullptr;
    // The contact constraints of one step, emptied after it.
    dxJointGroup* contactJoints = nullptr;
    // Counts the preparations, so a body the collection no longer lists is told by its stamp.
    uint64_t preparation = 0;
    std::unordered_set<ODEBodyCache*> bodies;
    std::unordered_set<ODEJointCache*> joints;
};

// A contact of this frame that no sensor reports: nothing outside the engine can see it, so it is kept
// as the constraint's values instead of a Contact node.
struct ODEPlainContact {
    SPtr<RigidBody> bodies[2];
    int mode = 0;
    float mu = 0, mu2 = 0, bounce = 0, bounceVelocity = 0, softErp = 0, softCfm = 0;
    float motion1 = 0, motion2 = 0, slip1 = 0, slip2 = 0;
    Vec3<float> position, normal;
    Vec3<float> frictionDirection{0, 1, 0};
    float depth = 0;
};

// One contact of the frame: a Contact node when one was made, else its plain values.
struct ODEFrameContact {
    SPtr<Contact> node;
    ODEPlainContact plain;
};

// The world of a RigidBodyCollection and the contacts its collision pass found this frame.
class ODEWorldCache : public PhysicsCache {
public:
    explicit ODEWorldCache(NodeBase* collection);
    ~ODEWorldCache() override;

    std::shared_ptr<ODEWorld> state;
    std::vector<ODEFrameContact> contacts;
};

// The handle of a simulated body, which the geometry attached to it follows without owning it. The
// simulated body sits at the node's centre of mass: its position is the node's origin moved by the
// centre (in body coordinates), and the geometry is placed back by the same amount.
struct ODEBodyHandle {
    dxBody* body = nullptr;
    Vec3<float> centerOfMass;
};

class ODEBodyCache : public PhysicsCache {
public:
    explicit ODEBodyCache(const std::shared_ptr<ODEWorld>& world);
    ~ODEBodyCache() override;
    // Destroys the simulated body; the cache stays, empty.
    void Detach();

    std::shared_ptr<ODEWorld> world;
    std::shared_ptr<ODEBodyHandle> handle;
    // The preparation that last found the body listed.
    uint64_t listed = 0;
    // The mass last given to the simulated body, applied again only when one of its inputs changes.
    struct MassInputs {
        float mass = -1;
        float inertia[9] = {};
        const NodeBase* model = nullptr;
        Vec3<float> modelSize;
        bool fixed = false;
        bool operator==(const MassInputs&) const = default;
    } massInputs;
};

// The collision geometry of a collidable (a triangle mesh keeps its data here) and the body it follows.
class ODEGeomCache : public PhysicsCache {
public:
    ~ODEGeomCache() override;
    void SetGeometry(dxGeom* newGeom);
    // Follows the body, or the static world when it is null.
    void AttachTo(const std::shared_ptr<ODEBodyHandle>& body);
    dxBody* GetBody() const;
    // The centre of mass of the body followed, in its coordinates; 0 0 0 without one.
    Vec3<float> GetCenterOfMass() const;

    dxGeom* geom = nullptr;
    // Owned by an offset when its collidable is another node: a wrapped collidable's geometry is not ours.
    bool ownsGeom = true;
    std::weak_ptr<ODEBodyHandle> body;
    dxTriMeshData* meshData = nullptr;
    std::vector<double> vertices;
    std::vector<int> indices;
};

// A nested collision space; the geometry inside survives it.
class ODESpaceCache : public PhysicsCache {
public:
    explicit ODESpaceCache(dxSpace* parent);
    ~ODESpaceCache() override;

    dxSpace* space = nullptr;
};

// The top-level space of a CollisionCollection and what its last collision found.
class ODECollectionCache : public PhysicsCache {
public:
    explicit ODECollectionCache(NodeBase* collection);
    ~ODECollectionCache() override;

    dxSpace* space = nullptr;
    MFNodeDataType<13> contacts;
    MFNodeDataType<8> intersections;
    std::unordered_set<const NodeBase*> entered;
    // Contacts of earlier passes, reused once nothing else holds them; `spareUsed` counts this pass's.
    std::vector<SPtr<Contact>> spare;
    size_t spareUsed = 0;
    const NodeBase* spareContext = nullptr;
};

// A simulated joint with the outputs its node selected.
class ODEJointCache : public PhysicsCache {
public:
    explicit ODEJointCache(const std::shared_ptr<ODEWorld>& world);
    ~ODEJointCache() override;
    void Detach();

    std::shared_ptr<ODEWorld> world;
    dxJoint* joint = nullptr;
    uint32_t outputs = 0;
    // Every parameter of the joint has been applied once.
    bool complete = false;
};

} // namespace core

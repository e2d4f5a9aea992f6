/*
 * Runs a scene's rigid bodies and collisions on the ODE library in two passes per frame.
 * CreateContacts, before the events, brings each enabled collection's world, bodies and joints up
 * to date, finds the contacts and hands them to the sensors; Step, after the events, turns the
 * contacts kept in the world's cache into temporary joints and advances the world. Between the
 * two, scene code may still edit a reported contact. The simulated counterparts live in physics
 * caches held by the nodes, made on first use, and change bits on the nodes decide which values
 * are sent again. Errors raised by the library become exceptions, which either pass catches and
 * logs.
 */
#include "physics/ode/ODEPhysicsEngine.h"

#include "core/abstract/RigidJointBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/Shape.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Sphere.h"
#include "nodes/physics/CollidableOffset.h"
#include "nodes/physics/CollidableShape.h"
#include "nodes/physics/CollisionCollection.h"
#include "nodes/physics/CollisionSensor.h"
#include "nodes/physics/CollisionSpace.h"
#include "nodes/physics/Contact.h"
#include "nodes/physics/RigidBody.h"
#include "nodes/physics/RigidBodyCollection.h"
#include "physics/ode/ODECaches.h"
#include "physics/ode/ODECollisionGeometry.h"
#include "physics/ode/ODEJoints.h"
#include "physics/ode/PhysicsEngineLibrary.h"
#include "services/Registry.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace core {

namespace {

// Sizes the point array on the stack in the collision callback and is also the limit passed to
// dCollide, so the two must stay the same number. Further points of a pair are not returned.
constexpr int kMaxContactsPerPair = 128;

// The library reports errors through handlers; ours turn them into exceptions the passes catch.
[[noreturn]] void ThrowODEMessage(int, const char* format, va_list args) {
    // vsnprintf cuts a longer message at 255 characters and still ends it with a zero, so the
    // string built from it is well formed.
    char text[256];
    std::vsnprintf(text, sizeof(text), format, args);
    throw std::runtime_error(text);
}

// Plain messages carry no failure, so they are dropped instead of thrown; only errors and debug
// assertions interrupt a pass.
void IgnoreODEMessage(int, const char*, va_list) {}

// The library and its handlers are global to the process, so they are set up once however many
// engines are made; call_once also makes a second thread wait until the first has finished.
void InitODEOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        dInitODE2(0);
        dSetErrorHandler(&ThrowODEMessage);
        dSetDebugHandler(&ThrowODEMessage);
        dSetMessageHandler(&IgnoreODEMessage);
    });
    // Per-thread data: the frame's thread may differ from the one that made the first engine.
    dAllocateODEDataForThread(dAllocateMaskAll);
}

// Looks through a prototype instance to the node that stands for it, then tests its type. A node
// of another type gives null, which is how the loops over node lists pass over entries they cannot
// use.
template <class T> T* Resolve(NodeBase* node) {
    return dynamic_cast<T*>(ResolveProtoInstance(node));
}

Rotation4<float> ToRotation(const dReal* q) {
    const double w = q[0];
    // At w = 1 or -1 the sine below would be zero and the axis undefined, and a value rounded past
    // 1 would make acos return NaN. Both ends mean no visible turn, so any axis will do.
    if (std::fabs(w) >= 1.0)
        return Rotation4<float>(1, 0, 0, 0);
    const double angle = 2.0 * std::acos(w);
    const double s = std::sin(angle / 2.0);
    return Rotation4<float>(static_cast<float>(q[1] / s), static_cast<float>(q[2] / s), static_cast<float>(q[3] / s),
                            static_cast<float>(angle));
}

// The reverse of ToRotation. A turn of 1.571 about (0, 0, 2) has its axis scaled to (0, 0, 1) and
// becomes about (0.7071, 0, 0, 0.7071).
void ToQuaternion(const Rotation4<float>& r, dQuaternion q) {
    Vec3<float> axis(r.x, r.y, r.z);
    const float length = axis.Length();
    // A zero axis names no direction and cannot be divided by its length; it counts as no
    // rotation.
    if (length == 0.0f) {
        q[0] = 1;
        q[1] = q[2] = q[3] = 0;
        return;
    }
    axis = axis / length;
    const double half = r.angle / 2.0;
    q[0] = std::cos(half);
    q[1] = axis.x * std::sin(half);
    q[2] = axis.y * std::sin(half);
    q[3] = axis.z * std::sin(half);
}

// The node's origin: the simulated body's position less its centre of mass turned with it.
Vec3<float> BodyOrigin(dBodyID body, const Vec3<float>& centerOfMass) {
    const dReal* p = dBodyGetPosition(body);
    Vec3<float> origin(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    // Without an offset centre the two origins coincide, and the rotation into world axes can be
    // left out.
    if (centerOfMass != Vec3<float>()) {
        dVector3 turned;
        dBodyVectorToWorld(body, centerOfMass.x, centerOfMass.y, centerOfMass.z, turned);
        origin -= Vec3<float>(static_cast<float>(turned[0]), static_cast<float>(turned[1]), static_cast<float>(turned[2]));
    }
    return origin;
}

// Places the simulated body so that the node's origin is at `origin`.
void PlaceBodyOrigin(dBodyID body, const Vec3<float>& origin, const Vec3<float>& centerOfMass) {
    // Uses the body's current rotation, so a new orientation has to be set before this is called.
    // With the centre at (0, 1, 0), a quarter turn about z and an origin of (5, 0, 0), the turned
    // centre is (-1, 0, 0) and the simulated body goes to (4, 0, 0).
    dVector3 turned;
    dBodyVectorToWorld(body, centerOfMass.x, centerOfMass.y, centerOfMass.z, turned);
    dBodySetPosition(body, origin.x + turned[0], origin.y + turned[1], origin.z + turned[2]);
}

} // namespace

// The registry may be null: logging is then skipped and no node table is available, so no contacts
// are recorded.
ODEPhysicsEngine::ODEPhysicsEngine(Registry* registry) : m_registry(registry) {
    InitODEOnce();
}

ODEPhysicsEngine::~ODEPhysicsEngine() = default;

// Returns false for a node of another type. The list holds plain pointers and does not keep the
// node alive, so a collection has to be removed before it is destroyed. Adding it twice makes two
// entries.
bool ODEPhysicsEngine::AddBodyCollection(NodeBase* node) {
    auto* collection = dynamic_cast<RigidBodyCollection*>(node);
    if (!collection)
        return false;
    m_collections.push_back(collection);
    return true;
}

bool ODEPhysicsEngine::RemoveBodyCollection(NodeBase* node) {
    // Erases each entry equal to the node, so a collection added twice is gone after one call. A
    // node that was not listed changes nothing and the result is still true.
    std::erase(m_collections, node);
    return true;
}

bool ODEPhysicsEngine::AddCollisionCollection(NodeBase* node) {
    auto* collection = dynamic_cast<CollisionCollection*>(node);
    if (!collection)
        return false;
    // As with the body collections, the entry is a plain pointer without ownership.
    m_collisionCollections.push_back(collection);
    return true;
}

bool ODEPhysicsEngine::RemoveCollisionCollection(NodeBase* node) {
    std::erase(m_collisionCollections, node);
    return true;
}

bool ODEPhysicsEngine::IsEmpty() {
    return m_collections.empty() && m_collisionCollections.empty();
}

void ODEPhysicsEngine::_Fail(const std::string& message) {
    if (m_registry)
        m_registry->Log("Warning: ODE Physics error: " + message);
}

// Combines the words into the bit mask the library uses to decide which fields of a contact's
// surface it reads. {"BOUNCE", "SLIP-1"} gives dContactBounce | dContactSlip1, and an empty list
// gives 0. Matching is exact and case-sensitive; an unknown word is logged and adds no bit, so the
// remaining words still count.
int ODEPhysicsEngine::SurfaceMode(const std::vector<std::string>& words) const {
    static const std::pair<const char*, int> kModes[] = {
        {"FRICTION_COEFFICIENT-2", dContactMu2}, {"USER_FRICTION", dContactFDir1}, {"BOUNCE", dContactBounce},
        {"ERROR_REDUCTION", dContactSoftERP},   {"CONSTANT_FORCE", dContactSoftCFM}, {"SPEED-1", dContactMotion1},
        {"SPEED-2", dContactMotion2},           {"SLIP-1", dContactSlip1},          {"SLIP-2", dContactSlip2},
    };
    int mode = 0;
    for (const std::string& word : words) {
        const auto* found = std::find_if(std::begin(kModes), std::end(kModes),
                                         [&word](const auto& entry) { return word == entry.first; });
        if (found != std::end(kModes))
            mode |= found->second;
        else if (m_registry)
            m_registry->LogContent("unknown appliedParameters: " + word);
    }
    return mode;
}

// --- Before the frame's events ---------------------------------------------------------------------

bool ODEPhysicsEngine::CreateContacts() {
    try {
        // Iterates over a copy, so a collection added or removed while nodes are notified cannot
        // invalidate the loop.
        const std::vector<RigidBodyCollection*> collections = m_collections;
        for (RigidBodyCollection* collection : collections)
            if (collection->enabled.GetValue())
                _PrepareCollection(*collection);
        const std::vector<CollisionCollection*> standalone = m_collisionCollections;
        for (CollisionCollection* collection : standalone) {
            // A collection that served as a world's collider in the loop above has been collided
            // and reported already. The mark is cleared here so that it holds for one frame only,
            // which is why the worlds must come first.
            if (collection->collidedThisFrame || !collection->enabled.GetValue()) {
                collection->collidedThisFrame = false;
                continue;
            }
            if (ODECollectionCache* cache = _PrepareCollision(*collection)) {
                // With no world given, the contacts go to the sensors alone and no constraints are
                // kept for Step.
                _Collide(*collection, *cache, nullptr);
                _Report(*collection, *cache);
            }
        }
    } catch (const std::exception& error) {
        _Fail(error.what());
        return false;
    }
    return true;
}

// Prepares one world in a fixed order: world parameters, bodies, joints, collision, then mesh
// poses. Joints and collision geometry refer to simulated bodies, so the bodies have to be ready
// before either.
void ODEPhysicsEngine::_PrepareCollection(RigidBodyCollection& collection) {
    auto* world = dynamic_cast<ODEWorldCache*>(collection.GetPhysicsCache());
    // A new world takes every parameter; afterwards only those changed since the last preparation.
    uint32_t changes = collection.GetPhysicsChanges();
    // Remembered apart from the change bits, because the damping factors below are applied only on
    // the pass that makes the world.
    const bool made = !world;
    if (made) {
        auto cache = std::make_unique<ODEWorldCache>(&collection);
        world = cache.get();
        collection.SetPhysicsCache(std::move(cache));
        changes = ~0u;
    }
    // Cleared after the bits were copied into `changes`, so the next preparation starts with an
    // empty set.
    collection.ClearPhysicsChanges();
    dWorldID id = world->state->world;
    using C = RigidBodyCollection;
    if (changes & C::ChangeAutoDisable)
        dWorldSetAutoDisableFlag(id, collection.autoDisable.GetValue());
    if (changes & C::ChangeConstantForceMix)
        dWorldSetCFM(id, collection.constantForceMix.GetValue());
    if (changes & C::ChangeContactSurfaceThickness)
        dWorldSetContactSurfaceLayer(id, collection.contactSurfaceThickness.GetValue());
    if (changes & C::ChangeDisableAngularSpeed)
        dWorldSetAutoDisableAngularThreshold(id, collection.disableAngularSpeed.GetValue());
    if (changes & C::ChangeDisableLinearSpeed)
        dWorldSetAutoDisableLinearThreshold(id, collection.disableLinearSpeed.GetValue());
    if (changes & C::ChangeDisableTime)
        dWorldSetAutoDisableTime(id, collection.disableTime.GetValue());
    // The damping factors are the world's from its start.
    if (made && collection.angularDamping.GetValue() != 0.0f)
        dWorldSetAngularDamping(id, collection.angularDamping.GetValue());
    if (made && collection.linearDamping.GetValue() != 0.0f)
        dWorldSetLinearDamping(id, collection.linearDamping.GetValue());
    if (changes & C::ChangeErrorCorrection)
        dWorldSetERP(id, collection.errorCorrection.GetValue());
    if (changes & C::ChangeGravity) {
        const Vec3<float> g = collection.gravity.GetValue();
        dWorldSetGravity(id, g.x, g.y, g.z);
    }
    // The iterative solver needs at least one round, so zero or a negative count becomes 1.
    if (changes & C::ChangeIterations)
        dWorldSetQuickStepNumIterations(id, std::max(1, collection.iterations.GetValue()));
    if (changes & C::ChangeMaxCorrectionSpeed) {
        // A negative speed stands for no limit: -1 becomes dInfinity, while 0 and above are passed
        // on unchanged.
        const float maxSpeed = collection.maxCorrectionSpeed.GetValue();
        dWorldSetContactMaxCorrectingVel(id, maxSpeed < 0.0f ? dInfinity : maxSpeed);
    }
    // A body left out of the list stops being simulated in this world.
    const uint64_t preparation = ++world->state->preparation;
    // Counts distinct bodies. Each one is stamped with this preparation's number, so a body listed
    // twice adds one. If the list is A, A, B and the world holds A, B and C, the count of 2
    // differs from 3, and C, whose stamp is older, is detached.
    size_t listed = 0;
    for (const SPtr<NodeBase>& node : collection.bodies.GetNodes())
        if (auto* body = Resolve<RigidBody>(node.Get())) {
            // Leaves the body with an ODEBodyCache whatever it had before, which is what allows
            // the unchecked cast on the next line.
            _PrepareBody(*world, *body);
            auto* cache = static_cast<ODEBodyCache*>(body->GetPhysicsCache());
            if (cache->listed != preparation) {
                cache->listed = preparation;
                ++listed;
            }
        }
    if (listed != world->state->bodies.size())
        for (ODEBodyCache* cache : std::vector<ODEBodyCache*>(world->state->bodies.begin(), world->state->bodies.end()))
            if (cache->listed != preparation)
                cache->Detach();
    // Comes after the body loop, because a joint is attached to the simulated counterparts of its
    // bodies.
    for (const SPtr<NodeBase>& node : collection.joints.GetNodes())
        if (auto* joint = Resolve<RigidJointBase>(node.Get()))
            PrepareJoint(*joint, world->state, m_registry);
    if (auto* collider = Resolve<CollisionCollection>(collection.collider.GetNode());
        collider && collider->enabled.GetValue()) {
        // Tells the second loop of CreateContacts to leave this collection out for the frame, so
        // its contacts are not found and reported twice.
        collider->collidedThisFrame = true;
        if (ODECollectionCache* cache = _PrepareCollision(*collider)) {
            _Collide(*collider, *cache, &collection);
            _Report(*collider, *cache);
        }
    }
    // Runs after the collision pass, so that pass still compared each mesh with the pose of the
    // frame before; the current pose is then stored for the next one.
    for (const SPtr<NodeBase>& node : collection.bodies.GetNodes())
        if (auto* body = Resolve<RigidBody>(node.Get()))
            for (const SPtr<NodeBase>& collidable : body->geometry.GetNodes())
                _RecordMeshTransform(collidable.Get());
}

// Follows nested offsets down to the shape that owns the geometry. Shapes without a geometry, or
// with one that is not a triangle mesh, are left alone, since only meshes keep a previous
// transform.
void ODEPhysicsEngine::_RecordMeshTransform(NodeBase* node) {
    NodeBase* resolved = ResolveProtoInstance(node);
    if (auto* offset = dynamic_cast<CollidableOffset*>(resolved)) {
        _RecordMeshTransform(offset->collidable.GetNode());
        return;
    }
    auto* shape = dynamic_cast<CollidableShape*>(resolved);
    auto* cache = shape ? dynamic_cast<ODEGeomCache*>(shape->GetPhysicsCache()) : nullptr;
    if (!cache || !cache->geom || dGeomGetClass(cache->geom) != dTriMeshClass)
        return;
    const dReal* r = dGeomGetRotation(cache->geom);
    const dReal* p = dGeomGetPosition(cache->geom);
    // The rotation's rows (the library keeps each in four values, the last unused), then the position.
    dMatrix4 last = {r[0], r[1], r[2], 0, r[4], r[5], r[6], 0, r[8], r[9], r[10], 0, p[0], p[1], p[2], 1};
    dGeomTriMeshSetLastTransform(cache->geom, last);
}

// Brings one body's counterpart in line with its fields, adds the frame's forces and writes the
// resulting pose back to the node. The simulated position is the centre of mass while the node's
// position is its origin, and much of the order below serves to keep the two apart.
void ODEPhysicsEngine::_PrepareBody(ODEWorldCache& world, RigidBody& body) {
    auto* cache = dynamic_cast<ODEBodyCache*>(body.GetPhysicsCache());
    // A body moved from another world, or detached from this one, gets a fresh simulated body.
    if (cache && (cache->world != world.state || !cache->handle->body)) {
        // The cache pointer is dangling once the node drops its cache. Setting it to null sends
        // the body through the same creation path as a new one, with each field applied again.
        body.DropPhysicsCache();
        cache = nullptr;
    }
    uint32_t changes = body.GetPhysicsChanges();
    if (!cache) {
        auto made = std::make_unique<ODEBodyCache>(world.state);
        cache = made.get();
        body.SetPhysicsCache(std::move(made));
        // Lets the collision code get from a simulated body back to its node; GeomBody reads this
        // pointer.
        dBodySetData(cache->handle->body, &body);
        changes = RigidBody::ChangeAll;
    }
    body.ClearPhysicsChanges();
    dBodyID simulated = cache->handle->body;
    // The collidables learn their body here, before the collision pass, because placement there
    // depends on whether a collidable has a body.
    for (const SPtr<NodeBase>& node : body.geometry.GetNodes())
        _AttachCollidable(node.Get(), cache->handle, true);
    // The node's origin stays where it is while the centre of mass or the orientation changes under it.
    const Vec3<float> centerOfMass = body.centerOfMass.GetValue();
    // Compared with the centre last applied, not with a change bit. The old centre stays in the
    // handle until the body has been placed, since BodyOrigin needs the one the simulated position
    // was built with.
    const bool centerMoved = centerOfMass != cache->handle->centerOfMass;
    const bool turned = changes & RigidBody::ChangeOrientation;
    // Must be worked out before the changes are applied: once the orientation is set, the old
    // centre would be turned by the new rotation and the origin would shift.
    const Vec3<float> origin = changes & RigidBody::ChangePosition
                                   ? body.position.GetValue()
                                   : BodyOrigin(simulated, cache->handle->centerOfMass);
    _ApplyBodyChanges(body, simulated, changes);
    // If neither the centre, the orientation nor the position changed, the simulated position
    // already is right, and leaving it alone avoids a round trip through single precision.
    if (centerMoved || turned || (changes & RigidBody::ChangePosition)) {
        PlaceBodyOrigin(simulated, origin, centerOfMass);
        cache->handle->centerOfMass = centerOfMass;
    }

    // The mass inputs take effect without change flags; the library is told only when one of them changed.
    ODEBodyCache::MassInputs inputs;
    // Gathers everything the mass depends on into one value to compare with the last one used.
    // This spares the mass calculation on frames where nothing changed.
    inputs.fixed = body.fixed.GetValue();
    inputs.mass = body.mass.GetValue();
    const Matrix3<float>& inertia = body.inertia.GetValue();
    for (int i = 0; i < 9; ++i)
        inputs.inertia[i] = inertia.At(i / 3, i % 3);
    NodeBase* model = ResolveProtoInstance(body.massDensityModel.GetNode());
    const Box* box = model && model->GetNodeType() == NodeTypeBox ? static_cast<const Box*>(model) : nullptr;
    const Sphere* sphere = model && model->GetNodeType() == NodeTypeSphere ? static_cast<const Sphere*>(model) : nullptr;
    // The dimensions are compared along with the node, so resizing the same box or sphere is
    // noticed. A sphere keeps its radius in x. Another kind of model counts as none, and the
    // body's own inertia tensor is used.
    if (box || sphere) {
        inputs.model = model;
        inputs.modelSize = box ? box->size.GetValue() : Vec3<float>(sphere->radius.GetValue(), 0, 0);
    }
    if (!(inputs == cache->massInputs)) {
        cache->massInputs = inputs;
        if (inputs.fixed) {
            // A kinematic body acts as if its mass were infinite: forces and contacts do not move
            // it, though a velocity set on it still does.
            dBodySetKinematic(simulated);
        } else {
            dBodySetDynamic(simulated);
            const float mass = inputs.mass;
            dMass m;
            dMassSetZero(&m);
            // The tensor from the node is the starting value, with the centre of mass at zero
            // because the simulated body sits on that point. A density model then replaces it: a
            // box of mass 12 and size 2 x 2 x 2 gets 12 / 12 * (4 + 4) = 8 on each axis.
            dMassSetParameters(&m, mass, 0, 0, 0, inertia.At(0, 0), inertia.At(1, 1), inertia.At(2, 2),
                               inertia.At(0, 1), inertia.At(0, 2), inertia.At(1, 2));
            if (box)
                dMassSetBoxTotal(&m, mass, inputs.modelSize.x, inputs.modelSize.y, inputs.modelSize.z);
            else if (sphere)
                dMassSetSphereTotal(&m, mass, inputs.modelSize.x);
            // A mass the library cannot use (not positive, a degenerate tensor) leaves the previous one.
            if (mass > 0.0f && dMassCheck(&m))
                dBodySetMass(simulated, &m);
        }
    }
    // The library clears a body's accumulated force and torque at the end of a step, so a lasting
    // force has to be added again on each preparation.
    for (const Vec3<float>& f : body.forces.GetValue())
        dBodyAddForce(simulated, f.x, f.y, f.z);
    for (const Vec3<float>& t : body.torques.GetValue())
        dBodyAddTorque(simulated, t.x, t.y, t.z);
    if (body.autoDamp.GetValue()) {
        // Damping is an extra force against the current velocity: a factor of 0.1 and a velocity
        // of (2, 0, 0) add (-0.2, 0, 0). It is added to the forces above and does not replace
        // them.
        const dReal* v = dBodyGetLinearVel(simulated);
        const dReal* w = dBodyGetAngularVel(simulated);
        const double lf = body.linearDampingFactor.GetValue();
        const double af = body.angularDampingFactor.GetValue();
        dBodyAddForce(simulated, -lf * v[0], -lf * v[1], -lf * v[2]);
        dBodyAddTorque(simulated, -af * w[0], -af * w[1], -af * w[2]);
    }
    // The step runs after the events, so what the nodes receive here is the outcome of the
    // previous step together with any field changes just applied.
    _WriteBodyPose(body, *cache->handle);
}

// Sends the marked fields to the simulated body. Position is left to the caller, which has to
// combine it with the centre of mass after the orientation is set here.
void ODEPhysicsEngine::_ApplyBodyChanges(RigidBody& body, dxBody* simulated, uint32_t changes) {
    if (changes & RigidBody::ChangeAngularVelocity) {
        const Vec3<float> w = body.angularVelocity.GetValue();
        dBodySetAngularVel(simulated, w.x, w.y, w.z);
    }
    if (changes & RigidBody::ChangeAutoDisable) {
        // Turning automatic disabling off also wakes a body that had been put to sleep by it. The
        // enabled field is handled further down, so when both bits are set, that field has the
        // last word.
        dBodySetAutoDisableFlag(simulated, body.autoDisable.GetValue());
        if (!body.autoDisable.GetValue())
            dBodyEnable(simulated);
    }
    if (changes & RigidBody::ChangeDisableAngularSpeed)
        dBodySetAutoDisableAngularThreshold(simulated, body.disableAngularSpeed.GetValue());
    if (changes & RigidBody::ChangeDisableLinearSpeed)
        dBodySetAutoDisableLinearThreshold(simulated, body.disableLinearSpeed.GetValue());
    if (changes & RigidBody::ChangeDisableTime)
        dBodySetAutoDisableTime(simulated, body.disableTime.GetValue());
    if (changes & RigidBody::ChangeEnabled) {
        if (body.enabled.GetValue())
            dBodyEnable(simulated);
        else
            dBodyDisable(simulated);
    }
    if (changes & RigidBody::ChangeFiniteRotationAxis) {
        const Vec3<float> a = body.finiteRotationAxis.GetValue();
        dBodySetFiniteRotationAxis(simulated, a.x, a.y, a.z);
    }
    if (changes & RigidBody::ChangeLinearVelocity) {
        const Vec3<float> v = body.linearVelocity.GetValue();
        dBodySetLinearVel(simulated, v.x, v.y, v.z);
    }
    if (changes & RigidBody::ChangeOrientation) {
        dQuaternion q;
        ToQuaternion(body.orientation.GetValue(), q);
        dBodySetQuaternion(simulated, q);
    }
    if (changes & RigidBody::ChangeUseFiniteRotation)
        dBodySetFiniteRotationMode(simulated, body.useFiniteRotation.GetValue() ? 1 : 0);
    if (changes & RigidBody::ChangeUseGlobalGravity)
        dBodySetGravityMode(simulated, body.useGlobalGravity.GetValue() ? 1 : 0);
}

// Converts the simulated pose to the node's terms, taking the centre of mass off the position. The
// handle has to hold the centre that the simulated body was placed with.
void ODEPhysicsEngine::_WriteBodyPose(RigidBody& body, const ODEBodyHandle& simulated) {
    body.position.SetValueAndNotify(BodyOrigin(simulated.body, simulated.centerOfMass));
    body.orientation.SetValueAndNotify(ToRotation(dBodyGetQuaternion(simulated.body)));
}

// Ties a collidable, and whatever an offset wraps, to the body. Only the outermost one, with
// `topLevel` set, takes over the body's pose in its own fields; the inner ones keep their values
// as placement relative to it.
void ODEPhysicsEngine::_AttachCollidable(NodeBase* node, const std::shared_ptr<ODEBodyHandle>& body, bool topLevel) {
    NodeBase* resolved = ResolveProtoInstance(node);
    auto attach = [&](auto& collidable) {
        auto* cache = dynamic_cast<ODEGeomCache*>(collidable.GetPhysicsCache());
        if (!cache) {
            // A collidable reached through a body before any collision pass has no geometry yet,
            // so the cache only remembers the body. Marking all changes makes the later visit
            // apply its settings in full.
            collidable.SetPhysicsCache(std::make_unique<ODEGeomCache>());
            cache = static_cast<ODEGeomCache*>(collidable.GetPhysicsCache());
            collidable.MarkPhysicsChange(std::remove_reference_t<decltype(collidable)>::ChangeAll);
        } else if (topLevel) {
            // Reports the pose of the body it has been on so far, which is why this comes before
            // AttachTo. A collidable without a body has no pose to take over.
            if (dBodyID previous = cache->GetBody())
                collidable.SendPose(BodyOrigin(previous, cache->GetCenterOfMass()),
                                    ToRotation(dBodyGetQuaternion(previous)));
        }
        cache->AttachTo(body);
        return cache;
    };
    if (auto* shape = dynamic_cast<CollidableShape*>(resolved)) {
        attach(*shape);
    } else if (auto* offset = dynamic_cast<CollidableOffset*>(resolved)) {
        attach(*offset);
        // Passes false on, so a shape inside an offset is attached to the same body but is not
        // sent the body's pose.
        _AttachCollidable(offset->collidable.GetNode(), body, false);
    }
}

// --- Collision -------------------------------------------------------------------------------------

ODECollectionCache* ODEPhysicsEngine::_PrepareCollision(CollisionCollection& collection) {
    auto* cache = dynamic_cast<ODECollectionCache*>(collection.GetPhysicsCache());
    if (!cache) {
        collection.SetPhysicsCache(std::make_unique<ODECollectionCache>(&collection));
        cache = static_cast<ODECollectionCache*>(collection.GetPhysicsCache());
    }
    // Each visit starts from an identity matrix at the top level; nested offsets multiply their
    // placement into it on the way down.
    for (const SPtr<NodeBase>& node : collection.collidables.GetNodes())
        _VisitCollidable(node.Get(), cache->space, true, Matrix4<float>());
    return cache;
}

// Walks the tree of spaces, offsets and shapes, making missing geometry and putting the rest in
// the right space, on the right body and at the right place. `offset` gathers the placements of
// the enclosing offsets. A space groups without placing, so it passes both `topLevel` and the
// matrix on unchanged.
void ODEPhysicsEngine::_VisitCollidable(NodeBase* node, dxSpace* space, bool topLevel, const Matrix4<float>& offset) {
    NodeBase* resolved = ResolveProtoInstance(node);
    if (auto* group = dynamic_cast<CollisionSpace*>(resolved)) {
        auto* cache = dynamic_cast<ODESpaceCache*>(group->GetPhysicsCache());
        if (!cache) {
            group->SetPhysicsCache(std::make_unique<ODESpaceCache>(space));
            cache = static_cast<ODESpaceCache*>(group->GetPhysicsCache());
        } else if (dGeomGetSpace(reinterpret_cast<dGeomID>(cache->space)) != space) {
            // A space is itself a geometry to the library, hence the casts. It has to leave its
            // old parent before it joins the new one, as a geometry can be in one space at a time.
            if (dSpaceID old = dGeomGetSpace(reinterpret_cast<dGeomID>(cache->space)))
                dSpaceRemove(old, reinterpret_cast<dGeomID>(cache->space));
            dSpaceAdd(space, reinterpret_cast<dGeomID>(cache->space));
        }
        for (const SPtr<NodeBase>& child : group->collidables.GetNodes())
            _VisitCollidable(child.Get(), cache->space, topLevel, offset);
        return;
    }
    auto ensureCache = [](auto& collidable) {
        auto* cache = dynamic_cast<ODEGeomCache*>(collidable.GetPhysicsCache());
        if (!cache) {
            collidable.SetPhysicsCache(std::make_unique<ODEGeomCache>());
            cache = static_cast<ODEGeomCache*>(collidable.GetPhysicsCache());
            collidable.MarkPhysicsChange(std::remove_reference_t<decltype(collidable)>::ChangeAll);
        }
        return cache;
    };
    auto place = [&](auto& collidable, ODEGeomCache& cache) {
        const uint32_t changes = collidable.GetPhysicsChanges();
        collidable.ClearPhysicsChanges();
        if (!cache.geom)
            return;
        // Borrowed geometry belongs to the shape inside an offset, and that shape's own visit
        // decides which space it is in.
        if (dGeomGetSpace(cache.geom) != space && cache.ownsGeom) {
            if (dSpaceID old = dGeomGetSpace(cache.geom))
                dSpaceRemove(old, cache.geom);
            dSpaceAdd(space, cache.geom);
        }
        // Inner collidables do not claim the geometry, so a contact names the outermost node; for
        // a wrapped shape the offset sets the pointer itself further down.
        if (topLevel)
            dGeomSetData(cache.geom, &collidable);
        if (changes & 1u) {
            if (collidable.IsEnabled())
                dGeomEnable(cache.geom);
            else
                dGeomDisable(cache.geom);
        }
        // Placement: the world pose of a free top-level collidable; inside an offset, the composed pose
        // relative to the body. A top-level collidable on a body takes the body's pose instead.
        dBodyID body = cache.GetBody();
        Vec3<float> t;
        dQuaternion q;
        if (!body || !topLevel) {
            // Offsets compose from the outside in: an offset of (1, 0, 0) around a shape at (0, 2,
            // 0), neither rotated, gives (1, 2, 0). Scale is decomposed too but not used.
            Matrix4<float> local = offset;
            local.Translate(collidable.GetTranslationValue());
            local.Rotate(collidable.GetRotationValue());
            Vec3<float> s;
            Rotation4<float> r;
            local.Decompose(t, s, r);
            ToQuaternion(r, q);
        }
        if (!body) {
            // The geometry has to come off its old body first, because setting the position of an
            // attached geometry moves the body with it.
            if (dGeomGetBody(cache.geom))
                dGeomSetBody(cache.geom, nullptr);
            dGeomSetPosition(cache.geom, t.x, t.y, t.z);
            dGeomSetQuaternion(cache.geom, q);
            return;
        }
        if (dGeomGetBody(cache.geom) != body)
            dGeomSetBody(cache.geom, body);
        // Placed relative to the body's origin, which lies the centre of mass away from the simulated body.
        const Vec3<float> center = cache.GetCenterOfMass();
        // The offset calls need a geometry that is already on a body, so they follow dGeomSetBody.
        // With a placement of (1, 2, 0) and a centre of mass at (0, 1, 0), the offset from the
        // simulated body is (1, 1, 0).
        if (!topLevel) {
            dGeomSetOffsetPosition(cache.geom, t.x - center.x, t.y - center.y, t.z - center.z);
            dGeomSetOffsetQuaternion(cache.geom, q);
        } else if (center != Vec3<float>()) {
            dGeomSetOffsetPosition(cache.geom, -center.x, -center.y, -center.z);
        } else if (dGeomIsOffset(cache.geom)) {
            // With the centre back at the origin, a leftover offset would hold the geometry away
            // from its body.
            dGeomClearOffset(cache.geom);
        }
    };
    if (auto* shape = dynamic_cast<CollidableShape*>(resolved)) {
        ODEGeomCache* cache = ensureCache(*shape);
        if (!cache->geom) {
            // Geometry is built on the first visit that finds a usable node and is kept after
            // that. The body may have been attached while there was none, so it is attached again
            // to the new geometry. A shape without geometry is tried again on the next visit.
            auto* holder = dynamic_cast<Shape*>(ResolveProtoInstance(shape->shape.GetNode()));
            NodeBase* geometry = holder ? ResolveProtoInstance(holder->GetGeometryField().GetNode()) : nullptr;
            if (geometry && BuildCollisionGeometry(*geometry, space, *cache))
                cache->AttachTo(cache->body.lock());
        }
        place(*shape, *cache);
    } else if (auto* wrapper = dynamic_cast<CollidableOffset*>(resolved)) {
        ODEGeomCache* cache = ensureCache(*wrapper);
        Matrix4<float> inner = offset;
        // A top-level offset on a body holds the body's pose in its fields, which the body applies itself:
        // only the offsets below it place the geometry on the body.
        if (!topLevel || !cache->GetBody()) {
            inner.Translate(wrapper->GetTranslationValue());
            inner.Rotate(wrapper->GetRotationValue());
        }
        // The inner collidable is visited first, because its geometry may only be built there and
        // is borrowed just below.
        _VisitCollidable(wrapper->collidable.GetNode(), space, false, inner);
        wrapper->ClearPhysicsChanges();
        // The wrapped collidable's geometry stands for the offset; the offset never destroys it.
        NodeBase* wrapped = ResolveProtoInstance(wrapper->collidable.GetNode());
        PhysicsCache* wrappedCache = nullptr;
        if (auto* innerShape = dynamic_cast<CollidableShape*>(wrapped))
            wrappedCache = innerShape->GetPhysicsCache();
        else if (auto* innerOffset = dynamic_cast<CollidableOffset*>(wrapped))
            wrappedCache = innerOffset->GetPhysicsCache();
        auto* inside = dynamic_cast<ODEGeomCache*>(wrappedCache);
        // Lets go of the earlier geometry before borrowing again, so the pointer does not outlive
        // a wrapped collidable that was replaced or lost its geometry.
        cache->SetGeometry(nullptr);
        if (inside && inside->geom) {
            cache->geom = inside->geom;
            cache->ownsGeom = false;
            // Only the outermost of several nested offsets puts its name on the geometry, and that
            // is the node the sensors are given.
            if (topLevel)
                dGeomSetData(cache->geom, wrapper);
        }
    }
}

// What one collision pass carries through the library's untyped callback pointer. It lives on the
// stack of _Collide, so nothing may keep a pointer to it afterwards.
struct ODEPhysicsEngine::CollideState {
    ODEPhysicsEngine* engine;
    CollisionCollection* collection;
    ODECollectionCache* cache;
    RigidBodyCollection* world;
    ODEWorldCache* worldCache;
    NodeTable* table;
    // The collection has sensors: its contacts and intersections are listed for their report.
    bool reported;
    // The collection's surface, read once for the pass's unreported contacts.
    ODEPlainContact surface{};
    // Set by the first unreported contact; a pass without contacts never reads the surface fields.
    bool surfaceReady = false;
};

namespace {

// The collidable a geometry stands for, and the RigidBody it follows.
NodeBase* GeomOwner(dGeomID geom) {
    return static_cast<NodeBase*>(dGeomGetData(geom));
}

// A Contact node's values; its bodies are the RigidBodies its fields name.
ODEPlainContact ContactValues(const Contact& contact, int mode) {
    // A body field that is empty or names another kind of node leaves its side null.
    ODEPlainContact values;
    for (int side = 0; side < 2; ++side) {
        NodeBase* resolved = ResolveProtoInstance((side == 0 ? contact.body1 : contact.body2).GetNode());
        if (resolved && resolved->GetNodeType() == NodeTypeRigidBody)
            values.bodies[side] = static_cast<RigidBody*>(resolved);
    }
    values.mode = mode;
    values.mu = contact.frictionCoefficients.GetValue().x;
    values.mu2 = contact.frictionCoefficients.GetValue().y;
    values.bounce = contact.bounce.GetValue();
    values.bounceVelocity = contact.minBounceSpeed.GetValue();
    values.softErp = contact.softnessErrorCorrection.GetValue();
    values.softCfm = contact.softnessConstantForceMix.GetValue();
    values.motion1 = contact.surfaceSpeed.GetValue().x;
    values.motion2 = contact.surfaceSpeed.GetValue().y;
    values.slip1 = contact.slipCoefficients.GetValue().x;
    values.slip2 = contact.slipCoefficients.GetValue().y;
    values.position = contact.position.GetValue();
    values.normal = contact.contactNormal.GetValue();
    values.frictionDirection = contact.frictionDirection.GetValue();
    values.depth = contact.depth.GetValue();
    return values;
}

dContact ContactJoint(const ODEPlainContact& values) {
    // Starts from zero, so the members not filled in below, such as the two geometries, are null.
    // Which surface values take effect depends on the mode bits; `fdir1`, for one, counts only
    // with dContactFDir1.
    dContact joint{};
    joint.surface.mode = values.mode;
    joint.surface.mu = values.mu;
    joint.surface.mu2 = values.mu2;
    joint.surface.bounce = values.bounce;
    joint.surface.bounce_vel = values.bounceVelocity;
    joint.surface.soft_erp = values.softErp;
    joint.surface.soft_cfm = values.softCfm;
    joint.surface.motion1 = values.motion1;
    joint.surface.motion2 = values.motion2;
    joint.surface.slip1 = values.slip1;
    joint.surface.slip2 = values.slip2;
    const Vec3<float>& p = values.position;
    const Vec3<float>& n = values.normal;
    const Vec3<float>& f = values.frictionDirection;
    joint.geom.pos[0] = p.x, joint.geom.pos[1] = p.y, joint.geom.pos[2] = p.z;
    joint.geom.normal[0] = n.x, joint.geom.normal[1] = n.y, joint.geom.normal[2] = n.z;
    joint.geom.depth = values.depth;
    joint.fdir1[0] = f.x, joint.fdir1[1] = f.y, joint.fdir1[2] = f.z;
    return joint;
}

// Null for geometry without a body, which is how static geometry is told apart. The pointer read
// here was stored by _PrepareBody.
RigidBody* GeomBody(dGeomID geom) {
    dBodyID body = dGeomGetBody(geom);
    return body ? static_cast<RigidBody*>(dBodyGetData(body)) : nullptr;
}

} // namespace

void ODEPhysicsEngine::_Collide(CollisionCollection& collection, ODECollectionCache& cache,
                                RigidBodyCollection* forWorld) {
    ODEWorldCache* worldCache = forWorld ? dynamic_cast<ODEWorldCache*>(forWorld->GetPhysicsCache()) : nullptr;
    CollideState state{this,       &collection, &cache, forWorld, worldCache, m_registry ? m_registry->GetNodeTable() : nullptr,
                       collection.HasSensors()};
    // Contacts are made in the root context of the world they act in, or of the collection on its own.
    NodeBase* context = forWorld ? static_cast<NodeBase*>(forWorld) : static_cast<NodeBase*>(&collection);
    // Spare contacts were created in one root context and cannot serve another, so a collection
    // that changes between its own pass and a world's starts with an empty stock.
    if (cache.spareContext != context) {
        cache.spare.clear();
        cache.spareContext = context;
    }
    // Makes all spares candidates again; _TakeContact moves this index forward as it examines
    // them.
    cache.spareUsed = 0;
    struct Near {
        static void Call(void* data, dGeomID o1, dGeomID o2) {
            auto& s = *static_cast<CollideState*>(data);
            // A pair involving a space is opened up: its members are tested across the two sides,
            // then within each space, through this same callback, until two plain geometries
            // remain.
            if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
                dSpaceCollide2(o1, o2, data, &Near::Call);
                if (dGeomIsSpace(o1))
                    dSpaceCollide(reinterpret_cast<dSpaceID>(o1), data, &Near::Call);
                if (dGeomIsSpace(o2))
                    dSpaceCollide(reinterpret_cast<dSpaceID>(o2), data, &Near::Call);
                return;
            }
            dBodyID b1 = dGeomGetBody(o1);
            dBodyID b2 = dGeomGetBody(o2);
            // Geometries on the same body move together and would otherwise press against each
            // other. Two without a body are still tested, since a sensor may want to know about
            // them.
            if (b1 && b1 == b2)
                return;
            dContactGeom points[kMaxContactsPerPair];
            const int n = dCollide(o1, o2, kMaxContactsPerPair, points, sizeof(dContactGeom));
            for (int i = 0; i < n; ++i)
                s.engine->_AddContact(s, points[i], o1, o2);
        }
    };
    dSpaceCollide(cache.space, &state, &Near::Call);
    // Spares beyond what this pass used, kept for a pass with more contacts, within a bound.
    if (cache.spare.size() > 2 * cache.spareUsed + 64)
        cache.spare.resize(2 * cache.spareUsed + 64);
}

// Reuses a Contact node where it can, since creating nodes for each point of each frame is costly.
// A reference count of 1 means that only the stock holds it; a script, a route or a name would see
// its values change underneath.
Contact* ODEPhysicsEngine::_TakeContact(CollideState& state) {
    ODECollectionCache& cache = *state.cache;
    // A contact nothing outside the engine holds, routes or names is as good as a new one.
    while (cache.spareUsed < cache.spare.size()) {
        Contact* candidate = cache.spare[cache.spareUsed++].Get();
        if (candidate->GetRefCount() == 1 && !candidate->HasRoutes() && candidate->GetNameId() == -1) {
            // _AddContact writes the contact's other values but not this one, so a direction set
            // on it in an earlier frame has to be undone here.
            candidate->frictionDirection.SetValueAndNotify(Vec3<float>(0, 1, 0));
            return candidate;
        }
    }
    NodeBase* made = state.table->CreateNode(NodeTypeContact, cache.spareContext->GetRootContext(false));
    // Holds the new node while its type is checked, and releases it on return if it turns out not
    // to be a Contact.
    const SPtr<NodeBase> hold(made);
    auto* contact = dynamic_cast<Contact*>(made);
    if (!contact)
        return nullptr;
    cache.spare.emplace_back(contact);
    // The loop above has examined the whole stock, so the index goes to the new end and the
    // contact just handed out is not offered again in this pass.
    cache.spareUsed = cache.spare.size();
    return contact;
}

// Records one touching point. With sensors it becomes a Contact node that scripts can read and
// change; without them, only plain values are stored, which spares the node and its events.
void ODEPhysicsEngine::_AddContact(CollideState& state, const dContactGeom& point, dxGeom* g1, dxGeom* g2) {
    if (!state.table)
        return;
    CollisionCollection& collection = *state.collection;
    if (!state.reported) {
        // Unreported contacts only constrain the step: without a world there is nothing to do with them.
        if (state.worldCache)
            _AddPlainContact(state, point, g1, g2);
        return;
    }
    Contact* contact = _TakeContact(state);
    if (!contact)
        return;
    state.cache->contacts.AddNode(contact);
    contact->appliedParameters.SetValueAndNotify(collection.appliedParameters.GetValue());
    RigidBody* bodies[2] = {GeomBody(g1), GeomBody(g2)};
    NodeBase* owners[2] = {GeomOwner(g1), GeomOwner(g2)};
    SFGenericNode* bodyFields[2] = {&contact->body1, &contact->body2};
    SFGenericNode* geometryFields[2] = {&contact->geometry1, &contact->geometry2};
    for (int side = 0; side < 2; ++side) {
        if (bodies[side]) {
            bodyFields[side]->SetNode(bodies[side]);
            bodyFields[side]->SendEvent();
        } else if (bodyFields[side]->GetNode()) {
            // A reused contact may still name a body from an earlier frame. The stale reference is
            // removed without sending an event.
            bodyFields[side]->SetNode(nullptr);
        }
        // The collidable that touched, not merely the first one of its body. For a world's collider only a
        // side on a body is named and listed: static geometry is no participant of the simulation.
        if (owners[side] && (bodies[side] || !state.world)) {
            geometryFields[side]->SetNode(owners[side]);
            geometryFields[side]->SendEvent();
            // Several points of one pair repeat the same collidables, so the set lets each in
            // once: a box resting on four points yields four contacts but is listed a single time.
            if (state.cache->entered.insert(owners[side]).second)
                state.cache->intersections.AddNode(owners[side]);
        } else if (geometryFields[side]->GetNode()) {
            geometryFields[side]->SetNode(nullptr);
        }
    }
    contact->bounce.SetValueAndNotify(collection.bounce.GetValue());
    contact->frictionCoefficients.SetValueAndNotify(collection.frictionCoefficients.GetValue());
    contact->minBounceSpeed.SetValueAndNotify(collection.minBounceSpeed.GetValue());
    contact->surfaceSpeed.SetValueAndNotify(collection.surfaceSpeed.GetValue());
    contact->softnessErrorCorrection.SetValueAndNotify(collection.softnessErrorCorrection.GetValue());
    contact->softnessConstantForceMix.SetValueAndNotify(collection.softnessConstantForceMix.GetValue());
    contact->slipCoefficients.SetValueAndNotify(collection.slipFactors.GetValue());
    contact->depth.SetValueAndNotify(static_cast<float>(point.depth));
    contact->contactNormal.SetValueAndNotify(Vec3<float>(static_cast<float>(point.normal[0]),
                                                         static_cast<float>(point.normal[1]),
                                                         static_cast<float>(point.normal[2])));
    contact->position.SetValueAndNotify(Vec3<float>(
        static_cast<float>(point.pos[0]), static_cast<float>(point.pos[1]), static_cast<float>(point.pos[2])));
    if (state.worldCache) {
        // The extra reference keeps the node alive until Step, after the report lists are cleared,
        // and also stops _TakeContact from reusing it meanwhile.
        ODEFrameContact held{SPtr<Contact>(contact), {}};
        // The constraint joins the bodies the geometries are on, whatever the frame's events write
        // into the contact's body fields.
        held.plain.bodies[0] = bodies[0];
        held.plain.bodies[1] = bodies[1];
        state.worldCache->contacts.push_back(std::move(held));
    }
}

void ODEPhysicsEngine::_AddPlainContact(CollideState& state, const dContactGeom& point, dxGeom* g1, dxGeom* g2) {
    const CollisionCollection& collection = *state.collection;
    // Reads the surface at the first contact and copies it for the rest. An unknown parameter word
    // is therefore logged once per pass here, not once per point.
    if (!state.surfaceReady) {
        state.surface.mode = SurfaceMode(collection.appliedParameters.GetValue());
        state.surface.mu = collection.frictionCoefficients.GetValue().x;
        state.surface.mu2 = collection.frictionCoefficients.GetValue().y;
        state.surface.bounce = collection.bounce.GetValue();
        state.surface.bounceVelocity = collection.minBounceSpeed.GetValue();
        state.surface.softErp = collection.softnessErrorCorrection.GetValue();
        state.surface.softCfm = collection.softnessConstantForceMix.GetValue();
        state.surface.motion1 = collection.surfaceSpeed.GetValue().x;
        state.surface.motion2 = collection.surfaceSpeed.GetValue().y;
        state.surface.slip1 = collection.slipFactors.GetValue().x;
        state.surface.slip2 = collection.slipFactors.GetValue().y;
        state.surfaceReady = true;
    }
    // The reference stays valid only until the next element is added, so the entry is filled in
    // completely before returning.
    ODEFrameContact& made = state.worldCache->contacts.emplace_back();
    made.plain = state.surface;
    made.plain.bodies[0] = GeomBody(g1);
    made.plain.bodies[1] = GeomBody(g2);
    // Through single precision, as a Contact node's fields would carry them.
    made.plain.position = Vec3<float>(static_cast<float>(point.pos[0]), static_cast<float>(point.pos[1]),
                                      static_cast<float>(point.pos[2]));
    made.plain.normal = Vec3<float>(static_cast<float>(point.normal[0]), static_cast<float>(point.normal[1]),
                                    static_cast<float>(point.normal[2]));
    made.plain.depth = static_cast<float>(point.depth);
}

// Delivers the lists to the sensors and then empties them, so each pass reports only its own
// contacts. The set must be cleared along with the intersection list, or collidables seen once
// would be missing from later reports.
void ODEPhysicsEngine::_Report(CollisionCollection& collection, ODECollectionCache& cache) {
    for (CollisionSensor* sensor : collection.GetSensors())
        sensor->Report(cache.contacts, cache.intersections);
    cache.contacts.Clear();
    cache.intersections.Clear();
    cache.entered.clear();
}

// --- After the frame's events ----------------------------------------------------------------------

bool ODEPhysicsEngine::Step() {
    try {
        const std::vector<RigidBodyCollection*> collections = m_collections;
        // A collection without a cache has not been through a preparation yet, so there is no
        // world to advance.
        for (RigidBodyCollection* collection : collections)
            if (collection->enabled.GetValue() && collection->GetPhysicsCache())
                _StepCollection(*collection);
    } catch (const std::exception& error) {
        _Fail(error.what());
    }
    // The result is the same whether or not an exception was caught; a failure shows only in the
    // log.
    return false;
}

// Turns the contacts kept since CreateContacts into joints, advances the world by one frame and
// removes the joints again.
void ODEPhysicsEngine::_StepCollection(RigidBodyCollection& collection) {
    auto* world = dynamic_cast<ODEWorldCache*>(collection.GetPhysicsCache());
    if (!world)
        return;
    dWorldID id = world->state->world;
    dJointGroupID group = world->state->contactJoints;
    // The frame's constraints go whatever the step throws.
    struct GroupGuard {
        dJointGroupID group;
        // Contact joints hold for a single step. The destructor also covers the early return for
        // an unusable rate, where left-over joints would otherwise pile up.
        ~GroupGuard() { dJointGroupEmpty(group); }
    } guard{group};
    auto simulated = [](const RigidBody* body) -> dBodyID {
        // A null body stands for the static environment in a joint, so a fixed body is treated
        // like immovable ground.
        if (!body || body->fixed.GetValue())
            return nullptr;
        auto* cache = static_cast<ODEBodyCache*>(body->GetPhysicsCache());
        return cache ? cache->handle->body : nullptr;
    };
    // Contacts mostly share one word list: its mode is worked out again only when the words differ.
    std::vector<std::string> modeWords;
    int mode = 0;
    bool haveMode = false;
    for (const ODEFrameContact& held : world->contacts) {
        ODEPlainContact values;
        if (const Contact* contact = held.node.Get()) {
            // A reported contact may have been changed by the frame's events: its fields are read now.
            const std::vector<std::string>& words = contact->appliedParameters.GetValue();
            // The flag is needed besides the comparison: an empty first word list would equal the
            // initial empty one, and the mode would count as known without having been worked out.
            if (!haveMode || words != modeWords) {
                modeWords = words;
                mode = SurfaceMode(words);
                haveMode = true;
            }
            values = ContactValues(*contact, mode);
            // A body field naming a fixed body takes its side off; otherwise the side is the geometry's body.
            for (int side = 0; side < 2; ++side) {
                const RigidBody* named = values.bodies[side].Get();
                values.bodies[side] = named && named->fixed.GetValue() ? SPtr<RigidBody>() : held.plain.bodies[side];
            }
        } else {
            values = held.plain;
        }
        dBodyID b1 = simulated(values.bodies[0].Get());
        dBodyID b2 = simulated(values.bodies[1].Get());
        // Two immovable sides leave nothing to constrain, so no joint is made.
        if (!b1 && !b2)
            continue;
        const dContact joint = ContactJoint(values);
        dJointAttach(dJointCreateContact(id, group, &joint), b1, b2);
    }
    // Emptied before the rate is checked, so a world that is waiting does not gather contacts from
    // frame to frame. This also releases the Contact nodes for reuse.
    world->contacts.clear();
    // No finite step without a positive rate: the world waits.
    const float rate = collection.frameRate.GetValue();
    // Written as a negated comparison so that NaN is caught as well; an infinite rate would give a
    // step of length zero. A rate of 60 gives a step of about 0.0167 seconds.
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    const float dt = 1.0f / rate;
    // dWorldStep solves all constraints together, which costs more time and memory as their number
    // grows. dWorldQuickStep approximates them in the number of rounds set from the iterations
    // field.
    if (collection.preferAccuracy.GetValue())
        dWorldStep(id, dt);
    else
        dWorldQuickStep(id, dt);
}

} // namespace core

// Makes the engine on the heap and keeps no pointer to it, so the caller has to delete it. The
// registry is only borrowed and must outlive the engine.
core::PhysicsEngineBase* KelvraCreatePhysicsEngine(core::Registry* registry) {
    return new core::ODEPhysicsEngine(registry);
}

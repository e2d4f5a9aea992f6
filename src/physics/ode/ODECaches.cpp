/*
 * Ties the lifetime of simulated objects to the caches that hold them. Body and joint caches
 * register in a world record they share, so whichever goes first, cache or world, the other can
 * still be brought up to date. Geometry refers to its body only weakly, through a handle, and
 * reads a null body once the handle or the body is gone.
 */
#include "physics/ode/ODECaches.h"

#include "nodes/physics/Contact.h"
#include "nodes/physics/RigidBody.h"

#include <ode/ode.h>

namespace core {

ODEWorldCache::ODEWorldCache(NodeBase*) : state(std::make_shared<ODEWorld>()) {
    state->world = dWorldCreate();
    state->contactJoints = dJointGroupCreate(0);
}

ODEWorldCache::~ODEWorldCache() {
    contacts.clear();
    dJointGroupDestroy(state->contactJoints);
    state->contactJoints = nullptr;
    // Copies: detaching removes each cache from the sets.
    for (ODEJointCache* joint : std::vector<ODEJointCache*>(state->joints.begin(), state->joints.end()))
        joint->Detach();
    for (ODEBodyCache* body : std::vector<ODEBodyCache*>(state->bodies.begin(), state->bodies.end()))
        body->Detach();
    // The library would free remaining bodies and joints along with the world and leave their
    // caches dangling, hence the detaching first.
    dWorldDestroy(state->world);
    state->world = nullptr;
}

ODEBodyCache::ODEBodyCache(const std::shared_ptr<ODEWorld>& owner)
    : world(owner), handle(std::make_shared<ODEBodyHandle>()) {
    handle->body = dBodyCreate(world->world);
    world->bodies.insert(this);
}

ODEBodyCache::~ODEBodyCache() {
    Detach();
}

// May run twice: after the world's own call, the destructor's finds a null body and erases
// nothing.
void ODEBodyCache::Detach() {
    if (handle->body) {
        // Attached geometry and joints let go of the body here.
        dBodyDestroy(handle->body);
        handle->body = nullptr;
    }
    world->bodies.erase(this);
}

ODEGeomCache::~ODEGeomCache() {
    SetGeometry(nullptr);
}

void ODEGeomCache::SetGeometry(dxGeom* newGeom) {
    if (geom && ownsGeom)
        dGeomDestroy(geom);
    geom = newGeom;
    ownsGeom = true;
    // The data goes after the geometry that refers to it.
    if (meshData) {
        dGeomTriMeshDataDestroy(meshData);
        meshData = nullptr;
    }
}

void ODEGeomCache::AttachTo(const std::shared_ptr<ODEBodyHandle>& handle) {
    // Recorded even for planes, which the library cannot attach to a body, and for geometry owned
    // elsewhere, so GetBody answers for those too.
    body = handle;
    if (geom && ownsGeom && dGeomGetClass(geom) != dPlaneClass) {
        dxBody* follow = handle ? handle->body : nullptr;
        if (dGeomGetBody(geom) != follow)
            dGeomSetBody(geom, follow);
    }
}

dxBody* ODEGeomCache::GetBody() const {
    const std::shared_ptr<ODEBodyHandle> handle = body.lock();
    return handle ? handle->body : nullptr;
}

Vec3<float> ODEGeomCache::GetCenterOfMass() const {
    const std::shared_ptr<ODEBodyHandle> handle = body.lock();
    return handle ? handle->centerOfMass : Vec3<float>();
}

ODESpaceCache::ODESpaceCache(dxSpace* parent) {
    space = dHashSpaceCreate(parent);
    // By default a space destroys the geometry inside it, which here belongs to its own caches.
    dSpaceSetCleanup(space, 0);
}

ODESpaceCache::~ODESpaceCache() {
    dSpaceDestroy(space);
}

ODECollectionCache::ODECollectionCache(NodeBase* collection) : contacts(collection), intersections(collection) {
    space = dHashSpaceCreate(nullptr);
    dSpaceSetCleanup(space, 0);
}

ODECollectionCache::~ODECollectionCache() {
    spare.clear();
    contacts.Clear();
    intersections.Clear();
    dSpaceDestroy(space);
}

ODEJointCache::ODEJointCache(const std::shared_ptr<ODEWorld>& owner) : world(owner) {
    world->joints.insert(this);
}

ODEJointCache::~ODEJointCache() {
    Detach();
}

void ODEJointCache::Detach() {
    if (joint) {
        dJointDestroy(joint);
        joint = nullptr;
    }
    world->joints.erase(this);
}

} // namespace core

#pragma once

#include "core/module/ModuleBase.h"

namespace core {

class NodeBase;

// The rigid-body simulation module, owned by the browser context; the collection nodes register
// themselves with it.
class PhysicsEngineBase : public ModuleBase {
public:
    // One step of every registered collection; false after a physics error, which it reports.
    virtual bool Step() = 0;
    virtual bool CreateContacts() = 0;
    virtual bool AddBodyCollection(NodeBase* rigidBodyCollection) = 0;
    virtual bool RemoveBodyCollection(NodeBase* rigidBodyCollection) = 0;
    virtual bool AddCollisionCollection(NodeBase* collisionCollection) = 0;
    virtual bool RemoveCollisionCollection(NodeBase* collisionCollection) = 0;
    // True when neither kind of collection is registered.
    virtual bool IsEmpty() = 0;
};

} // namespace core

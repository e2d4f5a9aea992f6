#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the collidable shapes of the rigid body physics; the field tables reach its fields
// through these accessors.
class NBodyCollidableBase : public ChildBase, public BoundedInterface {
public:
    explicit NBodyCollidableBase(RootContext* rootContext);
    ~NBodyCollidableBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }
    virtual void SetEnabled(NodeField* value) = 0;
    virtual NodeField* GetEnabled() = 0;
    virtual void SetRotation(NodeField* value) = 0;
    virtual NodeField* GetRotation() = 0;
    virtual void SetTranslation(NodeField* value) = 0;
    virtual NodeField* GetTranslation() = 0;

protected:
    SF<bool> m_enabled;
    SF<Rotation4<float>> m_rotation;
    SF<Vec3<float>> m_translation;
};

} // namespace core

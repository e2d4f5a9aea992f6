#pragma once

#include "core/abstract/BindableBase.h"
#include "core/fields/SF.h"
#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the viewpoint nodes. A viewpoint registers with the first layer owner above it when it gets a
// parent, and is unbound from every layer when it loses its last one.
class ViewpointBase : public BindableBase {
public:
    explicit ViewpointBase(RootContext* rootContext);
    ~ViewpointBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    bool AddParent(NodeField* field) override;
    bool RemoveParent(NodeField* field) override;
    void SetBound(bool bound, bool byRequest) override;

    // The user's offset from the viewpoint, kept by the scene manager while another viewpoint is bound.
    Vec3<float> savedOffsetPosition;
    Quaternion<float> savedOffsetOrientation;
    // Set when the viewpoint left the top because it was itself unbound; read and cleared by the
    // scene manager.
    bool unboundByRequest = false;

    SF<bool>& GetJumpField() { return m_jump; }
    SF<Rotation4<float>>& GetOrientationField() { return m_orientation; }
    SF<Vec3<float>>& GetPositionField() { return m_position; }
    SF<std::string>& GetDescriptionField() { return m_description; }
    SF<Vec3<float>>& GetCenterOfRotationField() { return m_centerOfRotation; }
    SF<bool>& GetRetainUserOffsetsField() { return m_retainUserOffsets; }
    const SF<bool>& GetRetainUserOffsetsField() const { return m_retainUserOffsets; }

protected:
    SF<bool> m_jump;
    SF<Rotation4<float>> m_orientation;
    SF<Vec3<float>> m_position;
    SF<std::string> m_description;
    SF<Vec3<float>> m_centerOfRotation;
    SF<bool> m_retainUserOffsets;
};

} // namespace core

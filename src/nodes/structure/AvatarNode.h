#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class RootContext;

// The user's visible body ("Avatar"): its children are drawn attached to the viewer, and the camera
// sits at cameraOffset / cameraOrientation from it. Only a navigation info's avatar field holds it.
class AvatarNode : public StructureNode<AvatarNode, Group3DBase> {
public:
    explicit AvatarNode(RootContext* rootContext);
    ~AvatarNode() override;

    static void BuildFieldTable(FieldTable<AvatarNode>& table);

    SF<Rotation4<float>>& GetCameraOrientationField() { return m_cameraOrientation; }
    SF<Vec3<float>>& GetCameraOffsetField() { return m_cameraOffset; }
    SF<bool>& GetHeadPanField() { return m_headPan; }
    SF<bool>& GetHeadTiltField() { return m_headTilt; }
    SF<bool>& GetHeadRollField() { return m_headRoll; }

private:
    SF<Rotation4<float>> m_cameraOrientation;
    SF<Vec3<float>> m_cameraOffset;
    SF<bool> m_headPan{false};
    SF<bool> m_headTilt{false};
    SF<bool> m_headRoll{false};
};

} // namespace core

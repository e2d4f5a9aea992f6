#include "runtime/ViewpointTour.h"

#include "core/abstract/ViewpointBase.h"
#include "core/fields/SF.h"
#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "io/viewpoints/RecordedViewpoint.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "nodes/structure/Viewpoint.h"
#include "services/Registry.h"

namespace core {

namespace {

Quaternion<float> TourQuaternion(const Rotation4<float>& r) {
    Quaternion<float> q;
    if (r.angle != 0)
        q.FromAxisAngle(r.x, r.y, r.z, r.angle);
    return q;
}

} // namespace

ViewpointTour::ViewpointTour(Registry* registry, ViewpointRecorder& records)
    : m_registry(registry), m_records(records) {}

ViewpointTour::~ViewpointTour() {
    _ReleaseTourViewpoint();
}

void ViewpointTour::Clear() {
    m_records.Clear();
    _ReleaseTourViewpoint();
}

void ViewpointTour::_ReleaseTourViewpoint() {
    // Unlinked first, so the scene's viewpoint lists and stacks forget it before it goes.
    if (m_tourViewpoint && m_tourParent)
        m_tourViewpoint->RemoveParent(m_tourParent);
    m_tourViewpoint = nullptr;
    m_tourParent = nullptr;
    m_tourRoot = nullptr;
}

void ViewpointTour::_FlyTo(const RecordedViewpoint& record, double duration, bool tourStep) {
    SceneBase* scene = m_registry ? m_registry->GetNavigationScene() : nullptr;
    AvatarBase* avatar = scene ? scene->GetAvatar() : nullptr;
    NodeBase* owner = scene ? scene->GetOwnerNode() : nullptr;
    if (!avatar || !owner)
        return;
    Vec3<float> startPosition;
    Rotation4<float> startOrientation;
    avatar->GetWorldPosition(startPosition, startOrientation);

    for (ViewpointBase* bound = scene->GetBoundViewpoint(); bound; bound = scene->GetBoundViewpoint()) {
        owner->RequestUnbind(bound);
        // A stack that will not let go must not hold the flight forever.
        if (scene->GetBoundViewpoint() == bound)
            break;
    }

    auto* root = dynamic_cast<RootNode*>(owner->GetRootContext(false));
    if (!root)
        root = dynamic_cast<RootNode*>(owner);
    if (!root)
        return;
    NodeTable* table = m_registry->GetNodeTable();
    NodeBase* made = table ? table->CreateNode(NodeTypeViewpoint, root) : nullptr;
    SPtr<Viewpoint> viewpoint(made ? dynamic_cast<Viewpoint*>(made) : new Viewpoint(root));
    if (made && !viewpoint) {
        made->AddRef();
        made->Release();
        return;
    }
    _ReleaseTourViewpoint();
    m_tourViewpoint = viewpoint;
    m_tourRoot = root;
    m_tourParent = &root->GetChildren();
    viewpoint->AddParent(m_tourParent);

    viewpoint->GetFieldOfViewField().SetValueAndNotify(record.fieldOfView);
    viewpoint->GetPositionField().SetValueAndNotify(Vec3<float>(0, 0, 0));
    if (!tourStep)
        viewpoint->GetJumpField().SetValueAndNotify(false);
    owner->RequestBind(viewpoint.Get(), false);

    avatar->SetExplicitCenterOfRotation(record.centerOfRotation);
    avatar->MoveTo(startPosition, TourQuaternion(startOrientation), record.position,
                   TourQuaternion(record.orientation), duration, AvatarBase::TransitionEased);
}

void ViewpointTour::GoToViewpoint(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_records.GetCount())
        return;
    m_records.SetCurrent(index);
    _FlyTo(m_records.GetViewpoint(static_cast<size_t>(index)), kFlightSeconds, false);
}

void ViewpointTour::GoToNextViewpoint() {
    if (m_records.GetCount() == 0)
        return;
    int32_t next = m_records.GetCurrent() + 1;
    if (next < 0 || static_cast<size_t>(next) >= m_records.GetCount())
        next = 0;
    m_records.SetCurrent(next);
    _FlyTo(m_records.GetViewpoint(static_cast<size_t>(next)), kFlightSeconds, false);
}

void ViewpointTour::StartTour() {
    m_tourRunning = true;
    m_records.SetCurrent(0);
}

void ViewpointTour::UpdateTour() {
    if (!m_tourRunning || m_records.GetCount() == 0)
        return;
    SceneBase* scene = m_registry ? m_registry->GetNavigationScene() : nullptr;
    AvatarBase* avatar = scene ? scene->GetAvatar() : nullptr;
    if (!avatar) {
        m_tourRunning = false;
        return;
    }
    if (avatar->IsTransitionRunning())
        return;
    int32_t current = m_records.GetCurrent();
    if (current < 0 || static_cast<size_t>(current) >= m_records.GetCount())
        current = 0;
    m_records.SetCurrent(current);
    _FlyTo(m_records.GetViewpoint(static_cast<size_t>(current)), kTourFlightSeconds, true);
    if (static_cast<size_t>(current) + 1 < m_records.GetCount())
        m_records.SetCurrent(current + 1);
    else
        m_tourRunning = false;
}

} // namespace core

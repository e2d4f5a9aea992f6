/*
 * Finds where a line sensor's polylines meet its target nodes and publishes the result through the
 * sensor's fields. Each update flattens the picking geometry into segments, carries them into each
 * target's coordinates for the intersector, and keeps one nearest hit per target, brought back to
 * the sensor's coordinates. The hits are then sorted or cut down by the sort order and written out
 * by the Send helpers, which raise an event only when a value differs from the one the field
 * holds. No state is kept here between updates: the sensor's own fields serve as the memory of the
 * last result.
 */
#include "physics/picking/PickSensors.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"
#include "core/module/RayIntersectorBase.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/interaction/LinePickSensor.h"
#include "runtime/CalcUpVisitor.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace core::picking {

namespace {

struct PickSegment {
    Vec3<float> from;
    Vec3<float> to;
};

// A null target means no hit yet. The pointer does not own its node; the target list held in
// UpdateLinePickSensor keeps it alive.
struct PickFound {
    NodeBase* target = nullptr;
    Vec3<float> point;
    Vec3<float> normal;
    float distance = 0.0f;
};

// Null both when the node has no field of that name and when the field is of another type, so
// callers need one check for either.
template <class F> F* PickField(NodeBase& node, std::string_view name) {
    const uint16_t index = node.GetFieldIndex(name);
    return index == kNoFieldIndex ? nullptr : dynamic_cast<F*>(node.GetField(index));
}

// The polylines of a line geometry as segments; indices outside the points are skipped.
std::vector<PickSegment> PickSegments(NodeBase& geometry) {
    std::vector<PickSegment> segments;
    auto* coordField = PickField<SFGenericNode>(geometry, "coord");
    NodeBase* coord = coordField ? coordField->GetNode() : nullptr;
    auto* pointField = coord ? PickField<MF<Vec3<float>>>(*coord, "point") : nullptr;
    if (!pointField)
        return segments;
    const std::vector<Vec3<float>>& points = pointField->GetValue();
    auto add = [&](int64_t a, int64_t b) {
        if (a >= 0 && b >= 0 && static_cast<size_t>(a) < points.size() && static_cast<size_t>(b) < points.size())
            segments.push_back({points[static_cast<size_t>(a)], points[static_cast<size_t>(b)]});
    };
    if (geometry.GetNodeType() == NodeTypeIndexedLineSet) {
        const auto* indexField = PickField<MF<int>>(geometry, "coordIndex");
        if (!indexField)
            return segments;
        const std::vector<int>& indices = indexField->GetValue();
        // A negative index ends a polyline, as neither pair touching it is added: 0 1 2 -1 3 4
        // gives 0-1, 1-2 and 3-4. Starting at 1 also makes an empty list harmless.
        for (size_t i = 1; i < indices.size(); ++i)
            if (indices[i - 1] >= 0 && indices[i] >= 0)
                add(indices[i - 1], indices[i]);
    } else if (geometry.GetNodeType() == NodeTypeLineSet) {
        const auto* countField = PickField<MF<int>>(geometry, "vertexCount");
        if (!countField)
            return segments;
        int64_t start = 0;
        for (const int count : countField->GetValue()) {
            if (count < 0)
                break;
            // Counts 3 and 2 give 0-1, 1-2, then 3-4 with start at 3. A count of 0 or 1 gives no
            // segment, yet start still moves past its points.
            for (int64_t i = 1; i < count; ++i)
                add(start + i - 1, start + i);
            start += count;
        }
    }
    return segments;
}

bool SendIsActive(LinePickSensor& sensor, bool active) {
    SF<bool>& field = sensor.GetIsActiveField();
    if (field.GetValue() == active)
        return false;
    field.GetValue() = active;
    field.SendEvent();
    return true;
}

template <class T> bool SendList(MF<T>& field, std::vector<T> values) {
    if (field.GetValue() == values)
        return false;
    field.GetValue() = std::move(values);
    field.SendEvent();
    return true;
}

// Nodes are compared by identity and position, so the same nodes in another order count as a
// change.
bool SendNodes(MFGenericNode& field, const std::vector<NodeBase*>& nodes) {
    const std::vector<SPtr<NodeBase>>& current = field.GetNodes();
    if (current.size() == nodes.size() &&
        std::equal(nodes.begin(), nodes.end(), current.begin(), [](NodeBase* a, const SPtr<NodeBase>& b) { return a == b.Get(); }))
        return false;
    field.Clear();
    for (NodeBase* node : nodes)
        field.AddNode(node);
    field.SendEvent();
    return true;
}

} // namespace

bool UpdateLinePickSensor(NodeBase& node, RayIntersectorBase& intersector) {
    auto* sensor = dynamic_cast<LinePickSensor*>(&node);
    if (!sensor)
        return false;
    // Disabling clears only the active state; the picked lists keep their last values.
    if (!sensor->GetEnabled()->GetValue())
        return SendIsActive(*sensor, false);
    NodeBase* geometry = sensor->GetPickingGeometryField().GetNode();
    const std::vector<PickSegment> segments = geometry ? PickSegments(*geometry) : std::vector<PickSegment>();

    // Both ends carried into the layer, then into the coordinates each target sits in.
    CalcUpVisitor sensorUp(true, false, true, false);
    sensorUp.WalkAbove(*sensor);
    std::vector<PickFound> found;
    // Held: a target's event listeners may change the list.
    const std::vector<SPtr<NodeBase>> targets = sensor->GetPickTargetField().GetNodes();
    for (const SPtr<NodeBase>& target : targets) {
        if (!target)
            continue;
        CalcUpVisitor targetUp(true, false, true, false);
        targetUp.WalkAbove(*target);
        // Row vectors: the left matrix acts first.
        const Matrix4<float> toTarget = sensorUp.forwardMatrix * targetUp.inverseMatrix;
        // The way back, from the target through the layer to the sensor, so that points and
        // normals are reported in the sensor's coordinates.
        const Matrix4<float> fromTarget = targetUp.forwardMatrix * sensorUp.inverseMatrix;
        PickFound best;
        for (const PickSegment& segment : segments) {
            Vec3<float> from = segment.from;
            Vec3<float> to = segment.to;
            toTarget.TransformPoint(from);
            toTarget.TransformPoint(to);
            Vec3<float> hit;
            Vec3<float> normal;
            if (!intersector.IntersectSegment(from, to, target.Get(), hit, normal))
                continue;
            fromTarget.TransformPoint(hit);
            fromTarget.TransformDirection(normal);
            normal.Normalize();
            // Nearness is measured from the start of the picking line, in the sensor's units.
            const float distance = (hit - segments.front().from).Length();
            // The distance is straight, not along the polyline: with a line from (0,0,0) through
            // (4,0,0) to (4,3,0), a hit at the far end counts as 5, not 7. On a tie the earlier
            // segment's hit stays.
            if (!best.target || distance < best.distance)
                best = {target.Get(), hit, normal, distance};
        }
        if (best.target)
            found.push_back(best);
    }

    const std::string& order = sensor->GetSortOrderField().GetValue();
    // Stable, so targets at equal distance keep their order in the target list.
    if (order == "ALL_SORTED" || order == "CLOSEST")
        std::stable_sort(found.begin(), found.end(),
                         [](const PickFound& a, const PickFound& b) { return a.distance < b.distance; });
    // Without the sort, ANY keeps the first target in list order that was hit, which need not be
    // the nearest.
    if ((order == "CLOSEST" || order == "ANY") && found.size() > 1)
        found.resize(1);

    bool sent = false;
    if (found.empty())
        return SendIsActive(*sensor, false);
    std::vector<NodeBase*> nodes;
    std::vector<Vec3<float>> points;
    std::vector<Vec3<float>> normals;
    for (const PickFound& pick : found) {
        nodes.push_back(pick.target);
        points.push_back(pick.point);
        normals.push_back(pick.normal);
    }
    sent |= SendNodes(sensor->GetPickedGeometryField(), nodes);
    sent |= SendList(sensor->pickedPoint, std::move(points));
    sent |= SendList(sensor->pickedNormal, std::move(normals));
    // Sent last, so a listener to the activation already finds the new picked lists in place.
    sent |= SendIsActive(*sensor, true);
    return sent;
}

} // namespace core::picking

#pragma once

#include "core/math/Vec3.h"
#include "nodes/geometry/ComposedGeometryNode.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/PointBounds.h"
#include "nodes/geometry/PropertyCounts.h"
#include "nodes/geometry/TriangleSetChecks.h"

#include <optional>
#include <string>
#include <vector>

namespace core {

class RootContext;

// A composed set that draws its points in list order: its box covers every point of its
// coordinate node.
template <class T> class NonIndexedSetNode : public ComposedGeometryNode<T> {
public:
    explicit NonIndexedSetNode(RootContext* rootContext) : ComposedGeometryNode<T>(rootContext) {}

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }

    bool UpdateBounds(bool = false) override {
        if (!this->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged))
            return false;
        this->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);
        m_bboxSize = m_bboxCenter = Vec3<float>();
        auto* coordinate = dynamic_cast<CoordinateBase*>(ResolveProtoInstance(this->coord.GetNode()));
        if (!coordinate)
            return true;
        coordinate->UpdateBounds();
        PointBounds(coordinate->point.GetValue(), nullptr, m_bboxSize, m_bboxCenter);
        return true;
    }

protected:
    // Validation of a set whose points run in faces of `perFace` points, `trianglesPerFace` triangles when
    // drawn.
    std::optional<std::string> ValidateListFaces(uint64_t perFace, uint64_t trianglesPerFace,
                                                 const char* faceText) {
        const PropertyCounts counts = PropertyCounts::Of(*this);
        const uint64_t faces = counts.points / perFace;
        this->SetFaceCount(static_cast<uint32_t>(trianglesPerFace * faces));
        if (counts.points == 0)
            return std::nullopt;
        return TriangleSetChecks::Check(counts, counts.points, faces, this->colorPerVertex.GetValue(),
                                        this->normalPerVertex.GetValue(), !this->attrib.IsEmpty(),
                                        TriangleSetChecks::ListTexts(), faceText);
    }

    // Validation of a set whose points run in strips or fans of the lengths `runCounts` gives.
    std::optional<std::string> ValidateCountedRuns(const std::vector<int>& runCounts,
                                                   const std::string& field,
                                                   const TriangleSetChecks::Texts& texts) {
        uint64_t vertices = 0;
        uint64_t triangles = 0;
        if (auto message = TriangleSetChecks::SumCounts(runCounts, field, vertices, triangles))
            return message;
        this->SetFaceCount(static_cast<uint32_t>(triangles));
        const PropertyCounts counts = PropertyCounts::Of(*this);
        if (!counts.hasCoordinates || counts.points == 0)
            return std::nullopt;
        if (counts.points < vertices)
            return "There is less Coordinates values than required by the " + field;
        return TriangleSetChecks::Check(counts, vertices, triangles, this->colorPerVertex.GetValue(),
                                        this->normalPerVertex.GetValue(), !this->attrib.IsEmpty(), texts);
    }

private:
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core

#pragma once

#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

#include <cstddef>
#include <vector>

namespace core {

class RootContext;

// Interpolates a group of normals per key, each on the unit sphere.
class NormalInterpolator : public GroupInterpolator<NormalInterpolator, Vec3<float>> {
public:
    explicit NormalInterpolator(RootContext* rootContext);
    ~NormalInterpolator() override;

    static void BuildFieldTable(FieldTable<NormalInterpolator>& table);
    static Vec3<float> Blend(const Vec3<float>& a, const Vec3<float>& b, float t);
    // A copy of the key values of group i.
    std::vector<Vec3<float>> GetKeyValueGroup(size_t i) const;
};

} // namespace core

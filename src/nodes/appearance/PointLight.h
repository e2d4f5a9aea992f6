#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/LightNode.h"

namespace core {

class RootContext;

// Light from one point in all directions, fading over `radius`.
class PointLight : public LightNode<PointLight> {
public:
    explicit PointLight(RootContext* rootContext);
    ~PointLight() override;

    static void BuildFieldTable(FieldTable<PointLight>& table);

    // The location; the size stays zero so the light never widens a group's box.
    void GetBBoxCenter(Vec3<float>& center) const override;

    SF<Vec3<float>> attenuation{Vec3<float>(1, 0, 0)};
    SF<Vec3<float>> location;
    SF<float> radius{100.0f};
};

} // namespace core

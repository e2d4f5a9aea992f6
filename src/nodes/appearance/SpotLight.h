#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/LightNode.h"

namespace core {

class RootContext;

// A cone of light from `location` along `direction`.
class SpotLight : public LightNode<SpotLight> {
public:
    explicit SpotLight(RootContext* rootContext);
    ~SpotLight() override;

    static void BuildFieldTable(FieldTable<SpotLight>& table);

    // The location; the size stays zero so the light never widens a group's box.
    void GetBBoxCenter(Vec3<float>& center) const override;

    SF<Vec3<float>> attenuation{Vec3<float>(1, 0, 0)};
    SF<float> beamWidth{1.570796f};
    SF<float> cutOffAngle{0.785398f};
    SF<Vec3<float>> direction{Vec3<float>(0, 0, -1)};
    SF<Vec3<float>> location;
    SF<float> radius{100.0f};
};

} // namespace core

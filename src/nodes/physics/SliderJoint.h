#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "nodes/physics/JointNode.h"

namespace core {

class RootContext;

// Lets the two bodies slide along one axis only.
class SliderJoint : public JointNode<SliderJoint> {
public:
    explicit SliderJoint(RootContext* rootContext);
    ~SliderJoint() override;

    static void BuildFieldTable(FieldTable<SliderJoint>& table);

    SF<Vec3<float>> axis{Vec3<float>(0, 1, 0)};
    SF<float> maxSeparation{1.0f};
    SF<float> minSeparation{0.0f};
    SF<float> sliderForce{0.0f};
    SF<float> stopBounce{0.0f};
    SF<float> stopErrorCorrection{1.0f};
    SF<float> separation{0.0f};
    SF<float> separationRate{0.0f};
};

} // namespace core

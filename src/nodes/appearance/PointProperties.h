#pragma once

#include "core/abstract/AppearanceChildBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class RootContext;

// Point size, its distance attenuation and the size below which points fade. Every value is
// stored as given and read at the next draw.
class PointProperties : public AppearanceNode<PointProperties, AppearanceChildBase> {
public:
    explicit PointProperties(RootContext* rootContext);
    ~PointProperties() override;

    static void BuildFieldTable(FieldTable<PointProperties>& table);

    SF<float> pointSize{1};
    SF<Vec3<float>> pointAttenuation{Vec3<float>(1, 0, 0)};
    SF<float> pointFadeThreshold{1};
};

} // namespace core

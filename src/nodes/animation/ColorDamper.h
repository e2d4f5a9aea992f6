#pragma once

#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/DamperNode.h"

namespace core {

class RootContext;

// Makes a colour follow its destination through a chain of filters in HSV, the hue the short way round.
class ColorDamper : public DamperNode<ColorDamper, SF<Color3<float>>, Color3<float>> {
public:
    using Stage = Color3<float>;

    explicit ColorDamper(RootContext* rootContext);
    ~ColorDamper() override;

    static void BuildFieldTable(FieldTable<ColorDamper>& table);

    static const Color3<float>& ToStage(const Color3<float>& value) { return value; }
    static const Color3<float>& FromStage(const Color3<float>& stage) { return stage; }
    static void Approach(Stage& stage, const Stage& toward, float c);
    static bool Within(const Stage& destination, const Stage& out, float tol);
    static void FitStages(std::vector<Stage>&, const Stage&) {}
};

} // namespace core

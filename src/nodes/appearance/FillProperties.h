#pragma once

#include "core/abstract/AppearanceChildBase.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class RootContext;

// How filled polygons are drawn: filled, hatched, or both, in the hatch colour. Every value is
// stored as given and read at the next draw.
class FillProperties : public AppearanceNode<FillProperties, AppearanceChildBase> {
public:
    explicit FillProperties(RootContext* rootContext);
    ~FillProperties() override;

    static void BuildFieldTable(FieldTable<FillProperties>& table);

    SF<bool> filled{true};
    SF<Color3<float>> hatchColor{Color3<float>(1, 1, 1)};
    SF<bool> hatched{true};
    SF<int> hatchStyle{1};
};

} // namespace core

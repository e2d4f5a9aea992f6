#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/LightNode.h"

namespace core {

class RootContext;

// Parallel light along `direction`; unlike the other lights it lights only its own group
// unless made global.
class DirectionalLight : public LightNode<DirectionalLight> {
public:
    explicit DirectionalLight(RootContext* rootContext);
    ~DirectionalLight() override;

    static void BuildFieldTable(FieldTable<DirectionalLight>& table);

    SF<Vec3<float>> direction{Vec3<float>(0, 0, -1)};
};

} // namespace core

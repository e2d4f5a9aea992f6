#pragma once

#include "core/abstract/MaterialBase.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

#include <optional>
#include <string>

namespace core {

class RootContext;

// The lighting material of a shape. Values only: the readers ask it to check them.
class Material : public AppearanceNode<Material, MaterialBase> {
public:
    explicit Material(RootContext* rootContext);
    ~Material() override;

    static void BuildFieldTable(FieldTable<Material>& table);

    // The first value outside [0,1]; the node keeps it.
    std::optional<std::string> Validate() override;

    SF<float> ambientIntensity{0.2f};
    SF<Color3<float>> diffuseColor{Color3<float>(0.8f, 0.8f, 0.8f)};
    SF<Color3<float>> emissiveColor;
    SF<float> shininess{0.2f};
    SF<Color3<float>> specularColor;
    SF<float> transparency;
};

} // namespace core

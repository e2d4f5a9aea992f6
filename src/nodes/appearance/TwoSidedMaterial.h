/*
 * Stores front and back material values side by side, with a flag beside them; the class holds no
 * logic that combines the two sides.
 */
#pragma once

#include "core/abstract/MaterialBase.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class RootContext;

// A material with its own values for back faces; every value is accepted unchecked.
class TwoSidedMaterial : public AppearanceNode<TwoSidedMaterial, MaterialBase> {
public:
    explicit TwoSidedMaterial(RootContext* rootContext);
    ~TwoSidedMaterial() override;

    static void BuildFieldTable(FieldTable<TwoSidedMaterial>& table);

    SF<float> ambientIntensity{0.2f};
    // Front and back start from equal values: 0.2 ambient, 0.8 grey diffuse and 0.2 shininess.
    // Change a default on both sides to keep them equal.
    SF<float> backAmbientIntensity{0.2f};
    SF<Color3<float>> backDiffuseColor{Color3<float>(0.8f, 0.8f, 0.8f)};
    SF<Color3<float>> backEmissiveColor;
    SF<float> backShininess{0.2f};
    SF<Color3<float>> backSpecularColor;
    SF<float> backTransparency;
    SF<Color3<float>> diffuseColor{Color3<float>(0.8f, 0.8f, 0.8f)};
    SF<Color3<float>> emissiveColor;
    SF<float> shininess{0.2f};
    // Only stored here; setting it copies nothing between the sides.
    SF<bool> separateBackColor{false};
    SF<Color3<float>> specularColor;
    SF<float> transparency;
};

} // namespace core

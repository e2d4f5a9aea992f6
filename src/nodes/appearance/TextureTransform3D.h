#pragma once

#include "core/abstract/TextureTransformBase.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class RootContext;

// A 3D transform of texture coordinates; the rotation axis is kept as given.
class TextureTransform3D : public AppearanceNode<TextureTransform3D, TextureTransformBase> {
public:
    explicit TextureTransform3D(RootContext* rootContext);
    ~TextureTransform3D() override;

    static void BuildFieldTable(FieldTable<TextureTransform3D>& table);

    SF<Vec3<float>> center;
    SF<Rotation4<float>> rotation{Rotation4<float>(0, 0, 1, 0)};
    SF<Vec3<float>> scale{Vec3<float>(1, 1, 1)};
    SF<Vec3<float>> translation;
};

} // namespace core

#pragma once

#include "core/math/Vec3.h"
#include "nodes/appearance/PointTextureCoordinate.h"

namespace core {

class RootContext;

// Texture coordinates of 3 components, one per vertex.
class TextureCoordinate3D : public PointTextureCoordinate<TextureCoordinate3D, Vec3<float>> {
public:
    explicit TextureCoordinate3D(RootContext* rootContext);
    ~TextureCoordinate3D() override;

    static void BuildFieldTable(FieldTable<TextureCoordinate3D>& table);
};

} // namespace core

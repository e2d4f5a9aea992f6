#pragma once

#include "core/math/Vec4.h"
#include "nodes/appearance/PointTextureCoordinate.h"

namespace core {

class RootContext;

// Texture coordinates of 4 components, one per vertex.
class TextureCoordinate4D : public PointTextureCoordinate<TextureCoordinate4D, Vec4<float>> {
public:
    explicit TextureCoordinate4D(RootContext* rootContext);
    ~TextureCoordinate4D() override;

    static void BuildFieldTable(FieldTable<TextureCoordinate4D>& table);
};

} // namespace core

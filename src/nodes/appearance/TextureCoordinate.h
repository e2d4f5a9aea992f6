#pragma once

#include "core/math/Vec2.h"
#include "nodes/appearance/PointTextureCoordinate.h"

namespace core {

class RootContext;

// Texture coordinates of 2 components, one per vertex.
class TextureCoordinate : public PointTextureCoordinate<TextureCoordinate, Vec2<float>> {
public:
    explicit TextureCoordinate(RootContext* rootContext);
    ~TextureCoordinate() override;

    static void BuildFieldTable(FieldTable<TextureCoordinate>& table);
};

} // namespace core

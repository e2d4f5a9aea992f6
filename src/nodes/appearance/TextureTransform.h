#pragma once

#include "core/abstract/TextureTransformBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class RootContext;

// A 2D transform of texture coordinates: scale and rotation about a centre, after a translation.
class TextureTransform : public AppearanceNode<TextureTransform, TextureTransformBase> {
public:
    explicit TextureTransform(RootContext* rootContext);
    ~TextureTransform() override;

    static void BuildFieldTable(FieldTable<TextureTransform>& table);

    SF<Vec2<float>> center;
    SF<float> rotation{0};
    SF<Vec2<float>> scale{Vec2<float>(1, 1)};
    SF<Vec2<float>> translation;
};

} // namespace core

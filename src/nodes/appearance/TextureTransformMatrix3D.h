/*
 * Holds one matrix field in place of separate translation, rotation and scale;
 * TextureMatrix::Build copies it unchanged and appends the vertical flip only when the texture
 * needs it.
 */
#pragma once

#include "core/abstract/TextureTransformBase.h"
#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

namespace core {

class RootContext;

// A free 4x4 texture matrix, identity until given.
class TextureTransformMatrix3D : public AppearanceNode<TextureTransformMatrix3D, TextureTransformBase> {
public:
    explicit TextureTransformMatrix3D(RootContext* rootContext);
    ~TextureTransformMatrix3D() override;

    static void BuildFieldTable(FieldTable<TextureTransformMatrix3D>& table);

    SF<Matrix4<float>> matrix;
};

} // namespace core

#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/SubSceneTextureNode.h"
#include "render/caches/ReflectionTextureRenderCache.h"

#include <vector>

namespace core {

class RootContext;

// A texture the renderer draws from its children as a mirror in a plane would show them to the
// current camera; the plane is given in the coordinate system of the shape that uses the texture.
class ReflectionTexture : public SubSceneTextureNode<ReflectionTexture, ReflectionTextureRenderCache> {
public:
    static constexpr const char* kClassName = "ReflectionTexture";

    explicit ReflectionTexture(RootContext* rootContext);
    ~ReflectionTexture() override;

    static void BuildFieldTable(FieldTable<ReflectionTexture>& table);

    SF<Vec3<float>> reflectionNormal{Vec3<float>(0, 1, 0)};
    SF<Vec3<float>> reflectionPoint;
};

} // namespace core

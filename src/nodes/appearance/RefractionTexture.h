#pragma once

#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/SubSceneTextureNode.h"
#include "render/caches/RefractionTextureRenderCache.h"

#include <vector>

namespace core {

class RootContext;

// A texture the renderer draws from its children through the current camera, its view narrowed to
// the shape that carries the texture when mapToSingleObject is set.
class RefractionTexture : public SubSceneTextureNode<RefractionTexture, RefractionTextureRenderCache> {
public:
    static constexpr const char* kClassName = "RefractionTexture";

    explicit RefractionTexture(RootContext* rootContext);
    ~RefractionTexture() override;

    static void BuildFieldTable(FieldTable<RefractionTexture>& table);

    // The renderer draws no refraction in a 2D scene; it calls this there, and the first call says so.
    void ReportUsedIn2DScene();

    SF<bool> mapToSingleObject{true};

private:
    bool m_reportedIn2DScene = false;
};

} // namespace core

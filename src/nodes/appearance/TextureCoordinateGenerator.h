#pragma once

#include "core/abstract/TextureCoordinateBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/NodeRenderCache.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class RootContext;

// Texture coordinates generated while drawing, for every vertex. The node only holds mode and
// parameter; the render cache asks it for the generation they describe.
class TextureCoordinateGenerator : public AppearanceNode<TextureCoordinateGenerator, TextureCoordinateBase> {
public:
    enum class Generation {
        None,
        SphereMap,
        ReflectionMap, // s, t and r; the vectors are turned into world orientation
        NormalMap,
        EyeLinear,
        ObjectLinear, // s, t and r
    };

    // What one texture unit generates: the kind, how many coordinates (s, t and maybe r) and, for
    // the linear kinds, the planes of s, t and r.
    struct Setup {
        Generation generation = Generation::None;
        int coordinates = 0;
        std::array<Vec4<float>, 3> planes{Vec4<float>(1, 0, 0, 0), Vec4<float>(0, 1, 0, 0),
                                          Vec4<float>(0, 0, 1, 0)};
    };

    explicit TextureCoordinateGenerator(RootContext* rootContext);
    ~TextureCoordinateGenerator() override;

    static void BuildFieldTable(FieldTable<TextureCoordinateGenerator>& table);

    // No limit: every vertex gets generated coordinates.
    void AppendPointCounts(std::vector<int64_t>& counts) const override { counts.push_back(-1); }

    // The generation of the current mode (whole text, case-sensitive); an unknown mode generates
    // nothing and is reported as a content message.
    Setup GetSetup() const;

    // The renderer's record of the mode as first drawn.
    NodeRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<NodeRenderCache> cache) { m_renderCache = std::move(cache); }

    SF<std::string> mode{std::string("SPHERE")};
    MF<float> parameter;

private:
    std::unique_ptr<NodeRenderCache> m_renderCache;
};

} // namespace core

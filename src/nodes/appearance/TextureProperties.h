#pragma once

#include "core/fields/SF.h"
#include "core/math/Color4.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"
#include "render/caches/TexturePropertiesRenderCache.h"

#include <memory>
#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// How a texture is sampled. The node holds the values, tells the textures that hold it
// when a sampling value changes, and checks its keywords when read.
class TextureProperties : public AppearanceNode<TextureProperties, NodeBase> {
public:
    explicit TextureProperties(RootContext* rootContext);
    ~TextureProperties() override;

    static void BuildFieldTable(FieldTable<TextureProperties>& table);

    // The first unknown keyword, or the mipmap filter without mipmaps; the node changes nothing.
    std::optional<std::string> Validate() override;
    static std::optional<std::string> CheckBoundaryMode(const std::string& value,
                                                        const std::string& fieldName);

    // The render-texture format code of the format keyword: empty or "DEFAULT" 2, "RGB" 1,
    // "RGBA" 2, "RGBA32F" 3, "DEPTH" 4, "DEPTH16" 5, "DEPTH24" 6, "DEPTH32" 7, "DEPTH32F" 8;
    // any other text 2.
    int GetFormatCode() const;

    TexturePropertiesRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<TexturePropertiesRenderCache> cache) {
        m_renderCache = std::move(cache);
    }

    SF<float> anisotropicDegree{1.0f};
    SF<Color4<float>> borderColor{Color4<float>(0, 0, 0, 0)};
    SF<int> borderWidth{0};
    SF<std::string> boundaryModeS{"REPEAT"};
    SF<std::string> boundaryModeT{"REPEAT"};
    SF<std::string> boundaryModeR{"REPEAT"};
    SF<std::string> magnificationFilter{"FASTEST"};
    SF<std::string> minificationFilter{"FASTEST"};
    SF<float> texturePriority{0.0f};
    SF<std::string> compression{"DEFAULT"};
    SF<std::string> format;
    SF<bool> generateMipMaps{false};

private:
    std::unique_ptr<TexturePropertiesRenderCache> m_renderCache;
};

} // namespace core

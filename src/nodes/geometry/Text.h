#pragma once

#include "core/abstract/GeometryBase.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"
#include "render/caches/TextRenderFlags.h"

#include <memory>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Lines of UTF-8 text laid out with the font style in `fontStyle`. The node estimates its
// box from the byte counts of the lines until the text cache, which measures the glyphs,
// replaces the estimate and reports the layout.
class Text : public GeometryNode<Text, GeometryBase> {
public:
    explicit Text(RootContext* rootContext);
    ~Text() override;

    static void BuildFieldTable(FieldTable<Text>& table);

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    // Estimates the box again when the text or its layout fields changed.
    bool UpdateBounds(bool callerChanged = false) override;
    void OnChildChanged(uint16_t kind, uint16_t detail) override;

    // The measured box, taken once per estimate; the next estimate comes only with a change.
    void SetLayoutBounds(const Vec3<float>& center, const Vec3<float>& size);
    // The cache's layout; each output sends its event only when its value differs.
    void SetLayoutOutputs(const Vec2<float>& textBoundsValue, const std::vector<Vec2<float>>& lineBoundsValue,
                          const Vec3<float>& originValue);
    bool IsBoundsApproximate() const { return m_boundsApproximate; }

    void SetString(NodeField* value);
    void SetLength(NodeField* value);
    void SetFontStyle(NodeField* value);
    void SetMaxExtent(NodeField* value);

    TextRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<TextRenderFlags> cache) { m_renderCache = std::move(cache); }

    MFString string;
    MF<float> length;
    SFNodeDataType<18> fontStyle{this};
    SF<float> maxExtent{0.0f};
    SF<bool> solid{false};
    MF<Vec2<float>> lineBounds;
    SF<Vec2<float>> textBounds;
    SF<Vec3<float>> origin;

private:
    struct FontParameters;
    bool _ReadFontStyle(FontParameters& font);
    float _LongestLine(const FontParameters& font) const;

    std::unique_ptr<TextRenderFlags> m_renderCache;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
    bool m_boundsApproximate = true;
};

} // namespace core

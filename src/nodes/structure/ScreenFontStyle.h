#pragma once

#include "core/abstract/FontStyleBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class NodeField;
class RootContext;

// A font style sized in points, for text drawn screen-aligned: the text cache takes pointSize where a
// FontStyle gives its glyph resolution.
class ScreenFontStyle : public StructureNode<ScreenFontStyle, FontStyleBase> {
public:
    explicit ScreenFontStyle(RootContext* rootContext);
    ~ScreenFontStyle() override;

    static void BuildFieldTable(FieldTable<ScreenFontStyle>& table);

    // Always screen-aligned (3).
    int GetRenderMode(bool textureByDefault) const override;

    // Stores and sends, then tells the holding text to lay itself out again.
    void SetPointSize(NodeField* value);

    // The change detail a point size change reports with the font-style change code.
    static constexpr uint16_t kPointSizeDetail = 5;

    SF<float> pointSize{12.0f};
    SF<bool> cullable{true};
};

} // namespace core

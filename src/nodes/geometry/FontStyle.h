#pragma once

#include "core/abstract/FontStyleBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// The font style of Text nodes: the shared font fields plus the size, the glyph render
// type ("POLYGON", "TEXTURE", "EXTRUDED") and the glyph resolution the text cache uses.
class FontStyle : public GeometryNode<FontStyle, FontStyleBase> {
public:
    explicit FontStyle(RootContext* rootContext);
    ~FontStyle() override;

    static void BuildFieldTable(FieldTable<FontStyle>& table);

    std::optional<std::string> Validate() override;
    // 0 polygon, 1 texture, 2 extruded; without a type, the caller's default.
    int GetRenderMode(bool textureByDefault) const override;

    void SetSize(NodeField* value);
    void SetType(NodeField* value);
    void SetResolution(NodeField* value);

    SF<float> size{1.0f};
    SF<std::string> type;
    SF<int> resolution{-1};
};

} // namespace core

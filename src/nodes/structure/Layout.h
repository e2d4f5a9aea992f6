#pragma once

#include "core/abstract/LayoutBase.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A rectangular layout region: alignment, offset, size, their units and the scale mode. The keyword
// fields are decoded as they arrive; a keyword that names nothing is reported and takes its fallback
// (CENTER, WORLD, NONE), while the field keeps what was sent.
class Layout : public StructureNode<Layout, LayoutBase> {
public:
    enum Units { World = 0, Fraction = 1, Pixel = 2 };
    enum ScaleMode { ScaleNone = 0, ScaleFraction = 1, ScaleStretch = 2, ScalePixel = 3 };

    explicit Layout(RootContext* rootContext);
    ~Layout() override;

    static void BuildFieldTable(FieldTable<Layout>& table);

    // The copy decodes its copied fields again.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    // Checks nothing: decodes the lists a classic file filled in place, which never passed the
    // handlers, once the reader has finished the node. Always null.
    std::optional<std::string> Validate() override;

    void SetAlign(NodeField* value);
    void SetOffset(NodeField* value);
    void SetOffsetUnits(NodeField* value);
    void SetScaleMode(NodeField* value);
    void SetSize(NodeField* value);
    void SetSizeUnits(NodeField* value);

    // 0 LEFT, 1 CENTER, 2 RIGHT.
    int GetHorizontalAlign() const { return m_horizontalAlign; }
    // 0 BOTTOM, 1 CENTER, 2 TOP.
    int GetVerticalAlign() const { return m_verticalAlign; }
    const std::array<int, 2>& GetOffsetUnitCodes() const { return m_offsetUnitCodes; }
    const std::array<int, 2>& GetScaleModeCodes() const { return m_scaleModeCodes; }
    const std::array<int, 2>& GetSizeUnitCodes() const { return m_sizeUnitCodes; }
    const Vec2<float>& GetOffsetPair() const { return m_offsetPair; }
    const Vec2<float>& GetSizePair() const { return m_sizePair; }

    MFString align{std::vector<std::string>{"CENTER", "CENTER"}};
    MF<float> offset{std::vector<float>{0, 0}};
    MFString offsetUnits{std::vector<std::string>{"WORLD", "WORLD"}};
    MFString scaleMode{std::vector<std::string>{"NONE", "NONE"}};
    MF<float> size{std::vector<float>{1, 1}};
    MFString sizeUnits{std::vector<std::string>{"WORLD", "WORLD"}};

private:
    void _DecodeAlign();
    void _DecodeAll();
    // Decodes the keyword lists whose values differ from the ones last decoded (each reported once)
    // and takes the number pairs again.
    void _DecodeChanged();

    // The keyword lists the codes were decoded from.
    std::vector<std::string> m_decodedAlign = align.GetValue();
    std::vector<std::string> m_decodedOffsetUnits = offsetUnits.GetValue();
    std::vector<std::string> m_decodedScaleMode = scaleMode.GetValue();
    std::vector<std::string> m_decodedSizeUnits = sizeUnits.GetValue();

    int m_horizontalAlign = 1;
    int m_verticalAlign = 1;
    std::array<int, 2> m_offsetUnitCodes{0, 0};
    std::array<int, 2> m_scaleModeCodes{0, 0};
    std::array<int, 2> m_sizeUnitCodes{0, 0};
    Vec2<float> m_offsetPair{0, 0};
    Vec2<float> m_sizePair{1, 1};
};

} // namespace core

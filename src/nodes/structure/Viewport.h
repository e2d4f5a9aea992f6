#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/MF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <cstdint>

namespace core {

class RootContext;

// The part of the window a layer is drawn into, given by clipBoundary as percentages of the window:
// left, right, bottom, top.
class Viewport : public StructureNode<Viewport, Group3DBase> {
public:
    struct Rectangle {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        bool operator==(const Rectangle&) const = default;
    };

    explicit Viewport(RootContext* rootContext);
    ~Viewport() override;

    static void BuildFieldTable(FieldTable<Viewport>& table);

    // The box of the children is kept for the walks but not reported to the parent.
    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;

    // The rectangle in a window of the given size; values missing from the end of clipBoundary keep the
    // window's own edge. A rectangle whose edges cross is empty.
    Rectangle GetRectangle(int32_t windowWidth, int32_t windowHeight) const;

    MF<float>& GetClipBoundaryField() { return m_clipBoundary; }
    const MF<float>& GetClipBoundaryField() const { return m_clipBoundary; }

private:
    MF<float> m_clipBoundary;
};

} // namespace core

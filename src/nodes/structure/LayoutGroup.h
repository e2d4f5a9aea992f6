#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

namespace core {

class RootContext;

// A group that carries a Layout and a Viewport for its children. The renderer does not apply either
// yet; the scene walks enter its children as those of any group.
class LayoutGroup : public StructureNode<LayoutGroup, Group3DBase> {
public:
    explicit LayoutGroup(RootContext* rootContext);
    ~LayoutGroup() override;

    static void BuildFieldTable(FieldTable<LayoutGroup>& table);

    // No box of its own, neither computed nor the given one.
    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    // Gathers the children's subtree flags; true only while bboxSize asks for a computed box.
    bool UpdateBounds(bool callerChanged = false) override;

    SFNodeDataType<23> layout{this};
    SFNodeDataType<46> viewport{this};
};

} // namespace core

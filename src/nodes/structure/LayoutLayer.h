#pragma once

#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/LayerNode.h"

namespace core {

class RootContext;

// A layer that also carries a Layout; it is drawn, navigated and bound exactly like a Layer (the
// layout is kept for the renderer, which does not apply it yet).
class LayoutLayer : public LayerNode<LayoutLayer> {
public:
    explicit LayoutLayer(RootContext* rootContext);
    ~LayoutLayer() override;

    static void BuildFieldTable(FieldTable<LayoutLayer>& table);

    SFNodeDataType<23> layout{this};
};

extern template class LayerNode<LayoutLayer>;

} // namespace core

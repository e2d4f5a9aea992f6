#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/structure/LayerNode.h"

namespace core {

class RootContext;

// A separately drawn and navigated scene inside a world (see LayerNode).
class Layer : public LayerNode<Layer> {
public:
    explicit Layer(RootContext* rootContext);
    ~Layer() override;

    static void BuildFieldTable(FieldTable<Layer>& table);
};

extern template class LayerNode<Layer>;

} // namespace core

#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/animation/SequencerNode.h"

#include <cstdint>

namespace core {

class RootContext;

// Steps through, or looks up by fraction, a list of booleans.
class BooleanSequencer : public SequencerNode<BooleanSequencer, bool> {
public:
    explicit BooleanSequencer(RootContext* rootContext);
    ~BooleanSequencer() override;

    static void BuildFieldTable(FieldTable<BooleanSequencer>& table);
    bool ValueAt(uint64_t index) const { return keyValue.Get(index); }
};

} // namespace core

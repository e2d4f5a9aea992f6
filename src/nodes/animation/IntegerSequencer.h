#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/animation/SequencerNode.h"

#include <cstdint>

namespace core {

class RootContext;

// Steps through, or looks up by fraction, a list of integers.
class IntegerSequencer : public SequencerNode<IntegerSequencer, int> {
public:
    explicit IntegerSequencer(RootContext* rootContext);
    ~IntegerSequencer() override;

    static void BuildFieldTable(FieldTable<IntegerSequencer>& table);
    int ValueAt(uint64_t index) const { return keyValue.GetValue()[index]; }
};

} // namespace core

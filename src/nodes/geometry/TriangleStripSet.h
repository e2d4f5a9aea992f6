#pragma once

#include "core/fields/MF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/NonIndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// Triangle strips: each entry of stripCount takes that many consecutive points, each new point closing a
// triangle with the two before it.
class TriangleStripSet : public NonIndexedSetNode<TriangleStripSet> {
public:
    explicit TriangleStripSet(RootContext* rootContext);
    ~TriangleStripSet() override;

    static void BuildFieldTable(FieldTable<TriangleStripSet>& table);

    std::optional<std::string> Validate() override;

    void SetStripCount(NodeField* value);

    MF<int> stripCount;
};

} // namespace core

#pragma once

#include "core/fields/MF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/NonIndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// Triangle fans: each entry of fanCount takes that many consecutive points, the first shared by all triangles
// of its fan.
class TriangleFanSet : public NonIndexedSetNode<TriangleFanSet> {
public:
    explicit TriangleFanSet(RootContext* rootContext);
    ~TriangleFanSet() override;

    static void BuildFieldTable(FieldTable<TriangleFanSet>& table);

    std::optional<std::string> Validate() override;

    void SetFanCount(NodeField* value);

    MF<int> fanCount;
};

} // namespace core

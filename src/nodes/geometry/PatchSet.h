#pragma once

#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/NonIndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// Tessellation patches of patchVertices vertices, held and checked like quads from consecutive groups of four
// points of the coordinate node.
class PatchSet : public NonIndexedSetNode<PatchSet> {
public:
    explicit PatchSet(RootContext* rootContext);
    ~PatchSet() override;

    static void BuildFieldTable(FieldTable<PatchSet>& table);

    std::optional<std::string> Validate() override;

    // Read at every draw; neither the box nor the cache depends on it.
    void SetPatchVertices(NodeField* value) { StoreDelivered(patchVertices, value); }

    SF<int> patchVertices{3};
};

} // namespace core

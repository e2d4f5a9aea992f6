#pragma once

#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/IndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// Tessellation patches of patchVertices vertices, held and checked like quads from consecutive groups of four
// indices into the coordinate node's points.
class IndexedPatchSet : public IndexedSetNode<IndexedPatchSet> {
public:
    explicit IndexedPatchSet(RootContext* rootContext);
    ~IndexedPatchSet() override;

    static void BuildFieldTable(FieldTable<IndexedPatchSet>& table);

    std::optional<std::string> Validate() override;

    // Read at every draw; neither the box nor the cache depends on it.
    void SetPatchVertices(NodeField* value) { StoreDelivered(patchVertices, value); }

    SF<int> patchVertices{3};
};

} // namespace core

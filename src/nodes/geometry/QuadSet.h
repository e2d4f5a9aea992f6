#pragma once

#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/NonIndexedSetNode.h"

#include <optional>
#include <string>

namespace core {

class NodeField;
class RootContext;

// Quads from consecutive groups of four points of the coordinate node.
class QuadSet : public NonIndexedSetNode<QuadSet> {
public:
    explicit QuadSet(RootContext* rootContext);
    ~QuadSet() override;

    static void BuildFieldTable(FieldTable<QuadSet>& table);

    std::optional<std::string> Validate() override;
};

} // namespace core

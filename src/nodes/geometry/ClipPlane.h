#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class Namespace;
class NodeField;
class RootContext;

// A clip plane for the children of its grouping parents: the render engine keeps the
// half-space a·x + b·y + c·z + d >= 0 of `plane` while the node is enabled. An enabled plane
// counts once in the scoped-node count of each grouping parent, a disabled one not at all,
// so the counts come back to where they were whatever order the changes arrive in.
class ClipPlane : public GeometryNode<ClipPlane, ChildBase> {
public:
    explicit ClipPlane(RootContext* rootContext);
    ~ClipPlane() override;

    static void BuildFieldTable(FieldTable<ClipPlane>& table);

    bool AddParent(NodeField* field) override;
    bool RemoveParent(NodeField* field) override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    void SetEnabled(NodeField* value);
    void SetPlane(NodeField* value);

    SF<bool> enabled{true};
    SF<Vec4<float>> plane{Vec4<float>(0, 1, 0, 0)};
};

} // namespace core

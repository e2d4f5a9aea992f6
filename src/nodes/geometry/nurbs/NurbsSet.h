#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// A group of NURBS surfaces tessellated alike; its box is the union of theirs unless an
// explicit box is given.
class NurbsSet : public GeometryNode<NurbsSet, ChildBase>, public BoundedInterface {
public:
    explicit NurbsSet(RootContext* rootContext);
    ~NurbsSet() override;

    static void BuildFieldTable(FieldTable<NurbsSet>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }

    void GetBBoxSize(Vec3<float>& size) const override { size = m_computedSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_computedCenter; }
    bool UpdateBounds(bool callerChanged = false) override;

    void SetAddGeometry(NodeField* value);
    void SetRemoveGeometry(NodeField* value);
    void SetChildren(NodeField* value);
    void SetTessellationScale(NodeField* value);
    void SetBox(SF<Vec3<float>>& field, NodeField* value);

    MFNodeDataType<38> addGeometry{this};
    MFNodeDataType<38> removeGeometry{this};
    MFNodeDataType<38> children{this};
    SF<float> tessellationScale{1.0f};

private:
    Vec3<float> m_computedCenter;
    Vec3<float> m_computedSize;
};

} // namespace core

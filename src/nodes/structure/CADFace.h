#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ChildBase.h"
#include "core/abstract/ProductStructureChildBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/structure/StructureNode.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// The shape (or level-of-detail set of shapes) of one face of a part. Its box is the declared one,
// or else its shape's.
class CADFace : public StructureNode<CADFace, ChildBase>,
                public ProductStructureChildBase,
                public BoundedInterface {
public:
    explicit CADFace(RootContext* rootContext);
    ~CADFace() override;

    static void BuildFieldTable(FieldTable<CADFace>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }

    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    bool UpdateBounds(bool callerChanged = false) override;

    void SetShape(NodeField* value);

    SFNodeDataType<NodeCategoryCADFaceShape> shape{this};
};

} // namespace core

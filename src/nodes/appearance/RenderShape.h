#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldTable.h"
#include "core/nodetable/NodeCategories.h"
#include "nodes/appearance/AppearanceNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// Wraps one Shape and sets, for that shape alone, the depth test, depth writes and whether and
// where it takes part in the sorting of transparent objects. Its box is the declared one, or else
// its shape's.
class RenderShape : public AppearanceNode<RenderShape, ChildBase>, public BoundedInterface {
public:
    // The depth tests in the order of their GL codes, so that the renderer passes GL_NEVER plus the code.
    enum DepthFunction : uint8_t {
        Never,
        Less,
        Equal,
        LessOrEqual,
        Greater,
        NotEqual,
        GreaterOrEqual,
        Always
    };

    explicit RenderShape(RootContext* rootContext);
    ~RenderShape() override;

    static void BuildFieldTable(FieldTable<RenderShape>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }

    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    bool UpdateBounds(bool callerChanged = false) override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    // For the renderer's object collection: the node as the class it is.
    RenderShape* GetRenderShape() { return this; }

    // The code `depthFunction` names; text that is no keyword keeps the code and is reported.
    void ParseDepthFunction();
    DepthFunction GetDepthFunction() const { return m_depthFunction; }
    // Where the renderer sorts the shape, in the node's coordinate system.
    Vec3<float> GetSortPosition() const;

    void SetShape(NodeField* value);

    SFNodeDataType<NodeCategoryShape> shape{this};
    SF<std::string> depthFunction{std::string("LESS")};
    SF<bool> writeToDepthBuffer{true};
    SF<bool> transparencySorting;
    SF<bool> autoSortPosition{true};
    SF<Vec3<float>> sortPosition;
    SF<float> sortOffset;

private:
    DepthFunction m_depthFunction = Less;
};

} // namespace core

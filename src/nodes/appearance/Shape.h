#pragma once

#include "core/abstract/BoundedInterface.h"
#include "core/abstract/ShapeBase.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

#include <cstdint>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// One appearance with one geometry. Its box is the declared one, or else its geometry's.
class Shape : public AppearanceNode<Shape, ShapeBase>, public BoundedInterface {
public:
    explicit Shape(RootContext* rootContext);
    ~Shape() override;

    static void BuildFieldTable(FieldTable<Shape>& table);

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    NodeBase* GetNode() override { return this; }

    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    bool UpdateBounds(bool callerChanged = false) override;

    // Any component other than exactly -1 declares the box, NaN included.
    bool HasDeclaredBox() const;

    void SetAppearance(NodeField* value);
    void SetGeometry(NodeField* value);
    void SetBBoxCenter(NodeField* value);
    void SetBBoxSize(NodeField* value);

    // Frames the render engine keeps the shape out of occlusion tests; the node never reads
    // it, and a clone starts at 0.
    int32_t occlusionCountdown = 0;
};

} // namespace core

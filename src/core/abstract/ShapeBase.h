#pragma once

#include "core/abstract/ChildBase.h"
#include "core/nodefields/SFNodeDataType.h"

#include <vector>

namespace core {

class RootContext;

// Base of the shape nodes.
class ShapeBase : public ChildBase {
public:
    explicit ShapeBase(RootContext* rootContext);
    ~ShapeBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    SFNodeDataType<2>& GetAppearanceField() { return m_appearance; }
    const SFNodeDataType<2>& GetAppearanceField() const { return m_appearance; }
    SFNodeDataType<20>& GetGeometryField() { return m_geometry; }
    const SFNodeDataType<20>& GetGeometryField() const { return m_geometry; }

protected:
    SFNodeDataType<2> m_appearance;
    SFNodeDataType<20> m_geometry;
};

} // namespace core

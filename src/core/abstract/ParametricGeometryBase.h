#pragma once

#include "core/abstract/GeometryBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the parametric (NURBS) geometries.
class ParametricGeometryBase : public GeometryBase {
public:
    explicit ParametricGeometryBase(RootContext* rootContext);
    ~ParametricGeometryBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

#pragma once

#include "core/abstract/GeometricPropertyBase.h"
#include "core/fields/MF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFGenericNode.h"

#include <vector>

namespace core {

class RootContext;
class SFGenericNode;

// Base of the coordinate nodes.
class CoordinateBase : public GeometricPropertyBase {
public:
    explicit CoordinateBase(RootContext* rootContext);
    ~CoordinateBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    MF<Vec3<float>>& GetPointField() { return m_point; }
    const MF<Vec3<float>>& GetPointField() const { return m_point; }

protected:
    MF<Vec3<float>> m_point;
};

// The points of the coordinate node a field holds (a prototype instance stands for its first body
// node), or null when it holds none; callers treat null as an empty list.
const std::vector<Vec3<float>>* GetCoordinatePoints(const SFGenericNode& field);

} // namespace core

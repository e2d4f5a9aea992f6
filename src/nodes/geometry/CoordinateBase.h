#pragma once

#include "core/abstract/GeometricPropertyBase.h"
#include "core/fields/MF.h"
#include "core/math/Vec3.h"

#include <vector>

namespace core {

class NodeBase;
class NodeField;
class RootContext;

// Base of the coordinate nodes: the single-precision `point` list that geometry nodes
// index, and its input handler.
class CoordinateBase : public GeometricPropertyBase {
public:
    static constexpr int kTypeCode = 9;

    explicit CoordinateBase(RootContext* rootContext);
    ~CoordinateBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // Stores, announces, marks the boxes above stale and tells the holders (code 44).
    void SetPoint(NodeField* value);

    MF<Vec3<float>> point;
};

// The points of the coordinate node held in the field (prototype instances seen
// through), or null when it holds none.
const std::vector<Vec3<float>>* GetCoordinatePoints(const NodeField* field);

} // namespace core

#pragma once

#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the nodes that hold per-vertex data of a geometry.
class GeometricPropertyBase : public NodeBase {
public:
    explicit GeometricPropertyBase(RootContext* rootContext);
    ~GeometricPropertyBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

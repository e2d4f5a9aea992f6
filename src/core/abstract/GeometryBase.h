#pragma once

#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the geometry nodes.
class GeometryBase : public NodeBase {
public:
    explicit GeometryBase(RootContext* rootContext);
    ~GeometryBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

#pragma once

#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the nodes an appearance holds: materials, shaders, texture transforms and the like.
class AppearanceChildBase : public NodeBase {
public:
    explicit AppearanceChildBase(RootContext* rootContext);
    ~AppearanceChildBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

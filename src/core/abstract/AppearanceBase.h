#pragma once

#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the appearance nodes.
class AppearanceBase : public NodeBase {
public:
    explicit AppearanceBase(RootContext* rootContext);
    ~AppearanceBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

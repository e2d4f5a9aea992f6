#pragma once

#include "core/abstract/ChildBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the layout nodes.
class LayoutBase : public ChildBase {
public:
    explicit LayoutBase(RootContext* rootContext);
    ~LayoutBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

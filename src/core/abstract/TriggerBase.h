#pragma once

#include "core/abstract/ChildBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the event utility trigger nodes.
class TriggerBase : public ChildBase {
public:
    explicit TriggerBase(RootContext* rootContext);
    ~TriggerBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

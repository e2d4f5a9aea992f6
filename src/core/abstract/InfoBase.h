#pragma once

#include "core/abstract/ChildBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the information nodes.
class InfoBase : public ChildBase {
public:
    explicit InfoBase(RootContext* rootContext);
    ~InfoBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

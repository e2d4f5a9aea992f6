#pragma once

#include "core/abstract/AppearanceChildBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the material nodes; their colour fields belong to the concrete classes.
class MaterialBase : public AppearanceChildBase {
public:
    explicit MaterialBase(RootContext* rootContext);
    ~MaterialBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

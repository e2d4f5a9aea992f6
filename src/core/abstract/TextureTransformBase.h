#pragma once

#include "core/abstract/AppearanceChildBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the texture transform nodes.
class TextureTransformBase : public AppearanceChildBase {
public:
    explicit TextureTransformBase(RootContext* rootContext);
    ~TextureTransformBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

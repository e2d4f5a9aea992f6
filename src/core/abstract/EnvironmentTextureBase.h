#pragma once

#include "core/abstract/TextureBase.h"

#include <vector>

namespace core {

// The interface of the cube map textures.
class EnvironmentTextureBase : public TextureBase {
public:
    EnvironmentTextureBase();
    EnvironmentTextureBase(const EnvironmentTextureBase&) = delete;
    EnvironmentTextureBase& operator=(const EnvironmentTextureBase&) = delete;
    virtual ~EnvironmentTextureBase();

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

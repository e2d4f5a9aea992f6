#pragma once

#include <vector>

namespace core {

// The texture interface, mixed into the texture nodes.
class TextureBase {
public:
    TextureBase();
    TextureBase(const TextureBase&) = delete;
    TextureBase& operator=(const TextureBase&) = delete;
    virtual ~TextureBase();

    virtual void GetTypes(std::vector<int>& types) const;
    virtual bool IsOfType(int code) const;
};

} // namespace core

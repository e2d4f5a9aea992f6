#pragma once

#include "core/abstract/GeometricPropertyBase.h"

#include <cstdint>
#include <vector>

namespace core {

class RootContext;

// Base of the texture coordinate nodes.
class TextureCoordinateBase : public GeometricPropertyBase {
public:
    explicit TextureCoordinateBase(RootContext* rootContext);
    ~TextureCoordinateBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // Appends the number of texture coordinates: -1 for a generator, one entry per child of a
    // multiple coordinate node.
    virtual void AppendPointCounts(std::vector<int64_t>& counts) const = 0;
};

} // namespace core

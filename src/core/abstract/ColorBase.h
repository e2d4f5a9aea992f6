#pragma once

#include "core/abstract/GeometricPropertyBase.h"

#include <cstdint>
#include <vector>

namespace core {

class RootContext;

// Base of the colour nodes.
class ColorBase : public GeometricPropertyBase {
public:
    explicit ColorBase(RootContext* rootContext);
    ~ColorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // 3 for RGB, 4 for RGBA colour nodes.
    virtual int GetComponentCount() const = 0;
    virtual uint64_t GetColorCount() const = 0;
    // The address of the colour's first component.
    virtual const float* GetColor(uint64_t index) const = 0;
};

} // namespace core

#pragma once

#include "core/abstract/GeometricPropertyBase.h"

#include <cstdint>
#include <vector>

namespace core {

class RootContext;

// Base of the normal nodes.
class NormalBase : public GeometricPropertyBase {
public:
    explicit NormalBase(RootContext* rootContext);
    ~NormalBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    virtual uint64_t GetVectorCount() const = 0;
};

} // namespace core

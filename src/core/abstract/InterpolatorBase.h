#pragma once

#include "core/abstract/ChildBase.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the interpolators; the fields live in the concrete classes.
class InterpolatorBase : public ChildBase {
public:
    explicit InterpolatorBase(RootContext* rootContext);
    ~InterpolatorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    virtual void SetFraction(NodeField* value) = 0;
    virtual NodeField* GetFraction() = 0;
    virtual void SetKey(NodeField* value) = 0;
    virtual NodeField* GetKey() = 0;
};

} // namespace core

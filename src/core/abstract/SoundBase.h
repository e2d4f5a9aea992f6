#pragma once

#include "core/abstract/ChildBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of the sound nodes.
class SoundBase : public ChildBase {
public:
    explicit SoundBase(RootContext* rootContext);
    ~SoundBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core

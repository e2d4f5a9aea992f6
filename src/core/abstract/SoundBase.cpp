#include "core/abstract/SoundBase.h"

namespace core {

SoundBase::SoundBase(RootContext* rootContext) : ChildBase(rootContext) {}

SoundBase::~SoundBase() = default;

void SoundBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(52);
}

bool SoundBase::IsOfType(int code) const {
    return code == 52 || ChildBase::IsOfType(code);
}

} // namespace core

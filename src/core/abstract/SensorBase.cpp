#include "core/abstract/SensorBase.h"

namespace core {

SensorBase::SensorBase(RootContext* rootContext) : ChildBase(rootContext) {}

SensorBase::~SensorBase() = default;

void SensorBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(48);
}

bool SensorBase::IsOfType(int code) const {
    return code == 48 || ChildBase::IsOfType(code);
}

} // namespace core

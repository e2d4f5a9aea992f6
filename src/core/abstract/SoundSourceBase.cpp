#include "core/abstract/SoundSourceBase.h"

#include "core/abstract/IncomingValue.h"

namespace core {

SoundSourceBase::SoundSourceBase(RootContext* rootContext) : TimeDependentBase(rootContext) {}

SoundSourceBase::~SoundSourceBase() = default;

void SoundSourceBase::GetTypes(std::vector<int>& types) const {
    TimeDependentBase::GetTypes(types);
    types.push_back(53);
}

bool SoundSourceBase::IsOfType(int code) const {
    return code == 53 || TimeDependentBase::IsOfType(code);
}

void SoundSourceBase::SetLoop(NodeField* value) {
    const auto* incoming = IncomingValue<SF<bool>>(value);
    if (!incoming)
        return;
    if (m_isActive.GetValue() && !incoming->GetValue())
        SetFinishCycle(true);
    m_loop.SetValueAndNotify(incoming->GetValue());
}

void SoundSourceBase::SetStartTime(NodeField* value) {
    const auto* incoming = IncomingValue<SF<double>>(value);
    if (!incoming || m_isActive.GetValue())
        return;
    m_startTime.SetValueAndNotify(incoming->GetValue());
}

} // namespace core

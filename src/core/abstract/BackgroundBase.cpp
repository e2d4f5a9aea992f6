#include "core/abstract/BackgroundBase.h"

namespace core {

BackgroundBase::BackgroundBase(RootContext* rootContext) : BindableBase(rootContext) {}

BackgroundBase::~BackgroundBase() = default;

void BackgroundBase::GetTypes(std::vector<int>& types) const {
    BindableBase::GetTypes(types);
    types.push_back(2);
}

bool BackgroundBase::IsOfType(int code) const {
    return code == 2 || BindableBase::IsOfType(code);
}

bool BackgroundBase::BuildSky(float alpha, float radius) {
    if (m_skyBuilt)
        return false;
    m_skyBuilt = true;
    m_sky.BuildSky(m_skyAngle.GetValue(), m_skyColor.GetValue(), alpha, radius);
    return true;
}

bool BackgroundBase::BuildGround(float alpha, float radius) {
    if (m_groundBuilt)
        return false;
    m_groundBuilt = true;
    m_ground.BuildGround(m_groundAngle.GetValue(), m_groundColor.GetValue(), alpha, radius);
    return true;
}

} // namespace core

#include "core/abstract/NavigationInfoBase.h"

namespace core {

NavigationInfoBase::NavigationInfoBase(RootContext* rootContext)
    : BindableBase(rootContext), m_headlight(true), m_speed(1.0f), m_rotationSpeed(1.0f),
      m_gravity(Vec3<float>(0, -9.8f, 0)), m_enableRightClickMenu(true), m_avatar(this) {}

NavigationInfoBase::~NavigationInfoBase() = default;

} // namespace core

#pragma once

#include "core/abstract/BindableBase.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFNodeDataType.h"

namespace core {

class RootContext;

// Base of the navigation info node. The scene manager re-applies the type and navigationDevice lists
// when the bound info changes or the matching pending flag is set.
class NavigationInfoBase : public BindableBase {
public:
    explicit NavigationInfoBase(RootContext* rootContext);
    ~NavigationInfoBase() override;

    // Empty here; the node reports a finished viewpoint transition.
    virtual void TransitionComplete() {}

    bool typePending = false;
    bool devicePending = false;

    MF<float>& GetAvatarSizeField() { return m_avatarSize; }
    SF<bool>& GetHeadlightField() { return m_headlight; }
    SF<float>& GetSpeedField() { return m_speed; }
    MFString& GetTypeField() { return m_type; }
    SF<float>& GetVisibilityLimitField() { return m_visibilityLimit; }
    SF<float>& GetRotationSpeedField() { return m_rotationSpeed; }
    MFString& GetNavigationDeviceField() { return m_navigationDevice; }
    SF<Vec3<float>>& GetGravityField() { return m_gravity; }
    SF<bool>& GetEnableRightClickMenuField() { return m_enableRightClickMenu; }
    SFNodeDataType<4>& GetAvatarField() { return m_avatar; }

protected:
    MF<float> m_avatarSize;
    SF<bool> m_headlight;
    SF<float> m_speed;
    MFString m_type;
    SF<float> m_visibilityLimit;
    SF<float> m_rotationSpeed;
    MFString m_navigationDevice;
    SF<Vec3<float>> m_gravity;
    SF<bool> m_enableRightClickMenu;
    SFNodeDataType<4> m_avatar;
};

} // namespace core

#pragma once

#include "core/abstract/BindableBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"

#include <vector>

namespace core {

class RootContext;

// Base of Background and TextureBackground: the sky, ground and transparency fields.
class BackgroundBase : public BindableBase {
public:
    explicit BackgroundBase(RootContext* rootContext);
    ~BackgroundBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    MF<float>& GetGroundAngleField() { return m_groundAngle; }
    MF<Color3<float>>& GetGroundColorField() { return m_groundColor; }
    MF<float>& GetSkyAngleField() { return m_skyAngle; }
    MF<Color3<float>>& GetSkyColorField() { return m_skyColor; }
    SF<float>& GetTransparencyField() { return m_transparency; }

protected:
    MF<float> m_groundAngle;
    MF<Color3<float>> m_groundColor;
    MF<float> m_skyAngle;
    MF<Color3<float>> m_skyColor;
    SF<float> m_transparency;
};

} // namespace core

#pragma once

#include "core/abstract/BackgroundSphere.h"
#include "core/abstract/BindableBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"

#include <vector>

namespace core {

class RootContext;

// Base of Background and TextureBackground: the sky and ground fields, and the sky sphere and ground
// hemisphere lists built on demand for the background render caches.
class BackgroundBase : public BindableBase {
public:
    explicit BackgroundBase(RootContext* rootContext);
    ~BackgroundBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // Each builds its lists once; false, with nothing changed, while they are built. The derived nodes
    // clear the built flags when the sky or ground fields change.
    bool BuildSky(float alpha, float radius);
    bool BuildGround(float alpha, float radius);
    void ClearSkyBuilt() { m_skyBuilt = false; }
    void ClearGroundBuilt() { m_groundBuilt = false; }
    bool IsSkyBuilt() const { return m_skyBuilt; }
    bool IsGroundBuilt() const { return m_groundBuilt; }
    const BackgroundSphere& GetSky() const { return m_sky; }
    const BackgroundSphere& GetGround() const { return m_ground; }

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

private:
    BackgroundSphere m_sky;
    BackgroundSphere m_ground;
    bool m_skyBuilt = false;
    bool m_groundBuilt = false;
};

} // namespace core

#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the light nodes. A light that is not global lights only its group, so it counts in the
// scoped-node count of every group that holds it, for as long as it is held and not global.
class LightBase : public ChildBase {
public:
    explicit LightBase(RootContext* rootContext);
    ~LightBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    bool AddParent(NodeField* field) override;
    bool RemoveParent(NodeField* field) override;

    SF<float>& GetAmbientIntensityField() { return m_ambientIntensity; }
    SF<Color3<float>>& GetColorField() { return m_color; }
    SF<bool>& GetGlobalField() { return m_global; }
    const SF<bool>& GetGlobalField() const { return m_global; }
    SF<float>& GetIntensityField() { return m_intensity; }
    SF<bool>& GetOnField() { return m_on; }

protected:
    SF<float> m_ambientIntensity;
    SF<Color3<float>> m_color;
    SF<bool> m_global;
    SF<float> m_intensity;
    SF<bool> m_on;
};

} // namespace core

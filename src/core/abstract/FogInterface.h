#pragma once

#include "core/fields/SF.h"
#include "core/math/Color3.h"

#include <string>
#include <vector>

namespace core {

class NodeBase;

// The fog parameters shared by Fog and LocalFog, with the parsed fog type.
class FogInterface {
public:
    enum Mode : int { Linear = 0, Exponential = 1, OglExp = 2, OglExp2 = 3 };

    FogInterface();
    FogInterface(const FogInterface&) = delete;
    FogInterface& operator=(const FogInterface&) = delete;
    virtual ~FogInterface();

    virtual void GetTypes(std::vector<int>& types) const;
    virtual bool IsOfType(int code) const;
    // The node that holds this interface.
    virtual NodeBase* GetNode() = 0;

    // Sets the mode from fogType (exact, case-sensitive); an unknown type keeps the mode and is reported
    // as a content message.
    void ParseFogType();
    int GetFogMode() const { return m_mode; }
    // For clones: the fields are copied without the fog-type handler, so the mode comes separately.
    void CopyFogMode(const FogInterface& source) { m_mode = source.m_mode; }

    SF<Color3<float>>& GetColorField() { return m_color; }
    SF<std::string>& GetFogTypeField() { return m_fogType; }
    SF<float>& GetVisibilityRangeField() { return m_visibilityRange; }
    SF<float>& GetStartDistanceField() { return m_startDistance; }

protected:
    SF<Color3<float>> m_color;
    SF<std::string> m_fogType;
    SF<float> m_visibilityRange;
    SF<float> m_startDistance;

private:
    int m_mode = Linear;
};

} // namespace core

#pragma once

#include "core/abstract/TextureBase.h"
#include "core/fields/SF.h"

#include <vector>

namespace core {

class BrowserContext;
class NodeField;

// The interface of the 3D texture nodes.
class Texture3DBase : public TextureBase {
public:
    // Worlds written for versions before 2.3 expect 3D textures to repeat: then the three repeat fields
    // start TRUE.
    explicit Texture3DBase(const BrowserContext* browser);
    ~Texture3DBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    virtual void SetTextureProperties(NodeField* value) = 0;
    virtual NodeField* GetTextureProperties() = 0;

    SF<bool>& GetRepeatSField() { return m_repeatS; }
    SF<bool>& GetRepeatTField() { return m_repeatT; }
    SF<bool>& GetRepeatRField() { return m_repeatR; }

protected:
    SF<bool> m_repeatS;
    SF<bool> m_repeatT;
    SF<bool> m_repeatR;
};

} // namespace core

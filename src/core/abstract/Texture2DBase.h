#pragma once

#include "core/abstract/TextureBase.h"
#include "core/fields/SF.h"

#include <cstdint>
#include <vector>

namespace core {

class NodeField;
class Registry;

// The interface of the 2D texture nodes.
class Texture2DBase : public TextureBase {
public:
    Texture2DBase();
    ~Texture2DBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // The textureProperties node field of the concrete texture.
    virtual void SetTextureProperties(NodeField* value) = 0;
    virtual NodeField* GetTextureProperties() = 0;
    virtual int GetImageWidth() const = 0;
    virtual int GetImageHeight() const = 0;
    // The texture's pixel data for a render cache; false when there is none (as here).
    virtual bool GetImageData(const uint8_t*& pixels, int& width, int& height, int& components);
    // Reports that the texture could not be loaded; textures give their own messages.
    virtual void ReportLoadFailure(Registry* registry);
    virtual bool ReleaseImageData();

    SF<bool>& GetRepeatSField() { return m_repeatS; }
    SF<bool>& GetRepeatTField() { return m_repeatT; }

protected:
    SF<bool> m_repeatS;
    SF<bool> m_repeatT;
};

} // namespace core

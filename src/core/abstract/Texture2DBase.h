#pragma once

#include "core/abstract/TextureBase.h"
#include "core/fields/SF.h"

#include <cstdint>
#include <vector>

namespace core {

class BrowserContext;
class NodeField;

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
    virtual void ReportLoadFailure(BrowserContext* browser);
    virtual bool ReleaseImageData();
    // Fills `pixels` with the image of url entry `index` (or of the inline image) for a render
    // cache, with its pixel layout code, size and mipmap level count; false when there is no
    // image. `available` goes false while the entry's download still runs. Nothing here.
    virtual bool LoadImage(bool asynchronous, uint8_t*& pixels, uint32_t index, bool& available,
                           int32_t& format, int32_t& width, int32_t& height, int32_t& levels);
    // Gives back pixels that LoadImage handed out; false when the caller keeps them (as here).
    virtual bool FreeImage(uint8_t*& pixels);

    SF<bool>& GetRepeatSField() { return m_repeatS; }
    SF<bool>& GetRepeatTField() { return m_repeatT; }

protected:
    SF<bool> m_repeatS;
    SF<bool> m_repeatT;
};

} // namespace core

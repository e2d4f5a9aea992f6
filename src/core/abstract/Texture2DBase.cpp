#include "core/abstract/Texture2DBase.h"

#include "core/module/BrowserContext.h"

namespace core {

Texture2DBase::Texture2DBase() : m_repeatS(true), m_repeatT(true) {}

Texture2DBase::~Texture2DBase() = default;

void Texture2DBase::GetTypes(std::vector<int>& types) const {
    TextureBase::GetTypes(types);
    types.push_back(56);
}

bool Texture2DBase::IsOfType(int code) const {
    return code == 56 || TextureBase::IsOfType(code);
}

bool Texture2DBase::GetImageData(const uint8_t*&, int&, int&, int&) {
    return false;
}

void Texture2DBase::ReportLoadFailure(BrowserContext* browser) {
    if (browser)
        browser->LogContent("unable to load texture");
}

bool Texture2DBase::ReleaseImageData() {
    return false;
}

bool Texture2DBase::LoadImage(bool, uint8_t*&, uint32_t, bool&, int32_t&, int32_t&, int32_t&, int32_t&) {
    return false;
}

bool Texture2DBase::FreeImage(uint8_t*&) {
    return false;
}

} // namespace core

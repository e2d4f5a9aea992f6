#include "core/abstract/Texture3DBase.h"

#include "core/module/BrowserContext.h"

namespace core {

Texture3DBase::Texture3DBase(const BrowserContext* browser) {
    if (!browser || !(browser->GetCompatibilityVersion() < 2.3f))
        return;
    m_repeatS.SetValueAndNotify(true);
    m_repeatT.SetValueAndNotify(true);
    m_repeatR.SetValueAndNotify(true);
}

Texture3DBase::~Texture3DBase() = default;

void Texture3DBase::GetTypes(std::vector<int>& types) const {
    TextureBase::GetTypes(types);
    types.push_back(57);
}

bool Texture3DBase::IsOfType(int code) const {
    return code == 57 || TextureBase::IsOfType(code);
}

} // namespace core

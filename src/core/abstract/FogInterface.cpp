#include "core/abstract/FogInterface.h"

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"

#include <array>
#include <string_view>

namespace core {

namespace {

constexpr std::array<std::string_view, 4> kFogTypes = {"LINEAR", "EXPONENTIAL", "OGLEXP", "OGLEXP2"};

} // namespace

FogInterface::FogInterface() : m_color(Color3<float>(1, 1, 1)), m_fogType(std::string("LINEAR")) {}

FogInterface::~FogInterface() = default;

void FogInterface::GetTypes(std::vector<int>& types) const {
    types.push_back(15);
}

bool FogInterface::IsOfType(int code) const {
    return code == 15;
}

void FogInterface::ParseFogType() {
    const std::string& type = m_fogType.GetValue();
    for (size_t i = 0; i < kFogTypes.size(); ++i) {
        if (type == kFogTypes[i]) {
            m_mode = static_cast<int>(i);
            return;
        }
    }
    NodeBase* node = GetNode();
    BrowserContext* browser = node ? node->GetBrowserContext() : nullptr;
    if (browser)
        browser->LogContent("FogInterface: Unknown fog type: " + type);
}

} // namespace core

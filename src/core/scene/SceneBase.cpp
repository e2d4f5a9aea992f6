#include "core/scene/SceneBase.h"

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"

namespace core {

SceneBase::~SceneBase() = default;

void SceneBase::SetRenderMode(int32_t mode) {
    m_renderMode = mode;
    NodeBase* owner = GetOwnerNode();
    BrowserContext* browser = owner ? owner->GetBrowserContext() : nullptr;
    if (browser)
        browser->MarkSceneChanged();
}

void SceneBase::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_viewportX = x;
    m_viewportY = y;
    m_viewportWidth = width;
    m_viewportHeight = height;
}

void SceneBase::SetViewportSize(int32_t width, int32_t height) {
    m_viewportWidth = width;
    m_viewportHeight = height;
}

} // namespace core

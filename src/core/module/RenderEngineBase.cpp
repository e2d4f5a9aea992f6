#include "core/module/RenderEngineBase.h"

#include <cstdio>

#include "core/module/AudioEngineBase.h"
#include "core/module/BrowserContext.h"
#include "core/module/ModuleHost.h"
#include "core/scene/NodeList.h"
#include "core/scene/RootContext.h"

namespace core {

RenderEngineBase::RenderEngineBase(BrowserContext* browser)
    : m_browser(browser), m_host(browser), m_statistics(new RenderStatistics) {}

RenderEngineBase::~RenderEngineBase() {
    delete m_audioEngine;
    delete m_statistics;
}

AudioEngineBase* RenderEngineBase::GetAudioEngine() {
    if (m_audioEngineRequested)
        return m_audioEngine;
    m_audioEngineRequested = true;
    if (m_host) {
        ModuleBase* module = m_host->CreateModule(kModuleAudioEngine);
        m_audioEngine = dynamic_cast<AudioEngineBase*>(module);
        if (!m_audioEngine)
            delete module;
    }
    if (m_audioEngine)
        return m_audioEngine;
    static const char kWarning[] = "Unable to initialize sound";
    if (m_host)
        m_host->LogWarning(kWarning);
    else
        std::fprintf(stderr, "WARNING: %s\n", kWarning);
    return nullptr;
}

bool RenderEngineBase::BuildQueuedCaches(RootContext* root) {
    if (!root)
        return false;
    NodeList& queue = root->GetPreprocessQueue();
    while (NodeBase* node = queue.PopFront())
        BuildCaches(node);
    return false;
}

} // namespace core

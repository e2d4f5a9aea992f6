#include "core/abstract/UrlInterface.h"

#include "core/fields/MFURL.h"
#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/node/NodeBase.h"

namespace core {

UrlInterface::UrlInterface(NodeBase* owner) : m_owner(owner) {}

UrlInterface::~UrlInterface() = default;

void UrlInterface::GetTypes(std::vector<int>& types) const {
    types.push_back(62);
}

bool UrlInterface::IsOfType(int code) const {
    return code == 62;
}

float UrlInterface::GetDefaultProgress() {
    return 1.0f;
}

namespace {

float Fraction(uint64_t loaded, uint64_t total) {
    if (total == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(loaded) / static_cast<double>(total));
}

} // namespace

float UrlInterface::ComputeLoadProgress(const std::vector<int32_t>& requestIds,
                                        const RequestStateQuery& query) {
    for (int32_t id : requestIds) {
        if (id == -1 || !query)
            return GetDefaultProgress();
        RequestState state = query(id);
        if (state.hasFile)
            return state.finished ? 1.0f : Fraction(state.loaded, state.total);
        if (!state.finished)
            return Fraction(state.loaded, state.total);
    }
    return 1.0f;
}

UrlInterface::RequestStateQuery UrlInterface::_DownloadStateQuery() const {
    BrowserContext* browser = m_owner ? m_owner->GetBrowserContext() : nullptr;
    ResourceFetcher* downloads = browser ? browser->GetResourceFetcher() : nullptr;
    if (!downloads)
        return {};
    return [downloads](int32_t id) {
        int32_t total = 0;
        int32_t loaded = 0;
        RequestState state;
        state.finished = downloads->GetRequestState(id, total, loaded, state.hasFile);
        state.total = total > 0 ? static_cast<uint64_t>(total) : 0;
        state.loaded = loaded > 0 ? static_cast<uint64_t>(loaded) : 0;
        return state;
    };
}

float UrlInterface::GetUrlProgress() {
    MFURL* url = GetUrl();
    if (!url)
        return 1.0f;
    std::vector<int32_t> ids;
    ids.reserve(url->GetValue().size());
    for (const UrlEntry& entry : url->GetValue())
        ids.push_back(entry.requestId);
    return ComputeLoadProgress(ids, _DownloadStateQuery());
}

} // namespace core

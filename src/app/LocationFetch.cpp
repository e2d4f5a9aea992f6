#include "app/LocationFetch.h"

#include <utility>

#include "core/module/ResourceFetcher.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"

namespace core {

LocationFetch::LocationFetch(Registry* registry, std::string url)
    : m_registry(registry), m_url(std::move(url)), m_file(m_url.substr(0, m_url.find('#'))) {}

LocationFetch::~LocationFetch() {
    if (ResourceFetcher* fetcher = m_registry->GetResourceFetcher())
        fetcher->ReleaseHold(m_hold);
}

LocationFetch::State LocationFetch::Poll() {
    ResourceFetcher* fetcher = m_registry->GetResourceFetcher();
    if (!fetcher)
        return State::Failed;
    switch (fetcher->FetchAhead(m_file, std::string(), m_hold)) {
    case ResourceFetcher::FetchState::Pending:
        return State::Waiting;
    case ResourceFetcher::FetchState::Ready:
        return State::Arrived;
    case ResourceFetcher::FetchState::Failed:
        break;
    }
    return State::Failed;
}

std::string LocationFetch::GetFailure() const {
    const DownloadManager* downloads = m_registry->GetDownloadManager();
    return downloads ? downloads->GetFailure(m_file) : std::string();
}

} // namespace core

/*
 * Keeps one download hold per list index with a single fetcher, so that a walk can resume in a
 * later frame and Reset can hand them all back.
 */
#include "core/module/UrlListFetch.h"

namespace core {

ResourceFetcher::FetchState UrlListFetch::Fetch(ResourceFetcher* fetcher, size_t index, const std::string& url,
                                                const std::string& baseUrl) {
    if (!fetcher)
        return ResourceFetcher::FetchState::Ready;
    // Holds are released through the fetcher that filled them, so another fetcher ends the old
    // walk first.
    if (fetcher_ != fetcher) {
        Reset();
        fetcher_ = fetcher;
    }
    if (holds_.size() <= index)
        holds_.resize(index + 1, -1);
    const ResourceFetcher::FetchState state = fetcher->FetchAhead(url, baseUrl, holds_[index]);
    waiting_ = state == ResourceFetcher::FetchState::Pending;
    return state;
}

void UrlListFetch::Reset() {
    if (fetcher_)
        for (int32_t& hold : holds_)
            fetcher_->ReleaseHold(hold);
    holds_.clear();
    fetcher_ = nullptr;
    next = 0;
    waiting_ = false;
}

} // namespace core

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/module/ResourceFetcher.h"

namespace core {

// A walk over a url list that may have to come back in a later frame because an entry's file is still
// downloading: the holds on the entries' downloads and the entry the walk goes on from. The holds are
// given back when the walk ends (Reset) or the object goes.
class UrlListFetch {
public:
    UrlListFetch() = default;
    ~UrlListFetch() { Reset(); }
    UrlListFetch(const UrlListFetch&) = delete;
    UrlListFetch& operator=(const UrlListFetch&) = delete;

    // Whether entry `index`'s file is on this machine, starting its download when it is not. Without a
    // fetcher every entry counts as here (the blocking read that follows answers for it).
    ResourceFetcher::FetchState Fetch(ResourceFetcher* fetcher, size_t index, const std::string& url,
                                      const std::string& baseUrl);
    // Gives every hold back; the walk starts again at the first entry.
    void Reset();
    // Whether a walk is under way (an entry was found still on its way and nothing reset it since).
    bool Waiting() const { return waiting_; }

    // The entry the walk goes on from.
    size_t next = 0;

private:
    ResourceFetcher* fetcher_ = nullptr;
    std::vector<int32_t> holds_;
    bool waiting_ = false;
};

} // namespace core

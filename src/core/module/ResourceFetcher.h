#pragma once

#include <cstdint>
#include <string>

namespace core {

struct UrlEntry;

// How scene code turns URLs into files on this machine without knowing how they are fetched: local
// names at once, other URLs downloaded, one shared request per URL. The download manager implements it.
class ResourceFetcher {
public:
    virtual ~ResourceFetcher() = default;

    // Index of the equal entry of the base-URL table, or of the appended one; -1 once the table is full.
    virtual int16_t AddBaseUrl(const std::string& url) = 0;
    // The table entry, or an empty text for an index outside the table.
    virtual std::string GetBaseUrl(int index) const = 0;

    // Whether the request has finished, with its byte counts and whether its file is on this machine.
    virtual bool GetRequestState(int32_t id, int32_t& bytesTotal, int32_t& bytesLoaded,
                                 bool& localFileAvailable) = 0;
    // Fetches at once (blocking); ok tells whether the file is there.
    virtual std::string GetFile(const std::string& url, const std::string& baseUrl, bool& ok) = 0;
    virtual std::string GetRequestFile(UrlEntry& entry, int baseIndex, bool& ok) = 0;
    // Starts or polls the entry's request; with asynchronous set the caller asks again until finished.
    virtual std::string RequestFile(UrlEntry& entry, int baseIndex, int32_t& requestSlot, bool& finished,
                                    bool& ok, bool asynchronous) = 0;

    enum class FetchState { Pending, Ready, Failed };
    // Whether the URL's file is on this machine, never waiting for it: local names and data: URLs are
    // Ready at once; any other URL is downloaded by the handler threads, Pending until it is done. `hold`
    // is the caller's own reference to that download (-1 while none), taken by the first call and given
    // back with ReleaseHold. While it is held, the blocking calls answer the same URL at once.
    virtual FetchState FetchAhead(const std::string& url, const std::string& baseUrl, int32_t& hold) = 0;
    // Gives the hold back; it becomes -1.
    virtual void ReleaseHold(int32_t& hold) = 0;
};

} // namespace core

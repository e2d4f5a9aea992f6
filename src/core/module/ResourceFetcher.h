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
};

} // namespace core

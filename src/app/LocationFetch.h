#pragma once

#include <cstdint>
#include <string>

namespace core {

class Registry;

// The file of an address typed into Open Location, fetched before anything else happens: the world on
// screen is given up only once the new one has arrived, and an address that cannot be reached leaves it.
// The download is held for as long as the object lives, so the load that follows reads the same copy.
class LocationFetch {
public:
    enum class State { Waiting, Arrived, Failed };

    LocationFetch(Registry* registry, std::string url);
    LocationFetch(const LocationFetch&) = delete;
    LocationFetch& operator=(const LocationFetch&) = delete;
    ~LocationFetch();

    // Whether the file is here yet, never waiting for it.
    State Poll();
    const std::string& GetUrl() const { return m_url; }
    // Why the download failed, as the person is told; empty when there is nothing to add.
    std::string GetFailure() const;

private:
    Registry* m_registry;
    std::string m_url;
    // The address without its '#' viewpoint: what is downloaded.
    std::string m_file;
    int32_t m_hold = -1;
};

} // namespace core

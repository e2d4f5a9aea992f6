#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {

// The places in a list (slot numbers, record numbers) that carry each key, so that the first or the
// last place of a key is found without walking the list.
template <typename Key, typename Hash = std::hash<Key>>
class PlacesByKey {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void Add(const Key& key, size_t place) {
        auto [found, added] = m_places.try_emplace(key, place);
        if (added)
            return;
        Places& places = found->second;
        if (!places.others)
            places.others = std::make_unique<std::set<size_t>>();
        if (place < places.lowest)
            std::swap(place, places.lowest);
        places.others->insert(place);
    }

    void Remove(const Key& key, size_t place) {
        const auto found = m_places.find(key);
        if (found == m_places.end())
            return;
        Places& places = found->second;
        if (place != places.lowest) {
            if (places.others)
                places.others->erase(place);
            return;
        }
        if (!places.others || places.others->empty()) {
            m_places.erase(found);
            return;
        }
        places.lowest = *places.others->begin();
        places.others->erase(places.others->begin());
    }

    size_t First(const Key& key) const {
        const auto found = m_places.find(key);
        return found == m_places.end() ? kNone : found->second.lowest;
    }

    size_t Last(const Key& key) const {
        const auto found = m_places.find(key);
        if (found == m_places.end())
            return kNone;
        const Places& places = found->second;
        return places.others && !places.others->empty() ? *places.others->rbegin() : places.lowest;
    }

    bool Contains(const Key& key) const { return m_places.count(key) != 0; }

    bool Empty() const { return m_places.empty(); }

    // Lowest first; a copy, so that the caller may change the index while it works through them.
    std::vector<size_t> All(const Key& key) const {
        const auto found = m_places.find(key);
        if (found == m_places.end())
            return {};
        std::vector<size_t> all{found->second.lowest};
        if (found->second.others)
            all.insert(all.end(), found->second.others->begin(), found->second.others->end());
        return all;
    }

    void Clear() { m_places.clear(); }

private:
    // Most keys have one place: the others are kept apart, and only when there are any.
    struct Places {
        explicit Places(size_t place) : lowest(place) {}
        Places(const Places& other)
            : lowest(other.lowest),
              others(other.others ? std::make_unique<std::set<size_t>>(*other.others) : nullptr) {}
        Places(Places&&) noexcept = default;
        Places& operator=(const Places&) = delete;
        Places& operator=(Places&&) noexcept = default;

        size_t lowest;
        std::unique_ptr<std::set<size_t>> others;
    };
    std::unordered_map<Key, Places, Hash> m_places;
};

} // namespace core

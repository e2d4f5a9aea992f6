#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

namespace core {

// The places in a list (slot numbers, record numbers) that carry each key, so that the first or the
// last place of a key is found without walking the list.
template <typename Key, typename Hash = std::hash<Key>>
class PlacesByKey {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void Add(const Key& key, size_t place) { m_places[key].insert(place); }

    void Remove(const Key& key, size_t place) {
        const auto found = m_places.find(key);
        if (found == m_places.end())
            return;
        found->second.erase(place);
        if (found->second.empty())
            m_places.erase(found);
    }

    size_t First(const Key& key) const {
        const auto found = m_places.find(key);
        return found == m_places.end() ? kNone : *found->second.begin();
    }

    size_t Last(const Key& key) const {
        const auto found = m_places.find(key);
        return found == m_places.end() ? kNone : *found->second.rbegin();
    }

    bool Contains(const Key& key) const { return m_places.count(key) != 0; }

    bool Empty() const { return m_places.empty(); }

    // Lowest first; a copy, so that the caller may change the index while it works through them.
    std::vector<size_t> All(const Key& key) const {
        const auto found = m_places.find(key);
        if (found == m_places.end())
            return {};
        return {found->second.begin(), found->second.end()};
    }

    void Clear() { m_places.clear(); }

private:
    std::unordered_map<Key, std::set<size_t>, Hash> m_places;
};

} // namespace core

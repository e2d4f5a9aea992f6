#include "core/node/ParentFieldList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace core {

// The fields of a long parent list, in order and without gaps, each with its arrival number and the
// arrival number of the next occurrence of the same field; an index gives each field's first and last
// occurrence. A field's place is found by its arrival number (the numbers rise along the list), and a
// gap is closed from the nearer end, so taking the first or the last field costs the same at any length.
struct IndexedParentFields {
    static constexpr uint64_t kNone = UINT64_MAX;
    struct Arrival {
        uint64_t number;
        uint64_t nextOfField;
    };
    struct Occurrences {
        uint64_t first;
        uint64_t last;
    };

    // The list starts at `head`. The place just before it holds this object, so that the list finds its
    // index from its first field; the room before that was given up by fields taken from the front.
    std::vector<NodeField*> fields{reinterpret_cast<NodeField*>(this)};
    std::vector<Arrival> arrivals{{kNone, kNone}};
    size_t head = 1;
    uint64_t arrived = 0;
    std::unordered_map<NodeField*, Occurrences> occurrences;

    NodeField** Begin() { return fields.data() + head; }

    void Append(NodeField* field) {
        const uint64_t number = arrived++;
        auto [entry, added] = occurrences.try_emplace(field, Occurrences{number, number});
        if (!added) {
            arrivals[_PlaceOf(entry->second.last)].nextOfField = number;
            entry->second.last = number;
        }
        fields.push_back(field);
        arrivals.push_back({number, kNone});
    }

    bool RemoveFirst(NodeField* field) {
        auto entry = occurrences.find(field);
        if (entry == occurrences.end())
            return false;
        const size_t place = _PlaceOf(entry->second.first);
        const uint64_t next = arrivals[place].nextOfField;
        if (next == kNone)
            occurrences.erase(entry);
        else
            entry->second.first = next;
        if (place - head < fields.size() - 1 - place) {
            std::move_backward(fields.begin() + head, fields.begin() + place, fields.begin() + place + 1);
            std::move_backward(arrivals.begin() + head, arrivals.begin() + place, arrivals.begin() + place + 1);
            ++head;
            fields[head - 1] = reinterpret_cast<NodeField*>(this);
        } else {
            std::move(fields.begin() + place + 1, fields.end(), fields.begin() + place);
            std::move(arrivals.begin() + place + 1, arrivals.end(), arrivals.begin() + place);
            fields.pop_back();
            arrivals.pop_back();
        }
        // The room at the front is given back once it is most of the array.
        if (head * 2 > fields.size() + 1) {
            fields.erase(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(head - 1));
            arrivals.erase(arrivals.begin(), arrivals.begin() + static_cast<std::ptrdiff_t>(head - 1));
            head = 1;
        }
        return true;
    }

private:
    size_t _PlaceOf(uint64_t number) const {
        const auto found = std::lower_bound(arrivals.begin() + static_cast<std::ptrdiff_t>(head), arrivals.end(),
                                            number, [](const Arrival& a, uint64_t n) { return a.number < n; });
        return static_cast<size_t>(found - arrivals.begin());
    }
};

IndexedParentFields* ParentFieldList::_Indexed() const {
    return reinterpret_cast<IndexedParentFields*>(m_heap[-1]);
}

void ParentFieldList::_Free() {
    if (_IsIndexed())
        delete _Indexed();
    else
        std::free(m_heap);
}

void ParentFieldList::_PushBackSlow(NodeField* field) {
    if (!_IsIndexed() && m_size == kIndexedFrom)
        _MakeIndexed();
    if (_IsIndexed()) {
        IndexedParentFields* indexed = _Indexed();
        indexed->Append(field);
        m_heap = indexed->Begin();
        ++m_size;
        return;
    }
    const uint32_t capacity = m_capacity * 2;
    auto** grown = static_cast<NodeField**>(std::malloc(sizeof(NodeField*) * capacity));
    if (!grown)
        throw std::bad_alloc();
    std::memcpy(grown, _Data(), sizeof(NodeField*) * m_size);
    if (m_capacity > 1)
        std::free(m_heap);
    m_heap = grown;
    m_capacity = capacity;
    m_heap[m_size++] = field;
}

void ParentFieldList::_MakeIndexed() {
    auto* indexed = new IndexedParentFields();
    indexed->fields.reserve(m_size * 2);
    indexed->arrivals.reserve(m_size * 2);
    for (uint32_t i = 0; i < m_size; ++i)
        indexed->Append(_Data()[i]);
    if (m_capacity > 1)
        std::free(m_heap);
    m_heap = indexed->Begin();
    m_capacity = kIndexed;
}

bool ParentFieldList::_IndexedRemove(NodeField* field) {
    IndexedParentFields* indexed = _Indexed();
    if (!indexed->RemoveFirst(field))
        return false;
    m_heap = indexed->Begin();
    --m_size;
    return true;
}

bool ParentFieldList::_IndexedContains(NodeField* field) const {
    return _Indexed()->occurrences.count(field) != 0;
}

} // namespace core

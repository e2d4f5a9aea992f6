#include "core/node/ParentFieldList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace core {

// The places of a long parent list, with the places of each field chained in order: the first
// occurrence of a field is found without a search, and taking it leaves an empty place instead of
// moving the fields after it. Empty places are squeezed out once they outnumber the fields.
struct IndexedParentFields {
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Occurrences {
        uint32_t first;
        uint32_t last;
    };

    std::vector<NodeField*> slots;
    // For each place, the next place of the same field, or kNone.
    std::vector<uint32_t> next;
    std::unordered_map<NodeField*, Occurrences> occurrences;
    // Every place before it is empty.
    size_t head = 0;

    void Append(NodeField* field) {
        const auto slot = static_cast<uint32_t>(slots.size());
        slots.push_back(field);
        next.push_back(kNone);
        auto [entry, added] = occurrences.try_emplace(field, Occurrences{slot, slot});
        if (!added) {
            next[entry->second.last] = slot;
            entry->second.last = slot;
        }
    }

    bool RemoveFirst(NodeField* field, size_t live) {
        auto entry = occurrences.find(field);
        if (entry == occurrences.end())
            return false;
        const uint32_t slot = entry->second.first;
        slots[slot] = nullptr;
        if (next[slot] == kNone)
            occurrences.erase(entry);
        else
            entry->second.first = next[slot];
        // Only empty places are dropped from the ends; no chain leads to them.
        while (!slots.empty() && !slots.back()) {
            slots.pop_back();
            next.pop_back();
        }
        if (slots.empty())
            head = 0;
        while (head < slots.size() && !slots[head])
            ++head;
        if (slots.size() - live > live)
            _Squeeze();
        return true;
    }

private:
    void _Squeeze() {
        std::vector<NodeField*> kept;
        kept.reserve(slots.size());
        for (size_t i = head; i < slots.size(); ++i)
            if (slots[i])
                kept.push_back(slots[i]);
        slots.clear();
        next.clear();
        occurrences.clear();
        head = 0;
        for (NodeField* field : kept)
            Append(field);
    }
};

void ParentFieldList::_Free() {
    if (_IsIndexed())
        delete m_indexed;
    else
        std::free(m_heap);
}

NodeField* const* ParentFieldList::_IndexedBegin() const {
    return m_indexed->slots.data() + m_indexed->head;
}

NodeField* const* ParentFieldList::_IndexedEnd() const {
    return m_indexed->slots.data() + m_indexed->slots.size();
}

void ParentFieldList::_PushBackSlow(NodeField* field) {
    if (!_IsIndexed() && m_size == kIndexedFrom)
        _MakeIndexed();
    if (_IsIndexed()) {
        m_indexed->Append(field);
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
    indexed->slots.reserve(m_size * 2);
    indexed->next.reserve(m_size * 2);
    for (uint32_t i = 0; i < m_size; ++i)
        indexed->Append(_Data()[i]);
    if (m_capacity > 1)
        std::free(m_heap);
    m_indexed = indexed;
    m_capacity = kIndexed;
}

bool ParentFieldList::_IndexedRemove(NodeField* field) {
    if (!m_indexed->RemoveFirst(field, m_size - 1u))
        return false;
    --m_size;
    return true;
}

bool ParentFieldList::_IndexedContains(NodeField* field) const {
    return m_indexed->occurrences.count(field) != 0;
}

} // namespace core

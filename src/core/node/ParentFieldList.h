#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace core {

class NodeField;
struct IndexedParentFields;

// The fields that hold a node, in the order they took it. Nearly every node has one parent, so the first
// lives inline and a heap array is made only for a second: creating a node costs no allocation for it.
// A node USEd in very many places gets an index of its fields instead, so that finding one of them is
// quick and taking the first or the last away (as those places do one after the other when the scene
// goes) costs the same however many there are.
// Adding or removing a parent invalidates iterators; callers that may relink while they walk take a copy.
class ParentFieldList {
public:
    ParentFieldList() = default;
    ParentFieldList(const ParentFieldList&) = delete;
    ParentFieldList& operator=(const ParentFieldList&) = delete;
    ~ParentFieldList() {
        if (m_capacity != 1)
            _Free();
    }

    using const_iterator = NodeField* const*;
    const_iterator begin() const { return _Begin(); }
    const_iterator end() const { return _Begin() + m_size; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    NodeField* front() const { return *_Begin(); }
    NodeField* back() const { return _Begin()[m_size - 1]; }

    void push_back(NodeField* field) {
        // An indexed list has no room here (its capacity reads 0) and takes the slow way too.
        if (m_size < m_capacity)
            _Data()[m_size++] = field;
        else
            _PushBackSlow(field);
    }
    // Removes the first occurrence of the field, keeping the order of the others; false when absent.
    bool remove(NodeField* field) {
        if (_IsIndexed())
            return _IndexedRemove(field);
        NodeField** data = _Data();
        NodeField** last = data + m_size;
        NodeField** found = std::find(data, last, field);
        if (found == last)
            return false;
        std::copy(found + 1, last, found);
        --m_size;
        return true;
    }
    bool contains(NodeField* field) const {
        if (_IsIndexed())
            return _IndexedContains(field);
        NodeField* const* data = _Data();
        return std::find(data, data + m_size, field) != data + m_size;
    }

private:
    // Past this many fields the list keeps an index.
    static constexpr uint32_t kIndexedFrom = 16;
    static constexpr uint32_t kIndexed = 0;

    bool _IsIndexed() const { return m_capacity == kIndexed; }
    // An indexed list's heap pointer is its first field too, so every form is walked from here.
    NodeField** _Data() { return m_capacity != 1 ? m_heap : &m_inline; }
    NodeField* const* _Data() const { return m_capacity != 1 ? m_heap : &m_inline; }
    NodeField* const* _Begin() const { return _Data(); }
    IndexedParentFields* _Indexed() const;
    bool _IndexedRemove(NodeField* field);
    bool _IndexedContains(NodeField* field) const;
    void _PushBackSlow(NodeField* field);
    void _Free();
    void _MakeIndexed();

    union {
        NodeField* m_inline = nullptr;
        NodeField** m_heap;
    };
    uint32_t m_size = 0;
    // 1: the inline field; above 1: the heap array's room; kIndexed: m_heap is in an index's array.
    uint32_t m_capacity = 1;
};

} // namespace core

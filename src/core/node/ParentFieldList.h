#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace core {

class NodeField;

// The fields that hold a node, in the order they took it. Nearly every node has one parent, so the first
// lives inline and a heap array is made only for a second: creating a node costs no allocation for it.
// Adding or removing a parent invalidates iterators; callers that may relink while they walk take a copy.
class ParentFieldList {
public:
    ParentFieldList() = default;
    ParentFieldList(const ParentFieldList&) = delete;
    ParentFieldList& operator=(const ParentFieldList&) = delete;
    ~ParentFieldList() {
        if (m_capacity > 1)
            std::free(m_heap);
    }

    using const_iterator = NodeField* const*;
    const_iterator begin() const { return _Data(); }
    const_iterator end() const { return _Data() + m_size; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    NodeField* front() const { return _Data()[0]; }

    void push_back(NodeField* field) {
        if (m_size == m_capacity)
            _Grow();
        _Data()[m_size++] = field;
    }

    // Removes the first occurrence of the field, keeping the order of the others; false when absent.
    bool remove(NodeField* field) {
        NodeField** data = _Data();
        NodeField** last = data + m_size;
        NodeField** found = std::find(data, last, field);
        if (found == last)
            return false;
        std::copy(found + 1, last, found);
        --m_size;
        return true;
    }

private:
    NodeField** _Data() { return m_capacity > 1 ? m_heap : &m_inline; }
    NodeField* const* _Data() const { return m_capacity > 1 ? m_heap : &m_inline; }

    void _Grow() {
        const uint32_t capacity = m_capacity * 2;
        auto** grown = static_cast<NodeField**>(std::malloc(sizeof(NodeField*) * capacity));
        if (!grown)
            throw std::bad_alloc();
        std::memcpy(grown, _Data(), sizeof(NodeField*) * m_size);
        if (m_capacity > 1)
            std::free(m_heap);
        m_heap = grown;
        m_capacity = capacity;
    }

    union {
        NodeField* m_inline = nullptr;
        NodeField** m_heap;
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = 1;
};

} // namespace core

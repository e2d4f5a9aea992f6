#pragma once

#include <cstdint>
#include <vector>

namespace core {

// Values addressed by small ids; released ids are handed out again, most recently released first.
template <class T> class IdPool {
public:
    explicit IdPool(T empty) : empty_(empty) {}
    virtual ~IdPool() = default;

    int32_t Add(const T& value) {
        if (!free_.empty()) {
            int32_t id = free_.back();
            free_.pop_back();
            slots_[static_cast<size_t>(id)] = value;
            return id;
        }
        slots_.push_back(value);
        return static_cast<int32_t>(slots_.size() - 1);
    }

    bool Remove(int32_t id) {
        if (!IsLive(id))
            return false;
        slots_[static_cast<size_t>(id)] = empty_;
        free_.push_back(id);
        return true;
    }

    bool IsLive(int32_t id) const {
        return id >= 0 && static_cast<size_t>(id) < slots_.size() &&
               !(slots_[static_cast<size_t>(id)] == empty_);
    }
    int32_t GetCount() const { return static_cast<int32_t>(slots_.size()); }
    T& operator[](int32_t id) { return slots_[static_cast<size_t>(id)]; }
    const T& operator[](int32_t id) const { return slots_[static_cast<size_t>(id)]; }

    void Clear() {
        slots_.clear();
        free_.clear();
    }

private:
    T empty_;
    std::vector<T> slots_;
    std::vector<int32_t> free_;
};

} // namespace core

#pragma once

#include <cstddef>
#include <span>

namespace core {

// A read-only list of vectors of `components` floats each, as a geometry's property node holds it
// (colours of 3 or 4, texture coordinates of 2 to 4, attributes of any count). At() answers null for an
// entry the list does not hold, so a short list is never read past its end.
struct FloatListView {
    std::span<const float> values;
    int components = 0;

    size_t Count() const { return components <= 0 ? 0 : values.size() / static_cast<size_t>(components); }
    bool Empty() const { return Count() == 0; }
    const float* At(long long i) const {
        if (i < 0 || static_cast<size_t>(i) >= Count())
            return nullptr;
        return values.data() + static_cast<size_t>(i) * static_cast<size_t>(components);
    }
};

} // namespace core

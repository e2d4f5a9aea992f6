#pragma once

#include <cstdint>
#include <vector>

namespace core {

struct V8FieldValue;
struct V8ObjectRecord;

// The live element views of the thread's lists, by list and place. A place that is given another element,
// or that the list loses, lets go of its views first, so a value a script kept of it (the held half of a
// swap) stays what it was. The copies of one node's list are one list here: a view read through any of them
// shows the node's place. Only the views of the places that change are visited.
namespace V8ElementViews {

// Counts the view (of place view.element) among the views of the list.
void Add(const V8FieldValue& list, V8ObjectRecord& view);
// Leaves the list the view was counted in, if any.
void Remove(V8ObjectRecord& view);
// Takes out the views of the list's places from `first` to before `end`, and answers them.
std::vector<V8ObjectRecord*> Take(const V8FieldValue& list, uint64_t first, uint64_t end);

} // namespace V8ElementViews

} // namespace core

#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace core {

class NodeBase;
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
// Whether any view of the list is counted.
bool Has(const V8FieldValue& list);
// The fields of the node that views of its copies are counted with.
std::vector<uint32_t> FieldsWithViews(const NodeBase& node);
// The places from `first` to before `end` of the node's field that views of its copies are counted with.
std::vector<uint64_t> PlacesWithViews(const NodeBase& node, uint32_t field, uint64_t first, uint64_t end);
// Takes out the views of the list's places from `first` to before `end`, and answers them.
std::vector<V8ObjectRecord*> Take(const V8FieldValue& list, uint64_t first, uint64_t end);
// Takes out the views of the places of the list (or of the node's field, for its copies) that `changes`
// answers true for, and answers them; each place with views is asked once.
std::vector<V8ObjectRecord*> TakeChanged(const V8FieldValue& list, const std::function<bool(uint64_t)>& changes);
std::vector<V8ObjectRecord*> TakeChanged(const NodeBase& node, uint32_t field,
                                         const std::function<bool(uint64_t)>& changes);
// The same for the node's field, of the places given only, and of the views counted up to `upTo` (see Serial).
std::vector<V8ObjectRecord*> TakeChanged(const NodeBase& node, uint32_t field, const std::vector<uint64_t>& places,
                                         const std::function<bool(uint64_t)>& changes, uint64_t upTo);
// The serial of the view counted last.
uint64_t Serial();

} // namespace V8ElementViews

} // namespace core

#include "script/v8/V8ElementViews.h"

#include <functional>
#include <unordered_map>

#include "core/fields/FieldCodes.h"
#include "core/node/NodeBase.h"
#include "core/routes/RouteDeliveryWatch.h"
#include "script/v8/V8FieldObjects.h"

namespace core {

namespace {

// A list: a node's field for its copies, else the value itself. Views keep what the key names alive (a copy
// and a place of a node's list hold the node, an element view its value).
struct ListKey {
    const void* owner = nullptr;
    uint32_t field = 0;
    bool operator==(const ListKey&) const = default;
};

struct ListKeyHash {
    size_t operator()(const ListKey& key) const {
        return std::hash<const void*>()(key.owner) ^ (static_cast<size_t>(key.field) * 0x9e3779b97f4a7c15ull);
    }
};

using Places = std::unordered_map<uint64_t, V8ObjectRecord*>;
using ListMap = std::unordered_map<ListKey, Places, ListKeyHash>;

ListMap& Lists() {
    thread_local ListMap lists;
    return lists;
}

// The fields with views of each owner, so an event given to a node finds its other lists with views.
std::unordered_map<const void*, std::vector<uint32_t>>& OwnerFields() {
    thread_local std::unordered_map<const void*, std::vector<uint32_t>> owners;
    return owners;
}

// While views are held, routed events to a node keep the views of the places they change what they show.
class HeldPlacesWatch final : public RouteDeliveryWatch {
public:
    void Deliver(NodeBase& node, uint16_t index, NodeField* value) override {
        if (OwnerFields().count(&node) == 0) {
            node.SetField(index, value);
            return;
        }
        const SPtr<NodeBase> keep(&node);
        V8HeldPlacesWatch held(node, index, kNoFieldIndex);
        node.SetField(index, value);
        held.DetachChanged();
    }
};

void WatchWhileHeld() {
    // Never destroyed: a scene freed as the thread ends may still deliver through it.
    static HeldPlacesWatch* const watch = new HeldPlacesWatch();
    SetRouteDeliveryWatch(Lists().empty() ? nullptr : watch);
}

void EraseList(ListMap::iterator list) {
    auto& owners = OwnerFields();
    const auto owner = owners.find(list->first.owner);
    if (owner != owners.end()) {
        std::erase(owner->second, list->first.field);
        if (owner->second.empty())
            owners.erase(owner);
    }
    Lists().erase(list);
    if (Lists().empty())
        WatchWhileHeld();
}

ListKey KeyOf(const V8FieldValue& list) {
    if (list.writeBackNode)
        return {list.writeBackNode.Get(), list.writeBackIndex};
    return {&list, 0};
}

ListKey KeyOf(const V8ObjectRecord& view) {
    return {view.viewedList, view.viewedField};
}

thread_local uint64_t t_serial = 0;

// Takes the views of one place out, those counted up to `upTo` only.
void TakeChain(Places& places, Places::iterator found, std::vector<V8ObjectRecord*>& taken,
               uint64_t upTo = UINT64_MAX) {
    V8ObjectRecord* kept = nullptr;
    V8ObjectRecord* last = nullptr;
    for (V8ObjectRecord *view = found->second, *next = nullptr; view; view = next) {
        next = view->placeNext;
        if (view->viewSerial > upTo) {
            view->placePrevious = last;
            view->placeNext = nullptr;
            if (last)
                last->placeNext = view;
            else
                kept = view;
            last = view;
            continue;
        }
        view->viewedList = nullptr;
        view->placePrevious = view->placeNext = nullptr;
        taken.push_back(view);
    }
    if (kept)
        found->second = kept;
    else
        places.erase(found);
}

std::vector<V8ObjectRecord*> TakeChangedOf(const ListKey& key, const std::function<bool(uint64_t)>& changes,
                                           uint64_t upTo = UINT64_MAX) {
    std::vector<V8ObjectRecord*> taken;
    auto& lists = Lists();
    const auto found = lists.find(key);
    if (found == lists.end())
        return taken;
    Places& places = found->second;
    for (auto at = places.begin(); at != places.end();) {
        const auto next = std::next(at);
        if (changes(at->first))
            TakeChain(places, at, taken, upTo);
        at = next;
    }
    if (places.empty())
        EraseList(found);
    return taken;
}

} // namespace

namespace V8ElementViews {

void Add(const V8FieldValue& list, V8ObjectRecord& view) {
    const ListKey key = KeyOf(list);
    const auto [entry, added] = Lists().try_emplace(key);
    if (added) {
        OwnerFields()[key.owner].push_back(key.field);
        if (Lists().size() == 1)
            WatchWhileHeld();
    }
    V8ObjectRecord*& head = entry->second[static_cast<uint64_t>(view.element)];
    view.viewedList = key.owner;
    view.viewedField = key.field;
    view.viewSerial = ++t_serial;
    view.placePrevious = nullptr;
    view.placeNext = head;
    if (head)
        head->placePrevious = &view;
    head = &view;
}

void Remove(V8ObjectRecord& view) {
    if (!view.viewedList)
        return;
    if (view.placeNext)
        view.placeNext->placePrevious = view.placePrevious;
    if (view.placePrevious) {
        view.placePrevious->placeNext = view.placeNext;
    } else {
        auto& lists = Lists();
        const auto list = lists.find(KeyOf(view));
        const auto place = list->second.find(static_cast<uint64_t>(view.element));
        if (view.placeNext)
            place->second = view.placeNext;
        else if (list->second.size() == 1)
            EraseList(list);
        else
            list->second.erase(place);
    }
    view.viewedList = nullptr;
    view.placePrevious = view.placeNext = nullptr;
}

bool Has(const V8FieldValue& list) {
    return Lists().count(KeyOf(list)) != 0;
}

std::vector<uint64_t> PlacesWithViews(const NodeBase& node, uint32_t field, uint64_t first, uint64_t end) {
    std::vector<uint64_t> found;
    const auto list = Lists().find({&node, field});
    if (list == Lists().end() || first >= end)
        return found;
    const Places& places = list->second;
    // Whichever is fewer: the places asked for, or the places that have views.
    if (end - first <= places.size()) {
        for (uint64_t place = first; place < end; ++place)
            if (places.count(place) != 0)
                found.push_back(place);
    } else {
        for (const auto& entry : places)
            if (entry.first >= first && entry.first < end)
                found.push_back(entry.first);
    }
    return found;
}

std::vector<uint32_t> FieldsWithViews(const NodeBase& node) {
    auto& owners = OwnerFields();
    if (owners.empty())
        return {};
    const auto found = owners.find(&node);
    return found == owners.end() ? std::vector<uint32_t>() : found->second;
}

std::vector<V8ObjectRecord*> Take(const V8FieldValue& list, uint64_t first, uint64_t end) {
    std::vector<V8ObjectRecord*> taken;
    auto& lists = Lists();
    const auto found = lists.find(KeyOf(list));
    if (found == lists.end() || first >= end)
        return taken;
    Places& places = found->second;
    // Whichever is fewer: the places that change, or the places that have views.
    if (end - first <= places.size()) {
        for (uint64_t place = first; place < end; ++place)
            if (const auto at = places.find(place); at != places.end())
                TakeChain(places, at, taken);
    } else {
        for (auto at = places.begin(); at != places.end();) {
            const auto next = std::next(at);
            if (at->first >= first && at->first < end)
                TakeChain(places, at, taken);
            at = next;
        }
    }
    if (places.empty())
        EraseList(found);
    return taken;
}

std::vector<V8ObjectRecord*> TakeChanged(const V8FieldValue& list, const std::function<bool(uint64_t)>& changes) {
    return TakeChangedOf(KeyOf(list), changes);
}

std::vector<V8ObjectRecord*> TakeChanged(const NodeBase& node, uint32_t field,
                                         const std::function<bool(uint64_t)>& changes) {
    return TakeChangedOf({&node, field}, changes);
}

std::vector<V8ObjectRecord*> TakeChanged(const NodeBase& node, uint32_t field, const std::vector<uint64_t>& places,
                                         const std::function<bool(uint64_t)>& changes, uint64_t upTo) {
    std::vector<V8ObjectRecord*> taken;
    auto& lists = Lists();
    const auto found = lists.find({&node, field});
    if (found == lists.end())
        return taken;
    for (const uint64_t place : places)
        if (const auto at = found->second.find(place); at != found->second.end() && changes(place))
            TakeChain(found->second, at, taken, upTo);
    if (found->second.empty())
        EraseList(found);
    return taken;
}

uint64_t Serial() {
    return t_serial;
}

} // namespace V8ElementViews

} // namespace core

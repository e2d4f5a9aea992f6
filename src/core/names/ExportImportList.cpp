/*
 * Matches exported nodes with import pairs and registers each match under its local name in the
 * scope around the owner. Either side may come first: a new export looks for a recorded import,
 * and a new import looks for a filled export slot. Slot numbers tie the parallel export vectors,
 * the lookup indexes and the publications together, so these must change in step. A table shared
 * by all lists records which of them hold a node, so that a destroyed node can be taken out of
 * each. Routes wait as four parallel string vectors until a retry can connect them.
 */
#include "core/names/ExportImportList.h"

#include "core/module/BrowserContext.h"
#include "core/names/Namespace.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/Route.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace core {

namespace {

// The field index lookups answer this when a node has no field of the given name.
constexpr uint16_t kNoField = 0xFFFF;

std::string MissingNodeMessage(const std::string& node) {
    return "Illegal Route, node " + node + " does not exist";
}

std::string MissingFieldMessage(const std::string& node, const std::string& field) {
    return "Illegal Route, node " + node + " does not have a field called " + field;
}

// The lists that hold each exported node, usually one. Never destroyed: nodes may go during exit.
struct HoldingLists {
    std::mutex lock;
    std::unordered_map<const NodeBase*, std::vector<ExportImportList*>> lists;
};

// The table is made on the first call, and its lock must be held for every use of the map.
HoldingLists& Holders() {
    static HoldingLists* holders = new HoldingLists;
    return *holders;
}

} // namespace

ExportImportList::ExportImportList(NodeBase* owner) : m_owner(owner) {}

// The factor makes the order count, so (A, B) and (B, A) normally hash apart; equal hashes cost
// only time, as the set still compares both names.
size_t ExportImportList::PairHash::operator()(const std::pair<std::string, std::string>& pair) const {
    const std::hash<std::string> hash;
    return hash(pair.first) * 31 + hash(pair.second);
}

size_t ExportImportList::SlotNameHash::operator()(const std::pair<size_t, std::string>& key) const {
    return std::hash<std::string>()(key.second) * 31 + std::hash<size_t>()(key.first);
}

// Pairs keep their record numbers and the counter comes along: after copying pairs 0 and 1, the
// next import gets 2 and cannot clash. Export slots, their indexes and their publications start
// empty, so nothing is published for the new owner until nodes are exported here.
ExportImportList::ExportImportList(const ExportImportList& other, NodeBase* owner)
    : m_owner(owner), m_imports(other.m_imports), m_nextImport(other.m_nextImport),
      m_importsByLocalName(other.m_importsByLocalName), m_importsByExportedName(other.m_importsByExportedName),
      m_importPairs(other.m_importPairs), m_routeFromNodes(other.m_routeFromNodes),
      m_routeFromFields(other.m_routeFromFields), m_routeToNodes(other.m_routeToNodes),
      m_routeToFields(other.m_routeToFields) {}

ExportImportList::~ExportImportList() {
    // Names published in the outer scope must not outlive the list that can take them back.
    for (size_t slot = 0; slot < m_exportNodes.size(); ++slot) {
        _Unpublish(slot);
        // A node in two slots is let go twice; the second call finds this list already gone from
        // the node's entry and changes nothing.
        if (m_exportNodes[slot])
            _LetGo(m_exportNodes[slot]);
    }
}

// A list is entered once per node however many slots hold it, so a single _LetGo undoes it.
void ExportImportList::_Hold(NodeBase* node) {
    HoldingLists& holders = Holders();
    std::lock_guard<std::mutex> guard(holders.lock);
    std::vector<ExportImportList*>& lists = holders.lists[node];
    if (std::find(lists.begin(), lists.end(), this) == lists.end())
        lists.push_back(this);
    node->SetFlags(NodeBase::FlagInExportList);
}

void ExportImportList::_LetGo(NodeBase* node) {
    HoldingLists& holders = Holders();
    std::lock_guard<std::mutex> guard(holders.lock);
    const auto found = holders.lists.find(node);
    if (found == holders.lists.end())
        return;
    std::erase(found->second, this);
    // The flag stays while another list still holds the node: with lists A and B, A letting go
    // leaves B, and only B's turn clears it.
    if (!found->second.empty())
        return;
    holders.lists.erase(found);
    node->ClearFlags(NodeBase::FlagInExportList);
}

// Works on a copy of the node's lists, taken under the lock and used after its release. RemoveNode
// ends in _LetGo, which takes the same non-recursive mutex and erases from the very vector being
// walked.
void ExportImportList::ForgetDestroyedNode(NodeBase* node) {
    std::vector<ExportImportList*> lists;
    {
        HoldingLists& holders = Holders();
        std::lock_guard<std::mutex> guard(holders.lock);
        const auto found = holders.lists.find(node);
        if (found == holders.lists.end())
            return;
        lists = found->second;
    }
    // Each list takes itself off the node's entry as it lets go.
    for (ExportImportList* list : lists)
        list->RemoveNode(node);
}

// Asked anew on each call rather than stored; null without an owner, in which case nothing is
// published or looked up.
Namespace* ExportImportList::_GetOuterScope() const {
    return m_owner ? m_owner->GetNamespace(true) : nullptr;
}

void ExportImportList::_Publish(size_t slot, const std::string& localName) {
    Namespace* outer = _GetOuterScope();
    NodeBase* node = m_exportNodes[slot];
    if (!outer || !node)
        return;
    node->SetFlags(NodeBase::FlagExported);
    Publications& publications = m_exportIds[slot];
    publications.push_back({localName, outer->GetNodeIdMap().AddName(node, localName)});
    m_publicationsByName[{slot, localName}].push_back(std::prev(publications.end()));
}

void ExportImportList::_ForgetPublications(size_t slot) {
    // The index holds iterators into this list, so its entries go before the list is cleared and
    // none is left dangling.
    for (const Publication& publication : m_exportIds[slot])
        m_publicationsByName.erase({slot, publication.localName});
    m_exportIds[slot].clear();
}

void ExportImportList::_Unpublish(size_t slot) {
    if (m_exportIds[slot].empty())
        return;
    if (Namespace* outer = _GetOuterScope()) {
        // Names are taken back by id, not by name, so another node registered under the same name
        // in the outer scope keeps its entry.
        for (const Publication& publication : m_exportIds[slot])
            outer->GetNodeIdMap().RemoveId(publication.id);
    }
    _ForgetPublications(slot);
    if (m_exportNodes[slot])
        m_exportNodes[slot]->ClearFlags(NodeBase::FlagExported);
}

void ExportImportList::_UnpublishName(size_t slot, const std::string& localName) {
    const auto byName = m_publicationsByName.find({slot, localName});
    if (byName == m_publicationsByName.end())
        return;
    // The iterator is copied out before its index entry goes. It stays valid until the list erases
    // it below, which must come after its id has been read.
    const Publications::iterator found = byName->second.front();
    byName->second.erase(byName->second.begin());
    if (byName->second.empty())
        m_publicationsByName.erase(byName);
    if (Namespace* outer = _GetOuterScope())
        outer->GetNodeIdMap().RemoveId(found->id);
    Publications& publications = m_exportIds[slot];
    publications.erase(found);
    if (publications.empty() && m_exportNodes[slot])
        m_exportNodes[slot]->ClearFlags(NodeBase::FlagExported);
}

// The order matters: unpublishing needs the node still in its slot to clear its flag, and the
// index needs the old exported name. The slot is emptied but not erased, because other slots are
// known by their positions. The list lets go of the node only when no other slot here holds it.
void ExportImportList::_FreeSlot(size_t slot) {
    _Unpublish(slot);
    NodeBase* node = m_exportNodes[slot];
    if (node) {
        m_slotsByName.Remove(m_exportNames[slot], slot);
        m_slotsByNode.Remove(node, slot);
    }
    m_exportNodes[slot] = nullptr;
    m_exportNames[slot].clear();
    m_freeSlots.push_back(slot);
    if (node && !m_slotsByNode.Contains(node))
        _LetGo(node);
}

bool ExportImportList::UpdateExportedNode(NodeBase* node, const std::string& exportedName) {
    size_t slot = m_exportNodes.size();
    // The slot freed longest ago is reused first; with none free, the new slot is the old size, so
    // three slots give slot 3.
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.front();
        m_freeSlots.pop_front();
        m_exportNodes[slot] = node;
        m_exportNames[slot] = exportedName;
        _ForgetPublications(slot);
    } else {
        m_exportNodes.push_back(node);
        m_exportNames.push_back(exportedName);
        m_exportIds.emplace_back();
    }
    // A slot without a node is never found, published or freed.
    if (node) {
        if (!m_slotsByNode.Contains(node))
            _Hold(node);
        m_slotsByName.Add(exportedName, slot);
        m_slotsByNode.Add(node, slot);
    }
    const size_t pair = m_importsByExportedName.First(exportedName);
    if (pair == PlacesByKey<std::string>::kNone)
        return false;
    _Publish(slot, m_imports.at(pair).localName);
    // _Publish reports nothing itself; an empty list here means there was no outer scope or no
    // node, so true means the name was really registered.
    return !m_exportIds[slot].empty();
}

NodeBase* ExportImportList::GetExportedNode(const std::string& exportedName) const {
    const size_t slot = m_slotsByName.First(exportedName);
    return slot == PlacesByKey<std::string>::kNone ? nullptr : m_exportNodes[slot];
}

void ExportImportList::RemoveExportedNode(const std::string& exportedName) {
    for (size_t slot : m_slotsByName.All(exportedName))
        _FreeSlot(slot);
}

void ExportImportList::RemoveNode(NodeBase* node) {
    if (!node)
        return;
    for (size_t slot : m_slotsByNode.All(node))
        _FreeSlot(slot);
}

// Recording the same pair again does nothing, which keeps a repeated IMPORT from publishing its
// name twice. One export may have several local names: importing E as L1 and then as L2 publishes
// a present node under both.
void ExportImportList::UpdateImportedNode(const std::string& localName, const std::string& exportedName) {
    if (!m_importPairs.emplace(localName, exportedName).second)
        return;
    const size_t pair = m_nextImport++;
    m_imports.emplace(pair, ImportPair{localName, exportedName});
    m_importsByLocalName.Add(localName, pair);
    m_importsByExportedName.Add(exportedName, pair);
    const size_t slot = m_slotsByName.First(exportedName);
    if (slot != PlacesByKey<std::string>::kNone)
        _Publish(slot, localName);
}

// Answers from the outer scope's names, not from the import pairs, so any node registered there
// under this name is found. An unknown name gives id -1, for which GetNode answers null.
NodeBase* ExportImportList::GetImportedNode(const std::string& localName) const {
    Namespace* outer = _GetOuterScope();
    if (!outer)
        return nullptr;
    const NodeIdMap& names = outer->GetNodeIdMap();
    return names.GetNode(names.GetId(localName));
}

// Takes back one pair per call. The export itself keeps its slot and its other local names, and a
// name not yet published just loses its pair.
void ExportImportList::RemoveImportedNode(const std::string& localName) {
    const size_t pair = m_importsByLocalName.First(localName);
    if (pair == PlacesByKey<std::string>::kNone)
        return;
    const std::string exportedName = m_imports.at(pair).exportedName;
    const size_t slot = m_slotsByName.First(exportedName);
    if (slot != PlacesByKey<std::string>::kNone)
        _UnpublishName(slot, localName);
    m_importPairs.erase({localName, exportedName});
    m_importsByLocalName.Remove(localName, pair);
    m_importsByExportedName.Remove(exportedName, pair);
    m_imports.erase(pair);
}

void ExportImportList::AddPendingRoute(const std::string& fromNode, const std::string& fromField,
                                       const std::string& toNode, const std::string& toField) {
    m_routeFromNodes.push_back(fromNode);
    m_routeFromFields.push_back(fromField);
    m_routeToNodes.push_back(toNode);
    m_routeToFields.push_back(toField);
}

// False means the route stays pending. A missing name or field is logged on each try, so a route
// that keeps failing logs again at every retry.
bool ExportImportList::_TryPendingRoute(size_t index) {
    Namespace* outer = _GetOuterScope();
    if (!outer)
        return false;
    // The owner cannot be null here, since an outer scope was found through it.
    BrowserContext* browser = m_owner->GetBrowserContext();
    const std::string& fromName = m_routeFromNodes[index];
    const std::string& toName = m_routeToNodes[index];
    int64_t fromId = outer->GetNodeIdMap().GetId(fromName);
    if (fromId == -1) {
        if (browser)
            browser->LogContent(MissingNodeMessage(fromName));
        return false;
    }
    int64_t toId = outer->GetNodeIdMap().GetId(toName);
    if (toId == -1) {
        if (browser)
            browser->LogContent(MissingNodeMessage(toName));
        return false;
    }
    NodeBase* from = Namespace::FindNode(fromId, outer);
    NodeBase* to = Namespace::FindNode(toId, outer);
    if (!from || !to)
        return false;
    uint16_t fromField = from->GetOutputFieldIndex(m_routeFromFields[index]);
    if (fromField == kNoField) {
        if (browser)
            browser->LogContent(MissingFieldMessage(fromName, m_routeFromFields[index]));
        return false;
    }
    uint16_t toField = to->GetInputFieldIndex(m_routeToFields[index]);
    if (toField == kNoField) {
        if (browser)
            browser->LogContent(MissingFieldMessage(toName, m_routeToFields[index]));
        return false;
    }
    // No route is made while the source node has no execution context or sits in a prototype
    // definition; this case waits without a message.
    NodeBase* context = from->GetExecutionContext(true);
    if (!context || context->GetNodeType() == NodeTypeProtoDefinition)
        return false;
    return CreateRoute(fromField, from, toField, to) != nullptr;
}

// Closes the gaps in place, keeping the order of the routes left. If routes 0 and 2 of four
// connect, 1 moves to 0 and 3 to 1, and the vectors shrink to two. All four vectors must move
// together, as one index describes one route.
void ExportImportList::RetryPendingRoutes() {
    size_t kept = 0;
    for (size_t i = 0; i < m_routeFromNodes.size(); ++i) {
        if (_TryPendingRoute(i))
            continue;
        // Until the first route connects, both indexes are equal, and the test avoids moving a
        // string onto itself.
        if (kept != i) {
            m_routeFromNodes[kept] = std::move(m_routeFromNodes[i]);
            m_routeFromFields[kept] = std::move(m_routeFromFields[i]);
            m_routeToNodes[kept] = std::move(m_routeToNodes[i]);
            m_routeToFields[kept] = std::move(m_routeToFields[i]);
        }
        ++kept;
    }
    m_routeFromNodes.resize(kept);
    m_routeFromFields.resize(kept);
    m_routeToNodes.resize(kept);
    m_routeToFields.resize(kept);
}

} // namespace core

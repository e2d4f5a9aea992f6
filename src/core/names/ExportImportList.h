#pragma once

#include "core/names/PlacesByKey.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace core {

class Namespace;
class NodeBase;

// IMPORT and EXPORT between the scene an Inline loads and the scope that holds the Inline: a node
// exported under name E and imported as local name L is registered as L in the outer scope.
// ROUTEs that name imported nodes before they are published wait here until the Inline has loaded.
class ExportImportList {
public:
    explicit ExportImportList(NodeBase* owner);
    // Copies the import pairs and the pending routes; exports belong to the loaded scene.
    ExportImportList(const ExportImportList& other, NodeBase* owner);
    ExportImportList(const ExportImportList&) = delete;
    ExportImportList& operator=(const ExportImportList&) = delete;
    ~ExportImportList();

    bool UpdateExportedNode(NodeBase* node, const std::string& exportedName);
    NodeBase* GetExportedNode(const std::string& exportedName) const;
    void RemoveExportedNode(const std::string& exportedName);
    void RemoveNode(NodeBase* node);
    // Called when an exported node is destroyed: every list that holds it lets it go. The node's own
    // scope does not tell which lists those are: a node of a prototype body, or one a script handed
    // over, may be exported by any Inline.
    static void ForgetDestroyedNode(NodeBase* node);

    void UpdateImportedNode(const std::string& localName, const std::string& exportedName);
    NodeBase* GetImportedNode(const std::string& localName) const;
    void RemoveImportedNode(const std::string& localName);

    void AddPendingRoute(const std::string& fromNode, const std::string& fromField, const std::string& toNode,
                         const std::string& toField);
    // Creates the pending routes whose ends now exist; the others stay for the next try.
    void RetryPendingRoutes();
    size_t GetPendingRouteCount() const { return m_routeFromNodes.size(); }

    NodeBase* GetOwner() const { return m_owner; }

private:
    Namespace* _GetOuterScope() const;
    void _Publish(size_t slot, const std::string& localName);
    void _Unpublish(size_t slot);
    void _UnpublishName(size_t slot, const std::string& localName);
    // Drops the slot's publications from the lists, without taking their names from the outer scope.
    void _ForgetPublications(size_t slot);
    void _FreeSlot(size_t slot);
    void _Hold(NodeBase* node);
    void _LetGo(NodeBase* node);
    bool _TryPendingRoute(size_t index);

    NodeBase* m_owner;
    std::vector<NodeBase*> m_exportNodes;
    std::vector<std::string> m_exportNames;
    // The names a slot is published under in the outer scope, with their ids there. Usually one;
    // two IMPORTs of one export publish it twice, and both names must go with the node.
    struct Publication {
        std::string localName;
        int64_t id;
    };
    using Publications = std::list<Publication>;
    std::vector<Publications> m_exportIds;
    // Each slot's publications by local name, oldest first, so that one import is taken back at once.
    struct SlotNameHash {
        size_t operator()(const std::pair<size_t, std::string>& key) const;
    };
    std::unordered_map<std::pair<size_t, std::string>, std::vector<Publications::iterator>, SlotNameHash>
        m_publicationsByName;
    // Oldest first.
    std::deque<size_t> m_freeSlots;
    // The slots that hold a node, by exported name and by node.
    PlacesByKey<std::string> m_slotsByName;
    PlacesByKey<const NodeBase*> m_slotsByNode;
    // The import pairs by the number each was recorded under, so that number order is record order.
    struct ImportPair {
        std::string localName;
        std::string exportedName;
    };
    std::map<size_t, ImportPair> m_imports;
    size_t m_nextImport = 0;
    PlacesByKey<std::string> m_importsByLocalName;
    PlacesByKey<std::string> m_importsByExportedName;
    // The same pairs (local name, exported name), to find one at once.
    struct PairHash {
        size_t operator()(const std::pair<std::string, std::string>& pair) const;
    };
    std::unordered_set<std::pair<std::string, std::string>, PairHash> m_importPairs;
    std::vector<std::string> m_routeFromNodes;
    std::vector<std::string> m_routeFromFields;
    std::vector<std::string> m_routeToNodes;
    std::vector<std::string> m_routeToFields;
};

} // namespace core

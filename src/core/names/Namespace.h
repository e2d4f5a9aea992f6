#pragma once

#include "core/names/NodeIdMap.h"
#include "core/names/ProtoList.h"
#include "core/routes/RouteVector.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace core {

class BrowserContext;
class NodeBase;

// One DEF scope: the names of a scene, an Inline, a PROTO body or a PROTO instance, the PROTO
// declarations made in it, the routes whose scope it is and the names it imports from Inlines.
class Namespace {
public:
    Namespace(BrowserContext* browser, NodeBase* owner);
    Namespace(const Namespace&) = delete;
    Namespace& operator=(const Namespace&) = delete;
    ~Namespace();

    BrowserContext* GetBrowserContext() const { return m_browser; }
    NodeBase* GetOwner() const { return m_owner; }
    NodeIdMap& GetNodeIdMap() { return m_names; }
    const NodeIdMap& GetNodeIdMap() const { return m_names; }
    ProtoList& GetProtoList() { return m_protoList; }
    const ProtoList& GetProtoList() const { return m_protoList; }

    // Routes add themselves when they are made and leave when they are disconnected.
    RouteVector& GetRouteVector() { return m_routes; }
    const RouteVector& GetRouteVector() const { return m_routes; }

    // The node under `id` in `space`; when that entry names no node, the same name is looked up in
    // the enclosing scopes.
    static NodeBase* FindNode(int64_t id, const Namespace* space);
    // The enclosing scope of this one, or null at the outermost scope.
    Namespace* GetEnclosingNamespace() const;

    bool AddImportedName(int64_t inlineId, const std::string& localName);
    int64_t FindImportedName(const std::string& localName) const;

    // Forgets the names, deletes the scope's routes and lets go of its PROTO declarations.
    void Clear();

private:
    BrowserContext* m_browser;
    NodeIdMap m_names;
    RouteVector m_routes;
    ProtoList m_protoList;
    NodeBase* m_owner;
    // The Inline DEF id of each imported local name.
    std::unordered_map<std::string, int64_t> m_importedInlineIds;
};

} // namespace core

#pragma once

#include "core/module/SPtr.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace core {

class BrowserContext;
class Inline;
class NodeBase;

// The cache-building walk over a world or a subtree: it reaches every node the drawing may later need
// (all Switch choices and LOD levels, appearance textures and shaders) and loads the content of the
// Inlines it meets. With "config/rendering/waitForResources" on, an Inline is loaded inside the walk of
// the subtree that holds it; otherwise it becomes a queued subtree of its own, built after the ones
// queued before it. The renderer makes the GPU side of each cache at the node's first draw;
// _BuildNode is where a walk that builds ahead does its work.
class CacheVisitor {
public:
    explicit CacheVisitor(BrowserContext* browser);
    virtual ~CacheVisitor();
    CacheVisitor(const CacheVisitor&) = delete;
    CacheVisitor& operator=(const CacheVisitor&) = delete;

    // Queues the subtree unless it is queued already, and drains the queue unless a drain is running
    // (an Inline met during a drain is only appended). False when the node could not be queued.
    virtual bool Enqueue(NodeBase* node);
    // Builds every queued subtree, oldest first. A world root has its children walked; an Inline is loaded.
    virtual void Drain();
    // Drops the queued subtrees without building them.
    void ClearQueue();
    bool IsQueued(const NodeBase* node) const;
    // True once, for a queued subtree (not a world root nor an Inline) whose build is done and that
    // has not been queued again since.
    bool TakeFinished(const NodeBase* node);
    size_t GetQueueLength() const;

    // Walks a subtree now without loading anything; Inline content already there is walked.
    void BuildLoaded(const NodeBase& node);

    // What the appearance of the shape being walked asks of its geometry.
    bool IsTextured() const { return m_textured; }
    bool IsLit() const { return m_lit; }
    bool IsInStaticGroup() const { return m_inStaticGroup; }

protected:
    bool IsDraining() const { return m_draining; }
    // Called for every node the walk reaches, before its children.
    virtual void _BuildNode(const NodeBase& node);
    // Whether a Shape's appearance and geometry are walked: a walk that builds neither kind ahead leaves
    // them, and a geometry then learns nothing of its appearance.
    virtual bool _WalksAppearances() const { return true; }
    virtual bool _WalksGeometries() const { return true; }

private:
    void _Walk(NodeBase& node, int depth);
    void _WalkList(const std::vector<NodeBase*>& nodes, int depth);
    void _VisitInline(Inline& node, int depth);
    void _LoadInline(Inline& node, int depth);
    bool _WaitForResources() const;

    BrowserContext* m_browser;
    bool m_inStaticGroup = false;
    bool m_textured = false;
    bool m_lit = false;
    bool m_draining = false;
    bool m_noLoad = false;
    // Recursive: an Inline met inside a drain queues itself while the outer Enqueue holds the lock.
    mutable std::recursive_mutex m_queueLock;
    std::deque<SPtr<NodeBase>> m_queue;
    NodeBase* m_current = nullptr;
    std::vector<SPtr<NodeBase>> m_finished;
};

} // namespace core

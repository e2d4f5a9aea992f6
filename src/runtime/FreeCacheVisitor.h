#pragma once

#include "core/abstract/ReadVisitorBase.h"

#include <cstddef>
#include <memory>

namespace core {

class BrowserContext;

// Lets go of the GPU side of the geometry and image-texture caches below a node; the next draw of each
// node builds its cache again. It runs for the subtrees scripts hand to their context's free-cache queue
// and for an Inline switched off with freeCacheOnly set. Which textures it frees follows the settings
// read when it is made, so a changed setting applies to the next subtree at once.
class FreeCacheVisitor : public ReadVisitorBase {
public:
    explicit FreeCacheVisitor(BrowserContext* browser);
    ~FreeCacheVisitor() override;

    // Frees below node, node included.
    void Free(const NodeBase& node);
    size_t GetReleasedCount() const { return m_released; }

    // Installs the visitor as every root context's free-cache walk.
    static void Register();
    static std::unique_ptr<ReadVisitorBase> Create(BrowserContext* browser);

    using ReadVisitorBase::ConstVisit;
    void ConstVisit(const NodeBase& node) override { Free(node); }
    void ConstVisitUnknown(const NodeBase& node) override { Free(node); }

private:
    void _Free(NodeBase& node, int depth);

    bool m_freeTextures = true;
    bool m_free3DTextures = true;
    bool m_freeCubeMapTextures = true;
    size_t m_released = 0;
};

} // namespace core

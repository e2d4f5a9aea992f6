#pragma once

// What the files of the preprocess walk share; included by them only.

#include <memory>

#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/util/PrefetchAhead.h"
#include "render/opengl/walk/PreprocessWalk.h"

namespace core {

constexpr float kWalkDefaultFieldOfView = 0.785398f;
constexpr float kWalkAvatarSize[3] = {0.25f, 1.6f, 0.75f};

// The walk reads nodes as const but takes fields through their non-const accessors and fills the
// render caches the nodes own.
template <class T> T& WalkMutable(const T& node) {
    return const_cast<T&>(node);
}

// The node's cache of type C, made at its first walk.
template <class C, class T> C& WalkCacheOf(T& node) {
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<C>());
    return *static_cast<C*>(node.GetRenderCache());
}

inline Vec3<float> WalkBoxCenter(const NodeBase& node) {
    Vec3<float> center;
    node.GetBBoxCenter(center);
    return center;
}

inline Vec3<float> WalkBoxSize(const NodeBase& node) {
    Vec3<float> size;
    node.GetBBoxSize(size);
    return size;
}

// Puts the walk state back as it was when the guard was made, with what the shape being collected has
// found so far (a texture's own scene collects shapes of its own on the way).
class OpenGLPreprocessVisitor::StateGuard {
public:
    explicit StateGuard(OpenGLPreprocessVisitor& walk)
        : m_walk(walk), m_saved(walk.m_state), m_transparent(walk.m_transparent), m_sizeRatio(walk.m_sizeRatio),
          m_vertexCount(walk.m_vertexCount) {}
    ~StateGuard() {
        m_walk.m_state = m_saved;
        m_walk.m_transparent = m_transparent;
        m_walk.m_sizeRatio = m_sizeRatio;
        m_walk.m_vertexCount = m_vertexCount;
    }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    OpenGLPreprocessVisitor& m_walk;
    WalkState m_saved;
    bool m_transparent;
    float m_sizeRatio;
    uint64_t m_vertexCount;
};

} // namespace core

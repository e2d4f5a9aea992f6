#pragma once

#include "core/node/NodeBase.h"
#include "services/Registry.h"

namespace core {

class SceneManagerBase;

// The scene manager of the browser the node lives in; null for a node without one.
inline SceneManagerBase* SceneManagerOf(const NodeBase& node) {
    Registry* registry = node.GetRegistry();
    return registry ? registry->GetSceneManager() : nullptr;
}

} // namespace core

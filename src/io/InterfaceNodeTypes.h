#pragma once

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

// Node types whose fields the scene file declares itself, as both readers treat them.
inline bool IsInterfaceNodeType(int type) {
    return type == NodeTypeComposedShader || type == NodeTypeNetworkSensor || type == NodeTypePackagedShader ||
           type == NodeTypeScript || type == NodeTypeShaderProgram;
}

} // namespace core

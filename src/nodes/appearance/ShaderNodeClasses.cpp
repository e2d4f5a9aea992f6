/*
 * Registers five programmable shader classes with the node factory, each under its type number,
 * which for ProgramShader, ShaderPart and ShaderProgram is the number their own constructors set.
 */
#include "nodes/appearance/ShaderNodeClasses.h"

#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/PackagedShader.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/appearance/ShaderPart.h"
#include "nodes/appearance/ShaderProgram.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

void AddShaderNodeClasses(NodeFactoryList& list) {
    list.Add<ComposedShader>(NodeTypeComposedShader);
    list.Add<PackagedShader>(NodeTypePackagedShader);
    list.Add<ProgramShader>(NodeTypeProgramShader);
    list.Add<ShaderPart>(NodeTypeShaderPart);
    list.Add<ShaderProgram>(NodeTypeShaderProgram);
}

} // namespace core

#include "nodes/appearance/EffectNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/ComposedShader.h"
#include "nodes/appearance/PackagedShader.h"
#include "nodes/appearance/ProgramShader.h"
#include "nodes/appearance/ReflectionTexture.h"
#include "nodes/appearance/RefractionTexture.h"
#include "nodes/appearance/RenderBuffer.h"
#include "nodes/appearance/RenderGroup.h"
#include "nodes/appearance/RenderShape.h"
#include "nodes/appearance/ShaderPart.h"
#include "nodes/appearance/ShaderProgram.h"
#include "nodes/appearance/Shadow.h"
#include "nodes/appearance/ShadowTexture.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddEffectNodeClasses(NodeFactoryList& list) {
    list.Add<ComposedShader>(NodeTypeComposedShader);
    list.Add<PackagedShader>(NodeTypePackagedShader);
    list.Add<ProgramShader>(NodeTypeProgramShader);
    list.Add<ReflectionTexture>(NodeTypeReflectionTexture);
    list.Add<RefractionTexture>(NodeTypeRefractionTexture);
    list.Add<RenderBuffer>(NodeTypeRenderBuffer);
    list.Add<RenderGroup>(NodeTypeRenderGroup);
    list.Add<RenderShape>(NodeTypeRenderShape);
    list.Add<ShaderPart>(NodeTypeShaderPart);
    list.Add<ShaderProgram>(NodeTypeShaderProgram);
    list.Add<Shadow>(NodeTypeShadow);
    list.Add<ShadowTexture>(NodeTypeShadowTexture);
}

} // namespace core

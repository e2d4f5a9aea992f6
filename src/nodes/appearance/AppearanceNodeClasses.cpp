#include "nodes/appearance/AppearanceNodeClasses.h"

#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/FloatVertexAttribute.h"
#include "nodes/appearance/Fog.h"
#include "nodes/appearance/FogCoordinate.h"
#include "nodes/appearance/LocalFog.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/Matrix3VertexAttribute.h"
#include "nodes/appearance/Matrix4VertexAttribute.h"
#include "nodes/appearance/Shape.h"
#include "nodes/appearance/TwoSidedMaterial.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

void AddAppearanceNodeClasses(NodeFactoryList& list) {
    list.Add<Appearance>(NodeTypeAppearance);
    list.Add<Material>(NodeTypeMaterial);
    list.Add<Shape>(NodeTypeShape);
    list.Add<TwoSidedMaterial>(NodeTypeTwoSidedMaterial);
    list.Add<FloatVertexAttribute>(NodeTypeFloatVertexAttribute);
    list.Add<Fog>(NodeTypeFog);
    list.Add<FogCoordinate>(NodeTypeFogCoordinate);
    list.Add<LocalFog>(NodeTypeLocalFog);
    list.Add<Matrix3VertexAttribute>(NodeTypeMatrix3VertexAttribute);
    list.Add<Matrix4VertexAttribute>(NodeTypeMatrix4VertexAttribute);
}

} // namespace core

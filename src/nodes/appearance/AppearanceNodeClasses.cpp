#include "nodes/appearance/AppearanceNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/Background.h"
#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/FillProperties.h"
#include "nodes/appearance/FloatVertexAttribute.h"
#include "nodes/appearance/Fog.h"
#include "nodes/appearance/FogCoordinate.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/LineProperties.h"
#include "nodes/appearance/LocalFog.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/Matrix3VertexAttribute.h"
#include "nodes/appearance/Matrix4VertexAttribute.h"
#include "nodes/appearance/MovieTexture.h"
#include "nodes/appearance/MultiTexture.h"
#include "nodes/appearance/MultiTextureCoordinate.h"
#include "nodes/appearance/MultiTextureTransform.h"
#include "nodes/appearance/PixelTexture.h"
#include "nodes/appearance/PointLight.h"
#include "nodes/appearance/PointProperties.h"
#include "nodes/appearance/Shape.h"
#include "nodes/appearance/SpotLight.h"
#include "nodes/appearance/TextureBackground.h"
#include "nodes/appearance/TextureCoordinate.h"
#include "nodes/appearance/TextureCoordinate3D.h"
#include "nodes/appearance/TextureCoordinate4D.h"
#include "nodes/appearance/TextureCoordinateGenerator.h"
#include "nodes/appearance/TextureProperties.h"
#include "nodes/appearance/TextureTransform.h"
#include "nodes/appearance/TextureTransform3D.h"
#include "nodes/appearance/TextureTransformMatrix3D.h"
#include "nodes/appearance/TwoSidedMaterial.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddAppearanceNodeClasses(NodeFactoryList& list) {
    list.Add<Appearance>(NodeTypeAppearance);
    list.Add<ImageTexture>(NodeTypeImageTexture);
    list.Add<Material>(NodeTypeMaterial);
    list.Add<PixelTexture>(NodeTypePixelTexture);
    list.Add<Shape>(NodeTypeShape);
    list.Add<TextureProperties>(NodeTypeTextureProperties);
    list.Add<TwoSidedMaterial>(NodeTypeTwoSidedMaterial);
    list.Add<Background>(NodeTypeBackground);
    list.Add<DirectionalLight>(NodeTypeDirectionalLight);
    list.Add<PointLight>(NodeTypePointLight);
    list.Add<SpotLight>(NodeTypeSpotLight);
    list.Add<TextureBackground>(NodeTypeTextureBackground);
    list.Add<FloatVertexAttribute>(NodeTypeFloatVertexAttribute);
    list.Add<Fog>(NodeTypeFog);
    list.Add<FogCoordinate>(NodeTypeFogCoordinate);
    list.Add<LocalFog>(NodeTypeLocalFog);
    list.Add<Matrix3VertexAttribute>(NodeTypeMatrix3VertexAttribute);
    list.Add<Matrix4VertexAttribute>(NodeTypeMatrix4VertexAttribute);
    list.Add<FillProperties>(NodeTypeFillProperties);
    list.Add<LineProperties>(NodeTypeLineProperties);
    list.Add<PointProperties>(NodeTypePointProperties);
    list.Add<TextureCoordinate>(NodeTypeTextureCoordinate);
    list.Add<TextureCoordinate3D>(NodeTypeTextureCoordinate3D);
    list.Add<TextureCoordinate4D>(NodeTypeTextureCoordinate4D);
    list.Add<TextureCoordinateGenerator>(NodeTypeTextureCoordinateGenerator);
    list.Add<MultiTextureCoordinate>(NodeTypeMultiTextureCoordinate);
    list.Add<TextureTransform>(NodeTypeTextureTransform);
    list.Add<TextureTransform3D>(NodeTypeTextureTransform3D);
    list.Add<TextureTransformMatrix3D>(NodeTypeTextureTransformMatrix3D);
    list.Add<MultiTextureTransform>(NodeTypeMultiTextureTransform);
    list.Add<MultiTexture>(NodeTypeMultiTexture);
    list.Add<MovieTexture>(NodeTypeMovieTexture);
}

} // namespace core

#pragma once

#include <cstdint>
#include <span>

namespace core {

// Category N of the node fields SFNodeDataType<N> / MFNodeDataType<N>: which node type
// numbers a field accepts when a node is made for it by number or copied into it.
// Category numbers are not node type numbers nor abstract type codes.
enum NodeCategory : int {
    NodeCategoryChildren2D = 0,
    NodeCategoryChildren = 1,
    NodeCategoryAppearance = 2,
    NodeCategorySoundSource = 3,
    NodeCategoryAvatar = 4,
    NodeCategoryBackground2D = 5,
    NodeCategoryBackground = 6,
    NodeCategoryCADFaceShape = 7,
    NodeCategoryCollidable = 8,
    NodeCategoryCollisionCollection = 9,
    NodeCategoryColor = 10,
    NodeCategoryConnection = 11,
    NodeCategoryCoordinate = 12,
    NodeCategoryContact = 13,
    NodeCategoryContour = 14,
    NodeCategoryFillProperties = 15,
    NodeCategoryFog = 16,
    NodeCategoryFogCoordinate = 17,
    NodeCategoryFontStyle = 18,
    NodeCategoryGeoOrigin = 19,
    NodeCategoryGeometry = 20,
    NodeCategoryJoint = 21,
    NodeCategoryLayer = 22,
    NodeCategoryLayout = 23,
    NodeCategoryLineProperties = 24,
    NodeCategoryMaterial = 25,
    NodeCategoryMetadata = 26,
    NodeCategoryNavigationInfo = 27,
    NodeCategoryNormal = 28,
    NodeCategoryParticleEmitter = 29,
    NodeCategoryParticlePhysicsModel = 30,
    NodeCategoryPointProperties = 31,
    NodeCategoryRenderTexture = 32,
    NodeCategoryRigidBody = 33,
    NodeCategoryShader = 34,
    NodeCategoryShaderPart = 35,
    NodeCategoryShaderProgram = 36,
    NodeCategoryShape = 37,
    NodeCategoryNurbsPatchSurface = 38,
    NodeCategoryTextureCoordinate = 39,
    NodeCategoryTexture = 40,
    NodeCategoryTextureProperties = 41,
    NodeCategoryNurbsTextureCoordinate = 42,
    NodeCategoryTextureTransform = 43,
    NodeCategoryVertexAttribute = 44,
    NodeCategoryViewpoint = 45,
    NodeCategoryViewport = 46,
    NodeCategoryAnyNode = 47,
};

constexpr int kNodeCategoryCount = 48;

// True when a field of the category takes the type: listed in the category, a PROTO
// instance (233), or any number from 236 upward. Unknown categories accept nothing.
bool NodeCategoryAccepts(int category, int nodeType);

// The category's listed type numbers, PROTO instance first; empty for an unknown category.
std::span<const uint16_t> GetNodeCategoryList(int category);

} // namespace core

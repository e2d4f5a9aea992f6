// Which nodes each built-in node field takes: the category its field class carries, for a field of
// every category.
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/BuiltInNodeClasses.h"
#include "support/NodeTestEnv.h"

#include <gtest/gtest.h>

namespace {

// Finds the category through the two field classes that carry one, a single node or a list of
// nodes. A field of any other kind, and a null one, gives -2, which matches no row of the table
// below, so the comparison fails instead of passing by chance.
int CategoryOf(core::NodeField* field) {
    if (auto* single = dynamic_cast<core::SFGenericNode*>(field))
        return single->GetCategory();
    if (auto* list = dynamic_cast<core::MFGenericNode*>(field))
        return list->GetCategory();
    return -2;
}

// Makes a fresh node for each row by its class name, looks up the field by name and compares the
// category it carries with the one listed.
TEST(BuiltInNodeClasses, NodeFieldsTakeTheNodesOfTheirCategory) {
    testsupport::NodeTestEnv env(core::BuiltInNodeClasses());
    // A row needs both names, because the same field name can stand for different categories:
    // background is 5 on Layer2D but 6 on RefractionTexture, and shape is 7 on CADFace but 37 on
    // RenderShape. Input names such as addChildren and set_contacts are looked up in the same way
    // as plain fields. When a category number changes, the rows that use it must change too.
    const struct {
        int category;
        const char* node;
        const char* field;
    } cases[] = {
        {0, "Transform2D", "addChildren"},      {0, "CompositeTexture2D", "children"},
        {1, "Transform", "children"},           {1, "Collision", "proxy"},
        {1, "GeoLOD", "rootNode"},              {1, "LinePickSensor", "pickTarget"},
        {1, "TransformSensor", "targetObject"}, {2, "ParticleSystem", "appearance"},
        {3, "Sound2D", "source"},               {4, "NavigationInfo", "avatar"},
        {5, "Layer2D", "background"},           {6, "RefractionTexture", "background"},
        {7, "CADFace", "shape"},                {8, "RigidBody", "geometry"},
        {8, "Contact", "geometry1"},            {9, "RigidBodyCollection", "collider"},
        {10, "ParticleSystem", "colorRamp"},    {12, "VolumeEmitter", "coord"},
        {12, "NurbsPatchSurface", "controlPoint"}, {13, "RigidBodyCollection", "set_contacts"},
        {14, "NurbsTrimmedSurface", "addTrimmingContour"}, {15, "Appearance", "fillProperties"},
        {16, "ReflectionTexture", "fog"},       {17, "TriangleSet", "fogCoord"},
        {18, "Text", "fontStyle"},              {19, "GeoViewpoint", "geoOrigin"},
        {20, "RigidBody", "massDensityModel"},  {20, "LinePickSensor", "pickedGeometry"},
        {21, "RigidBodyCollection", "joints"},  {22, "LayerSet", "layers"},
        {23, "LayoutLayer", "layout"},          {24, "Appearance", "lineProperties"},
        {25, "Appearance", "material"},         {26, "MetadataSet", "value"},
        {26, "Box", "metadata"},                {27, "CompositeTexture3D", "navigationInfo"},
        {28, "ElevationGrid", "normal"},        {29, "ParticleSystem", "emitter"},
        {30, "ParticleSystem", "physics"},      {31, "PointSet", "pointProperties"},
        {32, "RenderBuffer", "renderTexture"},  {33, "SliderJoint", "body2"},
        {34, "Appearance", "shaders"},          {35, "ComposedShader", "parts"},
        {36, "ProgramShader", "programs"},      {37, "RenderShape", "shape"},
        {38, "NurbsSet", "addGeometry"},        {39, "MultiTextureCoordinate", "texCoord"},
        {40, "ComposedCubeMapTexture", "top"},  {40, "MultiTexture", "texture"},
        {41, "CompositeTexture2D", "textureProperties"}, {42, "NurbsTrimmedSurface", "texCoord"},
        {43, "MultiTextureTransform", "textureTransform"}, {44, "IndexedFaceSet", "attrib"},
        {45, "Layer3D", "viewpoint"},           {46, "LayoutGroup", "viewport"},
        {47, "GeoMetadata", "data"},            {47, "LoadSensor", "watchList"},
    };
    for (const auto& c : cases) {
        // Adds the node and field, such as Box.metadata, to any failure in this pass, which would
        // otherwise show two bare numbers.
        SCOPED_TRACE(std::string(c.node) + "." + c.field);
        core::SPtr<core::NodeBase> node = env.Make(c.node);
        // An unknown class or field name ends the whole test here, since the next step would use a
        // null pointer. A wrong category is only noted, and the remaining rows are still checked.
        ASSERT_TRUE(node);
        core::NodeField* field = testsupport::NodeTestEnv::Get(*node, c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(CategoryOf(field), c.category);
    }
}

} // namespace

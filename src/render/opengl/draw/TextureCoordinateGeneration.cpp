/*
 * Switches on fixed-function texture coordinate generation for one node. The first apply stores
 * the node's setup in a render cache, whose generation picks the branch at each draw, while plane
 * values are read afresh from the parameter field. Enable flags, and the texture matrix product of
 * the reflection branch, stay in force after the return.
 */
#include "render/opengl/draw/TextureCoordinateGeneration.h"

#include <GL/glew.h>

#include <memory>
#include <vector>

#include "core/math/Matrix4.h"

namespace core {

namespace {

using Generation = TextureCoordinateGenerator::Generation;

// Plane `index` from parameter values 4 * index to 4 * index + 3 when all four are there, else the unit plane.
void Plane(const std::vector<float>& values, int index, GLfloat plane[4]) {
    for (int i = 0; i < 4; ++i)
        plane[i] = i == index ? 1.0f : 0.0f;
    // Plane 1 reads values 4 to 7 and so needs at least 8 of them; with 6 it stays 0, 1, 0, 0
    // rather than being partly filled.
    if (values.size() >= static_cast<size_t>(4 * (index + 1)))
        for (int i = 0; i < 4; ++i)
            plane[i] = values[static_cast<size_t>(4 * index + i)];
}

void Generate(GLenum coordinate, GLenum enableFlag, GLint mode) {
    glEnable(enableFlag);
    glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, mode);
}

} // namespace

void ApplyTextureCoordinateGeneration(const TextureCoordinateGenerator& node, const Matrix4<float>& modelView) {
    auto& owner = const_cast<TextureCoordinateGenerator&>(node);
    if (!owner.GetRenderCache())
        owner.SetRenderCache(std::make_unique<TextureCoordinateGeneratorRenderCacheOpenGL>(node.GetSetup()));
    const auto* cache = static_cast<const TextureCoordinateGeneratorRenderCacheOpenGL*>(owner.GetRenderCache());
    const std::vector<float>& values = node.parameter.GetValue();
    GLfloat plane[4];
    switch (cache->generation) {
    case Generation::None:
        return;
    case Generation::SphereMap:
        Generate(GL_S, GL_TEXTURE_GEN_S, GL_SPHERE_MAP);
        Generate(GL_T, GL_TEXTURE_GEN_T, GL_SPHERE_MAP);
        return;
    case Generation::ReflectionMap: {
        Matrix4<float> back = modelView;
        // A reflection vector is a direction: with q at 1, a translation left in the matrix would
        // be added to it.
        back.e[12] = back.e[13] = back.e[14] = 0.0f;
        back.Invert();
        glMatrixMode(GL_TEXTURE);
        // Multiplied on the right, so a generated vector meets this inverse first and whatever the
        // texture matrix already held afterwards.
        glMultMatrixf(back.e);
        glMatrixMode(GL_MODELVIEW);
        Generate(GL_S, GL_TEXTURE_GEN_S, GL_REFLECTION_MAP);
        Generate(GL_T, GL_TEXTURE_GEN_T, GL_REFLECTION_MAP);
        Generate(GL_R, GL_TEXTURE_GEN_R, GL_REFLECTION_MAP);
        glDisable(GL_TEXTURE_GEN_Q);
        return;
    }
    case Generation::NormalMap:
        Generate(GL_S, GL_TEXTURE_GEN_S, GL_NORMAL_MAP);
        Generate(GL_T, GL_TEXTURE_GEN_T, GL_NORMAL_MAP);
        return;
    case Generation::EyeLinear:
        // The push and pop below act on the current matrix mode, which must be model-view on
        // entry.
        Generate(GL_S, GL_TEXTURE_GEN_S, GL_EYE_LINEAR);
        Generate(GL_T, GL_TEXTURE_GEN_T, GL_EYE_LINEAR);
        // Eye planes are taken through the current model-view matrix: identity keeps them in camera space.
        glPushMatrix();
        glLoadIdentity();
        Plane(values, 0, plane);
        glTexGenfv(GL_S, GL_EYE_PLANE, plane);
        Plane(values, 1, plane);
        glTexGenfv(GL_T, GL_EYE_PLANE, plane);
        glPopMatrix();
        return;
    case Generation::ObjectLinear:
        Generate(GL_S, GL_TEXTURE_GEN_S, GL_OBJECT_LINEAR);
        Generate(GL_T, GL_TEXTURE_GEN_T, GL_OBJECT_LINEAR);
        Generate(GL_R, GL_TEXTURE_GEN_R, GL_OBJECT_LINEAR);
        for (int i = 0; i < 3; ++i) {
            Plane(values, i, plane);
            // GL_S, GL_T and GL_R are consecutive values, so i = 2 sets the plane of GL_R.
            glTexGenfv(GL_S + static_cast<GLenum>(i), GL_OBJECT_PLANE, plane);
        }
        return;
    }
}

} // namespace core

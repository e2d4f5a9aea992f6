#include <GL/glew.h>

#include <algorithm>

#include "core/abstract/VertexAttributeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/FloatVertexAttribute.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/MultiTextureCoordinate.h"
#include "nodes/appearance/TextureCoordinate.h"
#include "nodes/appearance/TextureCoordinate3D.h"
#include "nodes/appearance/TextureCoordinate4D.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "render/opengl/draw/TextureCoordinateGeneration.h"

namespace core {

namespace {

const void* ByteOffset(uint32_t offset) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

// Components and point count of an explicit texture-coordinate node; 0 components for any other node.
int TexCoordComponents(const NodeBase* node, size_t& points) {
    points = 0;
    if (!node)
        return 0;
    switch (node->GetNodeType()) {
    case NodeTypeTextureCoordinate:
        points = static_cast<const TextureCoordinate*>(node)->point.GetValue().size();
        return 2;
    case NodeTypeTextureCoordinate3D:
        points = static_cast<const TextureCoordinate3D*>(node)->point.GetValue().size();
        return 3;
    case NodeTypeTextureCoordinate4D:
        points = static_cast<const TextureCoordinate4D*>(node)->point.GetValue().size();
        return 4;
    default:
        return 0;
    }
}

void BindTexCoordArray(uint32_t unit, int components, uint32_t stride, uint32_t offset) {
    glClientActiveTexture(GL_TEXTURE0 + unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(components, GL_FLOAT, static_cast<GLsizei>(stride), ByteOffset(offset));
}

// Columns of the matrix attributes, each a location of its own.
int AttributeColumns(uint16_t type) {
    switch (type) {
    case NodeTypeFloatVertexAttribute:
        return 1;
    case NodeTypeMatrix3VertexAttribute:
        return 3;
    case NodeTypeMatrix4VertexAttribute:
        return 4;
    default:
        return 0;
    }
}

// A program that did not link has no attributes to ask for.
bool IsLinkedProgram(GLuint program) {
    GLint linked = GL_FALSE;
    if (program)
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

const VertexAttributeBase* AttributeAt(const MFGenericNode& attrib, uint64_t i) {
    const NodeBase* node = ResolveProtoInstance(attrib.GetNode(i));
    if (!node || !AttributeColumns(node->GetNodeType()))
        return nullptr;
    return static_cast<const VertexAttributeBase*>(node);
}

} // namespace

float OpenGLRenderVisitor::GetTransparency() const {
    return m_state.GetTransparency();
}

void OpenGLRenderVisitor::SetFaceCulling(bool solid, bool ccw) {
    if (solid) {
        glEnable(GL_CULL_FACE);
    } else {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
        glDisable(GL_CULL_FACE);
    }
    if (!ccw)
        glFrontFace(GL_CW);
}

void OpenGLRenderVisitor::RestoreFaceCulling(bool solid, bool ccw) {
    if (!ccw)
        glFrontFace(GL_CCW);
    if (!solid)
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
}

void OpenGLRenderVisitor::BindNormalArray(uint32_t offset, uint32_t stride) {
    if (!offset || !m_state.GetAppearance().lit)
        return;
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, static_cast<GLsizei>(stride), ByteOffset(offset));
}

bool OpenGLRenderVisitor::BindColorArray(int components, uint32_t offset, uint32_t stride) {
    const OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    // An RGB or RGBA texture replaces per-vertex colours.
    if (!offset || (appearance.unitsBound && appearance.textureComponents > 2))
        return false;
    if (appearance.material)
        m_state.BeginColorMaterial(appearance.material->ambientIntensity.GetValue());
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(components, GL_FLOAT, static_cast<GLsizei>(stride), ByteOffset(offset));
    return true;
}

bool OpenGLRenderVisitor::BindFogCoordArray(uint32_t offset, uint32_t stride) {
    if (!offset)
        return false;
    m_state.UseFogCoordinates(true);
    glEnableClientState(GL_FOG_COORDINATE_ARRAY);
    glFogCoordPointer(GL_FLOAT, static_cast<GLsizei>(stride), ByteOffset(offset));
    return true;
}

bool OpenGLRenderVisitor::SetupTexCoords(const NodeBase* texCoord, std::span<const uint32_t> offsets,
                                         uint32_t stride, bool shaderActive) {
    OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &active);
    const auto current = static_cast<uint32_t>(active - GL_TEXTURE0);
    size_t points = 0;
    if (texCoord && texCoord->GetNodeType() == NodeTypeTextureCoordinateGenerator) {
        const uint32_t first = appearance.multiTexture ? 0 : current;
        const uint32_t last = appearance.multiTexture ? appearance.texCoordSets : current + 1;
        for (uint32_t unit = first; unit < last; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            ApplyTextureCoordinateGeneration(static_cast<const TextureCoordinateGenerator&>(*texCoord), m_modelView);
        }
        glActiveTexture(GL_TEXTURE0 + current);
        return first < last;
    }
    if (!appearance.multiTexture) {
        int components = texCoord ? TexCoordComponents(texCoord, points) : 2;
        if (!components || offsets.empty())
            return false;
        BindTexCoordArray(current, components, stride, offsets[0]);
        return true;
    }
    if (!texCoord) {
        if (offsets.empty())
            return false;
        BindTexCoordArray(current, 2, stride, offsets[0]);
        return true;
    }
    if (shaderActive)
        appearance.texCoordSets = 1;
    if (texCoord->GetNodeType() == NodeTypeMultiTextureCoordinate) {
        const auto& multi = static_cast<const MultiTextureCoordinate&>(*texCoord);
        const uint64_t children = multi.texCoord.GetCount();
        if (shaderActive)
            appearance.texCoordSets = static_cast<uint32_t>(children);
        bool bound = false;
        size_t entry = 0;
        for (uint32_t unit = 0; unit < appearance.texCoordSets && children > 0; ++unit) {
            const NodeBase* child = ResolveProtoInstance(multi.texCoord.GetNode(std::min<uint64_t>(unit, children - 1)));
            if (child && child->GetNodeType() == NodeTypeTextureCoordinateGenerator) {
                glActiveTexture(GL_TEXTURE0 + unit);
                ApplyTextureCoordinateGeneration(static_cast<const TextureCoordinateGenerator&>(*child), m_modelView);
                glActiveTexture(GL_TEXTURE0 + current);
                bound = true;
                continue;
            }
            const int components = TexCoordComponents(child, points);
            if (!components || !points || offsets.empty())
                continue;
            BindTexCoordArray(unit, components, stride, offsets[std::min(entry, offsets.size() - 1)]);
            ++entry;
            bound = true;
        }
        return bound;
    }
    const int components = TexCoordComponents(texCoord, points);
    if (!components || !points || appearance.texCoordSets == 0 || offsets.empty())
        return false;
    for (uint32_t unit = 0; unit < appearance.texCoordSets; ++unit)
        BindTexCoordArray(unit, components, stride, offsets[0]);
    return true;
}

void OpenGLRenderVisitor::ResetTexCoords() {
    const OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    auto clearUnit = [](bool coordinates) {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_3D);
        // Binding a texture loaded its transform; drawing that is not this shape's must not inherit it.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        if (coordinates) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
            glDisable(GL_TEXTURE_GEN_Q);
        }
    };
    if (appearance.multiTexture) {
        const uint32_t units = std::max(appearance.texCoordSets, appearance.unitsBound);
        for (uint32_t u = units; u >= 1; --u) {
            glActiveTexture(GL_TEXTURE0 + u - 1);
            glClientActiveTexture(GL_TEXTURE0 + u - 1);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            clearUnit(u <= appearance.texCoordSets);
        }
        return;
    }
    // The coordinate array may be bound without a texture (a shader draws).
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (appearance.unitsBound)
        clearUnit(true);
}

void OpenGLRenderVisitor::EnableVertexAttributes(const MFGenericNode& attrib, std::span<const uint32_t> offsets,
                                                 uint32_t stride) {
    const GLuint program = m_state.GetProgram();
    if (!IsLinkedProgram(program))
        return;
    // Entries exist only for attributes with values, so an empty one takes no entry.
    size_t entry = 0;
    for (uint64_t i = 0; i < attrib.GetCount() && entry < offsets.size(); ++i) {
        const VertexAttributeBase* node = AttributeAt(attrib, i);
        if (!node || node->GetValueCount() == 0)
            continue;
        const uint32_t offset = offsets[entry++];
        const GLint location = glGetAttribLocation(program, node->GetNameField().GetValue().c_str());
        if (location < 0)
            continue;
        const int columns = AttributeColumns(node->GetNodeType());
        if (columns == 1) {
            const int32_t components =
                std::clamp(static_cast<const FloatVertexAttribute*>(node)->numComponents.GetValue(), 1, 4);
            glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE,
                                  static_cast<GLsizei>(stride), ByteOffset(offset));
            glEnableVertexAttribArray(static_cast<GLuint>(location));
            continue;
        }
        // Tightly packed blocks step one matrix of floats per vertex.
        const auto step = static_cast<GLsizei>(stride ? stride : columns * columns * sizeof(float));
        for (int c = 0; c < columns; ++c) {
            const auto at = static_cast<GLuint>(location + c);
            glVertexAttribPointer(at, columns, GL_FLOAT, GL_FALSE, step,
                                  ByteOffset(offset + static_cast<uint32_t>(c * columns * sizeof(float))));
            glEnableVertexAttribArray(at);
        }
    }
}

void OpenGLRenderVisitor::DisableVertexAttributes(const MFGenericNode& attrib) {
    const GLuint program = m_state.GetProgram();
    if (!IsLinkedProgram(program))
        return;
    for (uint64_t i = 0; i < attrib.GetCount(); ++i) {
        const VertexAttributeBase* node = AttributeAt(attrib, i);
        if (!node || node->GetValueCount() == 0)
            continue;
        const GLint location = glGetAttribLocation(program, node->GetNameField().GetValue().c_str());
        if (location < 0)
            continue;
        for (int c = 0; c < AttributeColumns(node->GetNodeType()); ++c)
            glDisableVertexAttribArray(static_cast<GLuint>(location + c));
    }
}

void OpenGLRenderVisitor::UnbindClientArrays(bool fogBound) {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (fogBound) {
        glDisableClientState(GL_FOG_COORDINATE_ARRAY);
        m_state.UseFogCoordinates(false);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OpenGLRenderVisitor::ReleaseHeldArrays() {
    if (!m_heldVertexArray && !m_heldNormalArray)
        return;
    if (m_heldVertexArray)
        glDisableClientState(GL_VERTEX_ARRAY);
    if (m_heldNormalArray)
        glDisableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_heldVertexArray = false;
    m_heldNormalArray = false;
    m_heldPointers = HeldPointers{};
}

bool OpenGLRenderVisitor::IsPlainFilledDraw(const GeometryBuffers& buffers, const GeometrySurface& surface) const {
    const OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    return !buffers.colorOffset && !buffers.fogCoordOffset && !buffers.vertexArray && appearance.unitsBound == 0 &&
           !appearance.multiTexture && m_state.GetProgram() == 0 && !(surface.attrib && surface.attrib->GetCount());
}

// Points the held arrays at this draw's buffer; only what changes is switched or pointed again. A
// pointer keeps the buffer it was set with, so pointers left as they were need no binding. Buffers are
// deleted only before a frame's drawing, when nothing is held, so a held name is never a new buffer.
void OpenGLRenderVisitor::BindPlainArrays(const GeometryBuffers& buffers) {
    const bool normals = buffers.normalOffset && m_state.GetAppearance().lit;
    const bool sameBuffer = m_heldVertexArray && m_heldPointers.buffer == buffers.vertexBuffer &&
                            m_heldPointers.stride == buffers.stride;
    const bool vertexKept = sameBuffer && m_heldPointers.positionComponents == buffers.positionComponents;
    const bool normalKept =
        !normals || (sameBuffer && m_heldNormalArray && m_heldPointers.normalOffset == buffers.normalOffset);
    if (!vertexKept || !normalKept)
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    if (!m_heldVertexArray) {
        glEnableClientState(GL_VERTEX_ARRAY);
        m_heldVertexArray = true;
    }
    if (!vertexKept)
        glVertexPointer(buffers.positionComponents, GL_FLOAT, static_cast<GLsizei>(buffers.stride), nullptr);
    if (normals) {
        if (!m_heldNormalArray)
            glEnableClientState(GL_NORMAL_ARRAY);
        if (!normalKept)
            glNormalPointer(GL_FLOAT, static_cast<GLsizei>(buffers.stride), ByteOffset(buffers.normalOffset));
    } else if (m_heldNormalArray) {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    m_heldNormalArray = normals;
    m_heldPointers = {buffers.vertexBuffer, buffers.stride, buffers.positionComponents,
                      normals ? buffers.normalOffset : 0u};
}

void OpenGLRenderVisitor::DrawFilledArrays(const GeometryBuffers& buffers, const GeometrySurface& surface,
                                           CallableRef draw) {
    const OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    const bool programActive = m_state.GetProgram() != 0;
    SetFaceCulling(surface.solid, surface.ccw);
    if (IsPlainFilledDraw(buffers, surface)) {
        BindPlainArrays(buffers);
        if (draw)
            draw();
        RestoreFaceCulling(surface.solid, surface.ccw);
        m_state.EndFill();
        return;
    }
    ReleaseHeldArrays();
    glBindVertexArray(buffers.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(buffers.positionComponents, GL_FLOAT, static_cast<GLsizei>(buffers.stride), nullptr);
    BindNormalArray(buffers.normalOffset, buffers.stride);
    const bool colors = BindColorArray(buffers.colorComponents, buffers.colorOffset, buffers.stride);
    if (appearance.unitsBound || programActive)
        SetupTexCoords(surface.texCoord, buffers.texCoordOffsets, buffers.stride, programActive);
    const bool fog = BindFogCoordArray(buffers.fogCoordOffset, buffers.stride);
    const bool attributes = programActive && surface.attrib && surface.attrib->GetCount() > 0;
    if (attributes)
        EnableVertexAttributes(*surface.attrib, buffers.attribOffsets, buffers.stride);
    if (draw)
        draw();
    UnbindClientArrays(fog);
    ResetTexCoords();
    if (attributes)
        DisableVertexAttributes(*surface.attrib);
    glBindVertexArray(0);
    if (colors && appearance.material)
        m_state.EndColorMaterial(appearance.material->ambientIntensity.GetValue());
    RestoreFaceCulling(surface.solid, surface.ccw);
    m_state.EndFill();
}

void OpenGLRenderVisitor::DrawLineArrays(const GeometryBuffers& buffers, const MFGenericNode* attrib,
                                         CallableRef draw) {
    ReleaseHeldArrays();
    const OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    m_state.ApplyLineProperties();
    glBindVertexArray(buffers.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(buffers.positionComponents, GL_FLOAT, static_cast<GLsizei>(buffers.stride), nullptr);
    const bool colors = buffers.colorOffset != 0;
    if (colors) {
        if (appearance.material)
            m_state.BeginColorMaterial(appearance.material->ambientIntensity.GetValue());
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(buffers.colorComponents, GL_FLOAT, static_cast<GLsizei>(buffers.stride),
                       ByteOffset(buffers.colorOffset));
    }
    const bool fog = BindFogCoordArray(buffers.fogCoordOffset, buffers.stride);
    const bool attributes = m_state.GetProgram() && attrib && attrib->GetCount() > 0;
    if (attributes)
        EnableVertexAttributes(*attrib, buffers.attribOffsets, buffers.stride);
    if (draw)
        draw();
    UnbindClientArrays(fog);
    glBindVertexArray(0);
    if (colors && appearance.material)
        m_state.EndColorMaterial(appearance.material->ambientIntensity.GetValue());
    if (attributes)
        DisableVertexAttributes(*attrib);
    glPopAttrib();
}

void OpenGLRenderVisitor::DrawPointArrays(const GeometryBuffers& buffers, const NodeBase* pointProperties,
                                          const MFGenericNode* attrib, CallableRef draw) {
    ReleaseHeldArrays();
    const OpenGLDrawState::Appearance& appearance = m_state.GetAppearance();
    glDisable(GL_LIGHTING);
    if (const Material* material = appearance.material) {
        const Color3<float>& e = material->emissiveColor.GetValue();
        glColor4f(e.r, e.g, e.b, 1.0f - material->transparency.GetValue());
    } else {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    m_state.ApplyPointProperties(pointProperties);
    glBindVertexArray(buffers.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(buffers.positionComponents, GL_FLOAT, static_cast<GLsizei>(buffers.stride), nullptr);
    const bool colors = BindColorArray(buffers.colorComponents, buffers.colorOffset, buffers.stride);
    const bool fog = BindFogCoordArray(buffers.fogCoordOffset, buffers.stride);
    const bool attributes = m_state.GetProgram() && attrib && attrib->GetCount() > 0;
    if (attributes)
        EnableVertexAttributes(*attrib, buffers.attribOffsets, buffers.stride);
    if (draw)
        draw();
    UnbindClientArrays(fog);
    if (colors && appearance.material)
        m_state.EndColorMaterial(appearance.material->ambientIntensity.GetValue());
    if (attributes)
        DisableVertexAttributes(*attrib);
    glBindVertexArray(0);
}

} // namespace core

/*
 * Turns the current GL context's strings and limits into one CR LF text and fills GLInfoFacts on
 * the way. BuildOpenGLInfoReport runs straight down: small helpers query the GL, each result goes
 * into a single string stream, and selected values are also stored in the facts. The helpers begin
 * with an empty or zero value, so a query the GL refuses still prints something defined; the
 * errors such queries leave are drained at the end. The building needs a current context and GLEW
 * already initialised, while the vendor, renderer and GPU-count functions work on plain values and
 * need neither.
 */
#include "render/opengl/gl/GLInfoReport.h"

#include <GL/glew.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace core {

namespace {

// glGetString answers null on an error, and a std::string cannot be built from null, so callers
// get an empty text instead. The pointer belongs to the GL and must not be freed.
const char* Text(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// A refused query leaves the variable untouched, so the starting 0 is what the report then shows.
// It has room for one value only; queries that return several need their own array.
GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// For queries that answer with two floats, lowest then highest; 1 and 64 print as "1 - 64".
void FloatPair(std::ostringstream& out, GLenum name) {
    GLfloat range[2] = {0.0f, 0.0f};
    glGetFloatv(name, range);
    out << range[0] << " - " << range[1];
}

GLfloat Float(GLenum name) {
    GLfloat value = 0.0f;
    glGetFloatv(name, &value);
    return value;
}

// One entry of the table that turns a format code reported by the driver into a readable name.
struct CompressedFormatName {
    GLenum format;
    const char* name;
};

// Searched from front to back by code. A format that is not listed here still appears in the
// report, as a hexadecimal number, so adding an entry only changes how it is printed.
constexpr CompressedFormatName kCompressedFormatNames[] = {
    {0x83F0, "GL_COMPRESSED_RGB_S3TC_DXT1_EXT"},
    {0x83F1, "GL_COMPRESSED_RGBA_S3TC_DXT1_EXT"},
    {0x83F2, "GL_COMPRESSED_RGBA_S3TC_DXT3_EXT"},
    {0x83F3, "GL_COMPRESSED_RGBA_S3TC_DXT5_EXT"},
    {0x86B0, "GL_COMPRESSED_RGB_FXT1_3DFX"},
    {0x86B1, "GL_COMPRESSED_RGBA_FXT1_3DFX"},
    {0x8B90, "GL_PALETTE4_RGB8_OES"},
    {0x8B91, "GL_PALETTE4_RGBA8_OES"},
    {0x8B92, "GL_PALETTE4_R5_G6_B5_OES"},
    {0x8B93, "GL_PALETTE4_RGBA4_OES"},
    {0x8B94, "GL_PALETTE4_RGB5_A1_OES"},
    {0x8B95, "GL_PALETTE8_RGB8_OES"},
    {0x8B96, "GL_PALETTE8_RGBA8_OES"},
    {0x8B97, "GL_PALETTE8_R5_G6_B5_OES"},
    {0x8B98, "GL_PALETTE8_RGBA4_OES"},
    {0x8B99, "GL_PALETTE8_RGB5_A1_OES"},
    {0x8D64, "GL_ETC1_RGB8_OES"},
    {0x9270, "GL_COMPRESSED_R11_EAC"},
    {0x9271, "GL_COMPRESSED_SIGNED_R11_EAC"},
    {0x9272, "GL_COMPRESSED_RG11_EAC"},
    {0x9273, "GL_COMPRESSED_SIGNED_RG11_EAC"},
    {0x9274, "GL_COMPRESSED_RGB8_ETC2"},
    {0x9275, "GL_COMPRESSED_SRGB8_ETC2"},
    {0x9276, "GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2"},
    {0x9277, "GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2"},
    {0x9278, "GL_COMPRESSED_RGBA8_ETC2_EAC"},
    {0x9279, "GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC"},
};

// Appends to the names already there rather than replacing them. Runs of blanks, and blanks at
// either end, yield no empty names.
void SplitInto(const std::string& text, std::vector<std::string>& names) {
    std::istringstream in(text);
    std::string name;
    while (in >> name)
        names.push_back(name);
}

} // namespace

// The case of the letters matters: "Intel Corporation" contains "ati" but not "ATI", so it passes
// the AMD test and gets 3. A search that ignored case would return 1 for it.
int VendorCodeOf(const std::string& vendor) {
    if (vendor.find("NVIDIA") != std::string::npos)
        return 2;
    if (vendor.find("AMD") != std::string::npos || vendor.find("ATI") != std::string::npos)
        return 1;
    if (vendor.find("Intel") != std::string::npos)
        return 3;
    return 0;
}

// Looks for the name anywhere in the string, since drivers may add details around it. An empty
// renderer string gives false.
bool IsSoftwareRenderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(name) != std::string::npos)
            return true;
    return false;
}

// A count of 2 gives "2 (Crossfire)" on the second line, a count of 1 just "1". This text ends
// with its own CR LF, while the entries of BuildOpenGLInfoReport begin with theirs, so the report
// can follow it directly.
std::string GpuCountReport(int count) {
    return "Number of GPUs:\r\n\t" + std::to_string(count) + (count > 1 ? " (Crossfire)\r\n" : "\r\n");
}

std::string BuildOpenGLInfoReport(const std::string& platformExtensions, GLInfoFacts& facts) {
    std::ostringstream out;
    facts.renderer = Text(GL_RENDERER);
    out << "Graphics Card:\r\n\t" << facts.renderer;
    facts.vendor = Text(GL_VENDOR);
    facts.vendorCode = VendorCodeOf(facts.vendor);
    out << "\r\nVendor:\r\n\t" << facts.vendor;
    facts.version = Text(GL_VERSION);
    out << "\r\nOpenGL version:\r\n\t" << facts.version;

    out << "\r\nOpenGL extensions:\r\n";
    std::vector<std::string> names;
    std::string buffer;
    // From GL 3.0 the extensions can be asked for one by one, and a core profile refuses the
    // single long string. These names go straight into the list, so the buffer stays empty on this
    // path.
    if (GLEW_VERSION_3_0) {
        const GLint count = Integer(GL_NUM_EXTENSIONS);
        for (GLint i = 0; i < count; ++i) {
            const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (name)
                names.emplace_back(reinterpret_cast<const char*>(name));
        }
    } else {
        buffer = Text(GL_EXTENSIONS);
    }
    if (!platformExtensions.empty()) {
        // Without a blank between them, the last GL name and the first platform name would fuse
        // into one word when the buffer is split.
        if (!buffer.empty() && buffer.back() != ' ')
            buffer += ' ';
        buffer += platformExtensions;
    }
    // Stored before the sorting below, so the facts keep the order in which the driver and the
    // platform gave the names.
    facts.extensions = buffer;
    // Adds the buffer's words to whatever the indexed loop collected, so the sorted list mixes GL
    // and platform names. A name found in both is listed twice.
    SplitInto(buffer, names);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        out << "\t" << name << "\r\n";

    // The two GLU entries are fixed text; nothing is queried for them.
    out << "\r\nGLU version:\r\n\t" << "1.3";
    out << "\r\nGLU extensions:\r\n\t" << "GLU_EXT_nurbs_tessellator GLU_EXT_object_space_tess ";
    // Asked for directly instead of through Text, because a missing answer has to read "unknown
    // version" here and not be empty.
    const GLubyte* glsl = glGetString(GL_SHADING_LANGUAGE_VERSION);
    facts.shadingLanguageVersion = glsl ? reinterpret_cast<const char*>(glsl) : "unknown version";
    out << "\r\nGLSL version:\r\n\t" << facts.shadingLanguageVersion;

    // Pairs a heading, which carries its own line breaks, with the integer printed below it. The
    // order of a table is the order in the report.
    struct Limit {
        const char* label;
        GLenum query;
    };
    const Limit leading[] = {
        {"\r\nMax Lights:\r\n\t", GL_MAX_LIGHTS},
        {"\r\nMax Clip Planes:\r\n\t", GL_MAX_CLIP_PLANES},
        {"\r\nMax Modelview Matrix Stack Depth:\r\n\t", GL_MAX_MODELVIEW_STACK_DEPTH},
        {"\r\nMax Projection Matrix Stack Depth:\r\n\t", GL_MAX_PROJECTION_STACK_DEPTH},
        {"\r\nMax Texture Matrix Stack Depth:\r\n\t", GL_MAX_TEXTURE_STACK_DEPTH},
        {"\r\nSubpixel Bits:\r\n\t", GL_SUBPIXEL_BITS},
    };
    for (const Limit& limit : leading)
        out << limit.label << Integer(limit.query);
    // The GL gives one limit for all three sides, so the same number is printed three times.
    const GLint size3D = Integer(GL_MAX_3D_TEXTURE_SIZE);
    out << "\r\nMax 3D Texture Size:\r\n\t" << size3D << " x " << size3D << " x " << size3D;
    const GLint textureSize = Integer(GL_MAX_TEXTURE_SIZE);
    facts.maxTextureSize = textureSize;
    out << "\r\nMax Texture Size:\r\n\t" << textureSize << " x " << textureSize;
    // The cast drops the fraction: a bias of 15.99 is reported as 15.
    out << "\r\nMax Texture Lod Bias:\r\n\t" << static_cast<int>(Float(GL_MAX_TEXTURE_LOD_BIAS));
    const GLint cubeSize = Integer(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    out << "\r\nMax Cube Map Texture Size:\r\n\t" << cubeSize << " x " << cubeSize << " x 6";
    const Limit middle[] = {
        {"\r\nMax Pixel Map Table Size:\r\n\t", GL_MAX_PIXEL_MAP_TABLE},
        {"\r\nMax Name Stack Depth:\r\n\t", GL_MAX_NAME_STACK_DEPTH},
        {"\r\nMax List Nesting:\r\n\t", GL_MAX_LIST_NESTING},
        {"\r\nMax Eval Order:\r\n\t", GL_MAX_EVAL_ORDER},
    };
    for (const Limit& limit : middle)
        out << limit.label << Integer(limit.query);
    // This query writes two integers, width and height, so it cannot go through Integer, which has
    // room for one.
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    out << "\r\nMax Viewport Dims:\r\n\t" << dims[0] << " x " << dims[1];
    out << "\r\nMax Attrib Stack Depth:\r\n\t" << Integer(GL_MAX_ATTRIB_STACK_DEPTH);
    out << "\r\nMax Client Attrib Stack Depth:\r\n\t" << Integer(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH);
    out << "\r\nAux Buffers:\r\n\t" << Integer(GL_AUX_BUFFERS);
    out << "\r\nMode";
    // The two modes are tested independently, so either, both or neither may be listed under the
    // heading.
    if (Integer(GL_RGBA_MODE))
        out << "\r\n\tRGBA";
    if (Integer(GL_INDEX_MODE))
        out << "\r\n\tIndex";
    out << "\r\nDoublebuffer:\r\n\t" << (Integer(GL_DOUBLEBUFFER) ? "Enabled" : "Disabled");
    out << "\r\nStereo:\r\n\t" << (Integer(GL_STEREO) ? "Enabled" : "Disabled");
    out << "\r\nAliased Point Size Range:\r\n\t";
    FloatPair(out, GL_ALIASED_POINT_SIZE_RANGE);
    out << "\r\nSmooth Point Size Range:\r\n\t";
    FloatPair(out, GL_POINT_SIZE_RANGE);
    out << "\r\nSmooth Point Size Granularity:\r\n\t" << Float(GL_POINT_SIZE_GRANULARITY);
    out << "\r\nAliased Line Width Range:\r\n\t";
    FloatPair(out, GL_ALIASED_LINE_WIDTH_RANGE);
    out << "\r\nSmooth Line Width Range:\r\n\t";
    FloatPair(out, GL_LINE_WIDTH_RANGE);
    out << "\r\nSmooth Line Width Granularity:\r\n\t" << Float(GL_LINE_WIDTH_GRANULARITY);
    out << "\r\nMax Element Indices:\r\n\t" << Integer(GL_MAX_ELEMENTS_INDICES);
    out << "\r\nMax Element Vertices:\r\n\t" << Integer(GL_MAX_ELEMENTS_VERTICES);
    // Starts at 1 and not 0, so a context that refuses this query is reported, and recorded in the
    // facts, as having one texture unit.
    GLint textureUnits = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &textureUnits);
    facts.maxTextureUnits = textureUnits;
    out << "\r\nMax Texture Units:\r\n\t" << textureUnits;
    out << "\r\nSample Buffers:\r\n\t" << Integer(GL_SAMPLE_BUFFERS);
    out << "\r\nSamples:\r\n\t" << Integer(GL_SAMPLES);
    const GLint formatCount = Integer(GL_NUM_COMPRESSED_TEXTURE_FORMATS);
    out << "\r\nNumber of compressed texture formats:\r\n\t" << formatCount;
    if (formatCount > 0) {
        // The GL writes as many codes as it counted just above, so the vector must have exactly
        // that size before the call. With a count of 0 the heading is left out as well.
        std::vector<GLint> formats(static_cast<size_t>(formatCount));
        glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, formats.data());
        out << "\r\nCompressed formats:";
        for (GLint format : formats) {
            const auto known = std::find_if(std::begin(kCompressedFormatNames), std::end(kCompressedFormatNames),
                                            [format](const CompressedFormatName& entry) {
                                                return entry.format == static_cast<GLenum>(format);
                                            });
            // An unlisted code such as 0x8C00 prints as "Unknown format ( 8c00 )". The switch back
            // to decimal matters because the stream keeps its base: without it the limits that
            // follow would be printed in hexadecimal.
            if (known != std::end(kCompressedFormatNames))
                out << "\r\n\t" << known->name;
            else
                out << "\r\n\tUnknown format ( " << std::hex << format << std::dec << " )";
        }
    }
    out << "\r\nMax Vertex Attribs:\r\n\t" << Integer(GL_MAX_VERTEX_ATTRIBS);
    out << "\r\nMax Vertex Uniform Components:\r\n\t" << Integer(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    out << "\r\nMax Varying Floats:\r\n\t" << Integer(GL_MAX_VARYING_FLOATS);
    const GLint combinedUnits = Integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    facts.maxCombinedTextureImageUnits = combinedUnits;
    out << "\r\nMax Combined Texture Image Units:\r\n\t" << combinedUnits;
    out << "\r\nMax Vertex Texture Image Units:\r\n\t" << Integer(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);
    out << "\r\nMax (Fragment) Texture Image Units:\r\n\t" << Integer(GL_MAX_TEXTURE_IMAGE_UNITS);
    const GLint textureCoords = Integer(GL_MAX_TEXTURE_COORDS);
    facts.maxTextureCoords = textureCoords;
    out << "\r\nMax Texture Coords:\r\n\t" << textureCoords;
    out << "\r\nMax Draw Buffers:\r\n\t" << Integer(GL_MAX_DRAW_BUFFERS);
    // These limits belong to the geometry shader extension, so the whole group is absent from the
    // report where GLEW does not find it.
    if (GLEW_EXT_geometry_shader4) {
        out << "\r\nMax Geometry Texture Image Units:\r\n\t" << Integer(GL_MAX_GEOMETRY_TEXTURE_IMAGE_UNITS);
        out << "\r\nMax Geometry Varying Components:\r\n\t" << Integer(GL_MAX_GEOMETRY_VARYING_COMPONENTS_ARB);
        out << "\r\nMax Vertex Varying Components:\r\n\t" << Integer(GL_MAX_VERTEX_VARYING_COMPONENTS_ARB);
        out << "\r\nMax Varying Components:\r\n\t" << Integer(GL_MAX_VARYING_COMPONENTS);
        out << "\r\nMax Geometry Uniform Components:\r\n\t" << Integer(GL_MAX_GEOMETRY_UNIFORM_COMPONENTS);
        out << "\r\nMax Geometry Output Vertices:\r\n\t" << Integer(GL_MAX_GEOMETRY_OUTPUT_VERTICES);
        out << "\r\nMax Geometry Total Output Components:\r\n\t"
            << Integer(GL_MAX_GEOMETRY_TOTAL_OUTPUT_COMPONENTS);
    }
    // Queries a compatibility context does not know leave an error behind; it is no caller's business.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The text ends with the last value and no line break, because each entry puts its break in
    // front.
    return out.str();
}

} // namespace core

#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace core {

class BrowserContext;

// How each texture unit of a MultiTexture combines its source with the result of the units
// before it, parsed from the node's mode, source and function lists as the render cache needs it.
// An entry is one keyword for colour and alpha alike, or two separated by a comma (colour first);
// keywords are compared whole and case-sensitively, and unknown ones are reported as content
// messages and replaced by the default.
class MultiTextureCombine {
public:
    enum class Mode {
        Modulate,
        Replace,
        Modulate2X,
        Modulate4X,
        Add,
        AddSigned,
        AddSigned2X,
        Subtract,
        AddSmooth,
        BlendDiffuseAlpha,
        BlendTextureAlpha,
        BlendFactorAlpha,
        BlendCurrentAlpha,
        ModulateAlphaAddColor,
        ModulateInvAlphaAddColor,
        ModulateColorAddAlpha,
        ModulateInvColorAddAlpha,
        Off,
        SelectArg1,
        SelectArg2,
        DotProduct3,
    };
    // Primary is the lit colour; Factor the node's constant colour and alpha.
    enum class Source { Primary, Factor, Previous, Texture };
    // What the unit takes of its source.
    enum class Function { SourceColor, OneMinusSourceColor, SourceAlpha, OneMinusSourceAlpha };

    struct Unit {
        Mode colorMode = Mode::Modulate;
        Mode alphaMode = Mode::Modulate;
        Source colorSource = Source::Texture;
        Source alphaSource = Source::Texture;
        Function colorFunction = Function::SourceColor;
        Function alphaFunction = Function::SourceAlpha;

        // Whether the unit needs the constant colour loaded.
        bool UsesConstantColor() const;
    };

    // Units reset to the defaults; each parse fills its part of the first units entries.
    explicit MultiTextureCombine(size_t units) : m_units(units) {}

    void ParseModes(const std::vector<std::string>& entries, BrowserContext* browser);
    void ParseSources(const std::vector<std::string>& entries, BrowserContext* browser);
    void ParseFunctions(const std::vector<std::string>& entries, BrowserContext* browser);

    const std::vector<Unit>& GetUnits() const { return m_units; }
    // A "WHITE" source, or a first source entry with the "WHITE_" prefix: the shape is lit with a
    // white diffuse colour so that the material does not tint the textures.
    bool UsesWhiteDiffuse() const { return m_whiteDiffuse; }

    // The four modes that need vendor combine extensions.
    static bool NeedsCombineExtension(Mode mode);

private:
    std::vector<Unit> m_units;
    bool m_whiteDiffuse = false;
};

} // namespace core

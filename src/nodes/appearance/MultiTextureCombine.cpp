/*
 * Turns the string lists of a multi-texture node into one record of enum values per texture unit.
 * Each parse walks the units rather than the entries, splits an entry into its colour and alpha
 * keywords and looks both up in constant tables. The three parses write separate members of a
 * unit, so they may run in any order and be repeated. Units without an entry get the defaults
 * again, and entries beyond the last unit are ignored without a message.
 */
#include "nodes/appearance/MultiTextureCombine.h"

#include "core/module/BrowserContext.h"

#include <optional>
#include <string_view>
#include <utility>

namespace core {

namespace {

using Mode = MultiTextureCombine::Mode;
using Source = MultiTextureCombine::Source;
using Function = MultiTextureCombine::Function;

// One row of a keyword table; the text is a view of a string literal, so it stays valid for the
// whole run.
template <class T> struct CombineKeyword {
    std::string_view text;
    T value;
};

// The row with empty text makes a blank keyword mean Modulate silently; without it Lookup would
// report the blank as unknown.
constexpr CombineKeyword<Mode> kCombineModes[] = {
    {"MODULATE", Mode::Modulate},
    {"REPLACE", Mode::Replace},
    {"MODULATE2X", Mode::Modulate2X},
    {"MODULATE4X", Mode::Modulate4X},
    {"ADD", Mode::Add},
    {"ADDSIGNED", Mode::AddSigned},
    {"ADDSIGNED2X", Mode::AddSigned2X},
    {"SUBTRACT", Mode::Subtract},
    {"ADDSMOOTH", Mode::AddSmooth},
    {"BLENDDIFFUSEALPHA", Mode::BlendDiffuseAlpha},
    {"BLENDTEXTUREALPHA", Mode::BlendTextureAlpha},
    {"BLENDFACTORALPHA", Mode::BlendFactorAlpha},
    {"BLENDCURRENTALPHA", Mode::BlendCurrentAlpha},
    {"MODULATEALPHA_ADDCOLOR", Mode::ModulateAlphaAddColor},
    {"MODULATEINVALPHA_ADDCOLOR", Mode::ModulateInvAlphaAddColor},
    {"MODULATECOLOR_ADDALPHA", Mode::ModulateColorAddAlpha},
    {"MODULATEINVCOLOR_ADDALPHA", Mode::ModulateInvColorAddAlpha},
    {"OFF", Mode::Off},
    {"SELECTARG1", Mode::SelectArg1},
    {"SELECTARG2", Mode::SelectArg2},
    {"DOTPRODUCT3", Mode::DotProduct3},
    {"", Mode::Modulate},
};

// "WHITE" draws the texture like "TEXTURE"; the white lighting is noted by the caller.
constexpr CombineKeyword<Source> kSources[] = {
    {"DIFFUSE", Source::Primary}, {"SPECULAR", Source::Primary},  {"PRIMARY", Source::Primary},
    {"FACTOR", Source::Factor},   {"PREVIOUS", Source::Previous}, {"TEXTURE", Source::Texture},
    {"WHITE", Source::Texture},   {"", Source::Texture},
};

// A blank takes the source colour here but the source alpha in the alpha table, which is why
// functions need two tables while modes and sources share one each.
constexpr CombineKeyword<Function> kColorFunctions[] = {
    {"", Function::SourceColor},
    {"COMPLEMENT", Function::OneMinusSourceColor},
    {"ALPHAREPLICATE", Function::SourceAlpha},
    {"ALPHACOMPLEMENTREPLICATE", Function::OneMinusSourceAlpha},
};

// For alpha, a blank and "ALPHAREPLICATE" mean the same, as do the two complement keywords.
constexpr CombineKeyword<Function> kAlphaFunctions[] = {
    {"", Function::SourceAlpha},
    {"COMPLEMENT", Function::OneMinusSourceAlpha},
    {"ALPHAREPLICATE", Function::SourceAlpha},
    {"ALPHACOMPLEMENTREPLICATE", Function::OneMinusSourceAlpha},
};

// Serves the source and function tables as well as the modes. An empty result, rather than a
// default value, lets Lookup tell an unknown keyword from a known one that maps to the default.
template <class T, size_t N> std::optional<T> FindCombineMode(const CombineKeyword<T> (&table)[N], std::string_view text) {
    for (const CombineKeyword<T>& keyword : table)
        if (keyword.text == text)
            return keyword.value;
    return std::nullopt;
}

// The keyword from the table, or the fallback with the message reported.
template <class T, size_t N>
T Lookup(const CombineKeyword<T> (&table)[N], std::string_view text, T fallback, const char* message,
         BrowserContext* browser) {
    if (std::optional<T> value = FindCombineMode(table, text))
        return *value;
    if (browser)
        browser->LogContent(message + std::string(text));
    return fallback;
}

// The colour and alpha parts of an entry; one keyword stands for both.
std::pair<std::string_view, std::string_view> Split(std::string_view entry, bool& single) {
    // Only the first comma divides and blanks are not trimmed: "ADD, REPLACE" gives "ADD" and "
    // REPLACE", and the second then matches no keyword.
    const size_t comma = entry.find(',');
    single = comma == std::string_view::npos;
    if (single)
        return {entry, entry};
    // The views point into the caller's string, which has to outlive them. "ADD," yields an empty
    // alpha part, which the tables accept as the default.
    return {entry.substr(0, comma), entry.substr(comma + 1)};
}

} // namespace

// The modes count as well as the sources, because blending by factor alpha reads the constant even
// when both sources are textures.
bool MultiTextureCombine::Unit::UsesConstantColor() const {
    return colorSource == Source::Factor || alphaSource == Source::Factor ||
           colorMode == Mode::BlendFactorAlpha || alphaMode == Mode::BlendFactorAlpha;
}

bool MultiTextureCombine::NeedsCombineExtension(Mode mode) {
    return mode == Mode::ModulateAlphaAddColor || mode == Mode::ModulateInvAlphaAddColor ||
           mode == Mode::ModulateColorAddAlpha || mode == Mode::ModulateInvColorAddAlpha;
}

void MultiTextureCombine::ParseModes(const std::vector<std::string>& entries, BrowserContext* browser) {
    constexpr const char* kMessage = "MultiTexture contains unknown mode ";
    for (size_t i = 0; i < m_units.size(); ++i) {
        Unit& unit = m_units[i];
        // Writing the defaults explicitly clears what an earlier, longer list left in this unit.
        if (i >= entries.size()) {
            unit.colorMode = unit.alphaMode = Mode::Modulate;
            continue;
        }
        bool single = false;
        const auto [color, alpha] = Split(entries[i], single);
        unit.colorMode = Lookup(kCombineModes, color, Mode::Modulate, kMessage, browser);
        // A single keyword is looked up once and its result copied, so an unknown one is reported
        // once instead of twice.
        unit.alphaMode = single ? unit.colorMode : Lookup(kCombineModes, alpha, Mode::Modulate, kMessage, browser);
    }
}

void MultiTextureCombine::ParseSources(const std::vector<std::string>& entries, BrowserContext* browser) {
    constexpr const char* kMessage = "MultiTexture contains unknown source ";
    constexpr std::string_view kWhitePrefix = "WHITE_";
    // Cleared on each parse, since the loop only ever sets it; otherwise a list that no longer
    // asks for white would keep it.
    m_whiteDiffuse = false;
    for (size_t i = 0; i < m_units.size(); ++i) {
        Unit& unit = m_units[i];
        if (i >= entries.size()) {
            unit.colorSource = unit.alphaSource = Source::Texture;
            continue;
        }
        std::string_view entry = entries[i];
        // The prefix counts in the first entry only. "WHITE_DIFFUSE,FACTOR" sets the flag and goes
        // on as "DIFFUSE,FACTOR", giving Primary for colour and Factor for alpha; in a later entry
        // "WHITE_DIFFUSE" is an unknown keyword and becomes Texture.
        if (i == 0 && entry.starts_with(kWhitePrefix)) {
            m_whiteDiffuse = true;
            entry.remove_prefix(kWhitePrefix.size());
        }
        bool single = false;
        const auto [color, alpha] = Split(entry, single);
        // Unlike the prefix, the whole keyword counts in either part of any unit's entry.
        if (color == "WHITE" || alpha == "WHITE")
            m_whiteDiffuse = true;
        unit.colorSource = Lookup(kSources, color, Source::Texture, kMessage, browser);
        unit.alphaSource =
            single ? unit.colorSource : Lookup(kSources, alpha, Source::Texture, kMessage, browser);
    }
}

// The colour and alpha parts read different tables, so each reports its own unknown keyword.
void MultiTextureCombine::ParseFunctions(const std::vector<std::string>& entries, BrowserContext* browser) {
    for (size_t i = 0; i < m_units.size(); ++i) {
        Unit& unit = m_units[i];
        if (i >= entries.size()) {
            unit.colorFunction = Function::SourceColor;
            unit.alphaFunction = Function::SourceAlpha;
            continue;
        }
        bool single = false;
        // The single flag is not needed here: "COMPLEMENT" alone fills both parts and becomes
        // OneMinusSourceColor for colour and OneMinusSourceAlpha for alpha.
        const auto [color, alpha] = Split(entries[i], single);
        unit.colorFunction = Lookup(kColorFunctions, color, Function::SourceColor,
                                    "MultiTexture contains unknown rgb function ", browser);
        unit.alphaFunction = Lookup(kAlphaFunctions, alpha, Function::SourceAlpha,
                                    "MultiTexture contains unknown alpha function ", browser);
    }
}

} // namespace core

/*
 * Finds installed font files through fontconfig and through plain folder lookups. FindFontFile is
 * the widest entry: for each family it tries a file name in the given folders through
 * ResolveFontFile, then a match by style through FindFontByStyle, which turns the style and
 * charset words into numbers for MatchFont. MatchFont builds a fontconfig request, walks the
 * sorted candidates and returns the path of the first usable one. GetFontFolders supplies folders
 * of the sort ResolveFontFile searches. Failure is reported throughout as an empty string or list.
 */
#include "services/fonts/InstalledFonts.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <set>
#include <sys/stat.h>

namespace core {

namespace {

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 names outside a-z pass through
// unchanged.
std::string Upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Several names may share a number (HANGEUL and HANGUL are both 129); such rows must agree on the
// language, because LanguageOfCharset stops at the first row with the number.
struct Charset {
    const char* name;
    int number;
    const char* language; // what the character set means to fontconfig
};

const Charset kCharsets[] = {
    {"ANSI", 0, nullptr},  {"SYMBOL", 2, nullptr}, {"SHIFTJIS", 128, "ja"},   {"HANGEUL", 129, "ko"},
    {"HANGUL", 129, "ko"}, {"JOHAB", 130, "ko"},   {"GB2312", 134, "zh-cn"},  {"CHINESEBIG5", 136, "zh-tw"},
    {"GREEK", 161, "el"},  {"TURKISH", 162, "tr"}, {"VIETNAMESE", 163, "vi"}, {"HEBREW", 177, "he"},
    {"ARABIC", 178, "ar"}, {"RUSSIAN", 204, "ru"}, {"THAI", 222, "th"},       {"EASTEUROPE", 238, "pl"},
};

// Null for ANSI, SYMBOL and numbers not in the table; RequestPattern then adds no language to the
// request.
const char* LanguageOfCharset(int number) {
    for (const Charset& c : kCharsets) {
        if (c.number == number)
            return c.language;
    }
    return nullptr;
}

// Takes the classes that FamilyClassFromName yields. Class 0 gives null, which RequestPattern
// takes as a request without a family.
const char* GenericFamily(int familyClass) {
    switch (familyClass) {
    case 16:
        return "serif";
    case 32:
        return "sans-serif";
    case 48:
        return "monospace";
    case 64:
        return "cursive";
    case 80:
        return "fantasy";
    default:
        return nullptr;
    }
}

// The string fontconfig returns belongs to the pattern, so it is copied here and outlives the
// pattern. A missing value reads as empty, which the loops over family names use as their end
// mark.
std::string PatternString(FcPattern* pattern, const char* object, int index = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr)
        return std::string();
    return reinterpret_cast<const char*>(value);
}

std::vector<std::string> FamilyList(FcPattern* pattern) {
    std::vector<std::string> families;
    for (int i = 0;; ++i) {
        std::string family = PatternString(pattern, FC_FAMILY, i);
        if (family.empty())
            break;
        families.push_back(family);
    }
    return families;
}

// The caller destroys the returned pattern. A null family leaves the choice of face to the
// configuration and the other properties.
FcPattern* RequestPattern(const char* family, int weight, bool italic, int charset) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return nullptr;
    if (family != nullptr)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Weights arrive on the OpenType scale, while fontconfig has its own: 400 becomes 80 and 700
    // becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (const char* language = LanguageOfCharset(charset))
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    // Substitution comes after the properties are set, since the configuration's rules test them,
    // and the defaults then fill only what is still absent. Matching needs both steps.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The faces the system puts in place of a face name: the name itself and the aliases its configuration
// adds, without the general fallback list that any unknown name would get.
std::set<std::string> FacesStandingFor(const std::string& face, FcPattern* request, int weight, bool italic,
                                       int charset) {
    // The probe asks for a name no font is expected to carry, with the same weight, slant and
    // charset, so what it gets back is the general fallback list. If a request for Arial expands
    // to Arial, Liberation Sans, DejaVu Sans and the probe to DejaVu Sans, then ARIAL and
    // LIBERATION SANS remain.
    std::set<std::string> fallback;
    if (FcPattern* unknown = RequestPattern("\x01no face", weight, italic, charset)) {
        for (const std::string& family : FamilyList(unknown))
            fallback.insert(Upper(family));
        FcPatternDestroy(unknown);
    }
    // The requested face goes in first, unfiltered, so it counts even when it is itself part of
    // the fallback list.
    std::set<std::string> faces = {Upper(face)};
    for (const std::string& family : FamilyList(request)) {
        if (fallback.count(Upper(family)) == 0)
            faces.insert(Upper(family));
    }
    return faces;
}

bool IsTrueTypeOrOpenType(FcPattern* font) {
    std::string format = PatternString(font, FC_FONTFORMAT);
    if (format == "TrueType" || format == "CFF")
        return true;
    // Second chance by file extension when the reported format is missing or another one; a name
    // without a dot is refused.
    std::string ext = Upper(BaseName(PatternString(font, FC_FILE)));
    size_t dot = ext.rfind('.');
    ext = dot == std::string::npos ? std::string() : ext.substr(dot + 1);
    return ext == "TTF" || ext == "TTC" || ext == "OTF";
}

// The best installed font for the request, or empty. A face name is honoured only by itself or by the
// faces the system substitutes for it.
std::string MatchFont(const std::string& family, int familyClass, int weight, bool italic, int charset) {
    if (!FcInit())
        return std::string();
    // A generic class wins over the name: "SERIF" has class 16 and asks for the serif family,
    // while "Arial" has class 0 and is held to its faces.
    bool byFace = familyClass == 0 && !family.empty();
    const char* requested = byFace ? family.c_str() : GenericFamily(familyClass);
    FcPattern* pattern = RequestPattern(requested, weight, italic, charset);
    if (pattern == nullptr)
        return std::string();
    std::set<std::string> faces =
        byFace ? FacesStandingFor(family, pattern, weight, italic, charset) : std::set<std::string>();

    std::string result;
    FcResult status = FcResultNoMatch;
    // Candidates come closest first, so the first one to pass every test is the answer. A null set
    // skips the loop and leaves the result empty.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &status);
    for (int i = 0; sorted != nullptr && i < sorted->nfont && result.empty(); ++i) {
        FcPattern* font = sorted->fonts[i];
        std::string file = PatternString(font, FC_FILE);
        if (file.empty() || !IsTrueTypeOrOpenType(font) || !FileExists(file))
            continue;
        if (byFace) {
            bool standsFor = false;
            // A font can carry several family names, for instance one per language; any one of
            // them in the set is enough.
            for (int f = 0; !standsFor; ++f) {
                std::string name = PatternString(font, FC_FAMILY, f);
                if (name.empty())
                    break;
                standsFor = faces.count(Upper(name)) > 0;
            }
            if (!standsFor)
                continue;
        }
        result = file;
    }
    if (sorted != nullptr)
        FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return result;
}

} // namespace

std::vector<std::string> GetFontFolders() {
    std::vector<std::string> folders;
    if (!FcInit())
        return folders;
    // Folders are recorded before they are checked, so each is tested once and listed at most
    // once. Configured folders come first, then the font files' own folders in sorted order.
    std::set<std::string> seen;
    auto add = [&folders, &seen](const std::string& folder) {
        struct stat info {};
        if (!folder.empty() && seen.insert(folder).second && stat(folder.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode))
            folders.push_back(folder);
    };
    if (FcStrList* dirs = FcConfigGetFontDirs(nullptr)) {
        while (FcChar8* dir = FcStrListNext(dirs))
            add(reinterpret_cast<const char*>(dir));
        FcStrListDone(dirs);
    }
    // Fonts may lie in nested folders below the configured ones: list every folder that holds one.
    FcPattern* all = FcPatternCreate();
    // An empty pattern matches every font, and the object set limits the answer to file paths.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = (all && objects) ? FcFontList(nullptr, all, objects) : nullptr;
    std::set<std::string> extra;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        std::string file = PatternString(fonts->fonts[i], FC_FILE);
        // "/fonts/a/b.ttf" gives "/fonts/a". A file directly under the root gives an empty folder,
        // which add drops.
        size_t slash = file.rfind('/');
        if (slash != std::string::npos)
            extra.insert(file.substr(0, slash));
    }
    for (const std::string& folder : extra)
        add(folder);
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    if (objects != nullptr)
        FcObjectSetDestroy(objects);
    if (all != nullptr)
        FcPatternDestroy(all);
    return folders;
}

// Asks with class 0, so the argument is always taken as a face name, even "Serif". The request is
// regular weight, upright and without a language; only the file name is returned, without its
// folder.
std::string FindFontFileName(const std::string& faceName) {
    if (faceName.empty())
        return std::string();
    return BaseName(MatchFont(faceName, 0, 400, false, 0));
}

std::string GetDefaultFontFileName() {
    return FindFontFileName("Arial");
}

// An unknown name gives 0, the same as ANSI, and so puts no language in the request.
int CharsetFromName(const std::string& name) {
    std::string upper = Upper(name);
    for (const Charset& c : kCharsets) {
        if (upper == c.name)
            return c.number;
    }
    return 0;
}

// Cuts out the italic part before looking up the weight: "BoldItalic" and "ItalicBold" both leave
// BOLD, 700. The rest must equal a table word; anything else, including the empty rest of
// "Italic", gives 400.
int WeightFromStyle(const std::string& style) {
    std::string upper = Upper(style);
    size_t italic = upper.find("ITALIC");
    if (italic == 0)
        upper = upper.substr(6);
    else if (italic != std::string::npos)
        upper = upper.substr(0, italic);
    static const std::pair<const char*, int> kWeights[] = {
        {"THIN", 100},      {"EXTRALIGHT", 200}, {"ULTRALIGHT", 200}, {"LIGHT", 300},    {"NORMAL", 400},
        {"REGULAR", 400},   {"PLAIN", 400},      {"MEDIUM", 500},     {"SEMIBOLD", 600}, {"BOLD", 700},
        {"EXTRABOLD", 800}, {"ULTRABOLD", 800},  {"HEAVY", 900},      {"BLACK", 900},
    };
    for (const auto& [word, weight] : kWeights) {
        if (upper == word)
            return weight;
    }
    return 400;
}

bool IsItalicStyle(const std::string& style) {
    return Upper(style).find("ITALIC") != std::string::npos;
}

// Class 0 tells MatchFont to treat the name as a face name rather than a generic family.
int FamilyClassFromName(const std::string& name) {
    static const std::pair<const char*, int> kClasses[] = {
        {"ROMAN", 16},      {"SERIF", 16},  {"SWISS", 32},       {"SANS", 32},       {"MODERN", 48},
        {"TYPEWRITER", 48}, {"SCRIPT", 64}, {"HANDWRITING", 64}, {"DECORATIVE", 80},
    };
    std::string upper = Upper(name);
    for (const auto& [word, familyClass] : kClasses) {
        if (upper == word)
            return familyClass;
    }
    return 0;
}

// An empty family has class 0 and no face to honour, so any TrueType or OpenType font may be
// chosen.
std::string FindFontByStyle(const std::string& family, const std::string& style,
                            const std::string& charsetName) {
    return MatchFont(family, FamilyClassFromName(family), WeightFromStyle(style), IsItalicStyle(style),
                     CharsetFromName(charsetName));
}

// "Arial" is looked up as "Arial.ttf", "x.otf" as it stands, and any other extension is refused at
// once. Letter case is kept, so on a case-sensitive file system it must match. The entries of
// fontFolders must not be empty, because their last character is read.
std::string ResolveFontFile(const std::string& family, const std::string& searchFolder,
                            const std::vector<std::string>& fontFolders) {
    if (family.empty())
        return std::string();
    std::string entry = family;
    size_t dot = entry.rfind('.');
    if (dot == std::string::npos) {
        entry += ".ttf";
    } else {
        std::string ext = Upper(entry.substr(dot + 1));
        if (ext != "TTF" && ext != "TTC" && ext != "OTF")
            return std::string();
    }
    // The search folder goes first, so a font there takes precedence over an installed one of the
    // same file name.
    std::vector<std::string> folders;
    if (!searchFolder.empty())
        folders.push_back(searchFolder);
    folders.insert(folders.end(), fontFolders.begin(), fontFolders.end());
    for (const std::string& folder : folders) {
        std::string path = folder + (folder.back() == '/' ? "" : "/") + entry;
        if (FileExists(path))
            return path;
    }
    return std::string();
}

std::string FindFontFile(const std::vector<std::string>& families, const std::string& style,
                         const std::string& charsetName, const std::string& searchFolder,
                         const std::vector<std::string>& fontFolders) {
    // The order of families is the order of preference: both ways are tried for one family before
    // the next is considered. An empty entry already accepts any face, so later ones count only if
    // it finds nothing.
    for (const std::string& family : families) {
        std::string path = ResolveFontFile(family, searchFolder, fontFolders);
        if (!path.empty())
            return path;
        path = FindFontByStyle(family, style, charsetName);
        if (!path.empty())
            return path;
    }
    // Last resort without a family, keeping style and charset; empty only when no usable font is
    // found at all.
    return FindFontByStyle(std::string(), style, charsetName);
}

} // namespace core

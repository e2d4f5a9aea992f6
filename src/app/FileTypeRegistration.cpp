#include "app/FileTypeRegistration.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/ProgramIcon.h"
#include "services/Registry.h"
#include "services/net/NetFolders.h"
#include "services/util/FileUtils.h"
#include "services/util/KeyStore.h"
#include "services/util/RegularFile.h"

extern char** environ;

namespace core {

namespace {

struct FileTypeFamily {
    const char* type;
    const char* comment;
    std::vector<const char*> patterns;
    std::vector<const char*> aliases;
    bool x3d;
};

// The icons of the desktop's theme: the program's, and one per world family with its format's name.
constexpr const char* kProgramIconName = "kelvra-player";
constexpr const char* kVrmlIconName = "kelvra-player-vrml";
constexpr const char* kX3dIconName = "kelvra-player-x3d";
constexpr int kIconFileSizes[] = {48, 256};

const char* FamilyIconName(bool x3d) {
    return x3d ? kX3dIconName : kVrmlIconName;
}

// Where a theme icon of one size lives below the data folder: icons/hicolor/48x48/apps/kelvra-player.png.
std::filesystem::path IconFilePath(const std::filesystem::path& data, int size, const char* context, const char* name) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    return data / "icons" / "hicolor" / folder / context / (std::string(name) + ".png");
}

const std::vector<FileTypeFamily>& FileTypeFamilies() {
    // The embedding hosts' two content types name VRML worlds too.
    static const std::vector<FileTypeFamily> families = {
        {"model/vrml", "VRML World", {"*.wrl", "*.vrml", "*.wrz"},
         {"x-world/x-vrml", "application/kelvraplayer", "application/kelvra"}, false},
        {"model/x3d+xml", "X3D World", {"*.x3d", "*.x3dz", "*.x3d.gz"}, {"model/x3d", "x-world/x-x3d"}, true},
        {"model/x3d+vrml", "X3D World (classic encoding)", {"*.x3dv", "*.x3dvz", "*.x3dv.gz"}, {}, true},
    };
    return families;
}

// ".ewrl" is the program's own VRML file: always the program's, whichever family the user chose. It
// needs a type of its own on the desktop, where associations go by type.
constexpr const char* kOwnWorldType = "model/x-kelvra-ewrl";

// Types the program shows that it only offers to open (never made the default): compressed files, pictures,
// movies and sounds.
const std::vector<const char*>& OpenWithTypes() {
    static const std::vector<const char*> types = {
        "application/gzip", "image/bmp",   "image/x-dds", "image/jpeg", "image/png",  "image/x-tga",
        "video/x-msvideo",  "video/mpeg",  "audio/x-wav", "audio/midi",
    };
    return types;
}

std::string FileTypeXmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Written beside the target under a fresh name and renamed over it, so a reader never sees half a file and
// nothing standing at a fixed temporary name (a FIFO, a link) can hold up or divert the write.
bool WriteFileTypeFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    if (NetFolders::WriteFileAtomically(path.string(), text, false, 0644))
        return true;
    error = "Unable to write " + path.string();
    return false;
}

// A file of the desktop's the registration merges into: empty when there is none yet; false, with `error`,
// when it is not a regular file or larger than any such list, and then it is left as it is.
bool ReadFileTypeFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    constexpr size_t kMaxBytes = size_t(16) << 20;
    const RegularFile::Status status = RegularFile::Read(path.string(), kMaxBytes, text);
    if (status == RegularFile::Status::Read || status == RegularFile::Status::Missing)
        return true;
    error = RegularFile::Refusal(status, path.string(), kMaxBytes);
    return false;
}

std::string MimePackageText() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const FileTypeFamily& family : FileTypeFamilies()) {
        text += std::string("  <mime-type type=\"") + family.type + "\">\n";
        text += std::string("    <comment>") + FileTypeXmlEscaped(family.comment) + "</comment>\n";
        for (const char* pattern : family.patterns)
            text += std::string("    <glob pattern=\"") + pattern + "\"/>\n";
        for (const char* alias : family.aliases)
            text += std::string("    <alias type=\"") + alias + "\"/>\n";
        text += std::string("    <icon name=\"") + FamilyIconName(family.x3d) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    text += std::string("  <mime-type type=\"") + kOwnWorldType + "\">\n"
            "    <comment>VRML World</comment>\n"
            "    <sub-class-of type=\"model/vrml\"/>\n"
            "    <glob pattern=\"*.ewrl\"/>\n" +
            std::string("    <icon name=\"") + kVrmlIconName + "\"/>\n"
            "  </mime-type>\n";
    return text + "</mime-info>\n";
}

std::string DesktopFileText(const std::string& programPath) {
    std::string types;
    for (const FileTypeFamily& family : FileTypeFamilies())
        types += std::string(family.type) + ";";
    types += std::string(kOwnWorldType) + ";";
    for (const char* type : OpenWithTypes())
        types += std::string(type) + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kelvra Player\n"
           "Comment=View VRML and X3D worlds\n"
           "Exec=" +
           DesktopExecLine(programPath) +
           "\n"
           "Icon=" + kProgramIconName + "\n"
           "Terminal=false\n"
           "Categories=Graphics;3DGraphics;Viewer;\n"
           "MimeType=" +
           types + "\n";
}

// Adds `desktop` to the type's list in [Added Associations]; for the world types the user asked to register
// it also becomes the default in [Default Applications], in place of any earlier choice. The media types
// are only offered.
std::string MergeMimeApps(const std::string& existing, const std::vector<std::string>& types,
                          const std::vector<std::string>& openWithOnly, const std::string& desktop) {
    struct Section {
        std::string name;
        std::vector<std::string> lines;
    };
    std::vector<Section> sections(1);
    std::istringstream in(existing);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[' && line.back() == ']')
            sections.push_back({line.substr(1, line.size() - 2), {}});
        else
            sections.back().lines.push_back(line);
    }
    const auto section = [&sections](const std::string& name) -> Section& {
        for (Section& s : sections)
            if (s.name == name)
                return s;
        sections.push_back({name, {}});
        return sections.back();
    };
    const auto find = [](Section& s, const std::string& type) -> std::string* {
        for (std::string& line : s.lines)
            if (line.size() > type.size() && line.compare(0, type.size(), type) == 0 &&
                line[type.size()] == '=')
                return &line;
        return nullptr;
    };
    std::vector<std::pair<std::string, bool>> all;
    for (const std::string& type : types)
        all.emplace_back(type, true);
    for (const std::string& type : openWithOnly)
        all.emplace_back(type, false);
    for (const auto& [type, asDefault] : all) {
        Section& added = section("Added Associations");
        if (std::string* line = find(added, type)) {
            const std::string list = line->substr(type.size() + 1);
            if ((";" + list + ";").find(";" + desktop + ";") == std::string::npos)
                *line += (list.empty() || list.back() == ';' ? "" : ";") + desktop + ";";
        } else {
            added.lines.push_back(type + "=" + desktop + ";");
        }
        if (!asDefault)
            continue;
        Section& defaults = section("Default Applications");
        if (std::string* line = find(defaults, type))
            *line = type + "=" + desktop + ";";
        else
            defaults.lines.push_back(type + "=" + desktop + ";");
    }
    std::string text;
    for (const Section& s : sections) {
        if (!s.name.empty())
            text += "[" + s.name + "]\n";
        for (const std::string& line : s.lines)
            if (!line.empty() || !s.name.empty())
                text += line + "\n";
    }
    return text;
}

void RunFileTypeCacheTool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return;
    int status = 0;
    waitpid(child, &status, 0);
}

// The rows a system registry would hold for what was just registered, so that the settings can show it.
// A type's icon is the file of its picture in the desktop's theme.
void RecordFileTypeRows(KeyStore& rows, const std::string& programPath, const std::filesystem::path& data, bool vrml,
                        bool x3d) {
    const std::string command = "\"" + programPath + "\" \"%1\"";
    const auto progId = [&](const std::string& id, const std::string& description, bool x3dIcon) {
        const int size = kIconFileSizes[std::size(kIconFileSizes) - 1];
        rows.SetString("HKCR\\" + id, "", description);
        rows.SetString("HKCR\\" + id + "\\DefaultIcon", "",
                       IconFilePath(data, size, "mimetypes", FamilyIconName(x3dIcon)).string());
        rows.SetString("HKCR\\" + id + "\\shell", "", "Open");
        rows.SetString("HKCR\\" + id + "\\shell\\Open", "", "&Open");
        rows.SetString("HKCR\\" + id + "\\shell\\Open\\command", "", command);
    };
    progId("Kelvra.KelvraPlayer.wrl", "VRML World", false);
    progId("Kelvra.KelvraPlayer.x3d", "X3D World", true);
    for (const char* type : {"application/kelvraplayer", "application/kelvra"})
        rows.SetString(std::string("HKCR\\MIME\\Database\\Content Type\\") + type, "Extension", ".wrl");
    rows.SetString("HKCR\\.ewrl", "", "Kelvra.KelvraPlayer.wrl");
    rows.SetString("HKCR\\.ewrl", "Content Type", "model/vrml");
    const auto associate = [&rows](const char* extension, const char* id, const char* type) {
        rows.SetString(std::string("HKCR\\") + extension, "", id);
        rows.SetString(std::string("HKCR\\") + extension, "Content Type", type);
    };
    for (const FileTypeFamily& family : FileTypeFamilies()) {
        if (!(family.x3d ? x3d : vrml))
            continue;
        for (const char* pattern : family.patterns)
            associate(pattern + 1, family.x3d ? "Kelvra.KelvraPlayer.x3d" : "Kelvra.KelvraPlayer.wrl", family.type);
    }
    rows.Save();
}

} // namespace

bool RegisterPlayerFileTypes(Registry& registry, bool vrml, bool x3d, std::string& error) {
    std::string program = GetModuleDirectory() + "KelvraPlayer";
    std::error_code code;
    if (!std::filesystem::is_regular_file(program, code))
        program = registry.GetInstallFolder() + "KelvraPlayer";
    KeyStore rows(KeyStore::DefaultPath());
    std::string refusal;
    if (!rows.Load(&refusal))
        registry.LogWarning("The registered file types are recorded anew: " + refusal);
    if (RegisterFileTypes(UserFileTypeFolders(), program, vrml, x3d, true, error, &rows))
        return true;
    registry.LogWarning("Unable to register the file types: " + error);
    return false;
}

FileTypeFolders UserFileTypeFolders() {
    return {GetUserDataFolder(), GetUserAppDataFolder()};
}

std::string DesktopExecLine(const std::string& programPath) {
    // Quoted for the Exec field, then escaped once more as a desktop-file string.
    std::string quoted = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    quoted += "\"";
    std::string line;
    for (char c : quoted)
        line += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return line + " %f";
}

bool RegisterFileTypes(const FileTypeFolders& folders, const std::string& programPath, bool vrml, bool x3d,
                       bool refreshCaches, std::string& error, KeyStore* rows) {
    if (folders.dataHome.empty() || folders.configHome.empty()) {
        error = "The user's folders are unknown";
        return false;
    }
    const std::filesystem::path data(folders.dataHome);
    const std::filesystem::path mimeFolder = data / "mime";
    const std::filesystem::path applications = data / "applications";
    if (!WriteFileTypeFile(mimeFolder / "packages" / "kelvra-player.xml", MimePackageText(), error) ||
        !WriteFileTypeFile(applications / kDesktopFileName, DesktopFileText(programPath), error))
        return false;
    struct Icon {
        const char* context;
        const char* name;
        const char* format;
    } const icons[] = {{"apps", kProgramIconName, nullptr},
                       {"mimetypes", kVrmlIconName, "VRML"},
                       {"mimetypes", kX3dIconName, "X3D"}};
    for (int size : kIconFileSizes)
        for (const Icon& icon : icons) {
            const std::string png = platform::EncodeIconPng(size, icon.format);
            const std::filesystem::path path = IconFilePath(data, size, icon.context, icon.name);
            if (png.empty()) {
                error = "Unable to draw " + path.string();
                return false;
            }
            if (!WriteFileTypeFile(path, png, error))
                return false;
        }
    std::vector<std::string> types = {kOwnWorldType};
    for (const FileTypeFamily& family : FileTypeFamilies())
        if (family.x3d ? x3d : vrml)
            types.push_back(family.type);
    const std::vector<std::string> openWith(OpenWithTypes().begin(), OpenWithTypes().end());
    const std::filesystem::path mimeApps = std::filesystem::path(folders.configHome) / "mimeapps.list";
    std::string chosen;
    if (!ReadFileTypeFile(mimeApps, chosen, error) ||
        !WriteFileTypeFile(mimeApps, MergeMimeApps(chosen, types, openWith, kDesktopFileName), error))
        return false;
    if (rows)
        RecordFileTypeRows(*rows, programPath, data, vrml, x3d);
    if (refreshCaches) {
        RunFileTypeCacheTool({"update-mime-database", mimeFolder.string()});
        RunFileTypeCacheTool({"update-desktop-database", applications.string()});
    }
    return true;
}

} // namespace core

#include "services/media/FileAssociations.h"

namespace core {

namespace {

// Chained: stop at the first failure and answer the last row's result; unchained: every row, true.
template <class Row, class Call>
bool RegisterRows(const std::vector<Row>& rows, bool chained, const Call& call) {
    bool result = true;
    for (const Row& row : rows) {
        result = call(row);
        if (chained && !result)
            return false;
    }
    return chained ? result : true;
}

bool AddExtensions(const std::vector<const char*>& extensions, bool chained,
                   const std::string& applicationName, const AddToOpenWithListFunction& add) {
    return RegisterRows(extensions, chained,
                        [&](const char* extension) { return add(extension, applicationName); });
}

bool RegisterMimeRows(const std::vector<MimeTypeRow>& rows, const std::string& classId,
                      const RegisterMimeTypeFunction& registerMimeType) {
    return RegisterRows(rows, false, [&](const MimeTypeRow& row) {
        return registerMimeType(row.mimeType, classId, row.extension);
    });
}

bool RegisterExtensionRows(const std::vector<ExtensionRow>& rows, const std::string& programId,
                           const RegisterFileExtensionFunction& registerExtension) {
    return RegisterRows(rows, true, [&](const ExtensionRow& row) {
        return registerExtension(row.extension, programId, row.contentType);
    });
}

} // namespace

const std::vector<MimeTypeRow>& VrmlMimeTypeRows() {
    static const std::vector<MimeTypeRow> rows = {{"model/vrml", ".wrl"}, {"x-world/x-vrml", ".wrl"}};
    return rows;
}

const std::vector<ExtensionRow>& VrmlExtensionRows() {
    static const std::vector<ExtensionRow> rows = {
        {".wrl", "model/vrml"}, {".vrml", "model/vrml"}, {".wrz", "model/vrml"}};
    return rows;
}

const std::vector<MimeTypeRow>& X3dMimeTypeRows() {
    static const std::vector<MimeTypeRow> rows = {{"model/x3d", ".x3d"},
                                                  {"model/x3d+xml", ".x3d"},
                                                  {"model/x3d+vrml", ".x3dv"},
                                                  {"x-world/x-x3d", ".x3d"}};
    return rows;
}

const std::vector<ExtensionRow>& X3dExtensionRows() {
    static const std::vector<ExtensionRow> rows = {
        {".x3d", "model/x3d+xml"},   {".x3dz", "model/x3d+xml"},   {".x3d.gz", "model/x3d+xml"},
        {".x3dv", "model/x3d+vrml"}, {".x3dvz", "model/x3d+vrml"}, {".x3dv.gz", "model/x3d+vrml"}};
    return rows;
}

bool RegisterVrmlMimeTypes(const std::string& classId, const RegisterMimeTypeFunction& registerMimeType) {
    return RegisterMimeRows(VrmlMimeTypeRows(), classId, registerMimeType);
}

bool RegisterVrmlExtensions(const std::string& programId,
                            const RegisterFileExtensionFunction& registerExtension) {
    return RegisterExtensionRows(VrmlExtensionRows(), programId, registerExtension);
}

bool RegisterX3dMimeTypes(const std::string& classId, const RegisterMimeTypeFunction& registerMimeType) {
    return RegisterMimeRows(X3dMimeTypeRows(), classId, registerMimeType);
}

bool RegisterX3dExtensions(const std::string& programId,
                           const RegisterFileExtensionFunction& registerExtension) {
    return RegisterExtensionRows(X3dExtensionRows(), programId, registerExtension);
}

bool AddVrmlFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add) {
    return AddExtensions({".wrl", ".vrml", ".wrz"}, true, applicationName, add);
}

bool AddX3dFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add) {
    return AddExtensions({".x3d", ".x3dz", ".x3d.gz", ".x3dv", ".x3dvz", ".x3dv.gz"}, true, applicationName,
                         add);
}

bool AddImageFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add) {
    return AddExtensions({".bmp", ".dds", ".jpg", ".png", ".tga"}, false, applicationName, add);
}

bool AddMovieFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add) {
    return AddExtensions({".avi", ".mpg", ".mpeg"}, false, applicationName, add);
}

bool AddSoundFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add) {
    return AddExtensions({".wav", ".mid", ".midi", ".rmi"}, false, applicationName, add);
}

} // namespace core

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace core {

// The fixed rows with which the program registers itself as the handler of its file types.
// Each Register/Add function hands its rows to one registration routine of the application
// shell. In a chained table a row is registered only when the row before it succeeded, and the
// result is that of the last row tried; an unchained table registers every row and answers true.

struct MimeTypeRow {
    const char* mimeType;
    const char* extension;
};

struct ExtensionRow {
    const char* extension;
    const char* contentType;
};

// (MIME type, class id, extension); the class id may be empty.
using RegisterMimeTypeFunction = std::function<bool(const std::string& mimeType, const std::string& classId,
                                                    const std::string& extension)>;
// (extension, program id, content type).
using RegisterFileExtensionFunction = std::function<bool(
    const std::string& extension, const std::string& programId, const std::string& contentType)>;
// (extension, application name).
using AddToOpenWithListFunction =
    std::function<bool(const std::string& extension, const std::string& applicationName)>;

const std::vector<MimeTypeRow>& VrmlMimeTypeRows();
const std::vector<ExtensionRow>& VrmlExtensionRows();
const std::vector<MimeTypeRow>& X3dMimeTypeRows();
const std::vector<ExtensionRow>& X3dExtensionRows();

bool RegisterVrmlMimeTypes(const std::string& classId, const RegisterMimeTypeFunction& registerMimeType);
bool RegisterVrmlExtensions(const std::string& programId,
                            const RegisterFileExtensionFunction& registerExtension);
bool RegisterX3dMimeTypes(const std::string& classId, const RegisterMimeTypeFunction& registerMimeType);
bool RegisterX3dExtensions(const std::string& programId,
                           const RegisterFileExtensionFunction& registerExtension);

bool AddVrmlFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add);
bool AddX3dFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add);
bool AddImageFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add);
bool AddMovieFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add);
bool AddSoundFilesToOpenWithList(const std::string& applicationName, const AddToOpenWithListFunction& add);

} // namespace core

#include "app/Application.h"
#include "app/FileTypeRegistration.h"
#include "services/util/KeyStore.h"
#include "app/sai/SAIMessage.h"
#include "services/net/HttpAccess.h"

#include <cstdint>
#include <cstdio>

extern "C" core::ApplicationBase* CreateInstance() {
    const std::string version = std::string("5.0") + "." + "8" + " (r" + "1406" + ")";
    return new core::Application("Kelvra Player (64-bit)", "KelvraPlayer", version);
}

// The scene-access entry of embedding hosts: one message with its input and output records.
extern "C" __attribute__((visibility("default"))) int32_t SAIMessage(uint32_t message, void* const* input,
                                                                     void* const* output) {
    return core::DispatchSAIMessage(message, input, output);
}

// Makes `programPath` the desktop's handler of VRML and X3D worlds for the current user; the control
// library's registration calls it. False, said on standard error, when a file cannot be written.
extern "C" __attribute__((visibility("default"))) bool RegisterWorldFileTypes(const char* programPath) {
    if (!programPath)
        return false;
    std::string error;
    core::KeyStore rows(core::KeyStore::DefaultPath());
    rows.Load();
    if (core::RegisterFileTypes(core::UserFileTypeFolders(), programPath, true, true, true, error, &rows))
        return true;
    std::fprintf(stderr, "Unable to register the file types: %s\n", error.c_str());
    return false;
}

// Opens a web, FTP or mail address, or a local document, with the desktop's handler; the control's
// link plug-in calls it for the links its page does not follow.
extern "C" __attribute__((visibility("default"))) bool OpenUrlOnDesktop(const char* url) {
    return url && core::NavigateToUrl(url, std::string());
}

// The test container: a page with one control. It loads libKelvraEngineX.so with dlopen, creates the
// control in a window of its own, runs its loop and calls the control's members through IDispatch,
// printing what the page would see.
//
//   kelvra_container [--library PATH] [--page URL] [--param NAME=VALUE]... [--size WxH]
//                    [--seconds S] [--put NAME=VALUE]... [--call NAME[=INTEGER]]... [--pixel X,Y]...
//                    [--wait S] [--register | --unregister]
//
// --wait gives a world not yet drawn when the pixels are read (the first one still black) up to S seconds
// more, for a machine too loaded to read and draw it in the time given.
#include "ContainerHost.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace container;

// Takes the folder from the running executable, so the default library is looked for beside the
// program whatever the working directory is. readlink writes no terminating zero, so the string is
// built from the returned length; a failed or empty read falls back to the current directory.
std::string OwnFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    const std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/'));
}

// Cuts at the first separator only: "url=a=b" gives "url" and "a=b". Without a separator the whole
// text comes first and the second part is empty, which the --call loop in main takes to mean no
// argument.
std::pair<std::string, std::string> SplitAt(const std::string& text, char separator) {
    const size_t at = text.find(separator);
    if (at == std::string::npos)
        return {text, std::string()};
    return {text.substr(0, at), text.substr(at + 1)};
}

// Turns a result into one printable word or text. Types without a case of their own go through
// com::ToText, and "(value)" is printed when that conversion fails.
std::string Describe(const com::Variant& value) {
    switch (value.Type()) {
    case com::VT_EMPTY:
        return "(nothing)";
    case com::VT_BOOL:
        return value.Integer() ? "true" : "false";
    case com::VT_BSTR:
        return "\"" + Narrow(value.Text()) + "\"";
    case com::VT_UNKNOWN:
    case com::VT_DISPATCH:
        return value.Object() ? "(object)" : "(null object)";
    default: {
        com::Bstr text;
        return com::Succeeded(com::ToText(value, text)) ? Narrow(text) : "(value)";
    }
    }
}

int Usage() {
    std::fprintf(stderr, "usage: kelvra_container [--library PATH] [--page URL] [--param NAME=VALUE]... [--size WxH] "
                         "[--seconds S] [--put NAME=VALUE]... [--call NAME[=INTEGER]]... [--pixel X,Y]... "
                         "[--wait S] [--register | --unregister]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string libraryPath = OwnFolder() + "/libKelvraEngineX.so";
    std::string pageUrl;
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::pair<std::string, std::string>> puts;
    std::vector<std::pair<std::string, std::string>> calls;
    std::vector<std::pair<int, int>> pixels;
    int width = 320;
    int height = 240;
    double seconds = 1.0;
    double wait = 0.0;
    enum class Registration { None, Register, Unregister } registration = Registration::None;
    // The two options without a value are matched before `hasValue` is tested, so each `++i` below
    // stays inside argv. A value option in last place, like an unknown one, ends in Usage and exit
    // code 2.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--register") {
            registration = Registration::Register;
        } else if (option == "--unregister") {
            registration = Registration::Unregister;
        } else if (!hasValue) {
            return Usage();
        } else if (option == "--library") {
            libraryPath = argv[++i];
        } else if (option == "--page") {
            pageUrl = argv[++i];
        } else if (option == "--param") {
            params.push_back(SplitAt(argv[++i], '='));
        } else if (option == "--put") {
            puts.push_back(SplitAt(argv[++i], '='));
        } else if (option == "--call") {
            calls.push_back(SplitAt(argv[++i], '='));
        } else if (option == "--size") {
            // "640x480" gives 640 and 480. With "640" alone the height text is empty, atoi returns
            // 0, and the window creation below puts 240 in its place.
            const auto [w, h] = SplitAt(argv[++i], 'x');
            width = std::atoi(w.c_str());
            height = std::atoi(h.c_str());
        } else if (option == "--seconds") {
            seconds = std::atof(argv[++i]);
        } else if (option == "--wait") {
            wait = std::atof(argv[++i]);
        } else if (option == "--pixel") {
            const auto [x, y] = SplitAt(argv[++i], ',');
            pixels.emplace_back(std::atoi(x.c_str()), std::atoi(y.c_str()));
        } else {
            return Usage();
        }
    }

    std::string error;
    std::unique_ptr<ControlLibrary> library = ControlLibrary::Open(libraryPath, error);
    if (!library) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Registration needs only the library's entry points, so it finishes before a window is made
    // and works without a display.
    if (registration != Registration::None) {
        const HRESULT result = registration == Registration::Register ? library->Register() : library->Unregister();
        std::printf("%s: 0x%08X\n", registration == Registration::Register ? "DllRegisterServer" : "DllUnregisterServer",
                    static_cast<unsigned>(result));
        return com::Succeeded(result) ? 0 : 1;
    }

    HostWindow window;
    if (!window.Create(width > 0 ? width : 320, height > 0 ? height : 240)) {
        std::fprintf(stderr, "Unable to open the display\n");
        return 1;
    }
    int status = 0;
    {
        // The block ends the lives of `bag`, `site` and `control`, in that order, before `window`
        // and `library`, which were declared outside it. The control's code lives in the library,
        // so its last reference here has to go first.
        com::ComPtr<control::IEmbeddedControl> control;
        const HRESULT created = library->CreateControl(control);
        if (com::Failed(created)) {
            std::fprintf(stderr, "Unable to create the control: 0x%08X\n", static_cast<unsigned>(created));
            return 1;
        }
        com::ComPtr<Site> site = com::MakeObject<Site>();
        site->pageUrl = Widen(pageUrl);
        // The site already has its page address and is attached before Load, so the control can
        // ask for the address while it reads its parameters.
        control->SetClientSite(site.Get());
        com::ComPtr<PropertyBag> bag = com::MakeObject<PropertyBag>();
        for (const auto& [name, value] : params)
            bag->values[Widen(name)] = com::Variant::FromText(Widen(value));
        control->Load(bag.Get());
        // A refused window only sets the exit code. The puts and calls still run, which shows how
        // the members answer without a window.
        if (com::Failed(control->CreateInWindow(window.Id(), window.Width(), window.Height()))) {
            std::printf("window refused\n");
            status = 1;
        }
        const auto pump = [&](double s) { window.Pump(*control.Get(), *site.Get(), std::chrono::milliseconds(static_cast<int>(s * 1000))); };
        // Half of the time passes before the members are used and half after: with the default of
        // 1.0 the loop runs 500 ms, then the puts and calls, then another 500 ms.
        pump(seconds / 2);
        for (const auto& [name, value] : puts) {
            const HRESULT result = PutProperty(control.Get(), Widen(name), com::Variant::FromText(Widen(value)));
            std::printf("put %s: 0x%08X\n", name.c_str(), static_cast<unsigned>(result));
        }
        for (const auto& [name, argument] : calls) {
            com::Variant result;
            std::vector<com::Variant> arguments;
            if (!argument.empty())
                arguments.push_back(com::Variant::FromInt32(std::atoi(argument.c_str())));
            // Both flags are passed so that --call can read a property as well as call a method.
            // An argument is always sent as a 32-bit integer.
            const HRESULT called = CallMember(control.Get(), Widen(name), com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET,
                                              std::move(arguments), &result);
            std::printf("%s: 0x%08X %s\n", name.c_str(), static_cast<unsigned>(called), Describe(result).c_str());
        }
        pump(seconds / 2);
        // Only the first pixel is watched, and only black (0) prolongs the wait; an unreadable
        // pixel is -1 and ends it. `waited` adds up pumped time, not clock time: --wait 0.3 allows
        // at most three pumps of 0.1 s, and the default 0 allows none.
        for (double waited = 0; !pixels.empty() && waited < wait &&
                                window.ReadPixel(pixels.front().first, pixels.front().second) == 0;
             waited += 0.1)
            pump(0.1);
        for (const auto& [x, y] : pixels)
            std::printf("pixel %d,%d: %06lX\n", x, y, window.ReadPixel(x, y));
        for (const std::string& text : site->statusTexts)
            std::printf("status: %s\n", text.c_str());
        for (const auto& [url, target] : site->navigations)
            std::printf("navigate: %s target \"%s\"\n", url.c_str(), target.c_str());
        // The control gives up its window while the host's X window and the site still exist.
        control->DestroyWindow();
    }
    return status;
}

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "app/AppTestSupport.h"
#include "app/FileTypeRegistration.h"
#include "app/ImportCommand.h"
#include "app/UpdateCheck.h"
#include "services/Registry.h"
#include "services/TempFolder.h"
#include "services/support/FifoPartner.h"
#include "services/support/LoopbackHttpServer.h"
#include "services/util/KeyStore.h"

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(UpdateCheck, AnswersAreParsedDefensively) {
    struct Case {
        std::string body;
        bool announced;
        std::string version;
        std::string location;
    };
    const Case cases[] = {
        {"yes 5.1.0 https://x/kelvra.deb", true, "5.1.0", "https://x/kelvra.deb"},
        {"yes 5.1.0 https://x/kelvra.deb notes follow", true, "5.1.0", "https://x/kelvra.deb"},
        {"yes 5.1.0\n", true, "5.1.0", "5.1.0"},
        {"yes 5.1.0", true, "5.1.0", "5.1.0"},
        {"yes", false, "", ""},
        {"yes ", false, "", ""},
        {"no", false, "", ""},
        {"", false, "", ""},
        {"Yes 5.1.0 https://x/a", false, "", ""},
        {"yes 5.1\x1b[2J https://x/a", false, "", ""},
        {"yes 5.1.0 https://x/a\rb", false, "", ""},
        {"yes " + std::string(100, '9') + " https://x/a", false, "", ""},
        {"yes 5.1.0 https://x/" + std::string(5000, 'a'), false, "", ""},
        {std::string("yes 5.1.0\0 https://x/a", 22), false, "", ""},
    };
    for (const Case& c : cases) {
        core::UpdateInfo info;
        EXPECT_EQ(core::ParseUpdateAnswer(c.body, info), c.announced) << c.body.substr(0, 40);
        EXPECT_EQ(info.version, c.version);
        EXPECT_EQ(info.location, c.location);
    }

    const std::pair<std::string, bool> urls[] = {
        {"https://updates.example/x", true},
        {"http://updates.example/x", false},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://127.0.0.1.evil/x", false},
        {"ftp://127.0.0.1/x", false},
        {"https://", false},
        {"", false},
        {"http://user@127.0.0.2/x", false},
    };
    for (const auto& [url, trusted] : urls)
        EXPECT_EQ(core::IsTrustedUpdateUrl(url), trusted) << url;
    EXPECT_EQ(
        core::UpdateRequestUrl("https://u.example/", "5.0.8"),
        "https://u.example/software/KelvraPlayer/5.0/checkforupdates.php?&version=5.0.8&system=linux64");
}

TEST(UpdateCheck, AsksTheServerOnceOnItsThreadAndDownloadsWithoutRunningAnything) {
    apptest::UserFolders folders;
    testsupport::LoopbackHttpServer server;
    const std::string query = "/software/KelvraPlayer/5.0/checkforupdates.php?&version=5.0.8&system=linux64";
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    server.Route(query, {200, "yes 5.1.0 " + base + "/kelvra.deb", {}, 0, false, false});
    server.Route("/kelvra.deb", {200, std::string(3000, 'k'), {}, 0, false, true});
    server.Route("/missing/software/KelvraPlayer/5.0/checkforupdates.php?&version=5.0.8&system=linux64",
                 {404, "yes 9.9.9 " + base + "/kelvra.deb", {}, 0, false, false});

    core::UpdateChecker checker(core::UpdateRequestUrl(base, "5.0.8"), 5000);
    ASSERT_TRUE(checker.Launch());
    checker.Wait();
    core::UpdateInfo info;
    ASSERT_TRUE(checker.TakeResult(info));
    EXPECT_EQ(info.version, "5.1.0");
    EXPECT_FALSE(checker.TakeResult(info)) << "an answer is taken once";
    EXPECT_EQ(server.LastUserAgent(), "Kelvra Player");

    core::UpdateChecker notFound(core::UpdateRequestUrl(base + "/missing", "5.0.8"), 5000);
    ASSERT_TRUE(notFound.Launch());
    notFound.Wait();
    EXPECT_FALSE(notFound.TakeResult(info)) << "only a 200 answer counts";

    core::UpdateChecker insecure("http://updates.example/check", 5000);
    EXPECT_FALSE(insecure.Launch());
    EXPECT_TRUE(insecure.IsFinished());

    // A server that never answers: the checker still goes away within its time-out.
    server.Route("/silent", {200, "", {}, 0, true, false});
    const auto start = std::chrono::steady_clock::now();
    {
        core::UpdateChecker silent(base + "/silent", 300);
        ASSERT_TRUE(silent.Launch());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // A download without a length is checked by what arrived; the file is only saved.
    int lastPercent = -1;
    const core::UpdateDownload download = core::DownloadUpdate(
        info.location, [&lastPercent](int percent) { lastPercent = percent; }, nullptr);
    ASSERT_FALSE(download.path.empty()) << download.error;
    EXPECT_EQ(fs::file_size(download.path), 3000u);
    EXPECT_FALSE(fs::status(download.path).permissions() == fs::perms::unknown);
    EXPECT_EQ(fs::status(download.path).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_FALSE(core::DownloadUpdate("http://updates.example/kelvra.deb", {}, nullptr).error.empty());
    EXPECT_FALSE(core::DownloadUpdate(base + "/nothing-here", {}, nullptr).error.empty());
}

TEST(FileTypeRegistration, WritesTheDesktopFilesAndTakesOverTheRegisteredWorldTypes) {
    apptest::UserFolders folders;
    const core::FileTypeFolders xdg{(folders.Root() / "data").string(), (folders.Root() / "config").string()};
    const fs::path mimeApps = fs::path(xdg.configHome) / "mimeapps.list";
    std::ofstream(mimeApps) << "[Default Applications]\nmodel/vrml=other-viewer.desktop;\n"
                               "[Added Associations]\nmodel/vrml=other-viewer.desktop;\n";
    const std::string program = "/opt/My Apps/$HOME/KelvraPlayer";
    std::string error;
    ASSERT_TRUE(core::RegisterFileTypes(xdg, program, true, false, false, error)) << error;
    const std::string desktop = ReadText(fs::path(xdg.dataHome) / "applications" / core::kDesktopFileName);
    EXPECT_NE(desktop.find("Exec=\"/opt/My Apps/\\\\$HOME/KelvraPlayer\" %f\n"), std::string::npos)
        << desktop;
    EXPECT_NE(desktop.find("MimeType=model/vrml;model/x3d+xml;model/x3d+vrml;"), std::string::npos);
    const std::string package = ReadText(fs::path(xdg.dataHome) / "mime" / "packages" / "kelvra-player.xml");
    EXPECT_NE(package.find("<glob pattern=\"*.wrz\"/>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.x3dv.gz\"/>"), std::string::npos);
    // Each registered type has its icon in the desktop's theme, the program its own.
    EXPECT_NE(desktop.find("\nIcon=kelvra-player\n"), std::string::npos) << desktop;
    for (const char* type : {"model/vrml", "model/x-kelvra-ewrl", "model/x3d+xml", "model/x3d+vrml"}) {
        const size_t at = package.find(std::string("<mime-type type=\"") + type + "\">");
        ASSERT_NE(at, std::string::npos) << type;
        const std::string entry = package.substr(at, package.find("</mime-type>", at) - at);
        const bool x3d = std::string(type).find("x3d") != std::string::npos;
        EXPECT_NE(entry.find(x3d ? "<icon name=\"kelvra-player-x3d\"/>" : "<icon name=\"kelvra-player-vrml\"/>"),
                  std::string::npos)
            << entry;
    }
    for (const char* file : {"48x48/apps/kelvra-player.png", "256x256/apps/kelvra-player.png",
                             "48x48/mimetypes/kelvra-player-vrml.png", "256x256/mimetypes/kelvra-player-x3d.png"}) {
        const std::string png = ReadText(fs::path(xdg.dataHome) / "icons" / "hicolor" / file);
        EXPECT_EQ(png.substr(0, 4), "\x89PNG") << file;
    }

    std::string apps = ReadText(mimeApps);
    EXPECT_NE(apps.find("[Default Applications]\nmodel/vrml=kelvra-player.desktop;\n"), std::string::npos)
        << "registering replaces an earlier choice for the registered family: " << apps;
    EXPECT_NE(apps.find("model/vrml=other-viewer.desktop;kelvra-player.desktop;"), std::string::npos) << apps;
    EXPECT_EQ(apps.find("model/x3d+xml"), std::string::npos) << "only the chosen family";

    ASSERT_TRUE(core::RegisterFileTypes(xdg, program, true, true, false, error));
    apps = ReadText(mimeApps);
    EXPECT_NE(apps.find("model/x3d+xml=kelvra-player.desktop;"), std::string::npos) << apps;
    ASSERT_TRUE(core::RegisterFileTypes(xdg, program, true, true, false, error));
    EXPECT_EQ(ReadText(mimeApps), apps) << "registering twice changes nothing";

    // The own ".ewrl" worlds are the program's whatever was chosen; other media are offered, never taken.
    EXPECT_NE(package.find("<glob pattern=\"*.ewrl\"/>"), std::string::npos) << package;
    EXPECT_NE(package.find("<alias type=\"application/kelvraplayer\"/>"), std::string::npos);
    EXPECT_NE(package.find("<alias type=\"application/kelvra\"/>"), std::string::npos);
    EXPECT_NE(desktop.find("image/png;"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("application/gzip;"), std::string::npos);
    const std::string added = apps.substr(apps.find("[Added Associations]"));
    const std::string defaults = apps.substr(apps.find("[Default Applications]"));
    EXPECT_NE(added.find("image/png=kelvra-player.desktop;"), std::string::npos) << apps;
    EXPECT_NE(added.find("audio/x-wav=kelvra-player.desktop;"), std::string::npos) << apps;
    EXPECT_EQ(defaults.substr(0, defaults.find("[Added")).find("image/png"), std::string::npos) << apps;
    EXPECT_NE(defaults.find("model/x-kelvra-ewrl=kelvra-player.desktop;"), std::string::npos) << apps;

    // The rows a system registry would hold are kept in the program's key store.
    core::KeyStore rows((folders.Root() / "KeyStore.txt").string());
    ASSERT_TRUE(core::RegisterFileTypes(xdg, program, false, true, false, error, &rows));
    std::string value;
    EXPECT_TRUE(rows.GetString("HKCR\\.ewrl", "", value));
    EXPECT_EQ(value, "Kelvra.KelvraPlayer.wrl");
    EXPECT_TRUE(rows.GetString("HKCR\\Kelvra.KelvraPlayer.x3d\\shell\\Open\\command", "", value));
    EXPECT_EQ(value, "\"" + program + "\" \"%1\"");
    EXPECT_TRUE(rows.GetString("HKCR\\.x3dv", "", value));
    for (const char* id : {"Kelvra.KelvraPlayer.wrl", "Kelvra.KelvraPlayer.x3d"}) {
        ASSERT_TRUE(rows.GetString(std::string("HKCR\\") + id + "\\DefaultIcon", "", value)) << id;
        EXPECT_TRUE(fs::is_regular_file(value)) << value;
    }
    EXPECT_FALSE(rows.GetString("HKCR\\.wrl", "", value)) << "only the chosen family is associated";
    core::KeyStore reread(rows.GetFilePath());
    ASSERT_TRUE(reread.Load());
    EXPECT_TRUE(reread.GetString("HKCR\\MIME\\Database\\Content Type\\application/kelvra", "Extension", value));
    EXPECT_EQ(value, ".wrl");

    // A data folder that is a file: the failure is reported, not hidden.
    std::ofstream(folders.Root() / "blocked") << "x";
    const core::FileTypeFolders blocked{(folders.Root() / "blocked").string(), xdg.configHome};
    error.clear();
    EXPECT_FALSE(core::RegisterFileTypes(blocked, program, true, false, false, error));
    EXPECT_NE(error.find("blocked"), std::string::npos) << error;
}

// The desktop's list of chosen programs is merged only when it is a regular file of a list's size: a FIFO
// would hold the registration up, a device fill the memory. The registration then fails with the reason and
// leaves the file as it is.
TEST(FileTypeRegistration, AListThatIsNoRegularFileIsLeftAsItIs) {
    apptest::UserFolders folders;
    const core::FileTypeFolders xdg{(folders.Root() / "data").string(), (folders.Root() / "config").string()};
    const fs::path mimeApps = fs::path(xdg.configHome) / "mimeapps.list";
    const std::string program = "/opt/kelvra/KelvraPlayer";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string error;
    } const cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "'" + mimeApps.string() + "' is not a regular file, not reading it"},
        {"device", [](const fs::path& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
         "'" + mimeApps.string() + "' is not a regular file, not reading it"},
        {"too large", [](const fs::path& p) { std::ofstream{p}; fs::resize_file(p, (16u << 20) + 1); },
         "'" + mimeApps.string() + "' is larger than 16 MB, not reading it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(mimeApps);
        c.make(mimeApps);
        const auto kind = fs::symlink_status(mimeApps).type();
        std::string error;
        bool registered = true;
        EXPECT_TRUE(testsupport::EndsWithoutAPartner(
            mimeApps.string(), [&] { registered = core::RegisterFileTypes(xdg, program, true, true, false, error); },
            O_WRONLY))
            << "the registration waited on the FIFO";
        EXPECT_FALSE(registered);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(fs::symlink_status(mimeApps).type(), kind) << "the list is left as it is";
    }

}

// Each file is written under a fresh name beside it and renamed into place: whatever stands at the name the
// writes once used (a FIFO that would hold the registration up, a link that would carry the text elsewhere)
// is passed over, and the files are readable by the desktop as before.
TEST(FileTypeRegistration, WhatStandsBesideAFileNeitherHoldsUpNorDivertsItsWrite) {
    apptest::UserFolders folders;
    const core::FileTypeFolders xdg{(folders.Root() / "data").string(), (folders.Root() / "config").string()};
    const fs::path mimeApps = fs::path(xdg.configHome) / "mimeapps.list";
    const fs::path elsewhere = folders.Root() / "elsewhere.txt";
    const std::string program = "/opt/kelvra/KelvraPlayer";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } const cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"link", [&](const fs::path& p) { ASSERT_EQ(symlink(elsewhere.c_str(), p.c_str()), 0); }},
    };
    // Were the write to open the FIFO, the partner freeing it would leave it without a reader.
    const auto previous = signal(SIGPIPE, SIG_IGN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(mimeApps);
        fs::create_directories(mimeApps.parent_path());
        std::ofstream(elsewhere) << "mine";
        const fs::path planted = mimeApps.string() + ".new";
        fs::remove(planted);
        c.make(planted);
        std::string error;
        bool registered = false;
        EXPECT_TRUE(testsupport::EndsWithoutAPartner(
            planted.string(), [&] { registered = core::RegisterFileTypes(xdg, program, true, true, false, error); },
            O_RDONLY))
            << "the registration waited on the FIFO";
        EXPECT_TRUE(registered) << error;
        EXPECT_EQ(fs::symlink_status(mimeApps).type(), fs::file_type::regular);
        EXPECT_NE(ReadText(mimeApps).find("model/vrml=kelvra-player.desktop;"), std::string::npos);
        EXPECT_EQ(fs::status(mimeApps).permissions() & (fs::perms::owner_read | fs::perms::owner_write |
                                                        fs::perms::others_read),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
        EXPECT_EQ(ReadText(elsewhere), "mine");
    }
    signal(SIGPIPE, previous);
}

TEST(ImportCommand, ConverterArgumentsNeverComeFromAShell) {
    struct Case {
        std::string line;
        std::string input;
        Arguments expected;
    };
    const Case cases[] = {
        {"conv %1 %2", "/a/b c.obj", {"conv", "/a/b c.obj", "/a/b c.obj.wrl"}},
        {"conv \"%1\" -o '%2'", "x;rm -rf ~.obj", {"conv", "x;rm -rf ~.obj", "-o", "x;rm -rf ~.obj.wrl"}},
        {"conv --in=%1 --out=%2", "$(id)`id`.obj", {"conv", "--in=$(id)`id`.obj", "--out=$(id)`id`.obj.wrl"}},
        // The chosen file's own "%2" is its text, not a placeholder.
        {"conv %1", "/tmp/100%2.obj", {"conv", "/tmp/100%2.obj"}},
        {"conv %2:%1", "a", {"conv", "a.wrl:a"}},
        {"conv %1:%2", "a", {"conv", "a:a.wrl"}},
        {"\"my conv\" a\\ b %1", "i", {"my conv", "a b", "i"}},
        {"conv \"unterminated %1", "i", {}},
        {"   ", "i", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::ImportArguments(c.line, c.input, c.input + ".wrl"), c.expected) << c.line;
}

TEST(ImportCommand, ImportersFromTheSettingsRunWithoutBlockingAndCanBeStopped) {
    apptest::UserFolders folders;
    core::Registry registry;
    const auto add = [&registry](const std::string& name, bool withSuffix) {
        const std::string key = "config/Importers/" + name + "/";
        registry.SetSetting<std::string>(key + "filterName", name);
        registry.SetSetting<std::string>(key + "filter", "*.obj");
        registry.SetSetting<std::string>(key + "commandLine", "cp %1 %2");
        if (withSuffix)
            registry.SetSetting<std::string>(key + "suffix", ".wrl");
    };
    add("first", true);
    add("second", false);
    add("third", true);
    const std::vector<core::Importer> importers = core::ReadImporters(registry);
    ASSERT_EQ(importers.size(), 1u) << "the first incomplete importer ends the list";
    EXPECT_EQ(importers[0].filterName, "first");

    const fs::path input = folders.Root() / "a b;touch pwned.obj";
    std::ofstream(input) << "#VRML V2.0 utf8\n";
    core::ConverterProcess converter;
    ASSERT_EQ(converter.Start(
                  core::ImportArguments(importers[0].commandLine, input.string(), input.string() + ".wrl")),
              0);
    int exitCode = -2;
    for (int i = 0; i < 500 && !converter.Poll(exitCode); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(fs::exists(input.string() + ".wrl"));
    EXPECT_FALSE(fs::exists("pwned.obj"));

    core::ConverterProcess missing;
    EXPECT_NE(missing.Start({"/nonexistent/converter", "x"}), 0);
    EXPECT_FALSE(missing.IsRunning());

    core::ConverterProcess slow;
    ASSERT_EQ(slow.Start({"sleep", "30"}), 0);
    EXPECT_FALSE(slow.Poll(exitCode)) << "the window is not held up while it runs";
    const auto start = std::chrono::steady_clock::now();
    slow.Cancel();
    EXPECT_FALSE(slow.IsRunning());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// With a terminal emulator the converter runs in its window and is waited for itself: whether the terminal
// stays until the converter ends or hands its window elsewhere and ends at once (as a terminal server's
// client does). The window's command leads a session of its own, as in every terminal; stopping ends the
// converter in either.
TEST(ImportCommand, AConverterRunsInATerminalWindowOfItsOwnWhenOneIsInstalled) {
    apptest::UserFolders folders;
    const fs::path bin = folders.Root() / "bin";
    fs::create_directories(bin);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const struct {
        const char* name;
        const char* start; // how the terminal runs what follows its -e
    } terminals[] = {{"staying", "setsid \"$@\""}, {"handing over", "setsid \"$@\" &"}};
    for (const auto& t : terminals) {
        SCOPED_TRACE(t.name);
        const fs::path log = folders.Root() / "terminal.log";
        fs::remove(log);
        std::ofstream(bin / "x-terminal-emulator")
            << "#!/bin/sh\necho \"$1\" > '" << log.string() << "'\nshift\n" << t.start << "\n";
        fs::permissions(bin / "x-terminal-emulator", fs::perms::owner_all);
        const std::string terminal = [&] {
            const core::test::ScopedEnv first("PATH", (bin.string() + ":" + path).c_str());
            return core::FindTerminalEmulator();
        }();
        ASSERT_EQ(terminal, (bin / "x-terminal-emulator").string());

        const fs::path output = folders.Root() / "out.wrl";
        fs::remove(output);
        core::ConverterProcess converter;
        ASSERT_EQ(converter.Start({"sh", "-c", "sleep 0.3; echo converted > \"$0\"; exit 3", output.string()},
                                  terminal),
                  0);
        int exitCode = -2;
        bool ended = false;
        for (int i = 0; i < 500 && !(ended = converter.Poll(exitCode)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(ended);
        EXPECT_TRUE(fs::exists(output)) << "ended only after the converter wrote its output";
        EXPECT_EQ(exitCode, 3);
        EXPECT_FALSE(converter.IsRunning());
        std::string option;
        std::ifstream(log) >> option;
        EXPECT_EQ(option, "-e");

        core::ConverterProcess slow;
        const fs::path late = folders.Root() / "late";
        fs::remove(late);
        fs::remove(late.string() + ".started");
        const std::vector<std::string> waiting = {"sh", "-c", "touch \"$0.started\"; sleep 0.6; touch \"$0\"",
                                                  late.string()};
        ASSERT_EQ(slow.Start(waiting, terminal), 0);
        for (int i = 0; i < 500 && !fs::exists(late.string() + ".started"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(slow.Poll(exitCode));
        slow.Cancel();
        EXPECT_FALSE(slow.IsRunning());
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        EXPECT_FALSE(fs::exists(late)) << "the converter was stopped";

        // A converter that is not there cannot be started, as without a terminal.
        for (const char* program : {"/nonexistent/converter", "kelvra-no-such-converter", "/tmp"}) {
            SCOPED_TRACE(program);
            core::ConverterProcess missing;
            EXPECT_EQ(missing.Start({program, "x"}, terminal), ENOENT);
            EXPECT_FALSE(missing.IsRunning());
        }
    }
}

} // namespace

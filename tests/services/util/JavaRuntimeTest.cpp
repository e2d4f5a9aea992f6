#include "services/util/JavaRuntime.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace core {
namespace {

void MakeRuntime(const std::string& home, const char* place = "/lib/server/libjvm.so") {
    const std::string library = home + place;
    std::filesystem::create_directories(std::filesystem::path(library).parent_path());
    std::ofstream(library) << "x";
}

TEST(JavaRuntimeTest, LookupOrder) {
    test::TempFolder folder;
    const std::string root = folder / "jvm";
    MakeRuntime(root + "/java-8-openjdk-amd64", "/jre/lib/amd64/server/libjvm.so");
    MakeRuntime(root + "/java-11-openjdk-amd64");
    MakeRuntime(root + "/java-17-openjdk-amd64");
    std::filesystem::create_directories(root + "/java-21-incomplete");

    // The newest runtime that has a server library.
    EXPECT_EQ(FindJavaHome("", root), root + "/java-17-openjdk-amd64");
    // A JAVA_HOME that is not a folder is passed over.
    EXPECT_EQ(FindJavaHome(folder / "nowhere", root), root + "/java-17-openjdk-amd64");
    // The distribution's default wins over the scan.
    std::filesystem::create_directory_symlink(root + "/java-11-openjdk-amd64", root + "/default-java");
    EXPECT_EQ(FindJavaHome("", root), root + "/default-java");
    // JAVA_HOME wins over both.
    EXPECT_EQ(FindJavaHome(root + "/java-8-openjdk-amd64", root), root + "/java-8-openjdk-amd64");
    EXPECT_EQ(FindJavaHome("", folder / "empty"), "");
}

TEST(JavaRuntimeTest, RuntimeLibraryPlaces) {
    test::TempFolder folder;
    MakeRuntime(folder / "modern");
    MakeRuntime(folder / "legacy", "/jre/lib/amd64/client/libjvm.so");
    EXPECT_EQ(FindJavaRuntimeLib(folder / "modern"), folder / "modern/lib/server/libjvm.so");
    EXPECT_EQ(FindJavaRuntimeLib(folder / "legacy"), folder / "legacy/jre/lib/amd64/client/libjvm.so");
    EXPECT_EQ(FindJavaRuntimeLib(folder / "none"), "");
    EXPECT_EQ(FindJavaRuntimeLib(""), "");
}

TEST(JavaRuntimeTest, ServerVariantReplacesOnlyTheFirstClient) {
    EXPECT_EQ(ReplaceFirst("/opt/client/jre/lib/client/libjvm.so", "client", "server"),
              "/opt/server/jre/lib/client/libjvm.so");
    EXPECT_EQ(ReplaceFirst("/lib/server/libjvm.so", "client", "server"), "/lib/server/libjvm.so");
    EXPECT_EQ(ReplaceFirst("", "client", "server"), "");
}

TEST(JavaRuntimeTest, EnvironmentVariableDrivesTheLookup) {
    test::TempFolder folder;
    MakeRuntime(folder / "jdk", "/lib/client/libjvm.so");
    const test::ScopedEnv javaHome("JAVA_HOME", (folder / "jdk").c_str());
    EXPECT_EQ(GetJavaHome(), folder / "jdk");
    EXPECT_EQ(GetJavaRuntimeLib(), folder / "jdk/lib/client/libjvm.so");
    EXPECT_EQ(GetJavaServerRuntimeLib(), folder / "jdk/lib/server/libjvm.so");
}

} // namespace
} // namespace core

#include "EngineBinding.h"

#include "app/ApplicationBase.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace {

using control::EngineBinding;

TEST(EngineBinding, CreatesTheApplicationFromTheEngineBesideTheControl) {
    const std::string folder = EngineBinding::ControlFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::exists(folder + "/libKelvraEngineX.so")) << folder << " is not the control's folder";

    std::string error = "untouched";
    auto binding = EngineBinding::OpenBesideControl(error);
    ASSERT_TRUE(binding) << error;
    EXPECT_TRUE(error.empty());
    // The engine came from that folder, not from wherever the loader's search path leads.
    Dl_info info{};
    void* factory = dlsym(binding->LibraryHandle(), "CreateInstance");
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(dladdr(factory, &info), 0);
    EXPECT_EQ(std::filesystem::canonical(info.dli_fname), std::filesystem::canonical(folder + "/libKelvraEngine.so"));
    EXPECT_EQ(binding->Application().GetRegistry(), nullptr) << "a new application object has started nothing yet";
}

TEST(EngineBinding, AFolderWithoutTheEngineSaysSo) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("kelvra-no-engine-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    std::string error;
    EXPECT_FALSE(EngineBinding::Open(empty.string(), error));
    EXPECT_EQ(error.rfind("Unable to load libKelvraEngine.so ", 0), 0u) << error;
    EXPECT_NE(error.find("libKelvraEngine.so: cannot open shared object file"), std::string::npos) << error;
    std::filesystem::remove_all(empty);
}

} // namespace

#pragma once

#include "io/support/IoTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/NodeField.h"
#include "core/module/ImageLoaderBase.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeData.h"
#include "io/SceneReaders.h"
#include "services/media/MediaType.h"

#include <map>
#include <string>
#include <vector>

namespace iotest {

// What the fake image loaders were asked, kept outside the loaders, which live for one call.
struct ImageLoaderLog {
    std::vector<std::string> loadedPaths;
    int alive = 0;
};

// Takes files by their last extension: ".rgba" and ".rgb" are plain images (with and without alpha),
// ".odd" a header the viewer must refuse, ".cube" a cube map, ".vol" a volume.
class FakeImageLoader : public core::ImageLoaderBase {
public:
    explicit FakeImageLoader(ImageLoaderLog& log) : m_log(log) { ++m_log.alive; }
    ~FakeImageLoader() override { --m_log.alive; }

    // Like a real loader, it needs the file to be there.
    bool CanHandle(const std::string& path, const std::string&) override {
        return !Kind(path).empty() && std::ifstream(path).good();
    }
    void AddMediaTypes(std::vector<core::MediaType>&) override {}
    bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                   int32_t& format, int32_t& mipLevels, int32_t) override {
        m_log.loadedPaths.push_back(path);
        bool notPlain = false;
        if (!GetImageInfo(path, width, height, format, notPlain))
            return false;
        pixels = new uint8_t[16]();
        mipLevels = 1;
        return true;
    }
    bool GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                      bool& notPlain) override {
        const std::string kind = Kind(path);
        if (kind != "rgba" && kind != "rgb" && kind != "odd")
            return false;
        width = 2;
        height = 2;
        format = kind == "rgba" ? 15 : 5;
        notPlain = kind == "odd";
        return true;
    }
    bool LoadCubeMap(const std::string& path, uint8_t*& pixels, int32_t&, int32_t&, int32_t&, int32_t&,
                     int32_t) override {
        if (Kind(path) != "cube")
            return false;
        pixels = new uint8_t[16]();
        return true;
    }
    bool LoadTexture3D(const std::string& path, uint8_t*& pixels, int32_t&, int32_t&, int32_t&, int32_t&,
                       int32_t&, int32_t) override {
        if (Kind(path) != "vol")
            return false;
        pixels = new uint8_t[16]();
        return true;
    }
    void FreeImage(uint8_t*& pixels) override {
        delete[] pixels;
        pixels = nullptr;
    }

private:
    static std::string Kind(const std::string& path) {
        const size_t dot = path.rfind('.');
        if (dot == std::string::npos)
            return std::string();
        const std::string ext = path.substr(dot + 1);
        for (const char* known : {"rgba", "rgb", "odd", "cube", "vol"}) {
            if (ext == known)
                return ext;
        }
        return std::string();
    }
    ImageLoaderLog& m_log;
};

// A browser context with the scene readers and the fake image loaders registered.
struct WrapperTestEnv : IoTestEnv {
    WrapperTestEnv() {
        core::RegisterSceneReaders(registry);
        registry.RegisterModule(core::kModuleImageLoader,
                                [this](core::Registry*) { return new FakeImageLoader(images); });
    }

    core::MFGenericNode& Top() { return world->GetChildren(); }

    ImageLoaderLog images;
};

// The node held by an SFNode field of the node, or the index'th node of an MFNode field.
inline core::NodeBase* FieldNode(core::NodeBase* node, const char* field, size_t index = 0) {
    const uint16_t fieldIndex = node ? node->GetFieldIndex(field) : core::kNoFieldIndex;
    if (fieldIndex == core::kNoFieldIndex)
        return nullptr;
    core::NodeField* value = node->GetField(fieldIndex);
    if (auto* single = dynamic_cast<core::SFGenericNode*>(value))
        return index == 0 ? single->GetNode() : nullptr;
    if (auto* list = dynamic_cast<core::MFGenericNode*>(value))
        return list->GetNode(index);
    return nullptr;
}

// The url strings of a url-content node.
inline std::vector<std::string> Urls(core::NodeBase* node) {
    std::vector<std::string> urls;
    const uint16_t fieldIndex = node ? node->GetFieldIndex("url") : core::kNoFieldIndex;
    auto* field =
        fieldIndex == core::kNoFieldIndex ? nullptr : dynamic_cast<core::MFURL*>(node->GetField(fieldIndex));
    if (field) {
        for (const core::UrlEntry& entry : field->GetValue())
            urls.push_back(entry.url);
    }
    // A PROTO interface declares its url as a plain string list.
    if (auto* strings = fieldIndex == core::kNoFieldIndex
                            ? nullptr
                            : dynamic_cast<core::MFString*>(node->GetField(fieldIndex)))
        urls = strings->GetValue();
    return urls;
}

inline std::string NodeName(core::NodeBase* node) {
    return node && node->GetNodeData() ? node->GetNodeData()->GetName() : std::string();
}

} // namespace iotest

// A Form's groups, groupsIndex and constraints arrive from scenes and scripts in any shape: its layout
// must lay out whatever it is given, and keep up as children come and go. Layout's keyword
// fields take any words.
//
// Input, one item a line:
//   line 1: form width and height, then up to 16 child width/height pairs
//   line 2: groups        line 3: groupsIndex        (integers, any value)
//   further lines: constraint strings; the same lines go to Layout's keyword fields.
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/module/SPtr.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "io/vrml/VRMLParser.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/structure/Form.h"
#include "nodes/structure/FormLayout.h"
#include "nodes/structure/Layout.h"
#include "render/caches/FormRenderCache.h"
#include "services/Registry.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace core;

namespace {

struct Browser {
    Browser() {
        registry.SetNodeTable(&table);
        sample = SPtr<RootNode>(new RootNode(&registry, nullptr));
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, sample.Get(), BuiltInNodeClasses());
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
    }
    Registry registry;
    NodeTable table{&registry};
    SPtr<RootNode> sample;
    std::unique_ptr<NodeFactoryInitializer> initializer;
};

Browser& GetBrowser() {
    static Browser* browser = new Browser();
    return *browser;
}

constexpr size_t kMaxChildren = 16;
constexpr size_t kMaxValues = 256;

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < kMaxValues) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

template <class T> std::vector<T> Numbers(std::string_view line) {
    std::vector<T> values;
    const char* at = line.data();
    const char* end = line.data() + line.size();
    while (at < end && values.size() < kMaxValues) {
        while (at < end && *at == ' ')
            ++at;
        T value{};
        const auto [next, error] = std::from_chars(at, end, value);
        if (next == at) {
            ++at;
            continue;
        }
        if (error == std::errc())
            values.push_back(value);
        at = next;
    }
    return values;
}

// Child boxes go in through scene text, so only finite sizes are written into it.
std::string FormText(const std::vector<float>& sizes) {
    std::string text = "#VRML V2.0 utf8\nForm { children [\n";
    for (size_t i = 2; i + 1 < sizes.size() && (i - 2) / 2 < kMaxChildren; i += 2) {
        char line[128];
        const float w = std::isfinite(sizes[i]) ? sizes[i] : 1.0f;
        const float h = std::isfinite(sizes[i + 1]) ? sizes[i + 1] : 1.0f;
        std::snprintf(line, sizeof line, "Shape { geometry Rectangle2D { size %.9g %.9g } }\n",
                      static_cast<double>(w), static_cast<double>(h));
        text += line;
    }
    return text + "] }\n";
}

void Deliver(NodeBase& node, const char* field, NodeField& value) {
    node.SetField(node.GetFieldIndex(field), &value);
}

// Lays out as a render visit does, the renderer's cache taking the offsets; then asks for one past the end.
void LayOut(Form& form) {
    if (!form.GetRenderCache())
        form.SetRenderCache(std::make_unique<FormRenderCache>());
    const FormLayout* layout = form.PrepareLayout();
    if (!layout)
        return;
    for (size_t i = 0; i <= form.GetChildrenField().GetCount(); ++i) {
        layout->GetChildOffset(i, false);
        layout->GetChildOffset(i, true);
    }
}

void DriveLayout(Browser& browser, RootNode& world, const std::vector<std::string>& words,
                 const std::vector<float>& numbers) {
    SPtr<NodeBase> node(browser.table.CreateNode(NodeTypeLayout, &world));
    auto* layout = dynamic_cast<Layout*>(node.Get());
    if (!layout)
        return;
    const char* const keywordFields[] = {"align", "offsetUnits", "scaleMode", "sizeUnits"};
    for (size_t i = 0; i < 4; ++i) {
        std::vector<std::string> pair;
        for (size_t k = i; k < words.size() && pair.size() < 3; k += 4)
            pair.push_back(words[k]);
        MFString value(pair);
        Deliver(*layout, keywordFields[i], value);
    }
    MF<float> offsets(numbers);
    Deliver(*layout, "offset", offsets);
    Deliver(*layout, "size", offsets);
    SPtr<NodeBase> copy(layout->Clone(nullptr, nullptr));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Browser& browser = GetBrowser();
    const std::vector<std::string_view> lines =
        SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<float> sizes = lines.empty() ? std::vector<float>() : Numbers<float>(lines[0]);
    MF<int32_t> groups(lines.size() > 1 ? Numbers<int32_t>(lines[1]) : std::vector<int32_t>());
    MF<int32_t> groupsIndex(lines.size() > 2 ? Numbers<int32_t>(lines[2]) : std::vector<int32_t>());
    std::vector<std::string> words;
    for (size_t i = 3; i < lines.size(); ++i)
        words.emplace_back(lines[i]);
    MFString constraints(words);
    {
        SPtr<RootNode> world(new RootNode(&browser.registry, nullptr));
        SPtr<VRMLParser> reader(new VRMLParser(&browser.registry));
        if (reader->LoadString(FormText(sizes), &world->GetChildren(), true)) {
            if (auto* form = dynamic_cast<Form*>(world->GetChildren().GetNode(0))) {
                SPtr<Form> hold(form);
                if (sizes.size() >= 2) {
                    SF<Vec2<float>> formSize(Vec2<float>(sizes[0], sizes[1]));
                    Deliver(*form, "size", formSize);
                }
                LayOut(*form);
                Deliver(*form, "groups", groups);
                Deliver(*form, "constraints", constraints);
                LayOut(*form);
                Deliver(*form, "groupsIndex", groupsIndex);
                LayOut(*form);
                // Children leave after the groups were parsed: their items must not be laid out.
                if (form->GetChildrenField().GetCount() > 0) {
                    MFGenericNode leaving(nullptr);
                    leaving.NodeInsert(form->GetChildrenField().GetNode(0));
                    Deliver(*form, "removeChildren", leaving);
                    LayOut(*form);
                    Deliver(*form, "addChildren", leaving);
                    Deliver(*form, "groupsIndex", groups);
                    LayOut(*form);
                }
            }
        }
        DriveLayout(browser, *world, words, sizes);
    }
    browser.registry.TakeLogText();
    return 0;
}

// The browser context reads the installed fonts, and fontconfig leaks a block while it parses its
// configuration; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

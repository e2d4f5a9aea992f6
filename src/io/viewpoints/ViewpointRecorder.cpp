#include "io/viewpoints/ViewpointRecorder.h"

#include "core/abstract/ViewpointBase.h"
#include "core/fields/SF.h"
#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "io/SceneFileText.h"
#include "io/viewpoints/RecordedViewpoint.h"
#include "nodes/structure/CalcUpVisitor.h"
#include "nodes/structure/Viewpoint.h"
#include "services/net/UrlInfo.h"
#include "services/text/TextHelpers.h"
#include "services/text/XmlText.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace core {

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string FormatNumber(float value) {
    // Neither file has a word for infinity or NaN: an overflowing power of ten reads back as
    // infinite, and NaN goes as the 0 that unreadable number text reads as.
    if (std::isnan(value))
        return "0";
    if (std::isinf(value))
        return value < 0 ? "-1e999" : "1e999";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::string FormatNumbers(std::initializer_list<float> values) {
    std::string text;
    for (float value : values) {
        if (!text.empty())
            text += ' ';
        text += FormatNumber(value);
    }
    return text;
}

std::string EscapeAttribute(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // A byte outside a UTF-8 sequence would take the bytes after it, the closing quote
            // included, into a character when read: it goes as the character of its value.
            const size_t length = Utf8SequenceLength(text, at);
            if (length == 0) {
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned char>(c));
                out += reference;
            } else {
                out.append(text, at, length);
                at += length - 1;
            }
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string EscapeVrmlString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// Reads `count` numbers as the plain number scanner does: separators skipped before each, an absent
// or unreadable number gives 0.
void ReadViewpointNumbers(const char* attribute, float* values, int count) {
    std::string rest(attribute);
    for (int i = 0; i < count; ++i) {
        rest.erase(0, static_cast<size_t>(CountLeadingSeparators(rest)));
        float value = 0.0f;
        const int used = ReadFloat(rest, value);
        values[i] = used > 0 ? value : 0.0f;
        rest.erase(0, static_cast<size_t>(used));
    }
}

std::unique_ptr<RecordedViewpoint> ReadRecord(const TiXmlElement& element) {
    auto record = std::make_unique<RecordedViewpoint>();
    if (const char* description = element.Attribute("description"))
        record->description = description;
    if (const char* text = element.Attribute("position"))
        ReadViewpointNumbers(text, &record->position.x, 3);
    if (const char* text = element.Attribute("orientation")) {
        float values[4];
        ReadViewpointNumbers(text, values, 4);
        record->orientation = Rotation4<float>(values[0], values[1], values[2], values[3]);
    }
    if (const char* text = element.Attribute("fieldOfView"))
        ReadViewpointNumbers(text, &record->fieldOfView, 1);
    if (const char* text = element.Attribute("centerOfRotation"))
        ReadViewpointNumbers(text, &record->centerOfRotation.x, 3);
    return record;
}

std::string ViewpointLine(const RecordedViewpoint& r) {
    const Vec3<float>& p = r.position;
    const Rotation4<float>& o = r.orientation;
    const Vec3<float>& c = r.centerOfRotation;
    return "    <Viewpoint description='" + EscapeAttribute(r.description) + "' position='" +
           FormatNumbers({p.x, p.y, p.z}) + "' orientation='" + FormatNumbers({o.x, o.y, o.z, o.angle}) +
           "' fieldOfView='" + FormatNumber(r.fieldOfView) + "' centerOfRotation='" +
           FormatNumbers({c.x, c.y, c.z}) + "'/>";
}

std::string VrmlViewpoint(const RecordedViewpoint& r) {
    const Vec3<float>& p = r.position;
    const Rotation4<float>& o = r.orientation;
    const Vec3<float>& c = r.centerOfRotation;
    std::string text = std::string("Viewpoint {") + kLineEnd;
    text += "  description \"" + EscapeVrmlString(r.description) + "\"" + kLineEnd;
    text += "  position " + FormatNumbers({p.x, p.y, p.z}) + kLineEnd;
    text += "  orientation " + FormatNumbers({o.x, o.y, o.z, o.angle}) + kLineEnd;
    text += "  fieldOfView " + FormatNumber(r.fieldOfView) + kLineEnd;
    text += "  centerOfRotation " + FormatNumbers({c.x, c.y, c.z}) + kLineEnd;
    return text + "}" + kLineEnd;
}

// Writes the whole text or reports why not: false without a message when the file cannot be
// created, false with a warning when a write or the close fails.
bool WriteTextFile(BrowserContext* browser, const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return false;
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (file.fail()) {
        if (browser)
            browser->LogWarning("Unable to write file: " + path);
        return false;
    }
    return true;
}

RootNode* RootOfScene(const SceneBase* scene) {
    NodeBase* owner = scene ? scene->GetOwnerNode() : nullptr;
    if (!owner)
        return nullptr;
    if (auto* root = dynamic_cast<RootNode*>(owner))
        return root;
    return dynamic_cast<RootNode*>(owner->GetRootContext(false));
}

} // namespace

ViewpointRecorder::ViewpointRecorder(BrowserContext* browser) : m_browser(browser) {}

ViewpointRecorder::~ViewpointRecorder() = default;

bool ViewpointRecorder::LoadViewpointFile(const std::string& path, std::string& worldUrl) {
    worldUrl = path;
    const auto refuse = [&](const std::string& why) {
        if (m_browser)
            m_browser->LogWarning("Error parsing kvf file. File: " + path + ", errormessage: " + why);
        return false;
    };
    std::string text;
    SceneFileText::Options options;
    options.maxBytes = SceneFileText::MaxBytes(m_browser);
    std::string detail;
    const SceneFileText::Status status = SceneFileText::Read(path, text, options, &detail);
    if (status == SceneFileText::Status::Missing)
        return false;
    if (status != SceneFileText::Status::Read)
        return refuse(SceneFileText::Message(status, path, options.maxBytes, detail));
    // The parser recurses once a level.
    if (XmlText::NestingDepth(text) > XmlText::kMaxDepth)
        return refuse("elements nested more than " + std::to_string(XmlText::kMaxDepth) + " levels deep");
    TiXmlDocument document;
    document.Parse(XmlText::ForParser(text.c_str()).c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return refuse(document.ErrorDesc());
    const TiXmlElement* top = document.FirstChildElement("Kelvra");
    const TiXmlElement* scene = top ? top->FirstChildElement("Scene") : nullptr;
    if (!scene)
        return true;
    // A Scene without url names no world: the viewpoint file stays the URL reported.
    if (const char* url = scene->Attribute("url"))
        worldUrl = url;
    for (const TiXmlElement* element = scene->FirstChildElement("Viewpoint"); element;
         element = element->NextSiblingElement("Viewpoint"))
        m_viewpoints.push_back(ReadRecord(*element));
    return true;
}

std::string ViewpointRecorder::_WorldUrlFor(const std::string& viewpointFile) const {
    RootNode* world = nullptr;
    if (SceneManagerBase* manager = m_browser ? m_browser->GetSceneManager() : nullptr)
        world = manager->GetCurrentRoot();
    if (!world && m_browser)
        world = RootOfScene(m_browser->GetCurrentScene());
    const std::string url = world ? world->GetWorldUrl() : std::string();
    const UrlInfo info(url);
    if (!info.IsLocal())
        return url;
    return info.GetRelativeUrl(UrlInfo(viewpointFile));
}

bool ViewpointRecorder::SaveViewpointFile(const std::string& path) {
    std::string text;
    for (const char* line :
         {"<?xml version=\"1.0\" standalone=\"yes\" ?>", "<!-- Kelvra viewpoint file -->", "<Kelvra>"})
        text += std::string(line) + kLineEnd;
    text += "  <Scene url='" + EscapeAttribute(_WorldUrlFor(path)) + "'>" + kLineEnd;
    for (const std::unique_ptr<RecordedViewpoint>& record : m_viewpoints)
        text += ViewpointLine(*record) + kLineEnd;
    text += std::string("  </Scene>") + kLineEnd + "</Kelvra>" + kLineEnd;
    if (!WriteTextFile(m_browser, path, text))
        return false;
    m_modified = false;
    return true;
}

bool ViewpointRecorder::ExportVrml(const std::string& path) {
    std::string text = std::string("#VRML V2.0 utf8") + kLineEnd + "#Kelvra Viewpoint export" + kLineEnd;
    for (const std::unique_ptr<RecordedViewpoint>& record : m_viewpoints)
        text += VrmlViewpoint(*record);
    if (!WriteTextFile(m_browser, path, text))
        return false;
    m_modified = false;
    return true;
}

std::unique_ptr<RecordedViewpoint> ViewpointRecorder::CaptureViewpoint() const {
    SceneBase* scene = m_browser ? m_browser->GetNavigationScene() : nullptr;
    AvatarBase* avatar = scene ? scene->GetAvatar() : nullptr;
    if (!avatar)
        return nullptr;
    auto record = std::make_unique<RecordedViewpoint>();
    record->description.clear();
    avatar->GetWorldPosition(record->position, record->orientation);
    if (avatar->HasExplicitCenterOfRotation())
        record->centerOfRotation = avatar->GetExplicitCenterOfRotation();
    record->fieldOfView = RecordedViewpoint::kDefaultFieldOfView;
    ViewpointBase* bound = scene->GetBoundViewpoint();
    if (bound && bound->GetNodeType() == NodeTypeViewpoint) {
        record->fieldOfView = static_cast<Viewpoint*>(bound)->GetFieldOfViewField().GetValue();
        if (!avatar->HasExplicitCenterOfRotation()) {
            // Every transforming node above the viewpoint counts: CADParts and geographic frames too.
            Vec3<float> center = bound->GetCenterOfRotationField().GetValue();
            CalcUpVisitor up(true, false, false, false);
            up.WalkAbove(*bound);
            up.forwardMatrix.TransformPoint(center);
            record->centerOfRotation = center;
        }
    }
    return record;
}

void ViewpointRecorder::AddViewpoint(std::unique_ptr<RecordedViewpoint> record) {
    if (!record)
        return;
    m_viewpoints.push_back(std::move(record));
    m_modified = true;
    m_current = static_cast<int32_t>(m_viewpoints.size()) - 1;
}

void ViewpointRecorder::Clear() {
    m_viewpoints.clear();
    m_modified = false;
}

} // namespace core

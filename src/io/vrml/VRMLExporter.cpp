#include "io/vrml/VRMLExporter.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/module/BrowserContext.h"
#include "core/module/ModuleBase.h"
#include "core/module/OScriptBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/proto/ProtoDefinition.h"
#include "core/proto/ProtoFieldTable.h"
#include "io/FieldValueText.h"
#include "io/ScriptEngineMarker.h"
#include "services/media/MediaType.h"
#include "services/text/TextHelpers.h"
#include "services/util/FileUtils.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ostream>
#include <sstream>

namespace core {

namespace {

constexpr char kSideMagic[] = "KELBINV2";
constexpr uint64_t kSideReach = INT32_MAX; // the reader takes a block position as a signed 32-bit number

bool IsNameByte(unsigned char c, bool first) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    if (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-'))
        return true;
    switch (c) {
    case '!':
    case '$':
    case '%':
    case '&':
    case '(':
    case ')':
    case '*':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '^':
    case '_':
    case '|':
    case '~':
    case '@':
    case '`':
        return true;
    default:
        return false;
    }
}

// The in-memory element size of the list types that may go to the side file; 0 for the rest.
size_t SideElementSize(int typeCode) {
    switch (typeCode) {
    case FieldCode::MFFloat:
    case FieldCode::MFInt32:
        return 4;
    case FieldCode::MFTime:
    case FieldCode::MFDouble:
    case FieldCode::MFVec2f:
        return 8;
    case FieldCode::MFVec3f:
    case FieldCode::MFColor:
        return 12;
    case FieldCode::MFRotation:
    case FieldCode::MFVec4f:
    case FieldCode::MFColorRGBA:
        return 16;
    default:
        return 0;
    }
}

template <class V, int Code> const char* ListData(const NodeField& field) {
    static_assert(std::is_trivially_copyable_v<V>);
    return reinterpret_cast<const char*>(static_cast<const MF<V, Code>&>(field).GetValue().data());
}

static_assert(sizeof(Vec2<float>) == 8 && sizeof(Vec3<float>) == 12 && sizeof(Color3<float>) == 12 &&
              sizeof(Rotation4<float>) == 16 && sizeof(Vec4<float>) == 16 && sizeof(Color4<float>) == 16);

const char* SideData(const NodeField& field) {
    switch (field.GetType()) {
    case FieldCode::MFFloat:
        return ListData<float, FieldCode::MFFloat>(field);
    case FieldCode::MFInt32:
        return ListData<int, FieldCode::MFInt32>(field);
    case FieldCode::MFTime:
        return ListData<double, FieldCode::MFTime>(field);
    case FieldCode::MFDouble:
        return ListData<double, FieldCode::MFDouble>(field);
    case FieldCode::MFVec2f:
        return ListData<Vec2<float>, FieldCode::MFVec2f>(field);
    case FieldCode::MFVec3f:
        return ListData<Vec3<float>, FieldCode::MFVec3f>(field);
    case FieldCode::MFColor:
        return ListData<Color3<float>, FieldCode::MFColor>(field);
    case FieldCode::MFRotation:
        return ListData<Rotation4<float>, FieldCode::MFRotation>(field);
    case FieldCode::MFVec4f:
        return ListData<Vec4<float>, FieldCode::MFVec4f>(field);
    case FieldCode::MFColorRGBA:
        return ListData<Color4<float>, FieldCode::MFColorRGBA>(field);
    default:
        return nullptr;
    }
}

bool IsItemList(int typeCode) {
    return typeCode == FieldCode::MFBool || typeCode == FieldCode::MFFloat || typeCode == FieldCode::MFTime ||
           typeCode == FieldCode::MFInt32 || typeCode == FieldCode::MFDouble;
}

void AppendLittleEndian32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

VRMLExporter::VRMLExporter(BrowserContext* browser) : SceneWriterBase(browser) {
    if (browser)
        browser->GetSetting("config/export/binarySizeTreshold", m_sideThreshold);
}

VRMLExporter::~VRMLExporter() = default;

bool VRMLExporter::CanHandle(const std::string& pathOrUrl, const std::string& extensionHint) {
    std::string extension = extensionHint;
    if (extension.empty()) {
        const size_t dot = pathOrUrl.rfind('.');
        extension = dot == std::string::npos ? pathOrUrl : pathOrUrl.substr(dot + 1);
    }
    return CompareNoCase(extension, "vrml") == 0 || CompareNoCase(extension, "wrl") == 0;
}

void VRMLExporter::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleModelExporter, "vrml worlds");
    type.AddExtension("wrl");
    type.AddExtension("vrml");
    types.push_back(type);
}

// --- Names and strings -----------------------------------------------------------------------------

std::string VRMLExporter::_EscapeDefName(const std::string& name, bool warn) {
    static const char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(name.size());
    bool changed = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (IsNameByte(c, i == 0)) {
            escaped += static_cast<char>(c);
            continue;
        }
        escaped += '%';
        escaped += kHex[c >> 4];
        escaped += kHex[c & 0xF];
        changed = true;
    }
    if (changed && warn && _GetBrowserContext())
        _GetBrowserContext()->LogWarning("Exporting illegal DEF name. '" + name + "' exported as: '" +
                                         escaped + "'");
    return escaped;
}

std::string VRMLExporter::_EscapeString(const std::string& text) {
    // The reader turns back only these two escapes, so tabs and line ends stay as they are.
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

const char* VRMLExporter::_EventTypeString(int accessCode) {
    switch (accessCode) {
    case AccessCode::InitializeOnly:
        return "field";
    case AccessCode::InputOnly:
        return "eventIn";
    case AccessCode::OutputOnly:
        return "eventOut";
    case AccessCode::InputOutput:
        return "exposedField";
    default:
        if (_GetBrowserContext())
            _GetBrowserContext()->LogWarning("VRMLExporter::_EventTypeString - strange script field");
        return "";
    }
}

// --- Document, declarations, nodes, routes ------------------------------------------------------------

void VRMLExporter::_WriteDocument(NodeBase* root) {
    _Out() << "#VRML V2.0 utf8\n# This file was generated by the Kelvra VRML file exporter.\n\n";
    _WriteScene(root);
}

void VRMLExporter::_WriteProtoDeclaration(ProtoDefinition& declaration) {
    const std::string outer = _Indentation();
    const bool external = declaration.IsExternProto();
    _Out() << outer << (external ? "EXTERNPROTO " : "PROTO ")
           << _EscapeDefName(_DeclarationName(declaration), false)
           << " [\n";
    _Indent();
    const NodeData& table = declaration.GetInterfaceTable();
    for (const FieldData* entry : table.GetEntries()) {
        const int access = entry->GetAccessCode();
        _Out() << _Indentation() << _EventTypeString(access) << ' ' << FieldTypeName(entry->GetTypeCode())
               << ' ' << _EscapeDefName(entry->GetName(), false);
        const NodeField* value = declaration.GetValue(entry->GetIndex());
        if (!external && value &&
            (access == AccessCode::InitializeOnly || access == AccessCode::InputOutput)) {
            _Out() << ' ';
            _WriteField(*value);
        } else {
            _Out() << '\n';
        }
    }
    _Unindent();
    _Out() << outer << "]\n";
    if (external) {
        _Out() << outer;
        _WriteField(declaration.GetUrl());
        _Out() << '\n';
        return;
    }
    _Out() << outer << "{\n";
    _Indent();
    _WriteProtoDeclarations(declaration.GetOwnNamespace());
    for (const SPtr<NodeBase>& node : declaration.GetBody().GetNodes())
        if (node)
            _WriteNode(node.Get());
    _WriteRouteDefinitions(declaration);
    _Unindent();
    _Out() << outer << "}\n";
}

void VRMLExporter::_WriteNode(NodeBase* node) {
    std::string name;
    const DefUse kind = _DefUse(*node, name);
    if (kind == DefUse::Use) {
        _Out() << "USE " << _EscapeDefName(name, true) << '\n';
        return;
    }
    if (kind == DefUse::Def)
        _Out() << "DEF " << _EscapeDefName(name, true) << ' ';
    _Out() << _EscapeDefName(NodeTypeName(*node), false) << " {\n";
    _CollectRoutes(*node);
    _Indent();
    if (HasDeclaredFields(*node)) {
        _WriteInterfaceFields(*node);
    } else {
        for (const FieldEntry& entry : _ChooseFields(*node))
            _WriteEntry(*node, entry);
    }
    _Unindent();
    _Out() << _Indentation() << "}\n";
}

void VRMLExporter::_WriteEntry(NodeBase& node, const FieldEntry& entry) {
    const std::string name = _EscapeDefName(entry.description->GetName(), false);
    if (!entry.connections.empty()) {
        for (uint16_t connection : entry.connections)
            _Out() << _Indentation() << name << " IS " << _InterfaceName(node, connection) << '\n';
        return;
    }
    _Out() << _Indentation() << name << ' ';
    _WriteField(*entry.field);
}

std::string VRMLExporter::_InterfaceName(NodeBase& node, uint16_t index) {
    const NodeBase* declaration = EnclosingDeclaration(node);
    const NodeData* table = declaration ? declaration->GetNodeData() : nullptr;
    const FieldData* entry = table ? table->GetEntry(index) : nullptr;
    return entry ? _EscapeDefName(entry->GetName(), false) : std::string();
}

void VRMLExporter::_WriteInterfaceFields(NodeBase& node) {
    const NodeData* data = node.GetNodeData();
    const size_t count = data ? std::min<size_t>(data->GetEntryCount(), kNoFieldIndex) : 0;
    const uint16_t builtIn = std::min<uint16_t>(BuiltInFieldCount(node), static_cast<uint16_t>(count));
    for (size_t index = builtIn; index < count; ++index)
        _WriteDeclaredField(node, static_cast<uint16_t>(index));
    for (const FieldEntry& entry : _ChooseFields(node, 0, builtIn))
        _WriteEntry(node, entry);
}

void VRMLExporter::_WriteDeclaredField(NodeBase& node, uint16_t index) {
    const FieldData* entry = node.GetNodeData()->GetEntry(index);
    NodeField* field = node.GetField(index);
    if (!entry || !field)
        return;
    const int access = entry->GetAccessCode();
    const std::string declaration = std::string(_EventTypeString(access)) + ' ' +
                                    FieldTypeName(field->GetType()) + ' ' +
                                    _EscapeDefName(entry->GetName(), false);
    if (field->HasISIndices()) {
        if (!IsInProtoBody(node))
            return;
        for (uint16_t connection : Connections(*field))
            _Out() << _Indentation() << declaration << " IS " << _InterfaceName(node, connection) << '\n';
        return;
    }
    _Out() << _Indentation() << declaration;
    if (access == AccessCode::InitializeOnly || access == AccessCode::InputOutput) {
        _Out() << ' ';
        _WriteField(*field);
    } else {
        _Out() << '\n';
    }
}

void VRMLExporter::_WriteRoute(const RouteText& route) {
    _Out() << _Indentation() << (route.comment ? "#" : "") << "ROUTE "
           << _EscapeDefName(route.sourceNode, false) << '.' << _EscapeDefName(route.sourceField, false)
           << " TO " << _EscapeDefName(route.destinationNode, false) << '.'
           << _EscapeDefName(route.destinationField, false) << '\n';
}

// --- Values ------------------------------------------------------------------------------------------

void VRMLExporter::_WriteField(const NodeField& field) {
    const int type = field.GetType();
    std::string text;
    switch (type) {
    case FieldCode::SFBool:
        _Out() << (FieldValueText::GetBool(field, 0) ? "TRUE\n" : "FALSE\n");
        return;
    case FieldCode::SFString:
    case FieldCode::SFURL:
        _Out() << '"' << _EscapeString(FieldValueText::GetString(field, 0)) << "\"\n";
        return;
    case FieldCode::SFImage:
        _WriteImage(field);
        return;
    case FieldCode::SFNode: {
        NodeBase* node = static_cast<const SFGenericNode&>(field).GetNode();
        if (!node) {
            _Out() << "NULL\n";
            return;
        }
        _Indent();
        _WriteNode(node);
        _Unindent();
        return;
    }
    case FieldCode::MFNode:
        _WriteNodeList(field);
        return;
    case FieldCode::MFString:
    case FieldCode::MFURL:
        _WriteStringList(field);
        return;
    case FieldCode::MFBool:
        _WriteItemList(field);
        return;
    case FieldCode::MFScript:
        _WriteScriptText(field);
        return;
    default:
        break;
    }
    if (!FieldValueText::IsNumeric(type)) {
        if (_GetBrowserContext())
            _GetBrowserContext()->LogWarning("VRMLExporter::_WriteField : unknown field");
        return;
    }
    if (field.IsSingleValued()) {
        FieldValueText::AppendElement(field, 0, text);
        text += '\n';
        _Out() << text;
        return;
    }
    if (SideElementSize(type) != 0 && _WriteSideArray(field))
        return;
    if (IsItemList(type))
        _WriteItemList(field);
    else
        _WriteElementList(field);
}

void VRMLExporter::_WriteItemList(const NodeField& field) {
    const uint64_t count = FieldValueText::ElementCount(field);
    if (count == 0) {
        _Out() << "[ ]\n";
        return;
    }
    const std::string lineBreak = "\n" + _Indentation() + " ";
    const bool flags = field.GetType() == FieldCode::MFBool;
    std::string text = "[ ";
    for (uint64_t i = 0; i < count; ++i) {
        if (flags)
            text += FieldValueText::GetBool(field, i) ? "TRUE" : "FALSE";
        else
            FieldValueText::AppendElement(field, i, text);
        text += ' ';
        if (i % 4 == 3)
            text += lineBreak;
    }
    text += "]\n";
    _Out() << text;
}

void VRMLExporter::_WriteElementList(const NodeField& field) {
    const uint64_t count = FieldValueText::ElementCount(field);
    if (count == 0) {
        _Out() << "[ ]\n";
        return;
    }
    const std::string lineBreak = "\n" + _Indentation() + " ";
    std::string text = "[ ";
    for (uint64_t i = 0; i < count; ++i) {
        FieldValueText::AppendElement(field, i, text);
        text += lineBreak;
    }
    text += "]\n";
    _Out() << text;
}

void VRMLExporter::_WriteStringList(const NodeField& field) {
    const uint64_t count = FieldValueText::ElementCount(field);
    if (count == 0) {
        _Out() << "[ ]\n";
        return;
    }
    const std::string lineBreak = "\n" + _Indentation() + " ";
    std::string text = "[ ";
    for (uint64_t i = 0; i < count; ++i) {
        text += '"';
        text += _EscapeString(FieldValueText::GetString(field, i));
        text += '"';
        text += lineBreak;
    }
    text += "]\n";
    _Out() << text;
}

void VRMLExporter::_WriteNodeList(const NodeField& field) {
    const auto& list = static_cast<const MFGenericNode&>(field);
    _Out() << '[';
    if (list.GetCount() > 0)
        _Out() << '\n';
    _Indent();
    for (const SPtr<NodeBase>& node : list.GetNodes()) {
        if (!node)
            continue;
        _Out() << _Indentation();
        _WriteNode(node.Get());
    }
    _Unindent();
    _Out() << _Indentation() << "]\n";
}

void VRMLExporter::_WriteImage(const NodeField& field) {
    const PixelImage& image = static_cast<const SF<PixelImage>&>(field).GetValue();
    std::string text;
    FieldValueText::AppendInteger(text, image.GetWidth());
    text += ' ';
    FieldValueText::AppendInteger(text, image.GetHeight());
    text += ' ';
    FieldValueText::AppendInteger(text, image.GetComponents());
    text += '\n';
    const int64_t width = image.GetWidth();
    const int64_t height = image.GetHeight();
    const std::vector<int32_t>& pixels = image.GetPixels();
    if (width > 0 && height > 0) {
        _Indent();
        char hex[16];
        size_t index = 0;
        for (int64_t row = 0; row < height; ++row) {
            text += _Indentation();
            for (int64_t column = 0; column < width; ++column, ++index) {
                // Pixels the image does not hold are written as zero, as a reader fills them.
                const uint32_t pixel = index < pixels.size() ? static_cast<uint32_t>(pixels[index]) : 0u;
                const int length = std::snprintf(hex, sizeof(hex), "0x%x ", pixel);
                text.append(hex, static_cast<size_t>(length));
            }
            text += '\n';
        }
        _Unindent();
    }
    _Out() << text;
}

void VRMLExporter::_WriteScriptText(const NodeField& field) {
    const auto& engines = static_cast<const MF<SPtr<OScriptBase>>&>(field).GetValue();
    if (engines.empty()) {
        _Out() << " \" \" \n";
        return;
    }
    if (engines.size() > 1)
        _Out() << '[';
    for (const SPtr<OScriptBase>& engine : engines) {
        if (!engine)
            continue;
        if (engine->IsJava()) {
            engine->Export(_Out(), _Indentation());
            continue;
        }
        // The source goes inside a VRML string: its quotes and backslashes must not end it. Nothing else
        // is added to it but the marker of the engine it ran in, so the reader gives it back to that engine.
        std::ostringstream source;
        engine->Export(source, _Indentation());
        const bool ranInV8 = engine->GetEngineType() == OScriptBase::kEngineV8;
        _Out() << "\"javascript:" << _EscapeString(ScriptEngineMarker::ForExport(source.str(), ranInV8))
               << "\" \n";
    }
    if (engines.size() > 1)
        _Out() << ']';
}

// --- Side file ----------------------------------------------------------------------------------------

bool VRMLExporter::_OpenSideFile(const std::string& scenePath) {
    OpenOutputFileStream(m_sideFile, scenePath + ".dat", std::ios::out | std::ios::binary | std::ios::trunc);
    if (!m_sideFile.is_open() || m_sideFile.fail())
        return false;
    m_sideFile.write(kSideMagic, 8);
    m_sideOpen = true;
    m_sideOffset = 8;
    return true;
}

bool VRMLExporter::_CloseSideFile() {
    if (!m_sideOpen)
        return false;
    m_sideOpen = false;
    m_sideFile.close();
    return !m_sideFile.fail();
}

bool VRMLExporter::_WriteSideArray(const NodeField& field) {
    const uint64_t count = FieldValueText::ElementCount(field);
    if (!m_sideOpen || count == 0 || count > static_cast<uint64_t>(INT32_MAX) ||
        static_cast<int64_t>(count) <= m_sideThreshold || m_sideOffset > kSideReach)
        return false;
    const size_t size = SideElementSize(field.GetType());
    std::string marker = "[#*DATA-";
    FieldValueText::AppendInteger(marker, static_cast<int64_t>(m_sideOffset));
    marker += "* #(";
    FieldValueText::AppendInteger(marker, static_cast<int64_t>(count));
    marker += ")\n]\n";
    _Out() << marker;
    std::string header;
    AppendLittleEndian32(header, static_cast<uint32_t>(count));
    m_sideFile.write(header.data(), 4);
    m_sideFile.write(SideData(field), static_cast<std::streamsize>(count * size));
    m_sideOffset += 4 + count * size;
    return true;
}

} // namespace core

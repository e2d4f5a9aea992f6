#include "io/x3d/X3DExporter.h"

#include "core/abstract/ProgrammableShaderInterface.h"
#include "core/abstract/ScriptSourceInterface.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFURL.h"
#include "core/fields/NodeField.h"
#include "core/module/BrowserContext.h"
#include "core/module/OScriptBase.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/proto/ProtoFieldTable.h"
#include "io/FieldValueText.h"
#include "io/ScriptEngineMarker.h"
#include "io/x3d/X3DContainerFields.h"
#include "io/x3d/X3DValueText.h"
#include "nodes/script/Script.h"
#include "services/media/MediaType.h"
#include "services/text/TextHelpers.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace core {

namespace {

constexpr uint16_t kNoContentField = 0xFFFF;

bool IsNodeType(int type) {
    return type == FieldCode::SFNode || type == FieldCode::MFNode;
}

std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + X3DValueText::EscapeAttribute(value) + "\"";
}

// The field whose strings are the node's own text: the Script's url, a ShaderProgram's or
// PackagedShader's url.
uint16_t ContentFieldIndex(NodeBase& node) {
    if (node.GetNodeType() == NodeTypeScript)
        return 0;
    const auto* shader = dynamic_cast<const ProgrammableShaderInterface*>(&node);
    return shader ? shader->GetUrlFieldIndex() : kNoContentField;
}

// The interface field an IS connection of a node in a PROTO body names.
std::string InterfaceFieldName(NodeBase& node, uint16_t index) {
    const auto* declaration =
        dynamic_cast<const ProtoDefinition*>(SceneWriterBase::EnclosingDeclaration(node));
    const FieldData* entry = declaration ? declaration->GetInterfaceTable().GetEntry(index) : nullptr;
    return entry ? entry->GetName() : std::string();
}

using ScriptEngines = MF<SPtr<OScriptBase>>;

// Where a Script's text stands in this encoding its engines write their source; the url attribute
// keeps what no text can carry: its Java classes, and the files of a Script whose engines are not made yet.
std::vector<std::string> ScriptUrlStrings(NodeBase& node) {
    const auto* script = dynamic_cast<const Script*>(&node);
    const auto* engines = dynamic_cast<const ScriptEngines*>(node.GetField(0));
    if (!script || !engines)
        return {};
    const bool started = !engines->GetValue().empty();
    std::vector<std::string> urls;
    for (const ScriptSource& source : script->GetSources())
        if (!source.isInline && (source.engine == ScriptSource::Java || !started))
            urls.push_back(source.text);
    return urls;
}

std::string QuotedList(const std::vector<std::string>& strings) {
    std::string text;
    for (const std::string& each : strings)
        text += (text.empty() ? "\"" : " \"") + each + "\"";
    return text;
}

} // namespace

X3DExporter::X3DExporter(BrowserContext* browser) : SceneWriterBase(browser) {}

X3DExporter::~X3DExporter() = default;

ModuleBase* X3DExporter::Create(BrowserContext* browser) {
    return new X3DExporter(browser);
}

bool X3DExporter::CanHandle(const std::string& pathOrUrl, const std::string& extensionHint) {
    std::string extension = extensionHint;
    if (extension.empty()) {
        const size_t dot = pathOrUrl.rfind('.');
        extension = dot == std::string::npos ? pathOrUrl : pathOrUrl.substr(dot + 1);
    }
    return CompareNoCase(extension, "x3d") == 0;
}

void X3DExporter::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleModelExporter, "x3d model");
    type.AddExtension("x3d");
    type.AddExtension("x3dz");
    types.push_back(type);
}

void X3DExporter::_Line(const std::string& text) {
    _Out() << _Indentation() << text << '\n';
}

void X3DExporter::_WriteDocument(NodeBase* root) {
    _Out() << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<X3D profile=\"Complete\"\n"
              " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema-instance\""
              " xsd:noNamespaceSchemaLocation=\"http://www.web3d.org/specifications/x3d-3.0.xsd\">\n"
              "<head>\n"
              "  <meta content=\"test.x3d\" name=\"filename\"/>\n"
              "  <meta content=\"test\" name=\"description\"/>\n"
              "  <meta content=\"Kelvra X3D file exporter\" name=\"generator\"/>\n"
              "</head>\n";
    _WriteStringScene(root);
    _Out() << "</X3D>\n";
}

void X3DExporter::_WriteStringScene(NodeBase* node) {
    _Out() << "<Scene>\n";
    m_parentFieldName.clear();
    _WriteScene(node);
    _Out() << "</Scene>\n";
}

void X3DExporter::_WriteNode(NodeBase* node) {
    if (!node)
        return;
    if (node->GetNodeType() == NodeTypeProto)
        _WriteProtoInstance(*node);
    else if (HasDeclaredFields(*node))
        _WriteInterfaceNode(*node);
    else
        _WritePlainNode(*node);
}

bool X3DExporter::_OpenElement(NodeBase& node, const std::string& tag, const std::string& firstAttribute) {
    _Out() << _Indentation() << '<' << tag << firstAttribute;
    // A reader puts a node without containerField into its type's default field; only other fields
    // need naming.
    const char* standard = X3DContainerFields::Find(node.GetNodeType());
    if (!m_parentFieldName.empty() && (!standard || m_parentFieldName != standard))
        _Out() << Attribute("containerField", m_parentFieldName);
    std::string name;
    switch (_DefUse(node, name)) {
    case DefUse::Use:
        _Out() << Attribute("USE", name) << "/>\n";
        return false;
    case DefUse::Def:
        _Out() << Attribute("DEF", name);
        break;
    case DefUse::None:
        break;
    }
    return true;
}

void X3DExporter::_WritePlainNode(NodeBase& node) {
    const std::string tag = NodeTypeName(node);
    if (!_OpenElement(node, tag, std::string()))
        return;
    _CollectRoutes(node);
    _Indent();
    const std::vector<FieldEntry> entries = _ChooseFields(node);
    _WriteAttributes(entries);
    _Out() << ">\n";
    _WriteISBlock(node, entries);
    _WriteChildElements(entries);
    _Unindent();
    _Line("</" + tag + ">");
}

void X3DExporter::_WriteAttributes(const std::vector<FieldEntry>& entries) {
    for (const FieldEntry& entry : entries) {
        if (!entry.connections.empty() || IsNodeType(entry.field->GetType()))
            continue;
        _Out() << ' ' << entry.description->GetName() << "=\"" << _ValueText(*entry.field) << '"';
    }
}

void X3DExporter::_WriteISBlock(NodeBase& node, const std::vector<FieldEntry>& entries) {
    bool open = false;
    for (const FieldEntry& entry : entries) {
        if (entry.connections.empty())
            continue;
        if (!open) {
            _Line("<IS>");
            _Indent();
            open = true;
        }
        for (uint16_t connection : entry.connections)
            _Line("<connect" + Attribute("nodeField", entry.description->GetName()) +
                  Attribute("protoField", InterfaceFieldName(node, connection)) + "/>");
    }
    if (!open)
        return;
    _Unindent();
    _Line("</IS>");
}

void X3DExporter::_WriteChildElements(const std::vector<FieldEntry>& entries) {
    for (const FieldEntry& entry : entries) {
        if (entry.connections.empty() && IsNodeType(entry.field->GetType()))
            _WriteNodes(*entry.field, entry.description->GetName());
    }
}

void X3DExporter::_WriteNodes(NodeField& field, const std::string& fieldName) {
    const std::string saved = m_parentFieldName;
    if (field.GetType() == FieldCode::MFNode) {
        for (const SPtr<NodeBase>& child : static_cast<MFGenericNode&>(field).GetNodes()) {
            m_parentFieldName = fieldName;
            _WriteNode(child.Get());
        }
    } else if (field.GetType() == FieldCode::SFNode) {
        m_parentFieldName = fieldName;
        _WriteNode(static_cast<SFGenericNode&>(field).GetNode());
    }
    m_parentFieldName = saved;
}

std::string X3DExporter::_ValueText(const NodeField& field) {
    std::string text;
    if (!X3DValueText::AppendValue(field, _Indentation(), text) && _GetBrowserContext())
        _GetBrowserContext()->LogWarning("X3DExporter::_WriteField : unknown field");
    return text;
}

std::string X3DExporter::_AccessTypeString(int access) {
    static const char* const names[] = {"initializeOnly", "inputOnly", "outputOnly", "inputOutput"};
    if (access >= AccessCode::InitializeOnly && access <= AccessCode::InputOutput)
        return names[access];
    if (_GetBrowserContext())
        _GetBrowserContext()->LogWarning("X3DExporter::_AccessTypeString - unknown field type");
    return std::string();
}

void X3DExporter::_WriteFieldDeclaration(int access, int type, const std::string& name, NodeField* value,
                                         bool emptyForm) {
    const std::string start = "<field" + Attribute("accessType", _AccessTypeString(access)) +
                              Attribute("name", name) + Attribute("type", FieldTypeName(type));
    const bool valueless = access == AccessCode::InputOnly || access == AccessCode::OutputOnly;
    if (emptyForm || valueless || !value) {
        _Line(start + "/>");
        return;
    }
    if (IsNodeType(type)) {
        _Line(start + ">");
        _Indent();
        const std::string saved = m_parentFieldName;
        m_parentFieldName.clear(); // a field element takes its nodes whatever their type
        if (type == FieldCode::MFNode) {
            for (const SPtr<NodeBase>& child : static_cast<MFGenericNode&>(*value).GetNodes())
                _WriteNode(child.Get());
        } else {
            _WriteNode(static_cast<SFGenericNode&>(*value).GetNode());
        }
        m_parentFieldName = saved;
        _Unindent();
        _Line("</field>");
        return;
    }
    _Line(start + " value=\"" + _ValueText(*value) + "\"/>");
}

void X3DExporter::_WriteInterfaceNode(NodeBase& node) {
    const std::string tag = NodeTypeName(node);
    if (!_OpenElement(node, tag, std::string()))
        return;
    _CollectRoutes(node);
    _Indent();
    const NodeData* data = node.GetNodeData();
    const uint16_t count = data ? static_cast<uint16_t>(data->GetEntryCount()) : 0;
    const uint16_t builtIn = std::min(BuiltInFieldCount(node), count);
    const uint16_t content = ContentFieldIndex(node);
    // The Script's url holds its source text: written as content. A shader's url stays an attribute,
    // where a reader takes it back.
    const bool scriptContent = node.GetNodeType() == NodeTypeScript && content < builtIn;
    std::vector<FieldEntry> builtIns = _ChooseFields(node, 0, builtIn);
    if (scriptContent)
        std::erase_if(builtIns, [&](const FieldEntry& entry) { return entry.index == content; });
    _WriteAttributes(builtIns);
    if (scriptContent)
        if (const std::vector<std::string> urls = ScriptUrlStrings(node); !urls.empty())
            _Out() << Attribute("url", QuotedList(urls));
    _Out() << ">\n";

    const bool inBody = IsInProtoBody(node);
    std::vector<FieldEntry> connected;
    for (uint16_t index = builtIn; index < count; ++index) {
        const FieldData* description = data->GetEntry(index);
        NodeField* field = node.GetField(index);
        if (!description || !field)
            continue;
        const bool hasIS = field->HasISIndices();
        _WriteFieldDeclaration(description->GetAccessCode(), field->GetType(), description->GetName(), field,
                               hasIS);
        if (hasIS && inBody)
            connected.push_back({index, description, field, Connections(*field)});
    }
    for (const FieldEntry& entry : builtIns) {
        if (!entry.connections.empty())
            connected.insert(connected.begin(), entry);
    }
    std::stable_sort(connected.begin(), connected.end(),
                     [](const FieldEntry& a, const FieldEntry& b) { return a.index < b.index; });
    _WriteISBlock(node, connected);
    _WriteChildElements(builtIns);
    if (scriptContent)
        _WriteScriptContent(node);
    _Unindent();
    _Line("</" + tag + ">");
}

void X3DExporter::_WriteContent(NodeField& field) {
    if (field.GetType() != FieldCode::MFString && field.GetType() != FieldCode::MFURL)
        return;
    const uint64_t count = FieldValueText::ElementCount(field);
    for (uint64_t i = 0; i < count; ++i)
        _Out() << ' ' << X3DValueText::CData("\n" + FieldValueText::GetString(field, i) + _Indentation())
               << '\n';
}

void X3DExporter::_WriteScriptContent(NodeBase& node) {
    auto* engines = dynamic_cast<ScriptEngines*>(node.GetField(0));
    const auto* script = dynamic_cast<const Script*>(&node);
    if (!engines || !script)
        return;
    std::vector<std::string> sources;
    for (const SPtr<OScriptBase>& engine : engines->GetValue()) {
        if (!engine || engine->IsJava())
            continue;
        std::ostringstream text;
        engine->Export(text, _Indentation());
        const bool ranInV8 = engine->GetEngineType() == OScriptBase::kEngineV8;
        sources.push_back(ScriptEngineMarker::ForExport(text.str(), ranInV8));
    }
    if (engines->GetValue().empty())
        for (const ScriptSource& source : script->GetSources())
            if (source.isInline)
                sources.push_back(ScriptEngineMarker::ForExport(source.text,
                                                                source.engine == ScriptSource::V8));
    // The reader drops the blanks before the scheme; after it the source stands as it was read, but for
    // the marker of the engine it ran in, which stays first.
    for (const std::string& source : sources)
        _Out() << ' ' << X3DValueText::CData("\necmascript:" + source) << '\n';
}

void X3DExporter::_WriteProtoInstance(NodeBase& node) {
    if (!_OpenElement(node, "ProtoInstance", Attribute("name", NodeTypeName(node))))
        return;
    _Out() << ">\n";
    _CollectRoutes(node);
    _Indent();
    const NodeData* data = node.GetNodeData();
    const size_t count = data ? data->GetEntryCount() : 0;
    const bool inBody = IsInProtoBody(node);
    std::vector<FieldEntry> connected;
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<uint16_t>(i);
        const FieldData* description = data->GetEntry(index);
        NodeField* field = node.GetField(index);
        if (!description || !field)
            continue;
        if (field->HasISIndices()) {
            if (inBody)
                connected.push_back({index, description, field, Connections(*field)});
            continue;
        }
        const int access = description->GetAccessCode();
        if (access != AccessCode::InitializeOnly && access != AccessCode::InputOutput)
            continue;
        const std::string start = "<fieldValue" + Attribute("name", description->GetName());
        if (!IsNodeType(field->GetType())) {
            _Line(start + " value=\"" + _ValueText(*field) + "\"/>");
            continue;
        }
        _Line(start + ">");
        _Indent();
        const std::string saved = m_parentFieldName;
        m_parentFieldName.clear();
        if (field->GetType() == FieldCode::MFNode) {
            for (const SPtr<NodeBase>& child : static_cast<MFGenericNode&>(*field).GetNodes())
                _WriteNode(child.Get());
        } else {
            _WriteNode(static_cast<SFGenericNode&>(*field).GetNode());
        }
        m_parentFieldName = saved;
        _Unindent();
        _Line("</fieldValue>");
    }
    _WriteISBlock(node, connected);
    _Unindent();
    _Line("</ProtoInstance>");
}

void X3DExporter::_WriteProtoDeclaration(ProtoDefinition& declaration) {
    const std::string saved = m_parentFieldName;
    m_parentFieldName.clear();
    const ProtoFieldTable& table = declaration.GetInterfaceTable();
    auto writeInterface = [&] {
        for (size_t i = 0; i < table.GetEntryCount(); ++i) {
            const FieldData* entry = table.GetEntry(static_cast<uint16_t>(i));
            if (!entry)
                continue;
            NodeField* value = declaration.GetValue(i);
            _WriteFieldDeclaration(entry->GetAccessCode(), value ? value->GetType() : entry->GetTypeCode(),
                                   entry->GetName(), value, false);
        }
    };
    if (declaration.IsExternProto()) {
        _Line("<ExternProtoDeclare" + Attribute("name", _DeclarationName(declaration)) + " url=\"" +
              _ValueText(declaration.GetUrl()) + "\">");
        _Indent();
        writeInterface();
        _Unindent();
        _Line("</ExternProtoDeclare>");
        m_parentFieldName = saved;
        return;
    }
    _Line("<ProtoDeclare" + Attribute("name", _DeclarationName(declaration)) + ">");
    _Indent();
    _Line("<ProtoInterface>");
    _Indent();
    writeInterface();
    _Unindent();
    _Line("</ProtoInterface>");
    _Line("<ProtoBody>");
    _WriteProtoDeclarations(declaration.GetOwnNamespace());
    for (const SPtr<NodeBase>& node : declaration.GetBody().GetNodes())
        _WriteNode(node.Get());
    _WriteRouteDefinitions(declaration);
    _Line("</ProtoBody>");
    _Unindent();
    _Line("</ProtoDeclare>");
    m_parentFieldName = saved;
}

void X3DExporter::_WriteRoute(const RouteText& route) {
    const auto attribute = [](const char* name, const std::string& value) {
        return std::string(" ") + name + "='" + X3DValueText::EscapeAttribute(value, true) + "'";
    };
    std::string text =
        "<ROUTE" + attribute("fromNode", route.sourceNode) + attribute("fromField", route.sourceField) +
        attribute("toNode", route.destinationNode) + attribute("toField", route.destinationField) + "/>";
    if (route.comment) {
        // "--" would end the comment early and leave the document ill-formed.
        for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at))
            text.replace(at, 2, "- -");
        text = "<!-- " + text + " -->";
    }
    _Line(text);
}

} // namespace core

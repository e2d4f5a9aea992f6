#include "io/vrml/VRMLParser.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/NodeField.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/module/ModelFileInfo.h"
#include "core/module/ResourceFetcher.h"
#include "core/names/Namespace.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeFactoryBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "core/names/ProtoList.h"
#include "io/CutShortReading.h"
#include "io/ParsedSceneBinder.h"
#include "io/SceneFileText.h"
#include "io/vrml/VRMLGrammar.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/text/TextHelpers.h"
#include "services/util/RegularFile.h"
#include "services/util/TimeValues.h"


#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>

namespace core {

namespace {

// Whether the declaration was made inside `outer` (a PROTO body or a node's body, at any depth).
bool DeclaredInside(const ProtoDefinition& declaration, const NodeBase& outer) {
    const Namespace* space = declaration.GetHoldingNamespace();
    for (int depth = 0; space && depth < 10000; ++depth) {
        if (space->GetOwner() == &outer)
            return true;
        const Namespace* enclosing = space->GetEnclosingNamespace();
        if (enclosing == space)
            return false;
        space = enclosing;
    }
    return false;
}

} // namespace

ModuleBase* CreateVRMLReader(Registry* registry) {
    return new VRMLParser(registry);
}

VRMLParser::VRMLParser(Registry* registry) : m_registry(registry), m_browser(registry), m_lexer(*this) {
    RebuildNodeTypeMap();
}

VRMLParser::~VRMLParser() {
    _CloseSideFile();
    // Scratch holders release their nodes innermost scope first.
    while (!m_scratchHolders.empty())
        m_scratchHolders.pop_back();
}

void VRMLParser::RebuildNodeTypeMap() {
    m_nodeTypes.clear();
    NodeTable* table = m_browser ? m_browser->GetNodeTable() : nullptr;
    if (!table)
        return;
    for (size_t i = 0; i < table->GetSize(); ++i) {
        const int number = static_cast<int>(i);
        if (!table->GetFactory(number))
            continue;
        if (const NodeData* data = table->GetNodeData(number); data && !data->GetName().empty())
            m_nodeTypes[data->GetName()] = data->GetTypeNumber() >= 0 ? data->GetTypeNumber() : number;
    }
    if (table->GetFactory(NodeTypeForcePhysicsModel))
        m_nodeTypes["GravityPhysicsModel"] = NodeTypeForcePhysicsModel;
}

int VRMLParser::NodeTypeFromName(const std::string& name) const {
    auto it = m_nodeTypes.find(name);
    return it == m_nodeTypes.end() ? -1 : it->second;
}

namespace {

bool TakesExtension(const std::string& extension) {
    static const char* const kAccepted[] = {"vrml", "wrl", "wrz", "x3dv", "x3dvz", "ewrl"};
    const std::string lower = ToLower(extension);
    for (const char* accepted : kAccepted)
        if (lower == accepted)
            return true;
    return false;
}

} // namespace

bool VRMLParser::TakesFileNamed(const std::string& pathOrUrl) {
    return TakesExtension(ExtensionBeforeGzipOf(pathOrUrl));
}

bool VRMLParser::CanHandle(const std::string& pathOrUrl, const std::string& extensionHint) {
    return extensionHint.empty() ? TakesFileNamed(pathOrUrl) : TakesExtension(extensionHint);
}

void VRMLParser::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleModelLoader, "vrml vorlds");
    for (const char* extension : {"wrl", "wrl.gz", "wrz", "vrml", "vrml.gz", "x3dv", "x3dvz", "ewrl"})
        type.AddExtension(extension);
    for (const char* mime : {"model/vrml", "x-world/x-vrml", "model/x3d+vrml"})
        type.AddMimeType(mime);
    types.push_back(type);
}

// --- Loading --------------------------------------------------------------------------------------

void VRMLParser::_PushScope(Namespace* space, NodeBase* owner) {
    m_namespaces.push_back(space);
    m_scratchHolders.push_back(std::make_unique<MFGenericNode>(owner));
}

bool VRMLParser::_PrepareLoad(NodeField* holder, bool reportNoNamespace, const char* encoding) {
    NodeBase* owner = holder ? holder->GetOwnerNode() : nullptr;
    if (!owner)
        return false;
    m_holder = holder;
    Namespace* space = owner->GetNamespace(false);
    if (!space && reportNoNamespace && m_browser)
        m_browser->LogWarning("When parsing vrml file, found no namespace. Parsing will fail");
    if (space)
        m_namespaces.push_back(space);
    m_scratchHolders.push_back(std::make_unique<MFGenericNode>(owner));
    if (RootContext* root = owner->GetRootContext(false)) {
        m_fileInfo = &root->GetFileInfo();
        m_fileInfo->Clear();
        m_fileInfo->SetEncoding(encoding);
    }
    m_exportList = owner->GetExportList();
    m_frames.push_back({owner, holder, m_lexer.GetLine(), kNoIndex});
    return true;
}

bool VRMLParser::LoadFile(const std::string& path, NodeField* holder) {
    m_fileName = GetSourceName().empty() ? path : GetSourceName();
    if (m_registry) {
        m_registry->SetEventTime(TimeNow());
        m_registry->SetTimeOffset(0);
    }
    if (!_PrepareLoad(holder, true, "VRML"))
        return false;
    return ParseFile(path, path, true);
}

bool VRMLParser::LoadString(const std::string& text, NodeField* holder, bool report) {
    m_fileName.clear();
    if (m_registry) {
        m_registry->SetEventTime(TimeNow());
        m_registry->SetTimeOffset(0);
    }
    if (!_PrepareLoad(holder, report, "SCRIPTED"))
        return false;
    return ParseString(text);
}

void VRMLParser::_Reset() {
    m_lexer.Reset();
    m_skipValue = false;
    m_headerRefused = false;
    m_sideJumps = 0;
}

bool VRMLParser::_ReadFile(const std::string& path, std::string& text) {
    SceneFileText::Options read;
    read.progress = [this](float fraction) { ReportProgress(fraction); };
    if (!SceneFileText::Read(m_browser, path, text, read))
        return false;
    // A UTF-8 byte-order mark is passed over.
    if (text.size() >= 3 && static_cast<uint8_t>(text[0]) == 0xEF && static_cast<uint8_t>(text[1]) == 0xBB &&
        static_cast<uint8_t>(text[2]) == 0xBF)
        text.erase(0, 3);
    return true;
}

int VRMLParser::_RunGrammar() {
    VRMLGrammar grammar(*this, m_lexer);
    m_reading = true;
    const int result = grammar.Parse();
    m_reading = false;
    return result;
}

bool VRMLParser::ParseFile(const std::string& path, const std::string& sideFileBase, bool finish) {
    if (path.empty())
        return false;
    _Reset();
    std::string text;
    if (!_ReadFile(path, text)) {
        PopLoadScope();
        return false;
    }
    // Only a file from a server needs to know ahead; a local side file is opened whatever the text says.
    const bool namesSideData =
        sideFileBase.find("://") != std::string::npos && text.find("#*DATA") != std::string::npos;
    m_lexer.SetInput(std::move(text));
    _OpenSideFile(sideFileBase, namesSideData);
    if (!m_frames.empty() && m_frames.front().node) {
        m_outermost = m_frames.front().node->GetRootContext(false);
        if (m_outermost)
            m_outermost = m_outermost->GetTopContext();
    }
    const auto start = std::chrono::steady_clock::now();
    const int result = _RunGrammar();
    if (m_browser && m_browser->GetContentInfo()) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::ostringstream message;
        message << "Load time: " << ms << " ms - " << path;
        m_browser->LogInfo(message.str());
        if (m_sideJumps > 0)
            m_browser->LogInfo("Bad binary jumps: " + std::to_string(m_sideJumps));
    }
    _CloseSideFile();
    ReportProgress(1.0f);
    m_lexer.SetInput(std::string());
    if (result != VRMLGrammar::Accepted) {
        _KeepFinishedNodes();
        _DropScopes();
        if (finish)
            _Finish();
        return false;
    }
    PopLoadScope();
    if (finish)
        _Finish();
    return true;
}

bool VRMLParser::ParseString(const std::string& text) {
    _Reset();
    // The text outlives the parse: it is read where it lies.
    m_lexer.SetInputView(text);
    if (!m_frames.empty() && m_frames.front().node) {
        m_outermost = m_frames.front().node->GetRootContext(false);
        if (m_outermost)
            m_outermost = m_outermost->GetTopContext();
    }
    const int result = _RunGrammar();
    ReportProgress(1.0f);
    m_lexer.SetInput(std::string());
    if (result == VRMLGrammar::Accepted) {
        PopLoadScope();
    } else {
        _KeepFinishedNodes();
        _DropScopes();
    }
    _Finish();
    return result == VRMLGrammar::Accepted;
}

void VRMLParser::_KeepFinishedNodes() {
    // The first frame is the holder; every frame above it is a node or declaration the text broke off in.
    size_t cut = 1;
    while (cut < m_frames.size() && _KeepsUnfinished(m_frames[cut]))
        ++cut;
    if (cut < m_frames.size())
        _DropUnfinished(m_frames[cut].node, m_frames[cut - 1].field);
    for (size_t i = cut; i-- > 1;)
        _ValidateNode(m_frames[i]);
}

bool VRMLParser::_KeepsUnfinished(const ParseFrame& frame) const {
    const NodeBase* node = frame.node;
    // An instance's body follows its interface, and a declaration is whole or nothing.
    if (!node || node->GetNodeType() == NodeTypeProto || node->GetNodeType() == NodeTypeProtoDefinition)
        return false;
    const uint16_t children = CutShortChildrenIndex(node->GetNodeData());
    return children != kNoIndex && (frame.index == kNoIndex || frame.index == children);
}

void VRMLParser::_DropUnfinished(NodeBase* node, NodeField* parent) {
    if (!node)
        return;
    m_droppedUntilScopesClose.emplace_back(node);
    // EXTERNPROTOs declared in what is dropped (a PROTO body, an Inline's scope) must not wait for
    // resolution once their scope is gone.
    if (m_outermost) {
        const RootContext* scope = dynamic_cast<RootContext*>(node);
        for (ProtoDefinition* pending : m_outermost->GetExternProtoLoads())
            if (pending == node || DeclaredInside(*pending, *node) ||
                (scope && pending->GetRootContext(false) == scope))
                m_outermost->RemoveExternProtoLoad(pending);
    }
    if (node->GetNodeType() == NodeTypeProtoDefinition) {
        auto* declaration = static_cast<ProtoDefinition*>(node);
        if (RootContext* context = declaration->GetRootContext(false))
            if (RootContext* top = context->GetTopContext())
                top->RemoveExternProtoLoad(declaration);
        if (Namespace* space = declaration->GetHoldingNamespace())
            space->GetProtoList().RemoveProtoDefinition(declaration);
        return;
    }
    if (parent && parent->GetType() == FieldCode::MFNode) {
        static_cast<MFGenericNode*>(parent)->RemoveNode(node);
    } else if (parent && parent->GetType() == FieldCode::SFNode) {
        auto* single = static_cast<SFGenericNode*>(parent);
        if (single->GetNode() == node)
            single->SetNode(nullptr);
    }
}

void VRMLParser::_Finish() {
    // Declarations added while resolving are taken too.
    if (!m_outermost)
        return;
    while (SPtr<ProtoDefinition> declaration = m_outermost->TakeFirstExternProtoLoad())
        _ResolveExternProto(declaration.Get());
    ParsedSceneBinder::BindIfRequested(dynamic_cast<RootNode*>(m_outermost));
}

void VRMLParser::_DropScopes() {
    // A failed parse leaves its scopes open; nothing of them is used again.
    while (!m_scratchHolders.empty())
        m_scratchHolders.pop_back();
    m_namespaces.clear();
    m_frames.clear();
    m_openProtos.clear();
    m_droppedUntilScopesClose.clear();
}

int VRMLParser::PopScope() {
    if (!m_scratchHolders.empty())
        m_scratchHolders.pop_back();
    if (!m_namespaces.empty())
        m_namespaces.pop_back();
    if (!m_frames.empty())
        m_frames.pop_back();
    return 0;
}

void VRMLParser::PopLoadScope() {
    if (m_namespaces.empty())
        ReportError("Pop top level namespace failed. Something went wrong during parsing");
    PopScope();
}

// --- Messages -------------------------------------------------------------------------------------

void VRMLParser::ReportError(const std::string& text) {
    if (m_headerRefused) {
        m_headerRefused = false;
        m_lexer.SetExpectToken(0);
        return;
    }
    std::string message = "VRMLParser: Error near line " + std::to_string(m_lexer.GetLine());
    if (!m_fileName.empty())
        message += " in file " + m_fileName;
    message += " : " + text;
    if (m_browser)
        m_browser->LogWarning(message);
    m_lexer.SetExpectToken(0);
}

void VRMLParser::RefuseHeader(const std::string& line, int lineNumber) {
    std::string message = "VRMLParser: Error near line " + std::to_string(lineNumber);
    if (!m_fileName.empty())
        message += " in file " + m_fileName;
    message += " : unsupported header \"" + EscapedForMessage(line) +
               "\"; the files read here begin with \"#VRML V2.0 utf8\" or \"#X3D V3.x utf8\"";
    if (m_browser)
        m_browser->LogError(message);
    m_headerRefused = true;
}

void VRMLParser::ReportProblem(const std::string& text) {
    if (!GetValidation() || !m_browser)
        return;
    std::string message = "VRMLParser: problem near line " + std::to_string(m_lexer.GetLine());
    if (!m_fileName.empty())
        message += " in file " + m_fileName;
    message += " : " + text;
    m_browser->LogContent(message);
}

void VRMLParser::LogWarning(const std::string& text) {
    if (m_browser)
        m_browser->LogWarning(text);
}

// --- Side data file -------------------------------------------------------------------------------

void VRMLParser::_OpenSideFile(const std::string& base, bool namesSideData) {
    _CloseSideFile();
    std::string local = base + ".dat";
    if (base.find("://") != std::string::npos) {
        // Files are read in the frame: a text that names no side data does not wait on the network for it.
        if (!namesSideData)
            return;
        ResourceFetcher* downloads = m_browser ? m_browser->GetResourceFetcher() : nullptr;
        if (!downloads)
            return;
        bool ok = false;
        local = downloads->GetFile(base + ".dat", std::string(), ok);
        if (!ok || local.empty())
            return;
    }
    // A FIFO or a device named like the side file would hold the load up without end.
    RegularFile::Status status = RegularFile::Status::Missing;
    m_sideFile = RegularFile::Open(local, status);
    if (!m_sideFile) {
        const std::string refusal = RegularFile::Refusal(status, local, 0);
        if (!refusal.empty())
            LogWarning(refusal);
        return;
    }
    char magic[8] = {};
    if (std::fread(magic, 1, 8, m_sideFile) != 8 || std::memcmp(magic, "KELBINV2", 8) != 0)
        std::fseek(m_sideFile, 0, SEEK_SET);
}

void VRMLParser::_CloseSideFile() {
    if (m_sideFile)
        std::fclose(m_sideFile);
    m_sideFile = nullptr;
}

namespace {

template <class V, int Code = FieldCodeOf<V>::value + FieldCode::MultipleOffset>
bool ReadInto(std::FILE* file, NodeField* field, uint32_t count, size_t elementSize) {
    // One bulk read straight into the field's storage; a count larger than the file can hold is refused
    // before anything is allocated.
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    if (end < here || static_cast<uint64_t>(count) * elementSize > static_cast<uint64_t>(end - here))
        return false;
    std::vector<V>& values = static_cast<MF<V, Code>*>(field)->GetValue();
    values.resize(count);
    if (count != 0 && std::fread(values.data(), elementSize, count, file) != count) {
        values.clear();
        return false;
    }
    return true;
}

} // namespace

bool VRMLParser::_ReadSideArray(NodeField* field, bool allowDouble) {
    uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, m_sideFile) != 4)
        return false;
    const uint32_t count =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    if (count == 0)
        return true;
    bool ok = true;
    switch (field->GetType()) {
    case FieldCode::MFFloat:
        ok = ReadInto<float>(m_sideFile, field, count, 4);
        break;
    case FieldCode::MFInt32:
        ok = ReadInto<int>(m_sideFile, field, count, 4);
        break;
    case FieldCode::MFVec2f:
        ok = ReadInto<Vec2<float>>(m_sideFile, field, count, 8);
        break;
    case FieldCode::MFVec3f:
        ok = ReadInto<Vec3<float>>(m_sideFile, field, count, 12);
        break;
    case FieldCode::MFColor:
        ok = ReadInto<Color3<float>>(m_sideFile, field, count, 12);
        break;
    case FieldCode::MFRotation:
        ok = ReadInto<Rotation4<float>>(m_sideFile, field, count, 16);
        break;
    case FieldCode::MFVec4f:
        ok = ReadInto<Vec4<float>>(m_sideFile, field, count, 16);
        break;
    case FieldCode::MFColorRGBA:
        ok = ReadInto<Color4<float>>(m_sideFile, field, count, 16);
        break;
    case FieldCode::MFTime:
        if (allowDouble)
            ok = ReadInto<double>(m_sideFile, field, count, 8);
        break;
    default:
        break;
    }
    if (!ok)
        ReportProblem("Bad array size in side data file: " + std::to_string(count));
    return ok;
}

void VRMLParser::ReadSideArrayAt(int32_t offset) {
    if (!m_sideFile)
        return;
    if (std::ftell(m_sideFile) != offset) {
        // A position outside the file would leave the reader where it was and fill the field from there.
        long end = -1;
        if (std::fseek(m_sideFile, 0, SEEK_END) == 0)
            end = std::ftell(m_sideFile);
        if (offset < 0 || end < 0 || static_cast<long>(offset) + 4 > end ||
            std::fseek(m_sideFile, offset, SEEK_SET) != 0) {
            ReportProblem("Bad position in side data file: " + std::to_string(offset));
            return;
        }
        ++m_sideJumps;
    }
    NodeBase* node = GetCurrentNode();
    if (!node || m_skipValue)
        return;
    NodeField* field = node->GetField(GetCurrentFieldIndex());
    if (!field)
        return;
    const int type = field->GetType();
    const bool known = type == FieldCode::MFFloat || type == FieldCode::MFInt32 ||
                       type == FieldCode::MFVec2f || type == FieldCode::MFVec3f ||
                       type == FieldCode::MFColor || type == FieldCode::MFRotation ||
                       type == FieldCode::MFVec4f || type == FieldCode::MFColorRGBA ||
                       type == FieldCode::MFTime || type == FieldCode::MFDouble;
    if (!known)
        return;
    if (type == FieldCode::MFDouble) {
        uint8_t bytes[4];
        if (std::fread(bytes, 1, 4, m_sideFile) != 4)
            return;
        const uint32_t count = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                               uint32_t(bytes[3]) << 24;
        if (count != 0 && !ReadInto<double, FieldCode::MFDouble>(m_sideFile, field, count, 8))
            ReportProblem("Bad array size in side data file: " + std::to_string(count));
        return;
    }
    _ReadSideArray(field, true);
}

void VRMLParser::ReadSideArray() {
    if (!m_sideFile)
        return;
    NodeBase* node = GetCurrentNode();
    if (!node || m_skipValue)
        return;
    NodeField* field = node->GetField(GetCurrentFieldIndex());
    if (!field || field->GetType() == FieldCode::MFDouble)
        return;
    const int type = field->GetType();
    if (type == FieldCode::MFTime)
        return;
    const bool known = type == FieldCode::MFFloat || type == FieldCode::MFInt32 ||
                       type == FieldCode::MFVec2f || type == FieldCode::MFVec3f ||
                       type == FieldCode::MFColor || type == FieldCode::MFRotation ||
                       type == FieldCode::MFVec4f || type == FieldCode::MFColorRGBA;
    if (known)
        _ReadSideArray(field, false);
}

} // namespace core

#include "io/x3d/X3DParser.h"

#include "core/module/ModelFileInfo.h"
#include "core/names/Namespace.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeFactoryBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/RootNode.h"
#include "io/InterfaceNodeTypes.h"
#include "io/ParsedSceneBinder.h"
#include "io/UnitStatements.h"
#include "io/x3d/X3DContainerFields.h"
#include "io/SceneFileText.h"
#include "io/x3d/X3DDocumentText.h"
#include "io/x3d/X3DHeadMeta.h"
#include "io/x3d/X3DLongValues.h"
#include "io/x3d/X3DPlainElements.h"
#include "io/x3d/X3DSceneFragments.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/net/UrlInfo.h"
#include "services/text/TextHelpers.h"
#include "services/text/XmlText.h"
#include "services/util/TimeValues.h"

#include <tinyxml.h>
#include <utility>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace core {

namespace {

// The parser's error with its place, where the parser knows one. It knows none when the text ran out
// inside an element, and none for a text without a tag where it begins, which it calls an empty document
// whatever the text holds.
std::string XmlErrorMessage(const char* source, const TiXmlDocument& document) {
    int line = 0;
    int position = 0;
    X3DElementLines::ErrorPosition(source, line, position);
    const std::string description = std::string(", '") + document.ErrorDesc() + "'";
    if (line > 0)
        return "X3DParser:: Error at line " + std::to_string(line) + ", position " + std::to_string(position) +
               description;
    if (document.ErrorId() != TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY) {
        const size_t lastLine = 1 + static_cast<size_t>(std::count(source, source + std::strlen(source), '\n'));
        return "X3DParser:: Error at line " + std::to_string(lastLine) + ", the end of the document" + description;
    }
    const char* text = source;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    return *text ? "X3DParser:: Error, 'The document is not XML: it does not begin with a tag'"
                 : "X3DParser:: Error, 'The document is empty'";
}

// Holds the nodes of one scope that no field took; every type but declarations and scene roots.
class ScratchHolder : public MFGenericNode {
public:
    using MFGenericNode::MFGenericNode;
    bool AcceptsNodeType(int nodeType) const override {
        return nodeType != NodeTypeProtoDefinition && nodeType != NodeTypeRootNode;
    }
};

// The line breaks of text[from, to) as the XML parser counts them: "\r\n" and "\n\r" are one.
int LineBreaks(const std::string& text, size_t from, size_t to) {
    // Most texts have no '\r': their breaks are their '\n's, found with memchr (between the pieces of a
    // node-heavy world there are one or two).
    if (to <= from)
        return 0;
    if (!std::memchr(text.data() + from, '\r', to - from)) {
        int breaks = 0;
        const char* const end = text.data() + to;
        for (const char* at = text.data() + from;
             (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)))); ++at)
            ++breaks;
        return breaks;
    }
    int breaks = 0;
    for (size_t at = from; at < to; ++at) {
        const char c = text[at];
        if (c != '\n' && c != '\r')
            continue;
        ++breaks;
        if (at + 1 < to && text[at + 1] == (c == '\n' ? '\r' : '\n'))
            ++at;
    }
    return breaks;
}

// True when text, the part of a document after its Scene's content, has a start tag that the attribute cut
// would shorten or a value that the long values would cut.
bool RestNeedsCuts(std::string_view text) {
    std::string rest(text);
    std::string name;
    size_t line = 0;
    X3DLongValues values;
    return X3DDocumentText::CutAttributes(rest, name, line) != 0 || values.Cut(text);
}

// Ends a piece of a document's text with a zero byte where it lies, for as long as the piece is read:
// the XML parser reads it without a copy. A piece ends with a '>', past which the parser reads nothing.
class PieceEnd {
public:
    PieceEnd(std::string& text, size_t end) : m_at(text.data() + end), m_saved(*m_at) { *m_at = '\0'; }
    ~PieceEnd() { *m_at = m_saved; }
    PieceEnd(const PieceEnd&) = delete;
    PieceEnd& operator=(const PieceEnd&) = delete;

private:
    char* m_at;
    char m_saved;
};

} // namespace

X3DParser::X3DParser(Registry* registry) : m_registry(registry), m_browser(registry) {}

X3DParser::~X3DParser() {
    while (!m_scratchHolders.empty())
        m_scratchHolders.pop_back();
}

ModuleBase* X3DParser::Create(Registry* registry) {
    return new X3DParser(registry);
}

bool X3DParser::CanHandle(const std::string& name, const std::string& extensionHint) {
    const std::string extension = extensionHint.empty() ? ExtensionBeforeGzipOf(name) : extensionHint;
    return strcasecmp(extension.c_str(), "x3d") == 0 || strcasecmp(extension.c_str(), "x3dz") == 0;
}

void X3DParser::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleModelLoader, "x3d model");
    type.AddExtension("x3d");
    type.AddExtension("x3dz");
    type.AddMimeType("model/x3d");
    type.AddMimeType("model/x3d+xml");
    type.AddMimeType("x-world/x-x3d");
    types.push_back(type);
}

void X3DParser::_BuildNodeTypeMap() {
    if (!m_nodeTypes.empty())
        return;
    NodeTable* table = m_browser ? m_browser->GetNodeTable() : nullptr;
    if (!table)
        return;
    for (size_t number = 0; number < table->GetSize(); ++number) {
        NodeFactoryBase* factory = table->GetFactory(static_cast<int>(number));
        NodeData* data = factory ? factory->GetNodeData() : nullptr;
        if (data && !data->GetName().empty())
            m_nodeTypes[data->GetName()] = static_cast<int>(number);
    }
    m_nodeTypes["GravityPhysicsModel"] = NodeTypeForcePhysicsModel;
}

int X3DParser::X3DNodeTypeFromName(const std::string& name) {
    // A node-heavy world names a few types over and over: each is answered from its slot of the recent
    // ones, without the map's hash and division.
    RecentType& recent =
        m_recentTypes[(name.size() * 31 + (name.empty() ? 0u : static_cast<unsigned char>(name[0]))) %
                      m_recentTypes.size()];
    if (recent.filled && recent.name == name)
        return recent.type;
    _BuildNodeTypeMap();
    auto it = m_nodeTypes.find(name);
    const int type = it != m_nodeTypes.end() ? it->second : name == "ProtoInstance" ? int{NodeTypeProto} : -1;
    recent.name = name;
    recent.type = type;
    recent.filled = true;
    return type;
}

std::string X3DParser::GetDefaultContainerFieldValue(int nodeType) const {
    return _DefaultContainerField(nodeType);
}

const char* X3DParser::_DefaultContainerField(int nodeType) const {
    if (const char* field = X3DContainerFields::Find(nodeType))
        return field;
    _Warn("GetDefaultContainerFieldValue of unknown node");
    return "children";
}

// --- Loading ---------------------------------------------------------------------------------------

bool X3DParser::_BeginLoad(NodeField* holder, bool report) {
    NodeBase* owner = holder ? holder->GetOwnerNode() : nullptr;
    if (!owner || !m_registry)
        return false;
    if (RootContext* created = owner->GetRootContext(true))
        created->SetNavigationDefault(false);
    m_registry->SetTimeOffset(0);
    m_registry->SetEventTime(TimeNow());
    Namespace* space = owner->GetNamespace(false);
    if (!space) {
        // Without a DEF scope nothing can be named or found: the load stops here.
        if (report)
            _Warn("When parsing X3D file, found no namespace. Parsing will fail!");
        return false;
    }
    RootContext* scene = owner->GetRootContext(false);
    m_fileInfo = scene ? &scene->GetFileInfo() : nullptr;
    if (m_fileInfo) {
        m_fileInfo->Clear();
        m_fileInfo->SetEncoding("XML");
    }
    m_exportList = owner->GetExportList();
    _PushScope(space, owner);
    m_nodes.push_back(owner);
    return true;
}

bool X3DParser::LoadFile(const std::string& path, NodeField* holder) {
    m_fileName = GetSourceName().empty() ? path : GetSourceName();
    if (!_BeginLoad(holder, true))
        return false;
    return ParseFile(path, std::string(), holder);
}

bool X3DParser::LoadString(const std::string& text, NodeField* holder, bool report) {
    m_fileName.clear();
    if (!_BeginLoad(holder, report))
        return false;
    return ParseString(text, report, holder);
}

bool X3DParser::LoadExternProtoFile(const std::string& path, const std::string& url,
                                    const std::string& baseUrl, RootNode* topRoot) {
    if (!topRoot || !m_browser)
        return false;
    m_fileName = GetSourceName().empty() ? path : GetSourceName();
    const UrlInfo info(url, baseUrl);
    const std::string fullUrl = info.GetUrl();
    RootNode* table = topRoot->GetTopRoot();
    if (table->FindPrototypeFile(fullUrl))
        return true;

    SPtr<RootNode> file(new RootNode(m_browser, topRoot));
    file->SetWorldUrl(fullUrl);
    file->SetBaseUrl(info.GetBaseUrl());
    file->GetFileInfo().Clear();
    file->GetFileInfo().SetEncoding("XML");
    m_fileInfo = &file->GetFileInfo();
    m_exportList = file->GetExportList();
    _PushScope(file->GetNamespace(false), file.Get());
    m_nodes.push_back(file.Get());
    if (!ParseFile(path, fullUrl, nullptr))
        return false;
    table->AddPrototypeFile(fullUrl, file.Get());
    return true;
}

bool X3DParser::ParseFile(const std::string& path, const std::string&, NodeField* holder) {
    std::string text;
    SceneFileText::Options read;
    read.cutChunksAtZero = true;
    if (!SceneFileText::Read(m_browser, path, text, read)) {
        _PopLoadScope();
        return false;
    }
    return _ParseText(std::move(text), true, holder);
}

bool X3DParser::ParseString(const std::string& text, bool report, NodeField* holder) {
    return _ParseText(text, report, holder);
}

bool X3DParser::_ParseText(std::string text, bool report, NodeField* holder) {
    NodeBase* current = _CurrentNode();
    RootContext* context = current ? current->GetRootContext(false) : nullptr;
    RootNode* top = context ? dynamic_cast<RootNode*>(context->GetTopContext()) : nullptr;

    if (XmlText::NestingDepth(text) > XmlText::kMaxDepth) {
        if (report)
            m_browser->LogWarning("X3DParser:: Elements nested more than " +
                                  std::to_string(XmlText::kMaxDepth) + " levels deep: the document is not read");
        _PopLoadScope();
        return false;
    }
    // The XML parser stops at an internal subset of the document type; its elements are read without it.
    // The parser reads up to the first zero byte, and a little past it (XmlText::ForParser).
    // The text itself becomes the parser's: a big file is not held twice.
    text.resize(std::strlen(text.c_str()));
    std::string parserText = std::move(text);
    // Only a document type in the prolog has a subset: the text past it is not searched.
    X3DDocumentText::BlankInternalSubset(parserText);
    // A text the fragment scan takes holds, up to the Scene's end, no start tag the attribute cut would
    // shorten and no value the long values would cut (the scan refuses both): only the rest is looked at
    // for them, and a node-heavy world's text is not scanned twice more.
    X3DSceneFragments fragments;
    const bool inFragments =
        fragments.Find(parserText, X3DDocumentText::kMaxAttributes, X3DLongValues::kMinLength) &&
        !RestNeedsCuts(std::string_view(parserText).substr(fragments.ContentEnd()));
    std::string cutName;
    size_t cutLine = 0;
    if (const size_t cutElements =
            inFragments ? 0 : X3DDocumentText::CutAttributes(parserText, cutName, cutLine);
        cutElements && report) {
        const std::string limit = std::to_string(X3DDocumentText::kMaxAttributes);
        m_browser->Log("X3DParser:: Error at line " + std::to_string(cutLine) + ", 'The " + cutName +
                       " element has more than " + limit + " attributes: those past the " + limit +
                       "th are ignored" +
                       (cutElements > 1 ? ", in " + std::to_string(cutElements) + " elements'" : std::string("'")));
    }
    // Blanking keeps the length, and the text holds no zero byte before its padding.
    const size_t length = parserText.size();
    XmlText::PadForParser(parserText);
    const char* source = parserText.c_str();
    TiXmlDocument document;
    // No position tracking: X3DElementLines finds a line when a message needs one.
    document.SetTabSize(0);
    // The parser reads long values as placeholders; the fields read them from the source.
    X3DLongValues longValues;
    bool cut = !inFragments && longValues.Cut(parserText.data(), length);
    if (!cut) {
        // A big world's scene is read one child at a time, so that the parser's tree stays small.
        bool loaded = false;
        if ((inFragments || fragments.Find(parserText)) &&
            _ParseInFragments(parserText, fragments, report, holder, top, loaded))
            return loaded;
    }
    const char* stop = document.Parse(cut ? longValues.Text() : source, nullptr, TIXML_ENCODING_UTF8);
    if (cut && (document.Error() || !document.FirstChildElement() || !longValues.Matches(document))) {
        // A broken document, or one whose cut text might read otherwise, is read again as it stands, so
        // that what it keeps and the messages are the same.
        cut = false;
        document.Clear();
        stop = document.Parse(source, nullptr, TIXML_ENCODING_UTF8);
    }
    if (document.Error()) {
        if (report)
            m_browser->Log(XmlErrorMessage(source, document));
        // A document that is not well-formed builds nothing.
        _PopLoadScope();
        return false;
    }
    if (!document.FirstChildElement()) {
        // Nothing the parser took was an element: the world fails rather than reading as empty.
        if (report) {
            const char* end = stop ? stop : source + std::strlen(source);
            const size_t line = 1 + static_cast<size_t>(std::count(source, end, '\n'));
            m_browser->Log("X3DParser:: Error at line " + std::to_string(line) +
                           ", 'No element could be read from the document'");
        }
        _PopLoadScope();
        return false;
    }
    _ParseDocumentText(source, document, holder, cut ? &longValues : nullptr);
    _PopLoadScope();
    _FinishLoad(top);
    return true;
}

bool X3DParser::_ParseInFragments(std::string& text, const X3DSceneFragments& fragments, bool report,
                                  NodeField* holder, RootNode* top, bool& loaded) {
    // The padding after the text's end comes along with the rest of the document.
    std::string outline = text.substr(0, fragments.ContentBegin());
    outline.append(text, fragments.ContentEnd(), std::string::npos);
    TiXmlDocument document;
    document.SetTabSize(0);
    document.Parse(outline.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.FirstChildElement();
    const TiXmlElement* scene = root ? root->FirstChildElement("Scene") : nullptr;
    if (document.Error() || !scene || scene->FirstChild())
        return false;
    // The outline's text is the document's up to the Scene's content, so its lines are the document's.
    X3DElementLines lines(outline.c_str(), document);
    X3DElementLines* outer = std::exchange(m_lines, &lines);
    X3DLongValues* outerValues = std::exchange(m_longValues, nullptr);
    _ParseDocument(document, holder);
    loaded = _ParseSceneFragments(text, fragments, report, holder);
    m_longValues = outerValues;
    m_lines = outer;
    _PopLoadScope();
    _FinishLoad(top);
    return true;
}

bool X3DParser::_ParseSceneFragments(std::string& text, const X3DSceneFragments& fragments, bool report,
                                     NodeField* holder) {
    TiXmlDocument document;
    document.SetTabSize(0);
    PieceReading reading{text, report, document};
    for (const X3DSceneFragments::Span& span : fragments.Children()) {
        const bool parsed = span.innerCount > 0 ? _ParseGroupInPieces(reading, fragments, span, holder)
                                                : _ParsePiece(reading, span, holder);
        if (!parsed)
            return false;
    }
    return true;
}

bool X3DParser::_ParsePiece(PieceReading& reading, const X3DSceneFragments::Span& span, NodeField* holder) {
    const std::string& text = reading.text;
    reading.line += LineBreaks(text, reading.counted, span.begin);
    reading.counted = span.begin;
    const PieceEnd end(reading.text, span.end);
    const char* const piece = text.data() + span.begin;
    const auto readElement = [&](const TiXmlElement& element) {
        X3DElementLines lines(piece, element, reading.line);
        X3DElementLines* outer = std::exchange(m_lines, &lines);
        _ParseElement(element, holder);
        m_lines = outer;
    };
    {
        // Most pieces of a node-heavy world are plain markup, whose tree is built without TinyXML's parse.
        TiXmlElement element("");
        if (span.plainMarkup &&
            X3DPlainElements::Build(std::string_view(piece, span.end - span.begin), element)) {
            readElement(element);
            return true;
        }
    }
    {
        // A piece is one element (the scan saw to its start), parsed as one outside any document: no
        // document's parse around it, no position data, and each child's way up to its document is a
        // step shorter. TinyXML answers a failure of an element's parse with no position; such a piece is
        // parsed again as a document below, for the error and what it keeps, as it always was. The tree
        // goes as soon as it is read, while it is still in the caches.
        TiXmlElement element("");
        if (element.Parse(piece, nullptr, TIXML_ENCODING_UTF8)) {
            readElement(element);
            return true;
        }
    }
    TiXmlDocument& document = reading.document;
    document.Clear();
    document.Parse(piece, nullptr, TIXML_ENCODING_UTF8);
    const bool parsed = !document.Error();
    if (!parsed) {
        // As for a whole document: the message, and nothing of the piece is built.
        if (reading.report) {
            int row = 0;
            int position = 0;
            X3DElementLines::ErrorPosition(piece, row, position);
            if (row <= 1) {
                const size_t lineStart = text.rfind('\n', span.begin);
                position += static_cast<int>(span.begin - (lineStart == std::string::npos ? 0 : lineStart + 1));
            }
            m_browser->Log("X3DParser:: Error at line " + std::to_string(reading.line + std::max(row, 1) - 1) +
                           ", position " + std::to_string(position) + ", '" + document.ErrorDesc() + "'");
        }
        return false;
    }
    X3DElementLines lines(piece, document, reading.line);
    X3DElementLines* outer = std::exchange(m_lines, &lines);
    if (const TiXmlElement* element = document.FirstChildElement())
        _ParseElement(*element, holder);
    m_lines = outer;
    return parsed;
}

bool X3DParser::_ParseGroupInPieces(PieceReading& reading, const X3DSceneFragments& fragments,
                                    const X3DSceneFragments::Span& span, NodeField* holder) {
    // The group's start and end tags alone make its element; its children are read one at a time
    // where the whole element would read them. Anything but a plain node is read whole.
    const std::string& text = reading.text;
    std::string outline(text, span.begin, span.contentBegin - span.begin);
    outline.append(text, span.contentEnd, span.end - span.contentEnd);
    XmlText::PadForParser(outline);
    TiXmlDocument document;
    document.SetTabSize(0);
    document.Parse(outline.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* element = document.FirstChildElement();
    const int type = element ? X3DNodeTypeFromName(element->ValueStr()) : -1;
    if (document.Error() || !element || element->FirstChild() || element->Attribute("USE") || type < 0 ||
        type == NodeTypeProto || type == NodeTypeRootNode || IsInterfaceNodeType(type))
        return _ParsePiece(reading, span, holder);
    reading.line += LineBreaks(text, reading.counted, span.begin);
    reading.counted = span.begin;
    X3DElementLines lines(outline.c_str(), document, reading.line);
    X3DElementLines* outer = std::exchange(m_lines, &lines);
    bool parsed = true;
    const auto readChildren = [&] {
        for (size_t i = 0; i < span.innerCount && parsed; ++i) {
            X3DElementLines* group = std::exchange(m_lines, outer);
            parsed = _ParsePiece(reading, fragments.Inner()[span.innerFirst + i], nullptr);
            m_lines = group;
        }
    };
    _ParseNode(*element, holder, _NamedAttributes(*element), readChildren);
    m_lines = outer;
    return parsed;
}

void X3DParser::_FinishLoad(RootNode* top) {
    if (!top)
        return;
    // Each declaration is held while it waits, so resolving it cannot pull it from under us.
    while (SPtr<ProtoDefinition> declaration = top->TakeFirstExternProtoLoad())
        _ResolveExternProto(declaration.Get());
    ParsedSceneBinder::BindIfRequested(top);
}

void X3DParser::_ParseDocumentText(const char* source, TiXmlDocument& document, NodeField* holder,
                                   X3DLongValues* longValues) {
    // The cut text parses to the same elements as the source, and its lines are the source's but for the
    // breaks in the values cut out of it. A list read from the source gives back its text as it goes, so
    // the lines are paired with the cut text.
    X3DElementLines::ValueBreaks valueBreaks;
    if (longValues)
        valueBreaks = [longValues](const char* value) { return longValues->LineBreaksIn(value); };
    X3DElementLines lines(longValues ? longValues->Text() : source, document, 1, std::move(valueBreaks));
    X3DElementLines* outer = std::exchange(m_lines, &lines);
    X3DLongValues* outerValues = std::exchange(m_longValues, longValues);
    _ParseDocument(document, holder);
    m_longValues = outerValues;
    m_lines = outer;
}

const char* X3DParser::_Attribute(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value && m_longValues ? m_longValues->ResolveKept(value) : value;
}

int X3DParser::_Line(const TiXmlElement& element) const {
    return m_lines ? m_lines->LineOf(element) : element.Row();
}

std::string X3DParser::_LineText(const TiXmlElement& element) const {
    return std::to_string(_Line(element));
}

void X3DParser::_PushScope(Namespace* space, NodeBase* owner) {
    m_namespaces.push_back(space);
    m_scratchHolders.push_back(std::make_unique<ScratchHolder>(owner));
}

void X3DParser::_PopLoadScope() {
    if (m_namespaces.empty())
        _Warn("Pop top level namespace failed. Something went wrong during parsing!");
    else
        m_namespaces.pop_back();
    if (!m_scratchHolders.empty())
        m_scratchHolders.pop_back();
    if (!m_nodes.empty())
        m_nodes.pop_back();
}

// --- Document ---------------------------------------------------------------------------------------

void X3DParser::_ParseDocument(TiXmlDocument& document, NodeField* holder) {
    const TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return;
    if (root->ValueStr() != "X3D")
        m_browser->Log("Bad X3D header");
    if (const char* profile = _Attribute(*root, "profile"); profile && m_fileInfo)
        m_fileInfo->SetProfile(profile);
    if (const TiXmlElement* head = root->FirstChildElement("head"))
        _ParseHead(*head);
    const TiXmlElement* scene = root->FirstChildElement("Scene");
    if (!scene) {
        _Warn("The scene node doesn't exist.\n");
        return;
    }
    _ParseChildren(*scene, holder);
}

void X3DParser::_ParseHead(const TiXmlElement& head) {
    std::vector<std::string> units;
    for (const TiXmlElement* child = head.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "unit") {
            const char* category = _Attribute(*child, "category");
            const char* name = _Attribute(*child, "name");
            const char* factor = _Attribute(*child, "conversionFactor");
            units.push_back(std::string(category ? category : "") + " " + (name ? name : "") + " " +
                            (factor ? factor : ""));
            continue;
        }
        _ParseMeta(*child);
    }
    if (!units.empty())
        _Content(IgnoredUnitsMessage(units));
}

void X3DParser::_ParseMeta(const TiXmlElement& meta) {
    if (meta.ValueStr() != "meta")
        return;
    const char* name = _Attribute(meta, "name");
    const char* content = _Attribute(meta, "content");
    if (!name || !content)
        return;
    NodeBase* current = _CurrentNode();
    X3DHeadMeta::Apply(*m_registry, current ? current->GetRootContext(false) : nullptr, name, content, *this);
    if (m_fileInfo)
        m_fileInfo->SetMetaData(name, content);
}

void X3DParser::_ParseChildren(const TiXmlElement& element, NodeField* parentField) {
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        _ParseElement(*child, parentField);
}

void X3DParser::_ParseElement(const TiXmlElement& element, NodeField* parentField) {
    // Compared as views: a node's name differs from these in length, and no compare looks further.
    const std::string_view name = element.ValueStr();
    const NamedAttributes named = _NamedAttributes(element);
    const bool use = named.use != nullptr;
    if (name == "ROUTE")
        _ParseRoute(element);
    else if (name == "IS")
        _ParseIS(element);
    else if (name == "ExternProtoDeclare")
        _ParseExternProtoDeclaration(element);
    else if (name == "ProtoDeclare")
        _ParseProtoDeclaration(element);
    else if (name == "ProtoInstance")
        use ? _ParseProtoInstanceUse(element, parentField) : _ParseProtoInstance(element, parentField);
    else if (name == "IMPORT")
        _ParseImport(element);
    else if (name == "EXPORT")
        _ParseExport(element);
    else
        use ? _ParseUse(element, parentField) : _ParseNode(element, parentField, named);
}

X3DParser::NamedAttributes X3DParser::_NamedAttributes(const TiXmlElement& element) {
    // One walk instead of a search of the attributes per name; the parser refuses a name given twice.
    NamedAttributes named;
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
        // Told by length and first letter before a compare: most attributes are field values.
        const std::string& name = attribute->NameTStr();
        const char** slot = nullptr;
        if (name.size() == 3 && name[0] == 'U')
            slot = name == "USE" ? &named.use : nullptr;
        else if (name.size() == 3 && name[0] == 'D')
            slot = name == "DEF" ? &named.def : nullptr;
        else if (name.size() == 14 && name[0] == 'c')
            slot = name == "containerField" ? &named.containerField : nullptr;
        if (slot)
            *slot = m_longValues ? m_longValues->ResolveKept(attribute->Value()) : attribute->Value();
    }
    return named;
}

// --- Helpers -------------------------------------------------------------------------------------------

NodeBase* X3DParser::_FindDefNode(const std::string& name) const {
    Namespace* space = _TopNamespace();
    if (!space)
        return nullptr;
    const int64_t id = space->GetNodeIdMap().GetId(name);
    return id < 0 ? nullptr : Namespace::FindNode(id, space);
}

void X3DParser::_Warn(const std::string& text) const {
    if (m_browser)
        m_browser->LogWarning(text);
}

void X3DParser::_Content(const std::string& text) const {
    if (m_browser)
        m_browser->LogContent(text);
}

} // namespace core

#include "io/x3d/X3DParser.h"

#include "core/fields/FieldCodes.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/CreateRoute.h"

#include <tinyxml.h>

namespace core {

bool X3DParser::_ParseRoute(const TiXmlElement& element) {
    const char* names[] = {_Attribute(element, "fromNode"), _Attribute(element, "fromField"),
                           _Attribute(element, "toNode"), _Attribute(element, "toField")};
    const std::string fromNode = names[0] ? names[0] : "";
    const std::string fromField = names[1] ? names[1] : "";
    const std::string toNode = names[2] ? names[2] : "";
    const std::string toField = names[3] ? names[3] : "";
    Namespace* space = _TopNamespace();
    auto idOf = [space](const char* name) { return space && name ? space->GetNodeIdMap().GetId(name) : -1; };
    // A route with an imported end waits in the export list of the Inline it came through, as in the
    // classic encoding.
    auto pendingThroughImport = [&](const std::string& name) {
        const int64_t inlineId = space ? space->FindImportedName(name) : -1;
        if (inlineId < 0)
            return false;
        NodeBase* inlineNode = space->GetNodeIdMap().GetNode(inlineId);
        if (ExportImportList* list = inlineNode ? inlineNode->GetExportList() : nullptr)
            list->AddPendingRoute(fromNode, fromField, toNode, toField);
        return true;
    };
    const int64_t fromId = idOf(names[0]);
    if (fromId == -1 && pendingThroughImport(fromNode))
        return true;
    NodeBase* from = fromId == -1 ? nullptr : Namespace::FindNode(fromId, space);
    if (!from) {
        _Warn("Parsed illegal Route near line " + _LineText(element) + ", node " + fromNode +
              " does not exist!");
        return false;
    }
    const int64_t toId = idOf(names[2]);
    if (toId == -1 && pendingThroughImport(toNode))
        return true;
    NodeBase* to = toId == -1 ? nullptr : Namespace::FindNode(toId, space);
    if (!to) {
        _Warn("Parsed illegal Route near line " + _LineText(element) + ", node " + toNode +
              " does not exist!");
        return false;
    }
    const uint16_t source = names[1] ? from->GetOutputFieldIndex(fromField) : kNoFieldIndex;
    if (source == kNoFieldIndex) {
        _Warn("Parsed illegal Route near line " + _LineText(element) + ", node " + fromNode +
              " does not have a field called " + fromField + "!");
        return false;
    }
    const uint16_t destination = names[3] ? to->GetInputFieldIndex(toField) : kNoFieldIndex;
    if (destination == kNoFieldIndex) {
        _Warn("Parsed illegal Route near line " + _LineText(element) + ", node " + toNode +
              " does not have a field called " + toField + "!");
        return false;
    }
    // The context the source lies in (a prototype instance or Inline is its own inner context).
    NodeBase* context = from->GetExecutionContext(true);
    if (context && context->GetNodeType() == NodeTypeProtoDefinition) {
        static_cast<ProtoDefinition*>(context)->AddRouteDefinition(fromId, source, toId, destination);
        return true;
    }
    CreateRoute(source, from, destination, to);
    return true;
}

bool X3DParser::_ParseImport(const TiXmlElement& element) {
    // X3D documents spell these inlineDEF and importedDEF; both spellings are read.
    const char* inlineDef = _Attribute(element, "InlineDEF");
    if (!inlineDef)
        inlineDef = _Attribute(element, "inlineDEF");
    const char* exported = _Attribute(element, "exportedDEF");
    if (!exported)
        exported = _Attribute(element, "importedDEF");
    // Without AS the imported name is used as it stands.
    const char* localName = _Attribute(element, "AS");
    if (!localName)
        localName = exported;
    Namespace* space = _TopNamespace();
    if (!inlineDef || !exported || !space)
        return false;
    const int64_t id = space->GetNodeIdMap().GetId(inlineDef);
    NodeBase* node = id == -1 ? nullptr : space->GetNodeIdMap().GetNode(id);
    if (!node)
        return true;
    if (ExportImportList* list = node->GetExportList()) {
        list->UpdateImportedNode(localName, exported);
        space->AddImportedName(id, localName);
    }
    return true;
}

bool X3DParser::_ParseExport(const TiXmlElement& element) {
    const char* localDef = _Attribute(element, "localDEF");
    const char* exportedName = _Attribute(element, "AS");
    if (!exportedName)
        exportedName = localDef;
    Namespace* space = _TopNamespace();
    if (!localDef || !space)
        return false;
    const int64_t id = space->GetNodeIdMap().GetId(localDef);
    NodeBase* node = id == -1 ? nullptr : space->GetNodeIdMap().GetNode(id);
    if (!node || !m_exportList)
        return false;
    return m_exportList->UpdateExportedNode(node, exportedName);
}

} // namespace core

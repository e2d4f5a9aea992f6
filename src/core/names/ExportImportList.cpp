#include "core/names/ExportImportList.h"

#include "core/module/BrowserContext.h"
#include "core/names/Namespace.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/Route.h"

#include <algorithm>

namespace core {

namespace {

constexpr uint16_t kNoField = 0xFFFF;

std::string MissingNodeMessage(const std::string& node) {
    return "Illegal Route, node " + node + " does not exist";
}

std::string MissingFieldMessage(const std::string& node, const std::string& field) {
    return "Illegal Route, node " + node + " does not have a field called " + field;
}

} // namespace

ExportImportList::ExportImportList(NodeBase* owner) : m_owner(owner) {}

size_t ExportImportList::PairHash::operator()(const std::pair<std::string, std::string>& pair) const {
    const std::hash<std::string> hash;
    return hash(pair.first) * 31 + hash(pair.second);
}

ExportImportList::ExportImportList(const ExportImportList& other, NodeBase* owner)
    : m_owner(owner), m_importExportedNames(other.m_importExportedNames),
      m_importLocalNames(other.m_importLocalNames), m_importPairs(other.m_importPairs),
      m_routeFromNodes(other.m_routeFromNodes),
      m_routeFromFields(other.m_routeFromFields), m_routeToNodes(other.m_routeToNodes),
      m_routeToFields(other.m_routeToFields) {}

ExportImportList::~ExportImportList() {
    // Names published in the outer scope must not outlive the list that can take them back.
    for (size_t slot = 0; slot < m_exportNodes.size(); ++slot) {
        _Unpublish(slot);
        if (m_exportNodes[slot])
            m_exportNodes[slot]->ClearFlags(NodeBase::FlagInExportList);
    }
}

Namespace* ExportImportList::_GetOuterScope() const {
    return m_owner ? m_owner->GetNamespace(true) : nullptr;
}

void ExportImportList::_Publish(size_t slot, const std::string& localName) {
    Namespace* outer = _GetOuterScope();
    NodeBase* node = m_exportNodes[slot];
    if (!outer || !node)
        return;
    node->SetFlags(NodeBase::FlagExported);
    m_exportIds[slot].push_back({localName, outer->GetNodeIdMap().AddName(node, localName)});
}

void ExportImportList::_Unpublish(size_t slot) {
    if (m_exportIds[slot].empty())
        return;
    if (Namespace* outer = _GetOuterScope()) {
        for (const Publication& publication : m_exportIds[slot])
            outer->GetNodeIdMap().RemoveId(publication.id);
    }
    m_exportIds[slot].clear();
    if (m_exportNodes[slot])
        m_exportNodes[slot]->ClearFlags(NodeBase::FlagExported);
}

void ExportImportList::_UnpublishName(size_t slot, const std::string& localName) {
    std::vector<Publication>& publications = m_exportIds[slot];
    auto found = std::find_if(publications.begin(), publications.end(),
                              [&](const Publication& p) { return p.localName == localName; });
    if (found == publications.end())
        return;
    if (Namespace* outer = _GetOuterScope())
        outer->GetNodeIdMap().RemoveId(found->id);
    publications.erase(found);
    if (publications.empty() && m_exportNodes[slot])
        m_exportNodes[slot]->ClearFlags(NodeBase::FlagExported);
}

void ExportImportList::_FreeSlot(size_t slot) {
    _Unpublish(slot);
    NodeBase* node = m_exportNodes[slot];
    m_exportNodes[slot] = nullptr;
    m_exportNames[slot].clear();
    m_freeSlots.push_back(slot);
    if (node && std::find(m_exportNodes.begin(), m_exportNodes.end(), node) == m_exportNodes.end())
        node->ClearFlags(NodeBase::FlagInExportList);
}

bool ExportImportList::UpdateExportedNode(NodeBase* node, const std::string& exportedName) {
    if (node)
        node->SetFlags(NodeBase::FlagInExportList);
    size_t slot = m_exportNodes.size();
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.front();
        m_freeSlots.erase(m_freeSlots.begin());
        m_exportNodes[slot] = node;
        m_exportNames[slot] = exportedName;
        m_exportIds[slot].clear();
    } else {
        m_exportNodes.push_back(node);
        m_exportNames.push_back(exportedName);
        m_exportIds.emplace_back();
    }
    auto pair = std::find(m_importExportedNames.begin(), m_importExportedNames.end(), exportedName);
    if (pair == m_importExportedNames.end())
        return false;
    _Publish(slot, m_importLocalNames[static_cast<size_t>(pair - m_importExportedNames.begin())]);
    return !m_exportIds[slot].empty();
}

NodeBase* ExportImportList::GetExportedNode(const std::string& exportedName) const {
    for (size_t slot = 0; slot < m_exportNodes.size(); ++slot) {
        if (m_exportNodes[slot] && m_exportNames[slot] == exportedName)
            return m_exportNodes[slot];
    }
    return nullptr;
}

void ExportImportList::RemoveExportedNode(const std::string& exportedName) {
    for (size_t slot = 0; slot < m_exportNodes.size(); ++slot) {
        if (m_exportNodes[slot] && m_exportNames[slot] == exportedName)
            _FreeSlot(slot);
    }
}

void ExportImportList::RemoveNode(NodeBase* node) {
    if (!node)
        return;
    for (size_t slot = 0; slot < m_exportNodes.size(); ++slot) {
        if (m_exportNodes[slot] == node)
            _FreeSlot(slot);
    }
}

void ExportImportList::UpdateImportedNode(const std::string& localName, const std::string& exportedName) {
    if (!m_importPairs.emplace(localName, exportedName).second)
        return;
    m_importExportedNames.push_back(exportedName);
    m_importLocalNames.push_back(localName);
    for (size_t slot = 0; slot < m_exportNodes.size(); ++slot) {
        if (m_exportNodes[slot] && m_exportNames[slot] == exportedName) {
            _Publish(slot, localName);
            return;
        }
    }
}

NodeBase* ExportImportList::GetImportedNode(const std::string& localName) const {
    Namespace* outer = _GetOuterScope();
    if (!outer)
        return nullptr;
    const NodeIdMap& names = outer->GetNodeIdMap();
    return names.GetNode(names.GetId(localName));
}

void ExportImportList::RemoveImportedNode(const std::string& localName) {
    auto pair = std::find(m_importLocalNames.begin(), m_importLocalNames.end(), localName);
    if (pair == m_importLocalNames.end())
        return;
    size_t index = static_cast<size_t>(pair - m_importLocalNames.begin());
    const std::string exportedName = m_importExportedNames[index];
    for (size_t slot = 0; slot < m_exportNodes.size(); ++slot) {
        if (m_exportNodes[slot] && m_exportNames[slot] == exportedName) {
            _UnpublishName(slot, localName);
            break;
        }
    }
    m_importPairs.erase({localName, exportedName});
    m_importLocalNames.erase(m_importLocalNames.begin() + static_cast<std::ptrdiff_t>(index));
    m_importExportedNames.erase(m_importExportedNames.begin() + static_cast<std::ptrdiff_t>(index));
}

void ExportImportList::AddPendingRoute(const std::string& fromNode, const std::string& fromField,
                                       const std::string& toNode, const std::string& toField) {
    m_routeFromNodes.push_back(fromNode);
    m_routeFromFields.push_back(fromField);
    m_routeToNodes.push_back(toNode);
    m_routeToFields.push_back(toField);
}

bool ExportImportList::_TryPendingRoute(size_t index) {
    Namespace* outer = _GetOuterScope();
    if (!outer)
        return false;
    BrowserContext* browser = m_owner->GetBrowserContext();
    const std::string& fromName = m_routeFromNodes[index];
    const std::string& toName = m_routeToNodes[index];
    int64_t fromId = outer->GetNodeIdMap().GetId(fromName);
    if (fromId == -1) {
        if (browser)
            browser->LogContent(MissingNodeMessage(fromName));
        return false;
    }
    int64_t toId = outer->GetNodeIdMap().GetId(toName);
    if (toId == -1) {
        if (browser)
            browser->LogContent(MissingNodeMessage(toName));
        return false;
    }
    NodeBase* from = Namespace::FindNode(fromId, outer);
    NodeBase* to = Namespace::FindNode(toId, outer);
    if (!from || !to)
        return false;
    uint16_t fromField = from->GetOutputFieldIndex(m_routeFromFields[index]);
    if (fromField == kNoField) {
        if (browser)
            browser->LogContent(MissingFieldMessage(fromName, m_routeFromFields[index]));
        return false;
    }
    uint16_t toField = to->GetInputFieldIndex(m_routeToFields[index]);
    if (toField == kNoField) {
        if (browser)
            browser->LogContent(MissingFieldMessage(toName, m_routeToFields[index]));
        return false;
    }
    NodeBase* context = from->GetExecutionContext(true);
    if (!context || context->GetNodeType() == NodeTypeProtoDefinition)
        return false;
    return CreateRoute(fromField, from, toField, to) != nullptr;
}

void ExportImportList::RetryPendingRoutes() {
    size_t kept = 0;
    for (size_t i = 0; i < m_routeFromNodes.size(); ++i) {
        if (_TryPendingRoute(i))
            continue;
        if (kept != i) {
            m_routeFromNodes[kept] = std::move(m_routeFromNodes[i]);
            m_routeFromFields[kept] = std::move(m_routeFromFields[i]);
            m_routeToNodes[kept] = std::move(m_routeToNodes[i]);
            m_routeToFields[kept] = std::move(m_routeToFields[i]);
        }
        ++kept;
    }
    m_routeFromNodes.resize(kept);
    m_routeFromFields.resize(kept);
    m_routeToNodes.resize(kept);
    m_routeToFields.resize(kept);
}

} // namespace core

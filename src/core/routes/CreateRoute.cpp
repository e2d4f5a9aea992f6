#include "core/routes/CreateRoute.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/node/NodeBase.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"
#include "core/routes/RouteDefinition.h"

namespace core {

namespace {

bool IsStringOrUrl(int code, int stringCode, int urlCode) {
    return code == stringCode || code == urlCode;
}

NodeBase* Translate(int64_t id, const Namespace& from, const Namespace& to) {
    const std::optional<std::string> name = from.GetNodeIdMap().GetName(id);
    if (!name)
        return nullptr;
    const int64_t mapped = to.GetNodeIdMap().GetId(*name);
    return mapped == -1 ? nullptr : to.GetNodeIdMap().GetNode(mapped);
}

} // namespace

bool AreRouteTypesCompatible(int sourceType, int destType) {
    if (sourceType == destType)
        return true;
    if (IsStringOrUrl(sourceType, FieldCode::SFString, FieldCode::SFURL) &&
        IsStringOrUrl(destType, FieldCode::SFString, FieldCode::SFURL))
        return true;
    return IsStringOrUrl(sourceType, FieldCode::MFString, FieldCode::MFURL) &&
           IsStringOrUrl(destType, FieldCode::MFString, FieldCode::MFURL);
}

Route* CreateRoute(uint16_t sourceIndex, NodeBase* sourceNode, uint16_t destIndex, NodeBase* destNode) {
    if (!sourceNode || !destNode || sourceIndex == kNoFieldIndex || destIndex == kNoFieldIndex)
        return nullptr;
    NodeField* sourceField = sourceNode->GetField(sourceIndex);
    NodeField* destField = destNode->GetField(destIndex);
    if (!sourceField || !destField)
        return nullptr;
    if (!AreRouteTypesCompatible(sourceField->GetType(), destField->GetType()))
        return nullptr;
    return new Route(sourceIndex, sourceNode, destIndex, destNode);
}

Route* CreateRouteFromDefinition(const RouteDefinition& definition, const Namespace* declaration,
                                 const Namespace* instance) {
    if (!declaration || !instance)
        return nullptr;
    NodeBase* source = Translate(definition.GetSourceId(), *declaration, *instance);
    NodeBase* dest = Translate(definition.GetDestinationId(), *declaration, *instance);
    if (!source || !dest)
        return nullptr;
    return CreateRoute(definition.GetSourceIndex(), source, definition.GetDestinationIndex(), dest);
}

Route* FindRoute(NodeBase* source, uint16_t sourceIndex, NodeBase* destination, uint16_t destinationIndex) {
    NodeField* sourceField = source->GetField(sourceIndex);
    FieldRouteList* routes = sourceField ? sourceField->GetRouteList() : nullptr;
    for (size_t i = 0; routes && i < routes->GetRouteCount(); ++i) {
        Route* route = routes->GetRoute(i);
        if (route && route->GetDestinationNode() == destination && route->GetDestinationIndex() == destinationIndex)
            return route;
    }
    return nullptr;
}

} // namespace core

#include "core/routes/CreateRoute.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/node/NodeBase.h"
#include "core/routes/Route.h"

namespace core {

namespace {

bool IsStringOrUrl(int code, int stringCode, int urlCode) {
    return code == stringCode || code == urlCode;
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

} // namespace core

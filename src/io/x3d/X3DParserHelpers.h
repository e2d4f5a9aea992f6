#pragma once

#include "core/fields/FieldCodes.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"

#include <string>
#include <tinyxml.h>

namespace core {

// Small steps the X3D reader's element handlers share. A node field's type code names its class, as
// the VRML reader relies on too: no dynamic cast for every node placed.
inline MFGenericNode* AsMFNode(NodeField* field) {
    return field && field->GetType() == FieldCode::MFNode ? static_cast<MFGenericNode*>(field) : nullptr;
}

inline SFGenericNode* AsSFNode(NodeField* field) {
    return field && field->GetType() == FieldCode::SFNode ? static_cast<SFGenericNode*>(field) : nullptr;
}

} // namespace core

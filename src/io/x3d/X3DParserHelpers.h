#pragma once

#include "core/fields/FieldCodes.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"

#include <string>
#include <tinyxml.h>

namespace core {

// Small steps the X3D reader's element handlers share.
inline MFGenericNode* AsMFNode(NodeField* field) {
    return field && field->GetType() == FieldCode::MFNode ? dynamic_cast<MFGenericNode*>(field) : nullptr;
}

inline SFGenericNode* AsSFNode(NodeField* field) {
    return field && field->GetType() == FieldCode::SFNode ? dynamic_cast<SFGenericNode*>(field) : nullptr;
}

} // namespace core

#pragma once

#include "core/abstract/ViewpointBase.h"
#include "core/fields/FieldCodes.h"
#include "core/scene/RootContext.h"
#include "nodes/structure/StructureNode.h"

namespace core {

// The entries that both viewpoint classes list between fieldOfView and their last two fields.
template <class T> void AddViewpointPlacementEntries(FieldTable<T>& table) {
    using B = ViewpointBase;
    AddStoredEntry(table, FieldCode::SFBool, "jump", AccessCode::InputOutput, &B::GetJumpField);
    AddStoredEntry(table, FieldCode::SFRotation, "orientation", AccessCode::InputOutput,
                   &B::GetOrientationField);
    AddStoredEntry(table, FieldCode::SFVec3f, "position", AccessCode::InputOutput, &B::GetPositionField);
    // initializeOnly, but the readers set it through this handler.
    AddStoredEntry(table, FieldCode::SFString, "description", AccessCode::InitializeOnly,
                   &B::GetDescriptionField);
    AddOutputEntry(table, FieldCode::SFTime, "bindTime", &BindableBase::GetBindTimeField);
    AddOutputEntry(table, FieldCode::SFBool, "isBound", &BindableBase::GetIsBoundField);
    AddStoredEntry(table, FieldCode::SFVec3f, "centerOfRotation", AccessCode::InputOutput,
                   &B::GetCenterOfRotationField);
}

template <class T> void AddRetainUserOffsetsEntry(FieldTable<T>& table) {
    AddStoredEntry(table, FieldCode::SFBool, "retainUserOffsets", AccessCode::InputOutput,
                   &ViewpointBase::GetRetainUserOffsetsField);
}

// A clone of a viewpoint leaves the copied binding state behind: it is on no stack.
template <class T> NodeBase* CloneUnbound(NodeBase* copy) {
    if (auto* viewpoint = static_cast<T*>(copy)) {
        viewpoint->GetIsBoundField().GetValue() = false;
        viewpoint->unboundByRequest = false;
    }
    return copy;
}

// A viewpoint going away leaves every stack and viewpoint list of its context chain, also when it was
// bound without a parent (a set_bind to a free node goes to its scene).
inline void LeaveLayers(NodeBase& viewpoint) {
    RootContext* context = viewpoint.GetRootContext(false);
    if (!context)
        return;
    context->UnbindFromLayers(&viewpoint);
    context->RemoveViewpointFromLayers(&viewpoint);
}

} // namespace core

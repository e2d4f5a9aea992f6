#include "nodes/structure/AvatarNode.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/GroupEntries.h"

namespace core {

AvatarNode::AvatarNode(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeAvatarNode);
}

AvatarNode::~AvatarNode() {
    DeleteOutputRoutes();
}

void AvatarNode::BuildFieldTable(FieldTable<AvatarNode>& table) {
    using A = AvatarNode;
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("Avatar");
    AddGroupChildrenEntries(table);
    table.AddMetadataEntry();
    AddBoxEntries(table);
    AddStoredEntry(table, FieldCode::SFRotation, "cameraOrientation", kInOut, &A::GetCameraOrientationField);
    AddStoredEntry(table, FieldCode::SFVec3f, "cameraOffset", kInOut, &A::GetCameraOffsetField);
    AddStoredEntry(table, FieldCode::SFBool, "headPan", kInOut, &A::GetHeadPanField);
    AddStoredEntry(table, FieldCode::SFBool, "headTilt", kInOut, &A::GetHeadTiltField);
    AddStoredEntry(table, FieldCode::SFBool, "headRoll", kInOut, &A::GetHeadRollField);
}

} // namespace core

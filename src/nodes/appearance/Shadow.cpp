#include "nodes/appearance/Shadow.h"

#include "core/abstract/BoxUnion.h"
#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

// The walk bits a grouping node takes over from its children.
constexpr uint8_t kShadowBoundsBits = NodeBase::FlagPreprocess | NodeBase::FlagEnvSensor;

} // namespace

Shadow::Shadow(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeShadow);
}

Shadow::~Shadow() {
    DeleteOutputRoutes();
}

void Shadow::BuildFieldTable(FieldTable<Shadow>& table) {
    table.SetName("Shadow");
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFNode, "occluders", AccessCode::InputOutput, &Shadow::occluders,
                   [](Shadow& node, NodeField* value) { StoreNodes(node.occluders, value); });
    table.AddEntry(FieldCode::SFNode, "light", AccessCode::InputOutput, &Shadow::light,
                   [](Shadow& node, NodeField* value) { StoreNode(node.light, value); });
    table.AddEntry(FieldCode::MFNode, "receivers", AccessCode::InputOutput, &Shadow::receivers,
                   [](Shadow& node, NodeField* value) { node.SetReceivers(value); });
    AddPlainEntry(table, "opacity", AccessCode::InputOutput, &Shadow::opacity);
    AddPlainEntry(table, "scale", AccessCode::InputOutput, &Shadow::scale);
    AddPlainEntry(table, "bias", AccessCode::InputOutput, &Shadow::bias);
    AddPlainEntry(table, "pixelSize", AccessCode::InputOutput, &Shadow::pixelSize);
    AddPlainEntry(table, "samples", AccessCode::InputOutput, &Shadow::samples);
}

void Shadow::SetReceivers(NodeField* value) {
    if (StoreNodes(receivers, value))
        MarkChildChanged();
}

bool Shadow::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return true;
    if (HasFlag(FlagChildChanged)) {
        ClearFlags(kShadowBoundsBits);
        uint8_t childBits = 0;
        for (const MFGenericNode* list : {&occluders, &receivers}) {
            for (const SPtr<NodeBase>& child : list->GetNodes()) {
                if (!child)
                    continue;
                child->UpdateBounds();
                childBits |= child->GetFlags() & kShadowBoundsBits;
            }
        }
        SetFlags(childBits);
    }
    BoxUnion box;
    for (const SPtr<NodeBase>& receiver : receivers.GetNodes()) {
        if (!receiver)
            continue;
        Vec3<float> center;
        Vec3<float> size;
        receiver->GetBBoxCenter(center);
        receiver->GetBBoxSize(size);
        box.Add(center, size);
    }
    m_bboxCenter = box.GetCenter();
    m_bboxSize = box.GetSize();
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

} // namespace core

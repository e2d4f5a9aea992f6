/*
 * Shows one child of a group and takes the group's box from it. SetWhichChoice marks the node
 * changed, and the next UpdateBounds then updates the children and stores the box of the child
 * that GetChosenChild returns.
 */
#include "nodes/structure/Switch.h"

#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Switch::Switch(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeSwitch);
}

Switch::~Switch() {
    DeleteOutputRoutes();
}

void Switch::BuildFieldTable(FieldTable<Switch>& table) {
    table.SetName("Switch");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddEntry(FieldCode::SFInt32, "whichChoice", AccessCode::InputOutput, &Switch::whichChoice,
                   &Switch::SetWhichChoice);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

uint16_t Switch::GetFieldIndex(std::string_view name) const {
    return StructureNode::GetFieldIndex(name == "choice" ? std::string_view("children") : name);
}

NodeBase* Switch::GetChosenChild() const {
    const int32_t choice = whichChoice.GetValue();
    // The negative test comes first because -1 cast to unsigned would be a huge index. With three
    // children, 0 to 2 select one, while -1 and 3 give null.
    if (choice < 0 || static_cast<uint64_t>(choice) >= m_children.GetCount())
        return nullptr;
    return m_children.GetNode(static_cast<uint64_t>(choice));
}

bool Switch::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    ChildBounds::UpdateChildren(*this, m_children);
    ClearFlags(FlagChanged | FlagChildChanged);
    // A size set in the field wins over the chosen child's box, and the call returns false.
    if (!ChildBounds::IsComputedSize(m_bboxSize.GetValue())) {
        SetComputedBox(m_bboxCenter.GetValue(), m_bboxSize.GetValue());
        return false;
    }
    Vec3<float> center;
    Vec3<float> size;
    // The child's box is read only after UpdateChildren has refreshed it; with no choice, center
    // and size keep their initial values.
    if (NodeBase* chosen = GetChosenChild()) {
        chosen->GetBBoxCenter(center);
        chosen->GetBBoxSize(size);
    }
    SetComputedBox(center, size);
    return true;
}

void Switch::SetWhichChoice(NodeField* value) {
    StoreAndMarkChanged(*this, whichChoice, value);
}

} // namespace core

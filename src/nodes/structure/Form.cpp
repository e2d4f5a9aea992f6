/*
 * Keeps the fields of a 2D form and prepares the offsets its layout gives the children. Setters
 * for groups, constraints and children flag which part of the FormLayout is out of date;
 * PrepareLayout then creates the layout if needed, updates it and copies the offsets into the
 * render cache. The bounding box comes from size, not from the children. Validate checks the two
 * index lists against the children and groups.
 */
#include "nodes/structure/Form.h"

#include "core/abstract/ChildBounds.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/FormLayout.h"
#include "render/caches/FormRenderCache.h"

namespace core {

Form::Form(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeForm);
}

Form::~Form() {
    DeleteOutputRoutes();
}

void Form::BuildFieldTable(FieldTable<Form>& table) {
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("Form");
    AddChildren2DEntries(table);
    table.AddEntry(FieldCode::SFVec2f, "size", kInOut, &Form::size, &Form::SetSize);
    table.AddEntry(FieldCode::MFInt32, "groups", kInOut, &Form::groups, &Form::SetGroups);
    table.AddEntry(FieldCode::MFString, "constraints", kInOut, &Form::constraints, &Form::SetConstraints);
    table.AddEntry(FieldCode::MFInt32, "groupsIndex", kInOut, &Form::groupsIndex, &Form::SetGroupsIndex);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFBool, "integerPosition", AccessCode::InitializeOnly, &Form::integerPosition,
                   &Form::SetIntegerPosition);
}

void Form::GetBBoxSize(Vec3<float>& boxSize) const {
    const Vec2<float>& value = size.GetValue();
    boxSize = Vec3<float>(value.x, value.y, 0);
}

// The box is the size field, so only the children's subtree flags are gathered.
bool Form::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    ChildBounds::UpdateChildren(*this, m_children);
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

std::optional<std::string> Form::Validate() {
    const uint64_t childCount = m_children.GetCount();
    // With no children there is nothing for the indices to refer to, so the lists go unchecked.
    if (childCount == 0)
        return std::nullopt;
    const std::vector<int32_t>& groupValues = groups.GetValue();
    // A -1 splits groups, and a trailing one opens no further group. Starting at 2 covers index 0
    // and the first listed group: groups 1 2 -1 3 gives 3, so groupsIndex may hold 0 to 2.
    int64_t groupCount = 2;
    for (size_t i = 0; i < groupValues.size(); ++i) {
        const int32_t v = groupValues[i];
        if (v == -1) {
            if (i + 1 != groupValues.size())
                ++groupCount;
            continue;
        }
        // Values from 0 to childCount pass: with 3 children, 3 is accepted and 4 is reported. The
        // sign is tested first because the cast would turn a negative number into a huge one.
        if (v < 0 || static_cast<uint64_t>(v) > childCount)
            return "Bad groups value (index:" + std::to_string(i) + " value:" + std::to_string(v) +
                   " maxValue:" + std::to_string(childCount) + ")";
    }
    const std::vector<int32_t>& indexValues = groupsIndex.GetValue();
    for (size_t i = 0; i < indexValues.size(); ++i) {
        const int32_t v = indexValues[i];
        if (v != -1 && (v < 0 || v >= groupCount))
            return "Bad groupsIndex value (index:" + std::to_string(i) + " value:" + std::to_string(v) +
                   " maxValue: " + std::to_string(groupCount - 1) + ")";
    }
    return std::nullopt;
}

void Form::SetAddChildren(NodeField* value) {
    Group2DBase::SetAddChildren(value);
    // Groups refer to children by number, so a changed child list puts them out of date even
    // though the groups field is untouched.
    _MarkGroupsDirty();
}

void Form::SetRemoveChildren(NodeField* value) {
    Group2DBase::SetRemoveChildren(value);
    _MarkGroupsDirty();
}

void Form::SetChildren(NodeField* value) {
    Group2DBase::SetChildren(value);
    _MarkGroupsDirty();
}

void Form::SetSize(NodeField* value) {
    // The box is read from size, so the node itself is marked changed for UpdateBounds.
    StoreAndMarkChanged(*this, size, value);
}

void Form::SetGroups(NodeField* value) {
    if (StoreDelivered(groups, value))
        _MarkGroupsDirty();
}

void Form::SetConstraints(NodeField* value) {
    // Without a layout there is nothing to flag; PrepareLayout creates one when first needed.
    if (StoreDelivered(constraints, value) && m_layout)
        m_layout->constraintsDirty = true;
}

void Form::SetGroupsIndex(NodeField* value) {
    if (StoreDelivered(groupsIndex, value) && m_layout)
        m_layout->groupsIndexDirty = true;
}

void Form::SetIntegerPosition(NodeField* value) {
    StoreDelivered(integerPosition, value);
}

const FormLayout* Form::PrepareLayout() {
    if (HasFlag(FlagInvalid))
        return nullptr;
    if (!m_layout)
        m_layout = std::make_unique<FormLayout>(this);
    m_layout->Update();
    if (m_renderCache) {
        const size_t childCount = m_children.GetCount();
        const bool snap = integerPosition.GetValue();
        // Entry i belongs to child i, so the list is resized to the present child count before it
        // is filled.
        m_renderCache->childOffsets.resize(childCount);
        for (size_t i = 0; i < childCount; ++i)
            m_renderCache->childOffsets[i] = m_layout->GetChildOffset(i, snap);
    }
    // The form keeps ownership of the layout; a later call updates the same object.
    return m_layout.get();
}

void Form::SetRenderCache(std::unique_ptr<FormRenderCache> cache) {
    m_renderCache = std::move(cache);
}

void Form::_MarkGroupsDirty() {
    if (m_layout)
        m_layout->groupsDirty = true;
}

} // namespace core

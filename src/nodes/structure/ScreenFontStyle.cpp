/*
 * Builds the field table of a font style sized in points and passes size changes on to the nodes
 * that hold it. The table ties each field name to a getter and an input handler; most entries
 * reach fields kept in FontStyleBase, while pointSize and cullable are members of this class. A
 * delivered pointSize goes through SetPointSize, which stores it first and then notifies the
 * parents.
 */
#include "nodes/structure/ScreenFontStyle.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ScreenFontStyle::ScreenFontStyle(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeScreenFontStyle);
}

ScreenFontStyle::~ScreenFontStyle() {
    // Runs in this class's own destructor body because pointSize and cullable are destroyed right
    // after it.
    DeleteOutputRoutes();
}

void ScreenFontStyle::BuildFieldTable(FieldTable<ScreenFontStyle>& table) {
    using S = ScreenFontStyle;
    using B = FontStyleBase;
    constexpr int kInit = AccessCode::InitializeOnly;
    table.SetName("ScreenFontStyle");
    table.AddMetadataEntry();
    // Fields of the base sit behind getters, so a lambda hands out their address; the class's own
    // fields below are given as member pointers instead.
    table.AddEntry(
        FieldCode::MFString, "family", kInit, [](S& node) -> NodeField* { return &node.GetFamilyField(); },
        &B::SetFamily);
    table.AddEntry(
        FieldCode::SFBool, "horizontal", kInit,
        [](S& node) -> NodeField* { return &node.GetHorizontalField(); }, &B::SetHorizontal);
    table.AddEntry(
        FieldCode::MFString, "justify", kInit, [](S& node) -> NodeField* { return &node.GetJustifyField(); },
        &B::SetJustify);
    table.AddEntry(
        FieldCode::SFString, "language", kInit,
        [](S& node) -> NodeField* { return &node.GetLanguageField(); }, &B::SetLanguage);
    table.AddEntry(
        FieldCode::SFBool, "leftToRight", kInit,
        [](S& node) -> NodeField* { return &node.GetLeftToRightField(); }, &B::SetLeftToRight);
    table.AddEntry(FieldCode::SFFloat, "pointSize", kInit, &S::pointSize, &S::SetPointSize);
    table.AddEntry(
        FieldCode::SFFloat, "spacing", kInit, [](S& node) -> NodeField* { return &node.GetSpacingField(); },
        &B::SetSpacing);
    table.AddEntry(
        FieldCode::SFString, "style", kInit, [](S& node) -> NodeField* { return &node.GetStyleField(); },
        &B::SetStyle);
    table.AddEntry(
        FieldCode::SFBool, "topToBottom", kInit,
        [](S& node) -> NodeField* { return &node.GetTopToBottomField(); }, &B::SetTopToBottom);
    // A new cullable value is stored without notifying the parents, unlike pointSize.
    table.AddEntry(FieldCode::SFBool, "cullable", kInit, &S::cullable,
                   [](S& node, NodeField* value) { StoreDelivered(node.cullable, value); });
    table.AddEntry(
        FieldCode::SFBool, "useFTGL", kInit, [](S& node) -> NodeField* { return &node.GetUseFTGLField(); },
        &B::SetUseFTGL);
}

int ScreenFontStyle::GetRenderMode(bool) const {
    // The argument is ignored, so the answer is 3 for true and false alike.
    return 3;
}

void ScreenFontStyle::SetPointSize(NodeField* value) {
    // A delivery that isn't stored leaves pointSize as it was and tells the parents nothing.
    if (StoreDelivered(pointSize, value))
        NotifyParentsChanged(kChangeCode, kPointSizeDetail);
}

} // namespace core

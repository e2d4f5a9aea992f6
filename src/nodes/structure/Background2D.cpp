#include "nodes/structure/Background2D.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"

namespace core {

Background2D::Background2D(RootContext* rootContext)
    : StructureNode(rootContext), UrlInterface(this), url(rootContext) {
    SetNodeType(NodeTypeBackground2D);
}

Background2D::~Background2D() {
    DeleteOutputRoutes();
    if (RootContext* context = GetRootContext(false))
        context->UnbindFromLayers(this);
}

void Background2D::BuildFieldTable(FieldTable<Background2D>& table) {
    using T = Background2D;
    table.SetName("Background2D");
    table.AddMetadataEntry();
    AddSetBindEntry(table);
    table.AddEntry(FieldCode::SFColor, "backColor", AccessCode::InputOutput, &T::backColor,
                   [](T& node, NodeField* value) { StoreDelivered(node.backColor, value); });
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::InputOutput, &T::url, [](T& node, NodeField* value) {
        if (value)
            node.SetUrl(*value);
    });
    table.AddEntry(FieldCode::SFBool, "isBound", AccessCode::OutputOnly,
                   [](T& node) -> NodeField* { return &node.GetIsBoundField(); });
}

void Background2D::GetTypes(std::vector<int>& types) const {
    UrlInterface::GetTypes(types);
    BindableBase::GetTypes(types);
}

bool Background2D::IsOfType(int code) const {
    return UrlInterface::IsOfType(code) || BindableBase::IsOfType(code);
}

bool Background2D::RemoveParent(NodeField* field) {
    // The last unlink may release the last reference; the node must outlive the unbinding.
    SPtr<NodeBase> self(this);
    const bool removed = NodeBase::RemoveParent(field);
    if (!NodeBase::IsReferenceLink(field) && !HasPlacingParent())
        if (RootContext* context = GetRootContext(false))
            context->UnbindFromLayers(this);
    return removed;
}

float Background2D::GetLoadProgress() const {
    return const_cast<Background2D*>(this)->GetUrlProgress();
}

void Background2D::SetBound(bool bound, bool) {
    m_isBound.SetValueAndNotify(bound);
}

void Background2D::SetUrl(const NodeField& source) {
    if (source.GetType() != FieldCode::MFURL && source.GetType() != FieldCode::MFString)
        return;
    url.SetValue(source);
    if (m_renderCache)
        m_renderCache->reload = true;
}

} // namespace core

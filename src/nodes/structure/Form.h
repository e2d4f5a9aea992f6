#pragma once

#include "core/abstract/Group2DBase.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <memory>
#include <optional>
#include <string>

namespace core {

class FormLayout;
class FormRenderCache;
class RootContext;

// A 2D group that places its children in a rectangle by alignment and spreading constraints over
// groups of children, so that panels keep their arrangement without explicit coordinates. Its layout
// turns the description into one position per child.
class Form : public StructureNode<Form, Group2DBase> {
public:
    explicit Form(RootContext* rootContext);
    ~Form() override;

    static void BuildFieldTable(FieldTable<Form>& table);

    // The rectangle of the size field around the origin, whatever the children hold.
    void GetBBoxSize(Vec3<float>& size) const override;
    bool UpdateBounds(bool callerChanged = false) override;
    std::optional<std::string> Validate() override;

    void SetAddChildren(NodeField* value) override;
    void SetRemoveChildren(NodeField* value) override;
    void SetChildren(NodeField* value) override;

    void SetSize(NodeField* value);
    void SetGroups(NodeField* value);
    void SetConstraints(NodeField* value);
    void SetGroupsIndex(NodeField* value);
    void SetIntegerPosition(NodeField* value);

    // Null until the first layout.
    const FormLayout* GetLayout() const { return m_layout.get(); }
    // What a render or pick visit does: lays the form out again (making the layout on the first call) and
    // writes the child offsets into the render cache when there is one. A form that failed its check is
    // neither laid out, drawn nor picked (null).
    const FormLayout* PrepareLayout();

    FormRenderCache* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<FormRenderCache> cache);

    SF<Vec2<float>> size{Vec2<float>(-1, -1)};
    MF<int32_t> groups;
    MFString constraints;
    MF<int32_t> groupsIndex;
    SF<bool> integerPosition{false};

private:
    void _MarkGroupsDirty();

    std::unique_ptr<FormLayout> m_layout;
    std::unique_ptr<FormRenderCache> m_renderCache;
};

} // namespace core

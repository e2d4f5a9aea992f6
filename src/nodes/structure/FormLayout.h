#pragma once

#include "core/math/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

class Form;

// The layout of a Form: its groups of items, its constraints and the groups each constraint acts on,
// parsed from the form's fields (bad values are reported as content messages), and the place of every
// item's box centre in the form's coordinates. Item 0 is the form's own rectangle, item i is child i - 1;
// group 0 holds only item 0. The form owns it and marks what must be parsed again.
class FormLayout {
public:
    // The constraint kinds, in the order of their numbers.
    enum Kind : int32_t {
        AlignLeft,
        AlignHorizontal,
        AlignRight,
        AlignTop,
        AlignVertical,
        AlignBottom,
        AlignLeftBy,
        AlignHorizontalBy,
        AlignRightBy,
        AlignTopBy,
        AlignVerticalBy,
        AlignBottomBy,
        SpreadHorizontal,
        SpreadHorizontalInside,
        SpreadHorizontalBy,
        SpreadHorizontalInsideBy,
        SpreadHorizontalReverseBy,
        SpreadVertical,
        SpreadVerticalInside,
        SpreadVerticalBy,
        SpreadVerticalInsideBy,
        SpreadVerticalReverseBy,
        // An unrecognised constraint string: the layout passes over it.
        NoConstraint = -1,
    };

    explicit FormLayout(const Form* form);
    ~FormLayout();

    FormLayout(const FormLayout&) = delete;
    FormLayout& operator=(const FormLayout&) = delete;

    // Parses what changed since the last update, then lays the items out again from all items centred
    // on the origin.
    void Update();

    // Kind and distance of one constraint string.
    struct Constraint {
        int32_t kind = NoConstraint;
        float distance = 0;
    };
    // False for a string that names no constraint.
    static bool ParseConstraint(const std::string& text, Constraint& constraint);

    // The offset that moves child `child` so that its box centre lands on its position. With `snap`
    // (drawing with integerPosition) each axis is rounded so that the child's edges fall on whole or
    // half units, as its size and the form's size need.
    Vec2<float> GetChildOffset(size_t child, bool snap) const;

    const std::vector<std::vector<int32_t>>& GetGroups() const { return m_groupList; }
    const std::vector<int32_t>& GetConstraintKinds() const { return m_constraintKinds; }
    const std::vector<float>& GetConstraintValues() const { return m_constraintValues; }
    const std::vector<std::vector<int32_t>>& GetConstraintGroups() const { return m_constraintGroups; }
    const std::vector<Vec2<float>>& GetPositions() const { return m_positions; }

    bool groupsDirty = true;
    bool groupsIndexDirty = true;
    bool constraintsDirty = true;

private:
    void _ParseGroups();
    void _ParseGroupsIndex();
    void _ParseConstraints();
    void _Layout();
    void _LogContent(const std::string& message) const;

    // One constraint on its list of groups, along one axis (0 x, 1 y).
    void _Align(const std::vector<int32_t>& groups, int axis, int edge, int reduce);
    void _AlignBy(const std::vector<int32_t>& groups, int axis, int edge, float step);
    void _Spread(const std::vector<int32_t>& groups, int axis);
    void _SpreadInside(const std::vector<int32_t>& groups, int axis, float margin);
    void _SpreadBy(const std::vector<int32_t>& groups, int axis, float gap);
    void _SpreadReverseBy(const std::vector<int32_t>& groups, int axis, float gap);

    // Measures the group along the axis and returns its extent; an empty group keeps extent 0 at 0.
    float _Measure(int32_t group, int axis);
    // The measured edge: -1 low, 0 centre, 1 high.
    float _Edge(int32_t group, int axis, int edge) const;
    void _Move(int32_t group, int axis, float distance);
    // Moves the group so that its (freshly measured) edge lands on `target`.
    void _Place(int32_t group, int axis, int edge, float target);

    const Form* m_form;
    std::vector<std::vector<int32_t>> m_groupList;
    std::vector<int32_t> m_constraintKinds;
    std::vector<float> m_constraintValues;
    std::vector<std::vector<int32_t>> m_constraintGroups;
    std::vector<Vec2<float>> m_positions;
    std::vector<Vec2<float>> m_itemSizes;
    std::vector<Vec2<float>> m_groupSizes;
    std::vector<Vec2<float>> m_groupCenters;
};

} // namespace core

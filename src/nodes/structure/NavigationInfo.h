#pragma once

#include "core/abstract/NavigationInfoBase.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <optional>
#include <string>

namespace core {

class Namespace;
class NodeField;
class RootContext;

// How the user moves through a layer: navigation types, speeds, avatar size, gravity, headlight,
// visibility limit and viewpoint transitions.
class NavigationInfo : public StructureNode<NavigationInfo, NavigationInfoBase> {
public:
    enum TransitionType : int { Teleport = 0, Linear = 1, Animate = 2 };

    explicit NavigationInfo(RootContext* rootContext);
    ~NavigationInfo() override;

    static void BuildFieldTable(FieldTable<NavigationInfo>& table);

    bool RemoveParent(NodeField* field) override;
    std::optional<std::string> Validate() override;
    // The copy starts unbound whatever the source's state.
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;

    // isBound takes the state, then bindTime the event time; the second argument does not matter here.
    void SetBound(bool bound, bool byRequest) override;
    // Sends transitionComplete TRUE; every finished transition sends it again.
    void TransitionComplete() override;
    void SendTransitionComplete() { TransitionComplete(); }

    // The first recognised transitionType keyword as a code, or the default. Other non-empty entries are
    // reported as content messages on every call.
    int GetTransitionType(int defaultType) const;

    MFString& GetTransitionTypeField() { return m_transitionType; }
    SF<double>& GetTransitionTimeField() { return m_transitionTime; }
    SF<bool>& GetTransitionCompleteField() { return m_transitionComplete; }

private:
    void SetType(NodeField* value);
    void SetNavigationDevice(NodeField* value);

    MFString m_transitionType;
    SF<double> m_transitionTime{1.0};
    SF<bool> m_transitionComplete{false};
};

} // namespace core

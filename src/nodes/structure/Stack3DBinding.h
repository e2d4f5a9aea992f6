#pragma once

namespace core {

class NodeBase;
class SceneBase;
class SceneManagerBase;
class SFGenericNode;
class StackHandler;

// Binding on the four 3D stacks of a scene owner, whose node fields may follow the stack tops. The
// stacks take Background, TextureBackground, Fog, NavigationInfo, Viewpoint and OrthoViewpoint.
class Stack3DBinding {
public:
    struct Fields {
        SFGenericNode& background;
        SFGenericNode& fog;
        SFGenericNode& navigationInfo;
        SFGenericNode& viewpoint;
    };

    // False when no stack takes the node's type (the caller passes it on); otherwise the node is
    // offered to its stack and the field, when there are fields, takes it when it became the top, or
    // when asked outright.
    static bool Bind(StackHandler& stacks, SceneManagerBase* manager, SceneBase* scene, const Fields* fields,
                     NodeBase* node, bool onlyIfNoneBound);
    // An unbound top hands its field to the next node, or leaves it empty without an event.
    static void Unbind(StackHandler& stacks, SceneManagerBase* manager, SceneBase* scene,
                       const Fields* fields, NodeBase* node);
};

} // namespace core

#pragma once

#include <array>
#include <vector>

namespace core {

class BindableBase;
class NodeBase;
class SceneBase;
class SceneManagerBase;

// The four bindable stacks of a layer owner (the scene root, the layer nodes, the render-texture nodes):
// backgrounds, fogs, navigation infos and viewpoints. The first element of a stack is its top, the bound
// node. The stacks do not hold references and tell nobody when they go.
class StackHandler {
public:
    enum Stack { Backgrounds = 0, Fogs = 1, NavigationInfos = 2, Viewpoints = 3 };
    static constexpr int kStackCount = 4;

    StackHandler() = default;
    StackHandler(const StackHandler&) = delete;
    StackHandler& operator=(const StackHandler&) = delete;
    ~StackHandler();

    // The stack of a node type number, or -1 for a type no stack takes.
    static int StackOf(int nodeType);

    // Moves the node to the top of its stack; true when it became the top. With onlyIfNoneBound a stack
    // that has a top refuses.
    bool Bind(SceneManagerBase* sceneManager, SceneBase* scene, NodeBase* node, bool onlyIfNoneBound);
    // Takes the node off its stack; true when it was the top (the next node is then bound).
    bool Unbind(SceneManagerBase* sceneManager, SceneBase* scene, NodeBase* node);
    // Tells every top again that it is bound (a scene was made current).
    void NotifyTopsBound();

    const std::vector<BindableBase*>& GetStack(Stack stack) const { return m_stacks[stack]; }
    BindableBase* GetTop(Stack stack) const;

private:
    bool _BindViewpoint(SceneManagerBase* sceneManager, SceneBase* scene, BindableBase* node,
                        bool onlyIfNoneBound);
    bool _BindNavigationInfo(SceneManagerBase* sceneManager, SceneBase* scene, BindableBase* node,
                             bool onlyIfNoneBound);
    void _Tell(SceneManagerBase* sceneManager, SceneBase* scene, int stack, BindableBase* previous,
               BindableBase* next);

    std::array<std::vector<BindableBase*>, kStackCount> m_stacks;
};

} // namespace core

/*
 * Implements the navigation settings node: it fills in defaults, publishes the fields, checks
 * their contents and takes part in binding. Changes to type and navigationDevice pass through
 * setters that raise pending flags, while most other writable fields are simply stored. Binding
 * state is sent by SetBound, and the node withdraws from the layers when it loses its last placing
 * parent or is destroyed. Transition keywords are turned into codes only when asked for.
 */
#include "nodes/structure/NavigationInfo.h"

#include "core/module/BrowserContext.h"
#include "core/module/SPtr.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "core/nodetable/NodeTypeNumbers.h"

#include <array>
#include <sstream>
#include <string_view>

namespace core {

namespace {

// Collision distance, height and step, in the order CheckAvatarSize reads them. The defaults pass
// its tests, as the step 0.75 is below 1.6 - 0.25 = 1.35.
constexpr std::array<float, 3> kAvatarSize = {0.25f, 1.6f, 0.75f};

// Numbers in the messages are written as a default-formatted stream writes a float.
std::string Text(float value) {
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// The tests run in order and the first failure supplies the message, so one call reports at most
// one problem. A list without exactly three values gives no message.
std::optional<std::string> CheckAvatarSize(const std::vector<float>& size) {
    if (size.size() != 3)
        return std::nullopt;
    const float d = size[0];
    const float h = size[1];
    const float s = size[2];
    // Written as a negation so that NaN fails here as well as zero and negative distances.
    if (!(d > 0))
        return "Illegal avatarSize (collision distance):  collision distance (avatarSize[0] = " + Text(d) +
               ") must be positive. Clamping value.";
    if (d > h)
        return "Illegal avatarSize (height):  height (avatarSize[1] = " + Text(h) +
               ") must be greater or equal to the collision distance (avatarSize[0] = " + Text(d) +
               "). Clamping value.";
    // The step may use only the height left above the collision distance: {0.25, 1, 0.9} is
    // reported because 0.9 exceeds 1 - 0.25 = 0.75.
    if (s > h - d)
        return "Illegal avatarSize (step): step (avatarSize[2] = " + Text(s) +
               ") must be less than or equal to height (avatarSize[1] = " + Text(h) +
               ") - collision distance (avatarSize[0] = " + Text(d) + ") (= " + Text(h - d) +
               "); Clamping value";
    if (s < 0)
        return "Illegal avatarSize (step): step (avatarSize[2] = " + Text(s) +
               ") must be positive. Clamping value.";
    return std::nullopt;
}

} // namespace

NavigationInfo::NavigationInfo(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeNavigationInfo);
    // A null context counts as not VRML97, so the node then starts with EXAMINE and LINEAR.
    const bool vrml97 = rootContext && rootContext->GetNavigationDefault();
    for (float value : kAvatarSize)
        m_avatarSize.Append(value);
    m_type.Append(vrml97 ? "WALK" : "EXAMINE");
    m_type.Append("ANY");
    // Under VRML97 defaults the list stays empty, which makes GetTransitionType return its
    // caller's default.
    if (!vrml97)
        m_transitionType.Append("LINEAR");
}

NavigationInfo::~NavigationInfo() {
    DeleteOutputRoutes();
    // Also a node bound without a parent leaves the stacks that hold it.
    if (RootContext* context = GetRootContext(false))
        context->UnbindFromLayers(this);
}

void NavigationInfo::BuildFieldTable(FieldTable<NavigationInfo>& table) {
    using N = NavigationInfo;
    using B = NavigationInfoBase;
    constexpr int kInOut = AccessCode::InputOutput;
    table.SetName("NavigationInfo");
    AddSetBindEntry(table);
    AddStoredEntry(table, FieldCode::MFFloat, "avatarSize", kInOut, &B::GetAvatarSizeField);
    AddStoredEntry(table, FieldCode::SFBool, "headlight", kInOut, &B::GetHeadlightField);
    AddStoredEntry(table, FieldCode::SFFloat, "speed", kInOut, &B::GetSpeedField);
    // Not a plain stored entry: SetType must also raise typePending.
    table.AddEntry(
        FieldCode::MFString, "type", kInOut, [](N& node) -> NodeField* { return &node.GetTypeField(); },
        &N::SetType);
    AddStoredEntry(table, FieldCode::SFFloat, "visibilityLimit", kInOut, &B::GetVisibilityLimitField);
    AddOutputEntry(table, FieldCode::SFBool, "isBound", &BindableBase::GetIsBoundField);
    AddStoredEntry(table, FieldCode::MFString, "transitionType", kInOut, &N::GetTransitionTypeField);
    AddOutputEntry(table, FieldCode::SFTime, "bindTime", &BindableBase::GetBindTimeField);
    AddStoredEntry(table, FieldCode::SFTime, "transitionTime", kInOut, &N::GetTransitionTimeField);
    AddOutputEntry(table, FieldCode::SFBool, "transitionComplete", &N::GetTransitionCompleteField);
    AddStoredEntry(table, FieldCode::SFFloat, "rotationSpeed", kInOut, &B::GetRotationSpeedField);
    table.AddMetadataEntry();
    table.AddEntry(
        FieldCode::MFString, "navigationDevice", kInOut,
        [](N& node) -> NodeField* { return &node.GetNavigationDeviceField(); }, &N::SetNavigationDevice);
    AddStoredEntry(table, FieldCode::SFVec3f, "gravity", kInOut, &B::GetGravityField);
    AddStoredEntry(table, FieldCode::SFBool, "enableRightClickMenu", kInOut,
                   &B::GetEnableRightClickMenuField);
    table.AddEntry(
        FieldCode::SFNode, "avatar", kInOut, [](N& node) -> NodeField* { return &node.GetAvatarField(); },
        [](N& node, NodeField* value) {
            // A null value or a field of another kind fails the cast, and avatar keeps what it
            // has.
            if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
                node.GetAvatarField().SetValueAndNotify(*delivered);
        });
}

bool NavigationInfo::RemoveParent(NodeField* field) {
    // Holds a reference for the whole call, because removing the parent may release the last other
    // one and the code below still uses this node.
    SPtr<NodeBase> self(this);
    bool removed = NodeBase::RemoveParent(field);
    // The node unbinds only once no placing parent is left: with two of them, removing the first
    // leaves it bound. Removing a mere reference link never unbinds it.
    if (!NodeBase::IsReferenceLink(field) && !HasPlacingParent()) {
        if (RootContext* context = GetRootContext(false))
            context->UnbindFromLayers(this);
    }
    return removed;
}

// A complaint about avatarSize returns first, so unknown type names are reported only once the
// size passes. Unknown names are gathered into one message, such as "[FOO, BAR]".
std::optional<std::string> NavigationInfo::Validate() {
    if (std::optional<std::string> message = CheckAvatarSize(m_avatarSize.GetValue()))
        return message;
    BrowserContext* browser = GetBrowserContext();
    std::string unknown;
    for (const std::string& name : m_type.GetValue()) {
        // Without a browser no name can be looked up, so every entry except ANY counts as unknown.
        if (name == "ANY" || (browser && browser->GetNavigationTypeId(name) >= 0))
            continue;
        if (!unknown.empty())
            unknown += ", ";
        unknown += name;
    }
    if (unknown.empty())
        return std::nullopt;
    return "Unknown navigation type : [" + unknown + "]";
}

NodeBase* NavigationInfo::Clone(NodeField* parentField, Namespace* target) {
    NodeBase* copy = StructureNode::Clone(parentField, target);
    // The flag is written directly instead of through SetValueAndNotify, so resetting the copy
    // makes no notification call. A null copy passes through the cast as null and is returned.
    if (auto* info = static_cast<NavigationInfo*>(copy))
        info->GetIsBoundField().GetValue() = false;
    return copy;
}

void NavigationInfo::SetBound(bool bound, bool) {
    SendBound(bound);
}

void NavigationInfo::TransitionComplete() {
    m_transitionComplete.SetValueAndNotify(true);
}

int NavigationInfo::GetTransitionType(int defaultType) const {
    // A keyword's position is its code, so this order must match the TransitionType enum.
    static constexpr std::array<std::string_view, 3> kKeywords = {"TELEPORT", "LINEAR", "ANIMATE"};
    BrowserContext* browser = GetBrowserContext();
    // The order of the entries decides, not that of the keywords: {"FOO", "ANIMATE", "LINEAR"}
    // logs FOO and returns 2. Entries after the first match are neither examined nor logged.
    for (const std::string& entry : m_transitionType.GetValue()) {
        for (size_t code = 0; code < kKeywords.size(); ++code) {
            if (entry == kKeywords[code])
                return static_cast<int>(code);
        }
        if (!entry.empty() && browser)
            browser->LogContent("Unknown transition type: " + entry);
    }
    return defaultType;
}

// The flag is raised only when StoreDelivered reports success, so a refused value leaves both the
// flag and the caller's pending work as they were.
void NavigationInfo::SetType(NodeField* value) {
    if (StoreDelivered(m_type, value))
        typePending = true;
}

void NavigationInfo::SetNavigationDevice(NodeField* value) {
    if (StoreDelivered(m_navigationDevice, value))
        devicePending = true;
}

} // namespace core

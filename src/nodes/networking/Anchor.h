#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <memory>
#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;
struct AnchorProbe;

// A group whose children act as a hyperlink: a press on them follows the first url entry that leads
// somewhere, binding a viewpoint of this world, handing the link to the embedding page, loading it as
// the new world or opening it on the desktop.
class Anchor : public StructureNode<Anchor, Group3DBase> {
public:
    // Opens a link outside the player; answers whether it was handed on.
    using DesktopOpener = bool (*)(const std::string& url);

    explicit Anchor(RootContext* rootContext);
    ~Anchor() override;

    static void BuildFieldTable(FieldTable<Anchor>& table);

    // Follows the url entries in order until one leads somewhere; true when one did or when a remote
    // entry is being probed, in which case a later frame goes on from that entry (UpdateAll).
    bool Activate();
    // Goes on with the activations of the Anchors in this world whose remote probe has answered; the
    // number of them.
    static int UpdateAll(RootContext& world);
    // The value of the first parameter entry "key=value" whose key matches exactly; empty when none.
    std::string GetParameter(const std::string& key) const;

    // The desktop hand-off of links the player does not load itself; null restores the default, which
    // passes http, https and local documents to the desktop's opener.
    static void SetDesktopOpener(DesktopOpener opener);

    void SetDescription(NodeField* value);
    void SetParameter(NodeField* value);
    void SetUrlField(NodeField* value);

    SF<std::string> description;
    MFString parameter;
    MFURL url;

private:
    // A "#name" entry: binds the viewpoint of that DEF name; false when the name is no viewpoint.
    bool _JumpToViewpoint(const std::string& name);
    // A reachable link: to the host, to the window as the next world, or to the desktop.
    void _FollowLink(const std::string& link);
    // Walks the pending entries from m_nextEntry; true when one was followed or a probe was started.
    bool _WalkEntries();
    // Drops the running walk; its probe's answer is ignored.
    void _AbandonProbe();

    // The activation under way: the url entries as at the press, their base and the probe running on
    // a worker, which shares only the probe state, never the node.
    std::vector<UrlEntry> m_pendingEntries;
    std::string m_pendingBase;
    size_t m_nextEntry = 0;
    std::shared_ptr<AnchorProbe> m_probe;
};

} // namespace core

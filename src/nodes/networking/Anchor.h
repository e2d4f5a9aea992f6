#pragma once

#include "core/abstract/Group3DBase.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <string>

namespace core {

class NodeField;
class RootContext;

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

    // Follows the url entries in order until one leads somewhere; true when one did.
    bool Activate();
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
};

} // namespace core

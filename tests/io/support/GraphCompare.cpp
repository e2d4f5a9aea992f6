/*
 * Walks two scene graphs side by side and answers with a text that locates the first difference,
 * or an empty string when they match. Node lists, single nodes and their fields call each other
 * recursively, and each level extends the path that goes into the message. A record of the pairs
 * already met ends the walk at shared nodes and checks that sharing on the first side is kept on
 * the second. A flag set for the whole comparison selects the looser rules for a graph that went
 * through a writer.
 */
#include "io/support/GraphCompare.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/fields/SFURL.h"
#include "core/fields/UrlEntry.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "io/FieldValueText.h"
#include "nodes/structure/Inline.h"

#include <map>

namespace iotest {
namespace {

using core::NodeBase;

// Keeps the address and drops the rest of each entry, so entries that differ only in their base
// compare equal.
std::vector<std::string> Urls(const std::vector<core::UrlEntry>& entries) {
    std::vector<std::string> urls;
    for (const core::UrlEntry& entry : entries)
        urls.push_back(entry.url);
    return urls;
}

// Field equality for a graph read back from a file: string, URL and image values count as equal when
// their text is (a field's own Equals never answers so for them, and a URL's base may differ).
bool SameValue(const core::NodeField& a, const core::NodeField& b, bool asWritten) {
    // The casts below apply a's type to both fields, so differing types must end the comparison
    // here.
    if (a.GetType() != b.GetType())
        return false;
    // A written number may have lost digits that its text does not show. Comparing the text of
    // each element accepts two values that would be written alike, where Equals would look at the
    // stored numbers.
    if (asWritten && core::FieldValueText::IsNumeric(a.GetType())) {
        const uint64_t count = core::FieldValueText::ElementCount(a);
        // Equal counts are needed before the loop, which reads both fields with a's index.
        if (count != core::FieldValueText::ElementCount(b))
            return false;
        for (uint64_t i = 0; i < count; ++i) {
            std::string x;
            std::string y;
            core::FieldValueText::AppendElement(a, i, x);
            core::FieldValueText::AppendElement(b, i, y);
            if (x != y)
                return false;
        }
        return true;
    }
    switch (a.GetType()) {
    case core::FieldCode::MFString:
        return static_cast<const core::MF<std::string>&>(a).GetValue() ==
               static_cast<const core::MF<std::string>&>(b).GetValue();
    case core::FieldCode::MFURL:
        return Urls(static_cast<const core::MF<core::UrlEntry>&>(a).GetValue()) ==
               Urls(static_cast<const core::MF<core::UrlEntry>&>(b).GetValue());
    case core::FieldCode::SFURL:
        return static_cast<const core::SFURL&>(a).GetValue().url ==
               static_cast<const core::SFURL&>(b).GetValue().url;
    case core::FieldCode::SFImage: {
        const core::PixelImage& x = static_cast<const core::SF<core::PixelImage>&>(a).GetValue();
        // The size and component count are compared beside the pixels, since the same pixel data
        // could belong to a 2 by 8 and a 4 by 4 image.
        const core::PixelImage& y = static_cast<const core::SF<core::PixelImage>&>(b).GetValue();
        return x.GetWidth() == y.GetWidth() && x.GetHeight() == y.GetHeight() &&
               x.GetComponents() == y.GetComponents() && x.GetPixels() == y.GetPixels();
    }
    default:
        return a.Equals(b);
    }
}

// Holds the state of one comparison. Every method returns an empty string for "same", and callers
// pass the first other answer straight up.
class Comparer {
public:
    explicit Comparer(bool asWritten) : m_asWritten(asWritten) {}

    std::string Nodes(const NodeBase* a, const NodeBase* b, const std::string& path) {
        // Two null nodes match; one null against a node is a difference.
        if (!a || !b)
            return a == b ? std::string() : path + ": node on one side only";
        // A node met before must have the same partner again. If a Box is used by two Shapes in
        // the first graph but the second graph has two separate Boxes, the second visit finds
        // another partner and reports it.
        auto seen = m_pairs.find(a);
        if (seen != m_pairs.end())
            return seen->second == b ? std::string() : path + ": shared differently";
        // Recorded before the fields are entered, so a graph that leads back to this node ends at
        // the lookup above instead of recursing for ever.
        m_pairs[a] = b;
        const std::string typeA = TypeName(a);
        if (typeA != TypeName(b))
            return path + ": " + typeA + " vs " + TypeName(b);
        // The path grows with the walk: the Box named B in the second top-level Shape reads
        // "[1]/Shape.geometry/Box(B)".
        const std::string here = path + "/" + typeA + (a->GetName().empty() ? "" : "(" + a->GetName() + ")");
        if (a->GetName() != b->GetName() && !NamedByTheWriter(*a, *b))
            return here + ": DEF " + a->GetName() + " vs " + b->GetName();
        // Compares how many routes arrive, not where they come from.
        if (a->GetIncomingRouteCount() != b->GetIncomingRouteCount())
            return here + ": routes in " + std::to_string(a->GetIncomingRouteCount()) + " vs " +
                   std::to_string(b->GetIncomingRouteCount());
        if (std::string difference = Fields(a, b, here); !difference.empty())
            return difference;
        // A prototype instance also has a body outside its interface fields, so the body is
        // compared as a list of its own.
        if (a->GetNodeType() == core::NodeTypeProto)
            return List(static_cast<const core::Proto*>(a)->GetBody(),
                        static_cast<const core::Proto*>(b)->GetBody(), here + "/body");
        // An Inline's scene counts once it is loaded.
        if (a->GetNodeType() == core::NodeTypeInline)
            return List(static_cast<const core::Inline*>(a)->GetContent(),
                        static_cast<const core::Inline*>(b)->GetContent(), here + "/content");
        return {};
    }

    // The counts are compared first, which lets one index serve both lists; order matters, as
    // nodes are paired by position.
    std::string List(const core::MFGenericNode& a, const core::MFGenericNode& b, const std::string& path) {
        if (a.GetCount() != b.GetCount())
            return path + ": " + std::to_string(a.GetCount()) + " vs " + std::to_string(b.GetCount()) +
                   " nodes";
        for (uint64_t i = 0; i < a.GetCount(); ++i)
            if (std::string difference =
                    Nodes(a.GetNode(i), b.GetNode(i), path + "[" + std::to_string(i) + "]");
                !difference.empty())
                return difference;
        return {};
    }

private:
    // A node the original holds without a name in more than one place is written with a name the
    // writer makes up, so that its sharing reads back.
    bool NamedByTheWriter(const NodeBase& a, const NodeBase& b) const {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. A nameless node read back as "kel_shared1" passes, one read back as "kel_7" does
        // not.
        return m_asWritten && a.GetName().empty() && b.GetName().rfind("kel_shared", 0) == 0;
    }

    static std::string TypeName(const NodeBase* node) {
        const core::NodeData* data = node->GetNodeData();
        return data ? data->GetName() : "?";
    }

    // Goes through the fields listed for a's type. The const casts are there for the GetField
    // calls; nothing is changed through them.
    std::string Fields(const NodeBase* a, const NodeBase* b, const std::string& path) {
        auto* mutableA = const_cast<NodeBase*>(a);
        auto* mutableB = const_cast<NodeBase*>(b);
        const core::NodeData* data = a->GetNodeData();
        if (!data)
            return {};
        for (const core::FieldData* entry : data->GetEntries()) {
            // Fields that are only events hold no value to compare, so just the two access kinds
            // with a stored value count.
            const int access = entry->GetAccessCode();
            if (access != core::AccessCode::InputOutput && access != core::AccessCode::InitializeOnly)
                continue;
            core::NodeField* fieldA = mutableA->GetField(entry->GetIndex());
            // The partner is looked up by name, so the field may have another index in b.
            core::NodeField* fieldB = mutableB->GetField(mutableB->GetFieldIndex(entry->GetName()));
            if (!fieldA || !fieldB) {
                // A field absent on both sides is no difference and is passed over.
                if (fieldA != fieldB)
                    return path + "." + entry->GetName() + ": field on one side only";
                continue;
            }
            const std::string here = path + "." + entry->GetName();
            if (fieldA->GetType() == core::FieldCode::MFNode) {
                if (std::string difference = List(static_cast<core::MFGenericNode&>(*fieldA),
                                                  static_cast<core::MFGenericNode&>(*fieldB), here);
                    !difference.empty())
                    return difference;
            } else if (fieldA->GetType() == core::FieldCode::SFNode) {
                if (std::string difference =
                        Nodes(static_cast<core::SFGenericNode&>(*fieldA).GetNode(),
                              static_cast<core::SFGenericNode&>(*fieldB).GetNode(), here);
                    !difference.empty())
                    return difference;
            } else if (!SameValue(*fieldA, *fieldB, m_asWritten)) {
                return here + ": values differ";
            }
        }
        return {};
    }

    // Maps each node of the first graph to its partner in the second. It lives as long as the
    // comparer, so sharing between different top-level nodes is seen too. The nodes are not owned.
    std::map<const NodeBase*, const NodeBase*> m_pairs;
    bool m_asWritten;
};

} // namespace

// Strict form: numbers must satisfy Equals and names must agree exactly. The fresh comparer keeps
// pairs of an earlier call out.
std::string CompareGraphs(const core::MFGenericNode& a, const core::MFGenericNode& b) {
    Comparer comparer(false);
    return comparer.List(a, b, "");
}

// The order of the arguments matters: a made-up name is accepted only on the read back side,
// against a nameless node on the written side.
std::string CompareWrittenGraphs(const core::MFGenericNode& written, const core::MFGenericNode& readBack) {
    Comparer comparer(true);
    return comparer.List(written, readBack, "");
}

} // namespace iotest

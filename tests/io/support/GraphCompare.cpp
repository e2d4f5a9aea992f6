#include "io/support/GraphCompare.h"

#include "core/fields/FieldCodes.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/proto/Proto.h"

#include <map>

namespace iotest {
namespace {

using core::NodeBase;

class Comparer {
public:
    std::string Nodes(const NodeBase* a, const NodeBase* b, const std::string& path) {
        if (!a || !b)
            return a == b ? std::string() : path + ": node on one side only";
        auto seen = m_pairs.find(a);
        if (seen != m_pairs.end())
            return seen->second == b ? std::string() : path + ": shared differently";
        m_pairs[a] = b;
        const std::string typeA = TypeName(a);
        if (typeA != TypeName(b))
            return path + ": " + typeA + " vs " + TypeName(b);
        const std::string here = path + "/" + typeA + (a->GetName().empty() ? "" : "(" + a->GetName() + ")");
        if (a->GetName() != b->GetName())
            return here + ": DEF " + a->GetName() + " vs " + b->GetName();
        if (a->GetIncomingRouteCount() != b->GetIncomingRouteCount())
            return here + ": routes in " + std::to_string(a->GetIncomingRouteCount()) + " vs " +
                   std::to_string(b->GetIncomingRouteCount());
        if (std::string difference = Fields(a, b, here); !difference.empty())
            return difference;
        if (a->GetNodeType() == NodeBase::kProtoInstanceType)
            return List(static_cast<const core::Proto*>(a)->GetBody(),
                        static_cast<const core::Proto*>(b)->GetBody(), here + "/body");
        return {};
    }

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
    static std::string TypeName(const NodeBase* node) {
        const core::NodeData* data = node->GetNodeData();
        return data ? data->GetName() : "?";
    }

    std::string Fields(const NodeBase* a, const NodeBase* b, const std::string& path) {
        auto* mutableA = const_cast<NodeBase*>(a);
        auto* mutableB = const_cast<NodeBase*>(b);
        const core::NodeData* data = a->GetNodeData();
        if (!data)
            return {};
        for (const core::FieldData* entry : data->GetEntries()) {
            const int access = entry->GetAccessCode();
            if (access != core::AccessCode::InputOutput && access != core::AccessCode::InitializeOnly)
                continue;
            core::NodeField* fieldA = mutableA->GetField(entry->GetIndex());
            core::NodeField* fieldB = mutableB->GetField(mutableB->GetFieldIndex(entry->GetName()));
            if (!fieldA || !fieldB) {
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
            } else if (!fieldA->Equals(*fieldB)) {
                return here + ": values differ";
            }
        }
        return {};
    }

    std::map<const NodeBase*, const NodeBase*> m_pairs;
};

} // namespace

std::string CompareGraphs(const core::MFGenericNode& a, const core::MFGenericNode& b) {
    Comparer comparer;
    return comparer.List(a, b, "");
}

} // namespace iotest

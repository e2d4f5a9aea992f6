/*
 * Checks how an Inline node loads the files named in its url, keeps their nodes, names and routes
 * in a scope of its own, and reports state and progress. The tests write small text scenes into a
 * temporary folder and read them through a loader registered for that format, so the whole path
 * from url to content runs on local files. LoadContent only fills the Inline and makes it ready;
 * ActivateLoadedInlines must follow before the content root joins the surrounding context. A url
 * change takes the node back to the unloaded state, and only then is another attempt made.
 */
#include "StructureTestEnv.h"

#include "core/abstract/EventLog.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/module/ModelLoaderBase.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/routes/CreateRoute.h"
#include "core/scene/RootNode.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/Inline.h"
#include "services/TempFolder.h"
#include "services/net/DownloadManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace core;
using namespace core::structure_test;

namespace {

using V = Vec3<float>;

// Reads ".tst" files, one node a line: "Group cx cy cz sx sy sz [DEF name]", "ROUTE from to" (children to
// children of two named nodes) and "FAIL", which ends the read as failed after what came before.
class TestSceneReader : public ModelLoaderBase {
public:
    bool CanHandle(const std::string& path, const std::string&) override {
        // The length test comes first because size() - 4 would wrap around for shorter paths. The
        // match is case-sensitive, and a path that is just ".tst" is refused.
        return path.size() > 4 && path.compare(path.size() - 4, 4, ".tst") == 0;
    }
    void AddMediaTypes(std::vector<MediaType>&) override {}
    // Only whole files are supported, so loading from a string or as an external prototype reports
    // failure.
    bool LoadString(const std::string&, NodeField*, bool) override { return false; }
    bool LoadExternProtoFile(const std::string&, const std::string&, const std::string&, RootNode*) override {
        return false;
    }

    // The holder must be an MFGenericNode, as the cast does not check. Nodes go into it line by
    // line, so after a failure it still holds what the earlier lines built; the tests for broken
    // files depend on that.
    bool LoadFile(const std::string& path, NodeField* holder) override {
        auto* list = static_cast<MFGenericNode*>(holder);
        std::ifstream in(path);
        if (!in)
            return false;
        std::string line;
        // Half is reported once the file is open and the full value only after the last line, so a
        // read that ends at FAIL never reports 1.
        ReportProgress(0.5f);
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "FAIL")
                return false;
            if (word == "ROUTE") {
                std::string from, to;
                words >> from >> to;
                // Both names must stand on lines above the ROUTE line, because Find sees only the
                // nodes inserted so far and its result is used without a null check.
                NodeBase* source = Find(list, from);
                NodeBase* target = Find(list, to);
                CreateRoute(source->GetFieldIndex("children"), source, target->GetFieldIndex("children"),
                            target);
                continue;
            }
            auto* group = static_cast<Group*>(list->CreateNode(NodeTypeGroup));
            V center, size;
            words >> center.x >> center.y >> center.z >> size.x >> size.y >> size.z;
            group->GetBboxCenterField().GetValue() = center;
            group->GetBboxSizeField().GetValue() = size;
            std::string def, name;
            // The two words are optional: for "Group 4 0 0 2 2 2" the extraction fails and the
            // group stays without a name. The first word is read but not compared with DEF.
            if (words >> def >> name)
                group->SetName(name);
            // The group is inserted last, with its box and name already set.
            list->NodeInsert(group);
        }
        ReportProgress(1.0f);
        return true;
    }

private:
    // Returns the first node with that name, or null if there is none.
    static NodeBase* Find(MFGenericNode* list, const std::string& name) {
        for (const SPtr<NodeBase>& node : list->GetNodes())
            if (node->GetName() == name)
                return node.Get();
        return nullptr;
    }
};

struct InlineEnv : StructureTestEnv {
    InlineEnv() {
        // The registry belongs to the base and is constructed before the download manager, which
        // takes its address. The body runs after both exist, so they can be linked here.
        registry.SetDownloadManager(&downloads);
        registry.RegisterModule(128, [](Registry*) -> ModuleBase* { return new TestSceneReader; });
    }
    // The destructor body runs before the members are destroyed, so the registry lets go of the
    // download manager while it still exists and is not left with a dangling pointer.
    ~InlineEnv() { registry.SetDownloadManager(nullptr); }

    std::string Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path is returned. Writing the same name again replaces the file.
        std::ofstream(folder / name) << text;
        return folder / name;
    }

    // The urls arrive as an event, as they would in a scene. Nothing is loaded by this; each test
    // calls LoadContent itself.
    SPtr<Inline> MakeInline(std::vector<std::string> urls) {
        SPtr<Inline> node = Make<Inline>("Inline");
        MFString value;
        value.GetValue() = std::move(urls);
        Set(*node, "url", value);
        return node;
    }

    // True once the content root is listed among the child contexts of the surrounding context,
    // which is the visible effect of activation.
    bool IsChildContext(const Inline& node) const {
        const std::vector<RootContext*>& children = context.GetChildContexts();
        return std::find(children.begin(), children.end(), node.GetContentRoot()) != children.end();
    }

    test::TempFolder folder;
    DownloadManager downloads{&registry};
};

TEST(InlineTest, LoadsALocalFileAndAttachesIt) {
    InlineEnv env;
    const std::string a = env.Write("a.tst", "Group 0 0 0 2 2 2 DEF Left\nGroup 4 0 0 2 2 2\n");
    // The first entry names a file that does not exist, so the load succeeds only by going on to
    // the second.
    SPtr<Inline> node = env.MakeInline({env.folder / "missing.tst", a});
    EXPECT_EQ(node->GetState(), Inline::StateNone);
    EXPECT_FLOAT_EQ(node->GetContentProgress(), 0.0f);

    ASSERT_TRUE(node->LoadContent());
    EXPECT_TRUE(node->IsLoaded());
    EXPECT_EQ(node->GetState(), Inline::StateReady);
    EXPECT_FLOAT_EQ(node->GetLoadProgress(), 1.0f);
    ASSERT_EQ(node->GetContent().GetCount(), 2u);
    EXPECT_NE(node->GetContentRoot()->GetWorldUrl().find("a.tst"), std::string::npos);
    V size, center;
    node->GetBBoxSize(size);
    node->GetBBoxCenter(center);
    // The two groups cover -1..1 and 3..5 in x, together -1..5: size 6, centre 2. The box can be
    // read straight after loading, with no UpdateBounds call here.
    EXPECT_EQ(size, V(6, 2, 2));
    EXPECT_EQ(center, V(2, 0, 0));
    // The content's names live in the Inline's own scope, and its nodes in the content root.
    EXPECT_NE(node->GetNamespace(false)->GetNodeIdMap().GetId("Left"), -1);
    EXPECT_EQ(node->GetContent().GetNode(0)->GetRootContext(false), node->GetContentRoot());
    // Loaded is not yet attached: the content root joins the context only through the activation
    // below, which also moves the state from ready to in use.
    EXPECT_FALSE(env.IsChildContext(*node));

    Inline::ActivateLoadedInlines(env.context);
    EXPECT_EQ(node->GetState(), Inline::StateInUse);
    EXPECT_TRUE(env.IsChildContext(*node));
    // A second attempt needs a url change.
    EXPECT_FALSE(node->LoadContent());
}

// An exported node that goes leaves the export list, whether or not an IMPORT ever published it: a later
// IMPORT of its name finds nothing.
TEST(InlineTest, AnExportedNodeThatGoesLeavesTheExportList) {
    for (const bool importedBefore : {false, true}) {
        SCOPED_TRACE(importedBefore ? "imported, import taken back" : "never imported");
        InlineEnv env;
        SPtr<Inline> node = env.MakeInline({env.Write("a.tst", "Group 0 0 0 1 1 1 DEF A\n")});
        ASSERT_TRUE(node->LoadContent());
        ExportImportList& exports = *node->GetExportList();
        NodeBase* exported = node->GetContent().GetNode(0);
        exports.UpdateExportedNode(exported, "E");
        if (importedBefore) {
            // Importing and then withdrawing the import leaves the export in place but takes it
            // through the published state, so the removal below is tested from both starting
            // points.
            exports.UpdateImportedNode("L", "E");
            exports.RemoveImportedNode("L");
        }
        // Only the content list is touched; the export list must notice by itself that the node
        // has gone.
        node->GetContent().RemoveNode(exported);
        EXPECT_EQ(exports.GetExportedNode("E"), nullptr);
        exports.UpdateImportedNode("L2", "E");
        EXPECT_EQ(exports.GetImportedNode("L2"), nullptr);
    }
}

TEST(InlineTest, FailedLoadIsNotContentReadyAndIsRetriedAfterUrlChange) {
    InlineEnv env;
    const std::string good = env.Write("good.tst", "Group 0 0 0 1 1 1\n");
    const std::string broken = env.Write("broken.tst", "FAIL\n");
    SPtr<Inline> node = env.MakeInline({broken, env.folder / "absent.tst"});
    // Taking the log here discards whatever the setup wrote, so the next reading holds the
    // messages of this load alone.
    env.registry.TakeLogText();

    // The broken file stops at its first line and so built nothing, and the other file does not
    // exist. With no node to show, the load counts as failed, and the warning names the first url.
    EXPECT_FALSE(node->LoadContent());
    EXPECT_EQ(node->GetState(), Inline::StateFailed);
    EXPECT_TRUE(node->HasLoadFailed());
    EXPECT_TRUE(node->GetContent().IsEmpty());
    EXPECT_NE(
        env.registry.TakeLogText().find(
            "Could not load any of the URL's defined by Inline node starting with URL \"" + broken + "\""),
        std::string::npos);
    // The loading side recording "ready" afterwards does not hide the failure; nothing is retried.
    node->SetState(Inline::StateReady);
    EXPECT_EQ(node->GetState(), Inline::StateFailed);
    EXPECT_FALSE(node->LoadContent());
    EXPECT_EQ(env.registry.TakeLogText(), "");

    MFString fixed;
    fixed.GetValue() = {good};
    env.Set(*node, "url", fixed);
    // The url event wipes the recorded failure, and this is what permits the next attempt.
    EXPECT_EQ(node->GetState(), Inline::StateNone);
    EXPECT_TRUE(node->LoadContent());
    EXPECT_EQ(node->GetState(), Inline::StateReady);
    EXPECT_EQ(node->GetContent().GetCount(), 1u);

    // An empty url list fails without a warning.
    MFString none;
    env.Set(*node, "url", none);
    EXPECT_FALSE(node->LoadContent());
    EXPECT_EQ(env.registry.TakeLogText(), "");
}

TEST(InlineTest, AFileThatBrokeOffShowsWhatItFinishedUnlessAnotherEntryReadsWhole) {
    InlineEnv env;
    const std::string good = env.Write("good.tst", "Group 0 0 0 1 1 1 DEF Good\n");
    const std::string broken = env.Write("broken.tst", "Group 9 9 9 1 1 1 DEF Stale\nFAIL\n");
    const std::string later = env.Write("later.tst", "Group 5 5 5 1 1 1 DEF Later\nFAIL\n");
    const std::string absent = env.folder / "absent.tst";
    const struct {
        std::vector<std::string> urls;
        const char* content;
    } cases[] = {
        // What a read built before it failed does not mix with the next entry's content.
        {{broken, good}, "Good"},
        {{broken}, "Stale"},
        {{broken, absent}, "Stale"},
        {{absent, later, broken}, "Later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urls.back());
        SPtr<Inline> node = env.MakeInline(c.urls);
        // A partly read file counts as success, with state ready and no warning, as long as it
        // finished at least one node.
        EXPECT_TRUE(node->LoadContent());
        EXPECT_EQ(node->GetState(), Inline::StateReady);
        ASSERT_EQ(node->GetContent().GetCount(), 1u);
        EXPECT_EQ(node->GetContent().GetNode(0)->GetName(), c.content);
        // Ids are zero or above for known names. Only the name belonging to the kept content may
        // be known, so a discarded read must take its names with it.
        for (const char* name : {"Good", "Stale", "Later"})
            EXPECT_EQ(node->GetNamespace(false)->GetNodeIdMap().GetId(name) >= 0, name == std::string(c.content))
                << name;
        EXPECT_EQ(env.registry.TakeLogText().find("Could not load any"), std::string::npos);
    }
}

TEST(InlineTest, UrlChangeClearsTheOldContentNamesAndRoutes) {
    InlineEnv env;
    const std::string first =
        env.Write("first.tst", "Group 0 0 0 1 1 1 DEF A\nGroup 0 0 0 1 1 1 DEF B\nROUTE A B\n");
    const std::string second = env.Write("second.tst", "Group 0 0 0 1 1 1 DEF C\n");
    SPtr<Inline> node = env.MakeInline({first});
    ASSERT_TRUE(node->LoadContent());
    Inline::ActivateLoadedInlines(env.context);
    // The reference is used again after the url change, so the scope must be emptied in place and
    // not replaced by a new one.
    Namespace& names = *node->GetNamespace(false);
    EXPECT_NE(names.GetNodeIdMap().GetId("A"), -1);
    EXPECT_EQ(names.GetRouteVector().Size(), 1u);

    MFString next;
    next.GetValue() = {second};
    // The old content, names and routes go as soon as the event arrives, before anything new is
    // loaded; the checks that follow run ahead of the second LoadContent.
    env.Set(*node, "url", next);
    EXPECT_TRUE(node->GetContent().IsEmpty());
    EXPECT_EQ(names.GetNodeIdMap().GetId("A"), -1);
    EXPECT_EQ(names.GetRouteVector().Size(), 0u);
    ASSERT_TRUE(node->LoadContent());
    EXPECT_NE(names.GetNodeIdMap().GetId("C"), -1);
}

TEST(InlineTest, LoadSwitchAndBounds) {
    InlineEnv env;
    SPtr<Inline> node = env.MakeInline({});
    std::vector<bool> seen;
    // A listener that reads load back when the event arrives must not find the node's lock taken.
    struct Reader : Route {
        Reader(Inline& node, std::vector<bool>& seen) : m_node(node), m_seen(seen) {
            m_sourceField = &node.load;
            node.load.AddRoute(this);
        }
        // Runs while the event is being delivered and reads the value through the node, so the new
        // value must already be stored: both entries in seen are expected to be false.
        void Queue() override { m_seen.push_back(m_node.GetLoad()); }
        Inline& m_node;
        std::vector<bool>& m_seen;
    };
    new Reader(*node, seen);

    // Not loaded, load on, no box given: the box is not final, so the subtree is not culled.
    EXPECT_TRUE(node->UpdateBounds());
    EXPECT_TRUE(node->HasFlag(NodeBase::FlagPreprocess));
    SF<bool> off(false);
    env.Set(*node, "load", off);
    EXPECT_TRUE(node->HasFlag(NodeBase::FlagChanged));
    EXPECT_TRUE(node->UpdateBounds());
    // Sending the same value again is still passed on to routes, hence the second entry in seen,
    // but it does not mark the node as changed.
    env.Set(*node, "load", off);
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    EXPECT_FALSE(node->HasFlag(NodeBase::FlagChanged));
    EXPECT_FALSE(node->HasFlag(NodeBase::FlagPreprocess));
    // Starts at 1 1 1 so that the zeros below prove the size was written.
    V size(1, 1, 1);
    node->GetBBoxSize(size);
    EXPECT_EQ(size, V(0, 0, 0));
    // With load off there is nothing to wait for, so the content counts as complete. With load on
    // and nothing loaded yet, the first test sees 0.
    EXPECT_FLOAT_EQ(node->GetContentProgress(), 1.0f);
    // With load off nothing is loaded.
    EXPECT_FALSE(node->LoadContent());
    // A load that was switched off is not a failed one, so the state stays at none.
    EXPECT_EQ(node->GetState(), Inline::StateNone);

    // The bind walk's offer is refused: content binds only on request.
    EXPECT_FALSE(node->RequestBind(node.Get(), true));
}

TEST(InlineTest, CloneStartsUnloadedWithItsOwnContentRoot) {
    InlineEnv env;
    const std::string a = env.Write("a.tst", "Group 0 0 0 1 1 1\n");
    SPtr<Inline> node = env.MakeInline({a});
    ASSERT_TRUE(node->LoadContent());
    // The clone takes over the url but none of the loaded content, and its separate content root
    // lets it load the same file without touching the original.
    SPtr<Inline> copy(static_cast<Inline*>(node->Clone(nullptr, nullptr)));
    EXPECT_EQ(copy->GetState(), Inline::StateNone);
    EXPECT_FALSE(copy->IsLoaded());
    EXPECT_TRUE(copy->GetContent().IsEmpty());
    EXPECT_NE(copy->GetContentRoot(), node->GetContentRoot());
    ASSERT_EQ(copy->url.GetValue().size(), 1u);
    EXPECT_TRUE(copy->LoadContent());
}

} // namespace

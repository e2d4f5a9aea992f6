#include <gtest/gtest.h>

#include <jni.h>
#include <jvmti.h>

#include <map>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/MainWindow.h"
#include "core/fields/MF.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/module/PluginBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/scene/AvatarBase.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"
#include "java/JavaTestSupport.h"
#include "java/PeerPool.h"
#include "runtime/SceneFrame.h"
#include "runtime/SceneManager.h"

namespace {

// A started application showing the fixture world, with the Java link open.
struct LinkedApplication {
    explicit LinkedApplication(const std::string& world = "external.wrl") : app(apptest::MakeInitialized()) {
        app->Start(0, true);
        registry = app->GetRegistry();
        auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
        EXPECT_TRUE(window->LoadWorld(javatest::kFixtures + world, "", "", true, false, ""));
    }
    void Run(int frames) {
        // The window's frame after a load draws the new world once and takes its pending mark away; no
        // window draws here, so the frames start after that one.
        registry->newWorldPending = false;
        auto& scenes = static_cast<core::SceneManager&>(*registry->GetSceneManager());
        for (int i = 0; i < frames; ++i)
            core::SceneFrame::StepFixed(*registry, scenes, 1.0 / 60.0);
    }
    apptest::UserFolders folders;
    apptest::ApplicationPtr app;
    core::Registry* registry = nullptr;
};

// The link's connection takes the main thread out of the machine as it goes; the machine keeps running.
TEST(ExternalJava, TheLinkDetachesItsThreadAsItGoes) {
    JavaVM* vm = nullptr;
    {
        LinkedApplication a;
        ASSERT_TRUE(a.app->InitJava(-1));
        JNIEnv* env = core::JVMConnection::Current(a.registry)->GetEnv();
        ASSERT_NE(env, nullptr);
        ASSERT_EQ(env->GetJavaVM(&vm), JNI_OK);
    }
    JNIEnv* env = nullptr;
    EXPECT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8), JNI_EDETACHED);
    LinkedApplication again;
    EXPECT_TRUE(again.app->InitJava(-1));
    EXPECT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8), JNI_OK);
}

TEST(ExternalJava, AProgramDrivesTheWorldThroughTheBrowserItIsHanded) {
    LinkedApplication a;
    ASSERT_TRUE(a.app->InitJava(4711));
    // Started once: later calls change nothing, whatever the port.
    EXPECT_TRUE(a.app->InitJava(-1));
    core::JVMConnection* connection = core::JVMConnection::Current(a.registry);
    ASSERT_NE(connection, nullptr);
    JNIEnv* env = connection->GetEnv();
    jclass driver = javatest::LoadFixtureClass(env, "ExternalDriver");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(javatest::CallText(env, driver, "build"), "");
    a.Run(10);
    jmethodID heard = env->GetStaticMethodID(driver, "heard", "()I");
    EXPECT_GE(env->CallStaticIntMethod(driver, heard), 9);
    EXPECT_EQ(javatest::CallText(env, driver, "lists"), "");
    EXPECT_EQ(javatest::CallText(env, driver, "staleHandles"), "");
}

// Every kind of field value through its peer: round trips, refused lengths and indices that keep the old
// value, the ancestor rule of node lists, and handles that fail once disposed.
TEST(ExternalJava, EveryFieldKindGoesRoundAndRefusesBadInput) {
    LinkedApplication a("values.x3dv");
    ASSERT_TRUE(a.app->InitJava(4712));
    JNIEnv* env = core::JVMConnection::Current(a.registry)->GetEnv();
    jclass driver = javatest::LoadFixtureClass(env, "ValuePeersDriver");
    ASSERT_NE(driver, nullptr);
    for (const char* step : {"singles", "elementLists", "valueLists", "nodeLists", "staleFields",
                             "protosAndProfiles", "placedNodes", "protoDeclarations", "sceneFileAndRoutes", "namesAndExports"})
        EXPECT_EQ(javatest::CallText(env, driver, step), "") << step;
    // Nodes made for Java and then placed hang on the field that holds them, and on nothing else.
    core::RootNode* world = a.registry->GetSceneManager()->GetCurrentRoot();
    core::NodeIdMap& names = world->GetNamespace(false)->GetNodeIdMap();
    const auto onlyParent = [](core::NodeBase* node, core::NodeField* field) {
        return node && node->GetParentCount() == 1 && node->GetParentFields().front() == field;
    };
    core::NodeBase* shape = names.GetNode(names.GetId("SHAPE"));
    auto& geometry = dynamic_cast<core::SFGenericNode&>(*shape->GetField(shape->GetFieldIndex("geometry")));
    EXPECT_TRUE(onlyParent(geometry.GetNode(), &geometry));
    core::NodeBase* top = names.GetNode(names.GetId("T"));
    auto& children = dynamic_cast<core::MFGenericNode&>(*top->GetField(top->GetFieldIndex("children")));
    ASSERT_EQ(children.GetCount(), 1u);
    EXPECT_TRUE(onlyParent(children.GetNode(0), &children));
    // Descriptions have no dispose: their peers go with their collected objects, so asking again and again
    // does not fill the handle table.
    const size_t slots = core::PeerPool::Instance().GetCount();
    EXPECT_EQ(javatest::CallText(env, driver, "manyComponents"), "");
    EXPECT_LT(core::PeerPool::Instance().GetCount(), slots + 1450);
}

// A boolean list takes a Java boolean as true only when it is JNI_TRUE: other bits, which Java code never makes
// but native code may put into a boolean[], store false.
TEST(ExternalJava, ABooleanListStoresTrueOnlyForJniTrue) {
    LinkedApplication a("values.x3dv");
    ASSERT_TRUE(a.app->InitJava(4716));
    JNIEnv* env = core::JVMConnection::Current(a.registry)->GetEnv();
    jclass driver = javatest::LoadFixtureClass(env, "ValuePeersDriver");
    ASSERT_NE(driver, nullptr);
    jmethodID fieldOf = env->GetStaticMethodID(driver, "field", "(Ljava/lang/String;)Lorg/web3d/x3d/sai/X3DField;");
    ASSERT_NE(fieldOf, nullptr);
    jobject bools = env->CallStaticObjectMethod(driver, fieldOf, env->NewStringUTF("bools"));
    ASSERT_NE(bools, nullptr);
    jclass type = env->GetObjectClass(bools);
    jmethodID setValue = env->GetMethodID(type, "setValue", "(I[Z)V");
    ASSERT_NE(setValue, nullptr);
    const jboolean bits[] = {2, JNI_TRUE, JNI_FALSE, 255};
    jbooleanArray values = env->NewBooleanArray(4);
    env->SetBooleanArrayRegion(values, 0, 4, bits);
    env->CallVoidMethod(bools, setValue, 4, values);
    ASSERT_FALSE(env->ExceptionCheck());
    core::RootNode* world = a.registry->GetSceneManager()->GetCurrentRoot();
    core::NodeIdMap& names = world->GetNamespace(false)->GetNodeIdMap();
    core::NodeBase* holder = names.GetNode(names.GetId("HOLDER"));
    ASSERT_NE(holder, nullptr);
    const auto& stored = dynamic_cast<core::MF<bool>&>(*holder->GetField(holder->GetFieldIndex("bools"))).GetValue();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_FALSE(stored.Get(0));
    EXPECT_TRUE(stored.Get(1));
    EXPECT_FALSE(stored.Get(2));
    EXPECT_FALSE(stored.Get(3));
}

// A value stored in an output reaches the field's listeners at once and its routes in the next frame.
TEST(ExternalJava, StoredWritesAnnounceOutputsAndInitialValues) {
    LinkedApplication a("stored.x3dv");
    ASSERT_TRUE(a.app->InitJava(4714));
    JNIEnv* env = core::JVMConnection::Current(a.registry)->GetEnv();
    jclass driver = javatest::LoadFixtureClass(env, "StoredWritesDriver");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(javatest::CallText(env, driver, "outputsAndInitialValues"), "");
    a.Run(1);
    core::RootNode* world = a.registry->GetSceneManager()->GetCurrentRoot();
    core::NodeIdMap& names = world->GetNamespace(false)->GetNodeIdMap();
    core::NodeBase* interpolator = names.GetNode(names.GetId("SI"));
    ASSERT_NE(interpolator, nullptr);
    const auto& value = dynamic_cast<core::SF<float>&>(*interpolator->GetField(interpolator->GetFieldIndex("value_changed")));
    EXPECT_FLOAT_EQ(value.GetValue(), 5.0f);
}

// An outside program's write to a Script's input, from a thread of its own, runs the script's handler for it, in either
// engine.
TEST(ExternalJava, AWriteToAScriptsInputRunsItsHandler) {
    LinkedApplication a("handlers.x3dv");
    ASSERT_TRUE(a.app->InitJava(4717));
    a.Run(1);
    JNIEnv* env = core::JVMConnection::Current(a.registry)->GetEnv();
    jclass driver = javatest::LoadFixtureClass(env, "HandlerDriver");
    ASSERT_NE(driver, nullptr);
    jmethodID handlersRun = env->GetStaticMethodID(driver, "handlersRunOnAThread", "(Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_NE(handlersRun, nullptr);
    for (const char* script : {"OWN", "V8"}) {
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(driver, handlersRun, env->NewStringUTF(script)));
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
        }
        ASSERT_NE(text, nullptr) << script;
        const char* characters = env->GetStringUTFChars(text, nullptr);
        EXPECT_EQ(std::string(characters), "") << script;
        env->ReleaseStringUTFChars(text, characters);
    }
}

// The natives as the link registers them, keyed "class.name(signature)": the machine's JNI function table is
// given, for the time of one registration, a RegisterNatives that notes each one and passes it on.
struct RecordedNatives {
    static std::map<std::string, void*>& Table() {
        static std::map<std::string, void*> table;
        return table;
    }
    static inline jint(JNICALL* passOn)(JNIEnv*, jclass, const JNINativeMethod*, jint) = nullptr;
    static jint JNICALL Note(JNIEnv* env, jclass type, const JNINativeMethod* methods, jint count) {
        jclass classClass = env->FindClass("java/lang/Class");
        auto name = static_cast<jstring>(
            env->CallObjectMethod(type, env->GetMethodID(classClass, "getName", "()Ljava/lang/String;")));
        const char* characters = env->GetStringUTFChars(name, nullptr);
        for (jint i = 0; i < count; ++i)
            Table()[std::string(characters) + "." + methods[i].name + methods[i].signature] = methods[i].fnPtr;
        env->ReleaseStringUTFChars(name, characters);
        return passOn(env, type, methods, count);
    }
    static bool Record(JNIEnv* env, core::Registry* registry) {
        JavaVM* vm = nullptr;
        jvmtiEnv* tools = nullptr;
        jniNativeInterface* functions = nullptr;
        if (env->GetJavaVM(&vm) != JNI_OK || vm->GetEnv(reinterpret_cast<void**>(&tools), JVMTI_VERSION_1_2) != JNI_OK ||
            tools->GetJNIFunctionTable(&functions) != JVMTI_ERROR_NONE)
            return false;
        passOn = functions->RegisterNatives;
        functions->RegisterNatives = &Note;
        tools->SetJNIFunctionTable(functions);
        const bool registered = ::core::RegisterJavaNatives(env, registry);
        functions->RegisterNatives = passOn;
        tools->SetJNIFunctionTable(functions);
        tools->Deallocate(reinterpret_cast<unsigned char*>(functions));
        tools->DisposeEnvironment();
        return registered;
    }
};

// A native given a handle that names no field raises InvalidFieldException and answers its neutral result, which
// Java code never sees: the natives are called here directly, as the machine calls them.
TEST(ExternalJava, ANativeGivenNoFieldAnswersItsNeutralResult) {
    LinkedApplication a;
    ASSERT_TRUE(a.app->InitJava(-1));
    JNIEnv* env = core::JVMConnection::Current(a.registry)->GetEnv();
    ASSERT_TRUE(RecordedNatives::Record(env, a.registry));
    jclass invalidField = env->FindClass("org/web3d/x3d/sai/InvalidFieldException");
    ASSERT_NE(invalidField, nullptr);
    const jint noPeer = 999999;
    const auto native = [](const std::string& key) {
        auto found = RecordedNatives::Table().find(key);
        return found == RecordedNatives::Table().end() ? nullptr : found->second;
    };
    const auto raisedInvalidField = [&] {
        jthrowable thrown = env->ExceptionOccurred();
        env->ExceptionClear();
        return thrown && env->IsInstanceOf(thrown, invalidField);
    };
    using DoubleGet = jdouble(JNICALL*)(JNIEnv*, jclass, jint);
    struct Row {
        const char* key;
        double neutral;
    };
    for (const Row& row : {Row{"com.kelvra.sai.OSFDouble._getValue(I)D", -1.0},
                           Row{"com.kelvra.sai.OSFTime._getValue(I)D", -1.0}}) {
        void* function = native(row.key);
        ASSERT_NE(function, nullptr) << row.key;
        EXPECT_EQ(reinterpret_cast<DoubleGet>(function)(env, nullptr, noPeer), row.neutral) << row.key;
        EXPECT_TRUE(raisedInvalidField()) << row.key;
    }
    void* int32 = native("com.kelvra.sai.OSFInt32._getValue(I)I");
    ASSERT_NE(int32, nullptr);
    EXPECT_EQ(reinterpret_cast<jint(JNICALL*)(JNIEnv*, jclass, jint)>(int32)(env, nullptr, noPeer), -1);
    EXPECT_TRUE(raisedInvalidField());
    void* single = native("com.kelvra.sai.OSFFloat._getValue(I)F");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(reinterpret_cast<jfloat(JNICALL*)(JNIEnv*, jclass, jint)>(single)(env, nullptr, noPeer), 0.0f);
    EXPECT_TRUE(raisedInvalidField());
    void* text = native("com.kelvra.sai.OSFString._getValue(I)Ljava/lang/String;");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(reinterpret_cast<jstring(JNICALL*)(JNIEnv*, jclass, jint)>(text)(env, nullptr, noPeer), nullptr);
    EXPECT_TRUE(raisedInvalidField());
    void* truth = native("com.kelvra.sai.OSFBool._getValue(I)Z");
    ASSERT_NE(truth, nullptr);
    EXPECT_EQ(reinterpret_cast<jboolean(JNICALL*)(JNIEnv*, jclass, jint)>(truth)(env, nullptr, noPeer), JNI_FALSE);
    EXPECT_TRUE(raisedInvalidField());
}

struct RecordingPage final : core::PluginBase {
    explicit RecordingPage(std::vector<std::string>& calls) : calls(calls) {}
    bool Navigate(const std::string& url, const std::string& target) override {
        calls.push_back("navigate " + url + " " + target);
        return true;
    }
    bool OpenScriptUrl(const std::string& url) override {
        calls.push_back("script " + url);
        return true;
    }
    std::vector<std::string>& calls;
};

// A "javascript:" link goes to the page's script as written; other links are navigated.
TEST(ExternalJava, ScriptLinksGoToThePageAsWritten) {
    LinkedApplication a("peers.x3dv");
    std::vector<std::string> calls;
    a.registry->SetPlugin(new RecordingPage(calls));
    ASSERT_TRUE(a.app->InitJava(4715));
    JNIEnv* env = core::JVMConnection::Current(a.registry)->GetEnv();
    jclass driver = javatest::LoadFixtureClass(env, "PeerRulesDriver");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(javatest::CallText(env, driver, "pageLinks"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"script javascript:alert(1)",
                                               "navigate http://example.org/page.html _blank"}));
}

// Every node type the engine makes has its own class in the jar, so no node is handed to Java as null.
TEST(ExternalJava, EveryNodeTypeHasItsOwnJavaClass) {
    LinkedApplication a;
    ASSERT_TRUE(a.app->InitJava(-1));
    JNIEnv* env = core::JVMConnection::Current(a.registry)->GetEnv();
    const core::NodeTable* table = a.registry->GetNodeTable();
    ASSERT_NE(table, nullptr);
    int types = 0;
    for (int number = 1; number < static_cast<int>(table->GetSize()); ++number) {
        const core::NodeData* data = table->GetNodeData(number);
        if (!data)
            continue;
        ++types;
        jclass type = core::FindJavaClass(env, ("com.kelvra.sai.node.ONode" + data->GetName()).c_str());
        EXPECT_NE(type, nullptr) << data->GetName();
        if (type)
            env->DeleteLocalRef(type);
    }
    EXPECT_GT(types, 200);
}

// What fields, nodes and routes tell Java about themselves, and the browser's world, viewpoint and
// update calls.
TEST(ExternalJava, PeersDescribeThemselvesAndTheBrowserMovesTheView) {
    LinkedApplication a("peers.x3dv");
    ASSERT_TRUE(a.app->InitJava(4713));
    JNIEnv* env = core::JVMConnection::Current(a.registry)->GetEnv();
    jclass driver = javatest::LoadFixtureClass(env, "PeerRulesDriver");
    ASSERT_NE(driver, nullptr);
    // The Transform's bounds are settled before the steps, so a geometry its Shape is given later must mark
    // them stale for them to follow.
    core::RootNode* shownFirst = a.registry->GetSceneManager()->GetCurrentRoot();
    core::NodeIdMap& firstNames = shownFirst->GetNamespace(false)->GetNodeIdMap();
    core::NodeBase* top = firstNames.GetNode(firstNames.GetId("T"));
    core::NodeBase* shape = firstNames.GetNode(firstNames.GetId("S"));
    ASSERT_TRUE(top && shape);
    core::Vec3<float> size;
    top->UpdateBounds();
    top->GetBBoxSize(size);
    EXPECT_FLOAT_EQ(size.x, 2.0f);
    for (const char* step : {"fields", "nodes", "routes", "updates", "scenesFromUrls", "lists", "refusals",
                             "listenersEmptyingTheList", "listenersLettingGo", "listeners"})
        EXPECT_EQ(javatest::CallText(env, driver, step), "") << step;
    auto& geometry = dynamic_cast<core::SFGenericNode&>(*shape->GetField(shape->GetFieldIndex("geometry")));
    ASSERT_NE(geometry.GetNode(), nullptr);
    EXPECT_EQ(geometry.GetNode()->GetParentCount(), 1u);
    EXPECT_EQ(geometry.GetNode()->GetParentFields().front(), &geometry);
    top->UpdateBounds();
    top->GetBBoxSize(size);
    EXPECT_FLOAT_EQ(size.x, 6.0f);
    // A scene made from text binds its own viewpoint, not the world's, and starts its scripts.
    a.registry->TakeLogText();
    EXPECT_EQ(javatest::CallText(env, driver, "sceneFromText"), "");
    EXPECT_NE(a.registry->TakeLogText().find("made scene started"), std::string::npos);
    // A URL written from Java is registered with the download manager, unresolved; the same URL keeps its id.
    {
        core::RootNode* shown = a.registry->GetSceneManager()->GetCurrentRoot();
        core::NodeIdMap& names = shown->GetNamespace(false)->GetNodeIdMap();
        core::NodeBase* link = names.GetNode(names.GetId("LINK"));
        ASSERT_NE(link, nullptr);
        const auto& urls = static_cast<core::MFURL*>(link->GetField(link->GetFieldIndex("url")))->GetValue();
        ASSERT_EQ(urls.size(), 2u);
        EXPECT_EQ(urls[0].url, "relative.wrl");
        EXPECT_NE(urls[0].requestId, -1);
        EXPECT_EQ(urls[1].requestId, urls[0].requestId);
    }

    core::RootNode* world = a.registry->GetSceneManager()->GetCurrentRoot();
    const auto bound = [&]() -> std::string {
        core::NodeBase* viewpoint = world->GetRootScene().GetBoundViewpoint();
        core::NodeField* description = viewpoint ? viewpoint->GetField(viewpoint->GetFieldIndex("description")) : nullptr;
        return description ? static_cast<core::SF<std::string>*>(description)->GetValue() : std::string();
    };
    a.Run(2);
    EXPECT_EQ(bound(), "one");
    // One over the frame time: infinite while no frame has taken any time.
    a.registry->SetFrameTime(0.0f);
    EXPECT_EQ(javatest::CallText(env, driver, "frameRate"), "Infinity");
    a.registry->SetFrameTime(0.025f);
    EXPECT_EQ(javatest::CallText(env, driver, "frameRate"), "40.0");
    EXPECT_EQ(javatest::CallText(env, driver, "bindSecond"), "");
    a.Run(2);
    EXPECT_EQ(bound(), "two");
    // Each step moves with the NavigationInfo's transition.
    auto* avatar = world->GetRootScene().GetAvatar();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(javatest::CallText(env, driver, "firstViewpoint"), "");
    a.Run(1);
    EXPECT_TRUE(avatar->IsTransitionRunning());
    a.Run(2);
    EXPECT_EQ(bound(), "one");
    EXPECT_EQ(javatest::CallText(env, driver, "nextViewpoint"), "");
    a.Run(2);
    EXPECT_EQ(bound(), "two");
    EXPECT_EQ(javatest::CallText(env, driver, "lastViewpoint"), "");
    a.Run(2);
    EXPECT_EQ(bound(), "two");

    EXPECT_EQ(javatest::CallText(env, driver, "emptyWorld"), "");
    core::RootNode* empty = a.registry->GetSceneManager()->GetCurrentRoot();
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty, world);
    EXPECT_EQ(empty->GetChildren().GetCount(), 0u);
}

} // namespace

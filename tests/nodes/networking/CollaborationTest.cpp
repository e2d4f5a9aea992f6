#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/scene/RootNode.h"
#include "nodes/appearance/AppearanceNodeClasses.h"
#include "nodes/networking/Connection.h"
#include "nodes/networking/NetworkSensor.h"
#include "nodes/networking/NetworkingNodeClasses.h"
#include "nodes/structure/MetadataString.h"
#include "nodes/structure/StructureNodeClasses.h"
#include "services/net/collab/FieldValueCodec.h"
#include "services/net/collab/WireBytes.h"
#include "services/util/LibraryFunctions.h"
#include "support/CollaborationServerDouble.h"
#include "support/NodeTestEnv.h"
#include "support/PeakResidentGrowth.h"
#include "support/ThreadShortage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace core;
using testsupport::CollaborationServerDouble;

namespace {

constexpr int kIn = AccessCode::InputOnly;
constexpr int kOut = AccessCode::OutputOnly;

core::NodeFactoryList CollaborationClasses() {
    core::NodeFactoryList list;
    AddNetworkingNodeClasses(list);
    AddAppearanceNodeClasses(list);
    return list;
}

// Every type code that has a field class and a wire encoding of its own.
std::vector<int> SharedTypeCodes() {
    std::vector<int> codes;
    for (int code = FieldCode::SFBool; code <= FieldCode::MFMatrix4d; ++code) {
        const int single = code % FieldCode::MultipleOffset;
        if (single == FieldCode::SFImage || single == 11 || single == FieldCode::SFScript || single > 23)
            continue;
        codes.push_back(code);
    }
    return codes;
}

// A value record of the type that differs from the type's default: numbers from a pattern, strings
// and URLs as text, lists of two elements, node values as a changed Material.
std::string SampleRecord(int code) {
    std::string record(1, static_cast<char>(code));
    WireWriter out(record);
    const bool list = code >= FieldCode::MultipleOffset;
    const int single = code % FieldCode::MultipleOffset;
    const int count = list ? 2 : 1;
    if (single == FieldCode::SFNode) {
        // A Material (type 111) whose diffuseColor (field 1) is red.
        std::string node;
        WireWriter body(node);
        body.U16(111);
        body.U16(1);
        body.U8(FieldCode::SFColor);
        body.F32(1);
        body.F32(0);
        body.F32(0);
        body.U16(0xFFFF);
        if (list) {
            out.I32(1);
            out.I32(static_cast<int32_t>(8 + node.size()));
        } else {
            out.I32(static_cast<int32_t>(4 + node.size()));
        }
        out.Bytes(node);
        return record;
    }
    if (list)
        out.I32(count);
    for (int element = 0; element < count; ++element) {
        switch (single) {
        case FieldCode::SFBool: out.U8(1); break;
        case FieldCode::SFInt32: out.I32(42 + element); break;
        case FieldCode::SFString:
        case FieldCode::SFURL:
            out.U16(5);
            out.Bytes(element ? "hello" : "world");
            break;
        default: {
            static const int kComponents[] = {0, 1, 1, 0, 0, 3, 2, 3, 4, 0, 0, 0, 0, 0, 4, 4, 9, 16, 1, 2, 3, 4, 9, 16};
            const bool doubles = single == FieldCode::SFTime || single >= FieldCode::SFDouble;
            for (int i = 0; i < kComponents[single]; ++i) {
                if (doubles)
                    out.F64(0.25 * (i + 1) + element);
                else
                    out.F32(0.5f * static_cast<float>(i + 1) + static_cast<float>(element));
            }
        }
        }
    }
    return record;
}

std::string TypeName(int code) {
    return "t" + std::to_string(code);
}

// One browser: a world with a Connection and a NetworkSensor that shares a field pair of every type.
struct Browser {
    explicit Browser(uint16_t port, const std::string& sensorId = "room", bool secure = false)
        : env(CollaborationClasses()) {
        connection = env.Make<Connection>("Connection");
        connection->url.GetValue().push_back(UrlEntry("http://127.0.0.1:" + std::to_string(port) + "/"));
        connection->secure.GetValue() = secure;
        sensor = env.Make<NetworkSensor>("NetworkSensor");
        sensor->networkSensorId.GetValue() = sensorId;
        for (int code : SharedTypeCodes()) {
            sensor->AddUserField(kIn, code, "set_" + TypeName(code));
            sensor->AddUserField(kOut, code, TypeName(code) + "_changed");
        }
        sensor->AddUserField(kIn, FieldCode::SFBool, "evt_flag");
        sensor->AddUserField(kOut, FieldCode::SFBool, "flag_evt");
        SFGenericNode value(nullptr);
        value.SetNode(connection.Get());
        testsupport::NodeTestEnv::Set(*sensor, "connection", value);
        sensor->AddParent(&env.world->GetChildren());
        env.world->GetChildren().NodeInsert(sensor.Get());
    }
    ~Browser() { env.world->GetChildren().Clear(); }

    void Frame() { NetworkSensor::UpdateAll(*env.world); }
    bool Active() { return sensor->GetIsActiveField().GetValue(); }
    // Delivers a value record to an input field, as a route would.
    void Send(const std::string& field, const std::string& record) {
        WireReader in(record);
        const uint16_t index = sensor->GetFieldIndex(field);
        FieldValueCodec::DecodeFieldValue(in, *sensor, index, *sensor->GetNodeData()->GetEntry(index));
    }
    std::string Received(const std::string& field) {
        return FieldValueCodec::EncodeValueRecord(*sensor->GetField(sensor->GetFieldIndex(field)));
    }

    testsupport::NodeTestEnv env;
    SPtr<Connection> connection;
    SPtr<NetworkSensor> sensor;
};

// A set_ event as the server relays it to the sensor with that number.
std::string RelayedSet(uint16_t number, uint16_t index, const std::string& record) {
    std::string message(1, '\x0B');
    WireWriter out(message);
    out.U16(number);
    out.Bytes(std::string(8, '\0'));
    out.U16(index);
    out.I32(static_cast<int32_t>(record.size()));
    out.Bytes(record);
    return message;
}

template <class P> bool RunFrames(std::vector<Browser*> browsers, P done, int milliseconds = 5000) {
    return CollaborationServerDouble::WaitFor(
        [&] {
            for (Browser* browser : browsers)
                browser->Frame();
            return done();
        },
        milliseconds);
}

TEST(CollaborationTest, TwoBrowsersShareEventsOfEveryFieldType) {
    CollaborationServerDouble server;
    Browser a(server.GetPort());
    Browser b(server.GetPort());
    ASSERT_TRUE(RunFrames({&a, &b}, [&] { return a.Active() && b.Active(); }));
    EXPECT_TRUE(a.connection->isConnected.GetValue());
    EXPECT_NE(a.sensor->GetSensorNumber(), -1);

    for (int code : SharedTypeCodes()) {
        const std::string record = SampleRecord(code);
        a.Send("set_" + TypeName(code), record);
        ASSERT_TRUE(RunFrames({&a, &b}, [&] { return b.Received(TypeName(code) + "_changed") == record; }))
            << "type " << code << ": " << b.Received(TypeName(code) + "_changed").size() << " bytes";
        // The sender's own output hears nothing unless the server loops it back.
        EXPECT_NE(a.Received(TypeName(code) + "_changed"), record) << "type " << code;
    }
    a.Send("evt_flag", SampleRecord(FieldCode::SFBool));
    EXPECT_TRUE(RunFrames({&a, &b}, [&] { return b.Received("flag_evt") == SampleRecord(FieldCode::SFBool); }));

    // What was shared comes with the snapshot to a browser that joins later.
    Browser c(server.GetPort());
    EXPECT_TRUE(RunFrames({&c}, [&] { return c.Received("t5_changed") == SampleRecord(FieldCode::SFVec3f); }));
}

TEST(CollaborationTest, LostConnectionsComeBackAndSensorsRegisterAgain) {
    CollaborationServerDouble server;
    Browser a(server.GetPort());
    ASSERT_TRUE(RunFrames({&a}, [&] { return a.Active(); }));
    server.DropClients();
    // On a loaded machine the connection can be lost and made again within one frame, so the loss is
    // seen in the log rather than waited for as an inactive sensor; the frames go on until the sensor has
    // registered on the new connection (its state just after the loss may still read as before it).
    std::string log;
    ASSERT_TRUE(RunFrames({&a}, [&] {
        log += a.env.TakeLog();
        return log.find("Socket error, Connection to CollaborationServer lost ") != std::string::npos;
    }, 20000));
    const auto registrations = [&] {
        const auto received = server.Received();
        return std::count(received.begin(), received.end(), std::string("\x03\x04\x00room", 7));
    };
    EXPECT_TRUE(RunFrames({&a}, [&] {
        return registrations() >= 2 && a.Active() && a.connection->isConnected.GetValue();
    }, 20000));
    EXPECT_EQ(registrations(), 2);
}

TEST(CollaborationTest, DisablingASensorUnregistersAndDeactivatesIt) {
    CollaborationServerDouble server;
    Browser a(server.GetPort());
    ASSERT_TRUE(RunFrames({&a}, [&] { return a.Active(); }));
    SF<bool> off(false);
    testsupport::NodeTestEnv::Set(*a.sensor, "enabled", off);
    a.Frame();
    EXPECT_FALSE(a.Active());
    EXPECT_FALSE(a.sensor->IsRegistered());
    EXPECT_TRUE(CollaborationServerDouble::WaitFor([&] {
        const auto received = server.Received();
        return !received.empty() && received.back()[0] == 5;
    }));
}

TEST(CollaborationTest, AFailedEntryPassesItsPortToTheNext) {
    CollaborationServerDouble server;
    Browser a(0);
    // Nothing listens on 127.0.0.2; the next entry names no port and keeps the one given before.
    a.connection->url.GetValue().clear();
    a.connection->url.GetValue().push_back(UrlEntry("http://127.0.0.2:" + std::to_string(server.GetPort()) + "/"));
    a.connection->url.GetValue().push_back(UrlEntry("x3d://user@127.0.0.1/"));
    ASSERT_TRUE(RunFrames({&a}, [&] { return a.Active(); }));
    EXPECT_EQ(a.connection->GetServerHost(), "127.0.0.1");
    EXPECT_EQ(a.connection->GetServerPort(), server.GetPort());
}

TEST(CollaborationTest, ASilentServerIsLeftAfterTheHelloTime) {
    CollaborationServerDouble::Options options;
    options.answerHello = false;
    CollaborationServerDouble server(options);
    Browser a(server.GetPort());
    Connection::Limits limits;
    limits.helloSeconds = 0.2;
    a.connection->SetLimits(limits);
    // Each attempt sends its hello, waits in vain and gives up; the next frame tries again.
    EXPECT_TRUE(RunFrames({&a}, [&] { return server.Hellos().size() >= 2; }));
    EXPECT_FALSE(a.Active());
    EXPECT_FALSE(a.connection->isConnected.GetValue());
}

TEST(CollaborationTest, DestroyingAConnectedBrowserSendsWhatIsQueuedAndQuits) {
    CollaborationServerDouble server;
    {
        Browser a(server.GetPort());
        ASSERT_TRUE(RunFrames({&a}, [&] { return a.Active(); }));
        a.Send("set_t3", SampleRecord(FieldCode::SFInt32));
    }
    ASSERT_TRUE(CollaborationServerDouble::WaitFor([&] {
        const auto received = server.Received();
        return !received.empty() && received.back() == std::string(1, '\x07');
    }));
    const auto received = server.Received();
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(received[received.size() - 3][0], 11);
    EXPECT_EQ(received[received.size() - 2][0], 5);
}

TEST(CollaborationTest, ASecureConnectionNeverFallsBackToPlainText) {
    CollaborationServerDouble server;
    Browser a(server.GetPort(), "room", true);
    // The plain server reads the start of a TLS handshake, never a hello of its own protocol.
    ASSERT_TRUE(RunFrames({&a}, [&] { return a.env.registry.GetLogText().find("Cannot open a secure connection") != std::string::npos; }));
    EXPECT_FALSE(a.Active());
    for (uint8_t first : server.Hellos())
        EXPECT_EQ(first, 0x16);
}

TEST(CollaborationWithoutTlsTest, AMissingTlsLibraryFailsOnlyTheSecureConnection) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, whose TLS library is not installed.
    EXPECT_EXIT(
        {
            ReplaceLibraryName("libssl.so.3", "libKelvraNoTlsLibrary.so");
            bool failedAlone = false;
            {
                CollaborationServerDouble server;
                Browser secure(server.GetPort(), "room", true);
                Browser plain(server.GetPort());
                const std::string message = "Cannot open a secure connection to CollaborationServer 127.0.0.1: "
                                            "libKelvraNoTlsLibrary.so could not be loaded (";
                failedAlone = RunFrames({&secure, &plain}, [&] {
                    return plain.Active() && secure.env.registry.GetLogText().find(message) != std::string::npos;
                }) && !secure.Active();
            }
            std::exit(failedAlone ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CollaborationTest, RecordsThatMatchNoOutputAreDroppedWithTheirWarnings) {
    CollaborationServerDouble server;
    Browser a(server.GetPort());
    a.sensor->AddUserField(kIn, FieldCode::SFBool, "set_lonely");
    ASSERT_TRUE(RunFrames({&a}, [&] { return a.Active(); }));
    a.env.EnableContentMessages();
    const uint16_t number = static_cast<uint16_t>(a.sensor->GetSensorNumber());
    const auto relay = [&](uint16_t index, const std::string& record) { return RelayedSet(number, index, record); };
    a.env.TakeLog();
    const uint16_t lonely = a.sensor->GetFieldIndex("set_lonely");
    const uint16_t flag = a.sensor->GetFieldIndex("set_t0");
    std::string on = SampleRecord(FieldCode::SFBool);
    std::string off = on;
    off[1] = 0;
    server.SendToAll(relay(999, on) + relay(lonely, on) + relay(flag, std::string(1, '\x03') + std::string(4, '\0')) +
                     relay(flag, on) + relay(flag, off));
    ASSERT_TRUE(RunFrames({&a}, [&] { return a.Received("t0_changed") == on; }));
    // The second SFBool record for the same output waits for the next frame.
    a.Frame();
    EXPECT_EQ(a.Received("t0_changed"), off);
    // A server that repeats such records without end gets each warning once for the sensor and field.
    std::string flood;
    for (int i = 0; i < 50; ++i)
        flood += relay(999, on) + relay(lonely, on) + relay(flag, std::string(1, '\x03') + std::string(4, '\0')) +
                 relay(flag, on) + relay(flag, off);
    // A record after the flood tells when the sensor has taken all of it.
    const std::string last = SampleRecord(FieldCode::SFInt32);
    server.SendToAll(flood + relay(a.sensor->GetFieldIndex("set_" + TypeName(FieldCode::SFInt32)), last));
    ASSERT_TRUE(RunFrames({&a}, [&] { return a.Received(TypeName(FieldCode::SFInt32) + "_changed") == last; }));
    const std::string log = a.env.TakeLog();
    const auto count = [&](const std::string& words) {
        size_t found = 0;
        for (size_t at = log.find(words); at != std::string::npos; at = log.find(words, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("NetworkSensor got message for unknown field from server"), 1u) << log;
    EXPECT_EQ(count("NetworkSensor missing matching output field to set_lonely"), 1u);
    EXPECT_EQ(count("NetworkSensor decoding field with bad fieldType for: set_t0"), 1u);
    EXPECT_EQ(count("NetworkSensor decoding same field twice (set_t0)"), 1u);
}

// A second SFBool record for one output waits for the next frame and holds back only that output's
// records; what waits is bounded, the rest dropped with a warning.
TEST(CollaborationTest, AWaitingOutputHoldsBackOnlyItselfAndTheQueueIsBounded) {
    CollaborationServerDouble server;
    Browser a(server.GetPort());
    ASSERT_TRUE(RunFrames({&a}, [&] { return a.Active(); }));
    a.env.EnableContentMessages();
    const uint16_t number = static_cast<uint16_t>(a.sensor->GetSensorNumber());
    const auto relay = [&](uint16_t index, const std::string& record) { return RelayedSet(number, index, record); };
    const uint16_t flag = a.sensor->GetFieldIndex("set_t0");
    const uint16_t count = a.sensor->GetFieldIndex("set_" + TypeName(FieldCode::SFInt32));
    const std::string on = SampleRecord(FieldCode::SFBool);
    std::string off = on;
    off[1] = 0;
    const std::string last = SampleRecord(FieldCode::SFInt32);
    server.SendToAll(relay(flag, on) + relay(flag, off) + relay(count, last));
    ASSERT_TRUE(CollaborationServerDouble::WaitFor([&] { return a.sensor->GetIncomingCount() == 3; }));
    a.Frame();
    EXPECT_EQ(a.Received("t0_changed"), on);
    EXPECT_EQ(a.Received(TypeName(FieldCode::SFInt32) + "_changed"), last);
    a.Frame();
    EXPECT_EQ(a.Received("t0_changed"), off);

    a.env.TakeLog();
    std::string flood;
    for (size_t i = 0; i < NetworkSensor::kMaxIncomingRecords + 100; ++i)
        flood += relay(count, last);
    server.SendToAll(flood);
    ASSERT_TRUE(CollaborationServerDouble::WaitFor(
        [&] { return a.sensor->GetIncomingCount() >= NetworkSensor::kMaxIncomingRecords; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(a.sensor->GetIncomingCount(), NetworkSensor::kMaxIncomingRecords);
    a.Frame();
    EXPECT_NE(a.env.TakeLog().find("NetworkSensor dropped 100 record(s) from the server"), std::string::npos);
    EXPECT_TRUE(a.connection->IsConnected());

    // The drops are said again at ten times as many, not in every frame that meets some. A ping after each
    // flood: its answer comes once the link has read the whole flood.
    const auto overflow = [&](size_t extra) {
        const auto pongs = [&] {
            const auto received = server.Received();
            return std::count(received.begin(), received.end(), std::string(1, '\x0A'));
        };
        const auto before = pongs();
        std::string more;
        for (size_t i = 0; i < NetworkSensor::kMaxIncomingRecords + extra; ++i)
            more += relay(count, last);
        server.SendToAll(more + "\x09");
        EXPECT_TRUE(CollaborationServerDouble::WaitFor([&] { return pongs() > before; }, 20000));
        a.Frame();
        return a.env.TakeLog();
    };
    EXPECT_EQ(overflow(200).find("NetworkSensor dropped"), std::string::npos);
    const std::string tenfold = overflow(700);
    EXPECT_NE(tenfold.find("NetworkSensor dropped 1000 record(s) from the server for \"room\" so far"),
              std::string::npos) << tenfold;
}

// A link no thread can be had for fails like a refused attempt, said once; it is made once threads can be had.
TEST(CollaborationTest, ALinkNoThreadCanBeHadForIsTriedAgainLater) {
    CollaborationServerDouble server;
    Browser a(server.GetPort());
    {
        testsupport::ThreadShortage shortage;
        for (int i = 0; i < 3; ++i)
            a.Frame();
    }
    EXPECT_FALSE(a.connection->IsStarted());
    const std::string log = a.env.TakeLog();
    const std::string said = "Cannot connect to CollaborationServer 127.0.0.1: the system has no thread";
    EXPECT_NE(log.find(said), std::string::npos) << log;
    EXPECT_EQ(log.find(said), log.rfind(said));
    EXPECT_TRUE(RunFrames({&a}, [&] { return a.Active(); }));
}

// An image value record is its type byte alone: the receiving field keeps its value and emits nothing.
TEST(CollaborationTest, AnImageRecordLeavesTheReceivingFieldAsItWas) {
    testsupport::NodeTestEnv env(CollaborationClasses());
    SPtr<NetworkSensor> sensor = env.Make<NetworkSensor>("NetworkSensor");
    sensor->AddUserField(kOut, FieldCode::SFImage, "img_changed");
    sensor->AddUserField(kOut, FieldCode::MFImage, "imgs_changed");
    PixelImage dot;
    dot.SetWidth(1);
    dot.SetHeight(1);
    dot.SetComponents(1);
    dot.Resize(1);
    dot.SetPixel(0, 0x80);
    const uint16_t single = sensor->GetFieldIndex("img_changed");
    const uint16_t list = sensor->GetFieldIndex("imgs_changed");
    static_cast<SF<PixelImage>*>(sensor->GetField(single))->GetValue() = dot;
    static_cast<MF<PixelImage>*>(sensor->GetField(list))->GetValue() = {dot, dot};
    for (const uint16_t index : {single, list}) {
        const FieldData& description = *sensor->GetNodeData()->GetEntry(index);
        const std::string record(1, static_cast<char>(description.GetTypeCode()));
        WireReader in(record);
        EXPECT_EQ(FieldValueCodec::DecodeFieldValue(in, *sensor, index, description),
                  FieldValueCodec::DecodeResult::Applied);
    }
    EXPECT_EQ(static_cast<SF<PixelImage>*>(sensor->GetField(single))->GetValue().GetWidth(), 1);
    EXPECT_EQ(static_cast<MF<PixelImage>*>(sensor->GetField(list))->GetValue().size(), 2u);
}

TEST(CollaborationTest, PeersMakeOnlyNodesThatHoldPlainData) {
    testsupport::NodeTestEnv env(CollaborationClasses());
    SPtr<NetworkSensor> sensor = env.Make<NetworkSensor>("NetworkSensor");
    sensor->AddUserField(kOut, FieldCode::SFNode, "node_changed");
    const uint16_t index = sensor->GetFieldIndex("node_changed");
    const FieldData& description = *sensor->GetNodeData()->GetEntry(index);
    // A Script (type 181) is refused; a Material comes through.
    for (uint16_t type : {uint16_t{181}, uint16_t{111}}) {
        std::string record(1, static_cast<char>(FieldCode::SFNode));
        WireWriter out(record);
        out.I32(8);
        out.U16(type);
        out.U16(0xFFFF);
        WireReader in(record);
        EXPECT_EQ(FieldValueCodec::DecodeFieldValue(in, *sensor, index, description),
                  FieldValueCodec::DecodeResult::Applied);
    }
    NodeBase* made = static_cast<SFGenericNode*>(sensor->GetField(index))->GetNode();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetNodeType(), 111);
    EXPECT_NE(env.TakeLog().find("skipped a node of type 181"), std::string::npos);

    // Sizes that claim more than the record holds are refused without reading past it.
    for (int32_t size : {-1, 0, 5, 1 << 30}) {
        std::string record(1, static_cast<char>(FieldCode::SFNode));
        WireWriter out(record);
        out.I32(size);
        out.U16(111);
        WireReader in(record);
        EXPECT_EQ(FieldValueCodec::DecodeFieldValue(in, *sensor, index, description),
                  FieldValueCodec::DecodeResult::Malformed)
            << size;
    }
}

// Decoding costs memory in proportion to the record: a list's claimed count allocates nothing beyond
// the elements that come, and nested nodes are read in place rather than copied at every level.
TEST(CollaborationTest, DecodingCostsMemoryInProportionToTheRecord) {
    core::NodeFactoryList classes = CollaborationClasses();
    AddStructureNodeClasses(classes);
    testsupport::NodeTestEnv env(classes);
    SPtr<NetworkSensor> sensor = env.Make<NetworkSensor>("NetworkSensor");
    sensor->AddUserField(kOut, FieldCode::MFString, "texts_changed");
    sensor->AddUserField(kOut, FieldCode::SFNode, "node_changed");
    const auto decode = [&](const char* field, const std::string& record) {
        const uint16_t index = sensor->GetFieldIndex(field);
        WireReader in(record);
        return FieldValueCodec::DecodeFieldValue(in, *sensor, index, *sensor->GetNodeData()->GetEntry(index));
    };
    const std::string padding(0xFFFF, 'p');
    constexpr int kLongStrings = 128;

    // Two bytes an element could give four million empty strings; the long strings end the record first.
    std::string lying(1, static_cast<char>(FieldCode::MFString));
    WireWriter out(lying);
    out.I32(kLongStrings * (0xFFFF + 2) / 2);
    for (int i = 0; i < kLongStrings; ++i) {
        out.U16(0xFFFF);
        out.Bytes(padding);
    }
    FieldValueCodec::DecodeResult result{};
    const size_t listGrowth = testsupport::PeakResidentGrowth([&] { result = decode("texts_changed", lying); });
    EXPECT_EQ(result, FieldValueCodec::DecodeResult::Malformed);
    EXPECT_LT(listGrowth, 3 * lying.size());

    // Metadata nested thirty deep around a long list.
    constexpr int kDepth = 30;
    std::vector<SPtr<MetadataString>> chain;
    for (int i = 0; i < kDepth; ++i)
        chain.push_back(env.Make<MetadataString>("MetadataString"));
    chain.back()->value.GetValue() = std::vector<std::string>(kLongStrings, padding);
    for (int i = 0; i + 1 < kDepth; ++i) {
        SFGenericNode inner(nullptr);
        inner.SetNode(chain[i + 1].Get());
        testsupport::NodeTestEnv::Set(*chain[i], "metadata", inner);
    }
    SFGenericNode top(nullptr);
    top.SetNode(chain.front().Get());
    const std::string nested = FieldValueCodec::EncodeValueRecord(top);
    const size_t nestedGrowth = testsupport::PeakResidentGrowth([&] { result = decode("node_changed", nested); });
    EXPECT_EQ(result, FieldValueCodec::DecodeResult::Applied);
    EXPECT_LT(nestedGrowth, 4 * nested.size());
    NodeBase* made = static_cast<SFGenericNode*>(sensor->GetField(sensor->GetFieldIndex("node_changed")))->GetNode();
    for (int i = 0; made && i + 1 < kDepth; ++i)
        made = static_cast<SFGenericNode*>(made->GetField(made->GetFieldIndex("metadata")))->GetNode();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<MetadataString*>(made)->value.GetValue().size(), size_t{kLongStrings});
}

} // namespace

// Collaboration events through a server on loopback, from one browser's set_ input to another's output,
// beside the floor: the same messages relayed by a bare socket loop with no protocol or scene around them.
#include "../tests/support/CollaborationServerDouble.h"
#include "../tests/support/NodeTestEnv.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/networking/Connection.h"
#include "nodes/networking/NetworkSensor.h"
#include "nodes/networking/NetworkingNodeClasses.h"
#include "services/net/OSocket.h"
#include "services/net/collab/CollaborationMessages.h"
#include "services/net/collab/FieldValueCodec.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

using namespace core;
using testsupport::CollaborationServerDouble;

namespace {

constexpr int kEventsPerRound = 200;

// One end of the exchange: a world with a Connection and a NetworkSensor. Both ends use the same
// sensor id and field names, so a value set on set_count at one comes out of count_changed at the
// other.
struct BenchBrowser {
    explicit BenchBrowser(uint16_t port) : env(testsupport::NodeClasses(AddNetworkingNodeClasses)) {
        connection = env.Make<Connection>("Connection");
        connection->url.GetValue().push_back(UrlEntry("http://127.0.0.1:" + std::to_string(port) + "/"));
        // Small events should leave at once instead of being gathered; the floor sets the same
        // option on its two sending sockets.
        connection->noDelay.GetValue() = true;
        sensor = env.Make<NetworkSensor>("NetworkSensor");
        sensor->networkSensorId.GetValue() = "bench";
        sensor->AddUserField(AccessCode::InputOnly, FieldCode::SFInt32, "set_count");
        sensor->AddUserField(AccessCode::OutputOnly, FieldCode::SFInt32, "count_changed");
        SFGenericNode value(nullptr);
        value.SetNode(connection.Get());
        testsupport::NodeTestEnv::Set(*sensor, "connection", value);
        // The sensor has to be among the world's children, because Frame hands UpdateAll only the
        // world.
        sensor->AddParent(&env.world->GetChildren());
        env.world->GetChildren().NodeInsert(sensor.Get());
    }
    ~BenchBrowser() { env.world->GetChildren().Clear(); }
    void Frame() { NetworkSensor::UpdateAll(*env.world); }
    // The cast is unchecked and relies on count_changed having been added as an SFInt32 field.
    int Count() { return static_cast<SF<int>&>(*sensor->GetField(sensor->GetFieldIndex("count_changed"))).GetValue(); }

    testsupport::NodeTestEnv env;
    SPtr<Connection> connection;
    SPtr<NetworkSensor> sensor;
};

void BM_CollaborationEventsThroughServer(benchmark::State& state) {
    CollaborationServerDouble server;
    BenchBrowser a(server.GetPort());
    BenchBrowser b(server.GetPort());
    // Both ends need frames to become active, so the condition itself runs them. Timing starts
    // only when both are active, which keeps connecting out of the result.
    CollaborationServerDouble::WaitFor([&] {
        a.Frame();
        b.Frame();
        return a.sensor->GetIsActiveField().GetValue() && b.sensor->GetIsActiveField().GetValue();
    });
    const uint16_t input = a.sensor->GetFieldIndex("set_count");
    // The count goes on rising across rounds, so each round waits for a new value: 200, then 400,
    // then 600. A value left from an earlier round can't end the wait.
    int sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEventsPerRound; ++i) {
            SF<int> value(++sent);
            a.sensor->SetField(input, &value);
        }
        // Seeing the last number sent ends the round; the values before it are not checked one by
        // one. Only the receiving end runs frames here.
        while (b.Count() != sent)
            b.Frame();
    }
    state.SetItemsProcessed(state.iterations() * kEventsPerRound);
}
// Wall time is used because part of the work happens outside the benchmark's own thread, where its
// CPU time would not show it.
BENCHMARK(BM_CollaborationEventsThroughServer)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: a relay thread that reads each 13-byte event from one socket and writes it to another.
void BM_BareSocketRelayFloor(benchmark::State& state) {
    OSocket listener;
    // Port 0 lets the system choose a free port, which the clients then read from GetLocalPort.
    listener.OpenServer(0, true);
    listener.Bind();
    listener.Listen();
    listener.SetTimeout(2000);
    OSocket sender;
    sender.OpenClient("127.0.0.1", listener.GetLocalPort());
    sender.Connect();
    sender.SetNoDelay();
    // Each client is accepted before the next one connects, so this socket is surely the sender's
    // peer and the later one the receiver's.
    std::unique_ptr<OSocket> relayIn(listener.Accept());
    OSocket receiver;
    receiver.OpenClient("127.0.0.1", listener.GetLocalPort());
    receiver.Connect();
    receiver.SetTimeout(-1);
    std::unique_ptr<OSocket> relayOut(listener.Accept());
    relayOut->SetNoDelay();
    relayIn->SetTimeout(-1);
    // Built with the real message and value encoders, so the floor moves as many bytes per event
    // as the protocol does.
    const std::string event = CollaborationMessage::FieldEvent(CollaborationMessage::kSetField, 0, 7,
                                                               FieldValueCodec::EncodeValueRecord(SF<int>(1)));
    std::thread relay([&] {
        std::string buffer(event.size(), '\0');
        for (;;) {
            size_t got = 0;
            // TCP keeps no message borders, so a read may return part of an event. The relay
            // collects a whole one before it passes it on, and ends when Receive returns zero or
            // less.
            while (got < buffer.size()) {
                const int n = relayIn->Receive(buffer.data() + got, static_cast<int>(buffer.size() - got));
                if (n <= 0)
                    return;
                got += static_cast<size_t>(n);
            }
            relayOut->Send(buffer.data(), static_cast<int>(buffer.size()));
        }
    });
    // Room for a full round, 200 x 13 = 2,600 bytes. The receiver counts bytes, since several
    // events may arrive in one read.
    std::string buffer(event.size() * kEventsPerRound, '\0');
    for (auto _ : state) {
        for (int i = 0; i < kEventsPerRound; ++i)
            sender.Send(event.data(), static_cast<int>(event.size()));
        size_t got = 0;
        while (got < buffer.size()) {
            const int n = receiver.Receive(buffer.data() + got, static_cast<int>(buffer.size() - got));
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
    }
    // Closing the sender and shutting down the relay's input ends the thread's blocking read. The
    // thread uses both relay sockets by reference, so it is joined before they are closed.
    sender.Close();
    relayIn->Shutdown();
    relay.join();
    relayIn->Close();
    relayOut->Close();
    receiver.Close();
    listener.Close();
    state.SetItemsProcessed(state.iterations() * kEventsPerRound);
}
BENCHMARK(BM_BareSocketRelayFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

// A collaboration server is a peer on the network: its hello, snapshots and relayed events, and the
// value records inside them, must never crash the client, make it allocate beyond its caps, make nodes a
// peer may not make, or loop.
#include "support/FuzzContext.h"
#include "core/fields/FieldCodes.h"
#include "core/module/SPtr.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/networking/NetworkSensor.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"
#include "services/net/collab/CollaborationSession.h"
#include "services/net/collab/FieldValueCodec.h"
#include "services/net/collab/WireBytes.h"
#include "services/net/websocket/MemoryChannel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace core;

namespace {

using fuzzsupport::FuzzContext;

// A sensor with an output of every shared type, the node types included; records land on the output of
// the type the record names.
struct Environment {
    Environment() {
        registry.SetNodeTable(&table);
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, &context, BuiltInNodeClasses());
        sensor = SPtr<NetworkSensor>(static_cast<NetworkSensor*>(table.CreateNode(NodeTypeNetworkSensor, &context)));
        for (int code = FieldCode::SFBool; code <= FieldCode::MFMatrix4d; ++code)
            sensor->AddUserField(AccessCode::OutputOnly, code, "out" + std::to_string(code));
    }
    void Apply(const std::string& record) {
        WireReader in(record);
        uint8_t type = 0;
        if (!in.U8(type))
            return;
        const uint16_t index = sensor->GetFieldIndex("out" + std::to_string(type));
        const FieldData* description = sensor->GetNodeData()->GetEntry(index);
        if (!description)
            return;
        in.Rewind();
        FieldValueCodec::DecodeFieldValue(in, *sensor, index, *description);
    }
    Registry registry;
    NodeTable table{&registry};
    FuzzContext context{&registry};
    std::unique_ptr<NodeFactoryInitializer> initializer;
    SPtr<NetworkSensor> sensor;
};

class FuzzPeer : public CollaborationPeer {
public:
    explicit FuzzPeer(Environment& environment) : m_environment(environment) {}
    bool TakeOutgoing(std::string&) override { return false; }
    void OnSnapshot(const std::string&, uint16_t, std::vector<std::pair<uint16_t, std::string>>&& records) override {
        for (auto& record : records)
            m_environment.Apply(record.second);
    }
    void OnFieldEvent(uint8_t, uint16_t, uint16_t, std::string&& record) override { m_environment.Apply(record); }
    void OnServerClock(double, double) override {}
    void LogWarning(const std::string&) override {}
    void Log(const std::string&) override {}

private:
    Environment& m_environment;
};

} // namespace

// Text and FontStyle values make fontconfig read its configuration, which keeps a block for good.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment* environment = new Environment();
    if (size == 0)
        return 0;
    // The first byte chooses how many bytes one receive delivers, so messages arrive split in every way.
    const size_t chunk = 1 + data[0] % 16;
    MemoryChannel channel(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), chunk);
    FuzzPeer peer(*environment);
    double now = 0;
    CollaborationSession session(channel, peer, [&] { return now += 0.001; }, {});
    if (!session.Handshake(false))
        return 0;
    // Each pass takes at least one byte or ends the stream, so this ends.
    while (session.RunPass() != CollaborationSession::Pass::Ended) {
    }
    return 0;
}

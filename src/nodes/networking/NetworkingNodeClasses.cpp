#include "nodes/networking/NetworkingNodeClasses.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/networking/Anchor.h"
#include "nodes/networking/Connection.h"
#include "nodes/networking/LoadSensor.h"
#include "nodes/networking/NetworkSensor.h"
#include "nodes/networking/WebSocketSensor.h"
#include "nodes/registry/NodeFactoryList.h"

namespace core {

void AddNetworkingNodeClasses(NodeFactoryList& list) {
    list.Add<Anchor>(NodeTypeAnchor);
    list.Add<Connection>(NodeTypeConnection);
    list.Add<LoadSensor>(NodeTypeLoadSensor);
    list.Add<NetworkSensor>(NodeTypeNetworkSensor);
    list.Add<WebSocketSensor>(NodeTypeWebSocketSensor);
}

} // namespace core

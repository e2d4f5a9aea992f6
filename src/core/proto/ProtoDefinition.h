#pragma once

#include "core/module/UrlListFetch.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class MFURL;
class Namespace;
class NodeField;
class Proto;
class ProtoFieldTable;
class Route;
class RouteDefinition;

// A PROTO or EXTERNPROTO declaration: interface with defaults, body with its own DEF scope and the
// ROUTEs of the body. Reference counted: it lives while its scope or any instance refers to it.
class ProtoDefinition : public NodeBase {
public:
    static constexpr uint16_t kNoField = 0xFFFF;

    ProtoDefinition(RootContext* rootContext, Namespace* holding, const std::string& name);
    ~ProtoDefinition() override;

    // NodeBase
    void Accept(NodeVisitorBase& visitor) override;
    void ConstAccept(ReadVisitorBase& visitor) const override;
    NodeField* GetField(uint16_t index) override;
    void SetField(uint16_t index, NodeField* value) override;
    NodeData* GetNodeData() const override;
    NodeBase* IsInProtoDefinition() const override;
    NodeBase* GetExecutionContext(bool enclosing) override;
    const NodeBase* GetExecutionContext(bool enclosing) const override;
    Namespace* GetNamespace(bool enclosing) override;
    const Namespace* GetNamespace(bool enclosing) const override;
    bool RequestBind(NodeBase* bindable, bool onlyIfNoneBound) override;
    bool UpdateBounds(bool callerChanged = false) override;
    NodeBase* Clone(NodeField* parent, Namespace* target) override;

    ProtoFieldTable& GetInterfaceTable() { return *m_interface; }
    const ProtoFieldTable& GetInterfaceTable() const { return *m_interface; }
    uint16_t AddField(int accessCode, int typeCode, const std::string& name);
    // Whether AddField takes a name the interface has already (worlds older than unique field names).
    bool TakesRepeatedFieldNames() const;
    size_t GetFieldCount() const { return m_values.size(); }
    NodeField* GetValue(size_t index) const {
        return index < m_values.size() ? m_values[index].get() : nullptr;
    }
    RouteDefinition* AddRouteDefinition(int64_t fromNode, uint16_t fromField, int64_t toNode,
                                        uint16_t toField);
    const std::vector<std::unique_ptr<RouteDefinition>>& GetRouteDefinitions() const {
        return m_routeDefinitions;
    }
    // The first URL of the EXTERNPROTO, empty when there is none.
    std::string GetFirstUrl() const;

    const std::string& GetName() const { return m_name; }
    void Rename(const std::string& name);
    MFNodeDataType<47>& GetBody() { return m_body; }
    const MFNodeDataType<47>& GetBody() const { return m_body; }
    Namespace& GetOwnNamespace() { return *m_namespace; }
    Namespace* GetHoldingNamespace() const { return m_holding; }
    // The holding scope forgets the declaration when the scope goes while instances keep it alive.
    void SetHoldingNamespace(Namespace* holding) { m_holding = holding; }

    // EXTERNPROTO state.
    void SetUrl(const MFURL& url);
    MFURL& GetUrl() { return *m_url; }
    bool IsExternProto() const { return m_isExtern; }
    bool IsLoaded() const { return m_loaded; }
    ProtoDefinition* GetResolvedDefinition() const { return m_resolved.Get(); }
    void Resolve(ProtoDefinition* definition);
    void AddPendingInstance(Proto* instance);
    void RemovePendingInstance(Proto* instance);
    const std::vector<Proto*>& GetPendingInstances() const { return m_pending; }
    // The readers' walk over the url list while an EXTERNPROTO file downloads.
    UrlListFetch& GetUrlFetch() { return m_urlFetch; }
    void ReindexRouteDefinitions(Proto& instance, const ProtoDefinition& declaration,
                                 const NodeData& newTable);

    // Guards instantiation against a declaration whose body holds an instance of itself.
    bool BeginInstantiation();
    void EndInstantiation() { --m_instantiating; }

private:
    std::unique_ptr<ProtoFieldTable> m_interface;
    std::vector<std::unique_ptr<NodeField>> m_values;
    std::vector<std::unique_ptr<RouteDefinition>> m_routeDefinitions;
    std::string m_name;
    std::unique_ptr<Namespace> m_namespace;
    MFNodeDataType<47> m_body;
    Namespace* m_holding;
    std::unique_ptr<MFURL> m_url;
    bool m_isExtern = false;
    bool m_loaded = true;
    SPtr<ProtoDefinition> m_resolved;
    std::vector<Proto*> m_pending;
    UrlListFetch m_urlFetch;
    int m_instantiating = 0;
};

} // namespace core

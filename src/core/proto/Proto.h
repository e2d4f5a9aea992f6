#pragma once

#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class GroupInterface;
class ProtoGroupInterface;
class Namespace;
class NodeField;
class ProtoDefinition;
class ProtoFieldTable;
class ProtoPendingRecord;

// An instance of a PROTO: one field per interface field, a body cloned from the declaration in a
// DEF scope of its own, and IS connections between the two.
class Proto : public NodeBase {
public:
    Proto(ProtoDefinition* definition, NodeField* parent);
    ~Proto() override;

    // NodeBase
    void Accept(NodeVisitorBase& visitor) override;
    void ConstAccept(ReadVisitorBase& visitor) const override;
    bool AddParent(NodeField* field) override;
    bool RemoveParent(NodeField* field) override;
    NodeField* GetField(uint16_t index) override;
    void SetField(uint16_t index, NodeField* value) override;
    NodeData* GetNodeData() const override;
    NodeBase* GetExecutionContext(bool enclosing) override;
    const NodeBase* GetExecutionContext(bool enclosing) const override;
    Namespace* GetNamespace(bool enclosing) override;
    const Namespace* GetNamespace(bool enclosing) const override;
    void GetBBoxSize(Vec3<float>& size) const override;
    void GetBBoxCenter(Vec3<float>& center) const override;
    bool UpdateBounds(bool callerChanged = false) override;
    NodeBase* Clone(NodeField* parent, Namespace* target) override;
    GroupInterface* GetGroupInterface() override;
    const GroupInterface* GetGroupInterface() const override;

    ProtoDefinition* GetProtoDefinition() const { return m_definition; }
    // The line of the scene file at which the instance is written; 0 when no reader named it.
    void SetSourceLine(int line) { m_sourceLine = line; }
    int GetSourceLine() const { return m_sourceLine; }
    NodeBase* GetFirstBodyNode() const;
    MFNodeDataType<47>& GetBody() { return m_body; }
    const MFNodeDataType<47>& GetBody() const { return m_body; }
    size_t GetFieldCount() const { return m_fields.size(); }

    void AddSensor(NodeBase* sensor);
    void RemoveSensor(NodeBase* sensor);
    void AddScopedNode();
    void RemoveScopedNode();

    // A string value of interface field index that reaches a url field of the body resolves against
    // the folder of the file the value is written in: a default against the declaring file's.
    void ResolveStringsWhereWritten(uint16_t index, NodeField& target) const;

    // The field's value is written where the instance is; also EXTERNPROTO support.
    void MarkFieldSet(uint16_t index);
    void ClearPendingRecord();
    bool IsPending() const { return m_pending != nullptr; }
    void ResolveExternProto(ProtoDefinition* declaration, ProtoDefinition* definition);

private:
    Proto(const Proto& source, NodeField* parent, Namespace* target);

    void _SetDefinition(ProtoDefinition* definition);
    static void _ReleaseInTurn(ProtoDefinition* definition);
    void _MakeInterfaceFields(const ProtoDefinition& definition);
    void _BuildBody(ProtoDefinition& definition);
    // Raises the heights above the instance for its new body; false when the scene would be too deep.
    bool _PlaceBodyHeight();
    void _DropTooDeepBody(const std::string& name);
    void _BuildFromDefinition(ProtoDefinition& definition, const ProtoPendingRecord* sourceRecord);
    void _MoveFieldsByName(std::vector<std::unique_ptr<NodeField>>& oldFields,
                           const std::vector<uint16_t>& oldStringBases, ProtoDefinition& declaration);
    void _ReindexIncomingRoutes(const ProtoDefinition& declaration);
    bool _PassesToOwner(const NodeField& field) const;
    // The base of a value copied from source: the enclosing instance's base for a value it passes
    // on through IS, else where this instance is written.
    uint16_t _StringBaseOf(const NodeField& source);
    // The base a string value of field index written in the file being read resolves against.
    uint16_t _BaseOfFileWrittenIn(uint16_t index);

    std::vector<std::unique_ptr<NodeField>> m_fields;
    std::unique_ptr<Namespace> m_namespace;
    MFNodeDataType<47> m_body;
    std::unique_ptr<ProtoFieldTable> m_table;
    ProtoDefinition* m_definition = nullptr;
    // Whether the instance holds a reference to m_definition: decided when it is set, since the
    // instance may be let go after the scene that made it (and its execution context) is gone.
    bool m_holdsDefinition = false;
    std::unique_ptr<ProtoPendingRecord> m_pending;
    std::unique_ptr<ProtoGroupInterface> m_group;
    int m_sourceLine = 0;
    // Per interface field, the base-URL index its string value resolves against; kWrittenHere for the
    // base of the file the instance is written in.
    static constexpr uint16_t kWrittenHere = 0xFFFF;
    std::vector<uint16_t> m_stringBases;
};

} // namespace core

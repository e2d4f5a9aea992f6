#include "RegistryTestNodes.h"

#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"

namespace core::registry_test {

std::vector<int>& Journal::Constructed() {
    static std::vector<int> list;
    return list;
}

std::vector<int>& Journal::Destroyed() {
    static std::vector<int> list;
    return list;
}

void Journal::Clear() {
    Constructed().clear();
    Destroyed().clear();
}

void TestBox::BuildFieldTable(FieldTable<TestBox>& table) {
    table.SetName("Box");
    table.AddEntry(FieldCode::SFVec3f, "size", AccessCode::InitializeOnly, &TestBox::size, &TestBox::SetSize);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &TestBox::solid,
                   &TestBox::SetSolid);
    table.AddMetadataEntry();
}

void TestBox::SetSize(NodeField* value) {
    size.SetValueAndNotify(static_cast<SF<Vec3<float>>*>(value)->GetValue());
    MarkChanged();
}

void TestBox::SetSolid(NodeField* value) {
    solid.SetValueAndNotify(static_cast<SF<bool>*>(value)->GetValue());
}

void TestTransform::BuildFieldTable(FieldTable<TestTransform>& table) {
    table.SetName("Transform");
    table.AddEntry(FieldCode::SFVec3f, "translation", AccessCode::InputOutput, &TestTransform::translation,
                   [](TestTransform& node, NodeField* value) {
                       node.translation.SetValueAndNotify(static_cast<SF<Vec3<float>>*>(value)->GetValue());
                   });
    table.AddEntry(FieldCode::SFBool, "isActive", AccessCode::OutputOnly, &TestTransform::isActive);
    table.AddEntry(FieldCode::SFFloat, "set_fraction", AccessCode::InputOnly, &TestTransform::fraction,
                   [](TestTransform& node, NodeField* value) {
                       node.fraction.SetValueAndNotify(static_cast<SF<float>*>(value)->GetValue());
                       ++node.fractionCount;
                   });
}

void TestFaceSet::BuildFieldTable(FieldTable<TestFaceSet>& table) {
    table.SetName("IndexedFaceSet");
    table.AddEntry(FieldCode::SFInt32, "coord", AccessCode::InputOutput, &TestGeometryBase::GetCoordField,
                   &TestGeometryBase::SetCoord);
}

void TestFaceSet::SetCoord(NodeField* value) {
    coord.SetValueAndNotify(static_cast<SF<int>*>(value)->GetValue());
    ++coordCount;
}

TestScript::TestScript(RootContext* context) : NodeBase(context), m_table(new FieldTable<TestScript>()) {
    SetNodeType(181);
    Journal::Constructed().push_back(181);
    m_table->SetName("Script");
    m_table->SetTypeNumber(181);
    AddField(FieldCode::MFString, "url", AccessCode::InputOutput);
    AddField(FieldCode::SFBool, "directOutput", AccessCode::InitializeOnly);
    AddField(FieldCode::SFBool, "mustEvaluate", AccessCode::InitializeOnly);
}

TestScript::~TestScript() {
    Journal::Destroyed().push_back(181);
}

void TestScript::BuildFieldTable(FieldTable<TestScript>& table) {
    table.SetName("Script");
}

bool TestScript::AddField(int typeCode, const std::string& name, int accessCode) {
    if (m_table->GetFieldIndex(name) != kNoFieldIndex)
        return false;
    m_fields.emplace_back(CreateField(typeCode, this));
    m_table->AddEntry(typeCode, name, accessCode);
    return true;
}

NodeField* TestScript::GetField(uint16_t index) {
    return index < m_fields.size() ? m_fields[index].get() : nullptr;
}

void TestScript::SetField(uint16_t index, NodeField* value) {
    if (NodeField* field = GetField(index))
        field->SetValue(*value);
}

} // namespace core::registry_test

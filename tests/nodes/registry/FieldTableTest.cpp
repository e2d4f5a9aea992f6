#include "RegistryTestNodes.h"

#include "core/fields/FieldCodes.h"
#include "core/module/SPtr.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/registry/NodeFactory.h"

#include <gtest/gtest.h>

using namespace core;
using namespace core::registry_test;

namespace {

class FieldTableTest : public ::testing::Test {
protected:
    template <class T> SPtr<T> Make(NodeFactory<T>& factory) {
        return SPtr<T>(static_cast<T*>(factory.Create(&env.context)));
    }

    TestRegistry env;
    NodeFactory<TestBox> boxes{&env.registry, &env.context};
    NodeFactory<TestTransform> transforms{&env.registry, &env.context};
    NodeFactory<TestFaceSet> faceSets{&env.registry, &env.context};
};

TEST_F(FieldTableTest, EntriesDescribeFieldsInCallOrder) {
    const FieldTable<TestTransform>& table = *transforms.GetFieldTable();
    struct Expected {
        const char* name;
        int typeCode;
        int access;
        bool handler;
    };
    const Expected expected[] = {
        {"translation", FieldCode::SFVec3f, AccessCode::InputOutput, true},
        {"isActive", FieldCode::SFBool, AccessCode::OutputOnly, false},
        {"set_fraction", FieldCode::SFFloat, AccessCode::InputOnly, true},
    };
    ASSERT_EQ(table.GetEntryCount(), std::size(expected));
    for (uint16_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto* entry = table.GetTableEntry(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetIndex(), i);
        EXPECT_EQ(entry->GetName(), expected[i].name);
        EXPECT_EQ(entry->GetTypeCode(), expected[i].typeCode);
        EXPECT_EQ(entry->GetAccessCode(), expected[i].access);
        EXPECT_TRUE(entry->HasGetter());
        EXPECT_EQ(entry->HasHandler(), expected[i].handler);
    }
    EXPECT_EQ(table.GetTableEntry(3), nullptr);
}

TEST_F(FieldTableTest, NamesResolveExactly) {
    SPtr<TestBox> box = Make(boxes);
    EXPECT_EQ(box->GetFieldIndex("size"), 0);
    EXPECT_EQ(box->GetFieldIndex("solid"), 1);
    EXPECT_EQ(box->GetFieldIndex("metadata"), 2);
    for (const char* name : {"Size", "", "size ", "siz", "solidx"})
        EXPECT_EQ(box->GetFieldIndex(name), kNoFieldIndex) << name;
}

TEST_F(FieldTableTest, GetFieldReturnsTheNodesOwnFieldObjects) {
    SPtr<TestBox> a = Make(boxes);
    SPtr<TestBox> b = Make(boxes);
    EXPECT_EQ(a->GetField(0), &a->size);
    EXPECT_EQ(a->GetField(1), &a->solid);
    EXPECT_EQ(b->GetField(0), &b->size);
    EXPECT_EQ(a->GetField(2), a->GetMetadataField());
    EXPECT_EQ(a->GetField(3), nullptr);
    EXPECT_EQ(a->GetField(kNoFieldIndex), nullptr);
}

TEST_F(FieldTableTest, SetFieldRunsTheInputHandler) {
    SPtr<TestBox> box = Make(boxes);
    box->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);
    SF<Vec3<float>> value(Vec3<float>(1, 2, 3));
    box->SetField(0, &value);
    EXPECT_EQ(box->size.GetValue().x, 1);
    EXPECT_EQ(box->size.GetValue().y, 2);
    EXPECT_EQ(box->size.GetValue().z, 3);
    EXPECT_TRUE(box->HasFlag(NodeBase::FlagChanged));

    // Handlers run for initializeOnly fields too: access is enforced by the name lookups.
    SF<bool> solid(false);
    box->SetField(1, &solid);
    EXPECT_FALSE(box->solid.GetValue());
}

TEST_F(FieldTableTest, DeliveringAFieldToItselfKeepsItsValue) {
    SPtr<TestBox> box = Make(boxes);
    box->size.GetValue() = Vec3<float>(4, 5, 6);
    box->SetField(0, box->GetField(0));
    EXPECT_EQ(box->size.GetValue().x, 4);
    EXPECT_EQ(box->size.GetValue().z, 6);
}

TEST_F(FieldTableTest, EntriesWithoutHandlerOrPastTheEndTakeNothing) {
    SPtr<TestTransform> node = Make(transforms);
    SF<bool> active(true);
    node->SetField(1, &active);
    EXPECT_FALSE(node->isActive.GetValue());
    node->SetField(3, &active);
    node->SetField(kNoFieldIndex, &active);
    EXPECT_FALSE(node->isActive.GetValue());
}

TEST_F(FieldTableTest, VirtualPairOfAnAbstractBaseReachesTheConcreteNode) {
    SPtr<TestFaceSet> node = Make(faceSets);
    EXPECT_EQ(node->GetField(0), &node->coord);
    SF<int> value(7);
    node->SetField(0, &value);
    EXPECT_EQ(node->coord.GetValue(), 7);
    EXPECT_EQ(node->coordCount, 1);
}

TEST_F(FieldTableTest, EventNamesHonourAccessAndAffixes) {
    SPtr<TestTransform> transform = Make(transforms);
    SPtr<TestBox> box = Make(boxes);
    struct Case {
        NodeBase* node;
        const char* name;
        uint16_t input;
        uint16_t output;
    };
    const Case cases[] = {
        {transform.Get(), "translation", 0, 0},
        {transform.Get(), "set_translation", 0, kNoFieldIndex},
        {transform.Get(), "xyz_translation", 0, kNoFieldIndex},
        {transform.Get(), "translation_changed", kNoFieldIndex, 0},
        {transform.Get(), "set_", kNoFieldIndex, kNoFieldIndex},
        {transform.Get(), "_changed", kNoFieldIndex, kNoFieldIndex},
        {transform.Get(), "isActive", kNoFieldIndex, 1},
        {transform.Get(), "set_fraction", 2, kNoFieldIndex},
        {box.Get(), "solid", kNoFieldIndex, kNoFieldIndex},
        {box.Get(), "set_solid", kNoFieldIndex, kNoFieldIndex},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.node->GetInputFieldIndex(c.name), c.input) << c.name;
        EXPECT_EQ(c.node->GetOutputFieldIndex(c.name), c.output) << c.name;
    }
    EXPECT_EQ(box->GetFieldIndex("solid"), 1);
    EXPECT_EQ(transform->GetFieldIndex("isActive"), 1);
}

TEST_F(FieldTableTest, MetadataEntryTakesMetadataNodes) {
    const auto* entry = boxes.GetFieldTable()->GetTableEntry(2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), "metadata");
    EXPECT_EQ(entry->GetTypeCode(), FieldCode::SFNode);
    EXPECT_EQ(entry->GetAccessCode(), AccessCode::InputOutput);
    EXPECT_TRUE(entry->HasHandler());

    SPtr<TestBox> box = Make(boxes);
    auto* metadata = dynamic_cast<SFGenericNode*>(box->GetField(2));
    ASSERT_NE(metadata, nullptr);
    SPtr<NodeBase> text = new TestMetadataString(&env.context);
    SPtr<NodeBase> other = Make(boxes);
    SFGenericNode value(nullptr);
    value.SetNode(text.Get());
    box->SetField(2, &value);
    EXPECT_EQ(metadata->GetNode(), text.Get());

    // A node outside the metadata category is refused and the field keeps its node.
    value.SetNode(other.Get());
    box->SetField(2, &value);
    EXPECT_EQ(metadata->GetNode(), text.Get());

    // A value of another type is ignored.
    SF<bool> wrong(true);
    box->SetField(2, &wrong);
    EXPECT_EQ(metadata->GetNode(), text.Get());
    value.SetNode(nullptr);
    box->SetField(2, &value);
    EXPECT_EQ(metadata->GetNode(), nullptr);
}

TEST_F(FieldTableTest, CopiedTableHasDescriptionsButNoOperations) {
    const FieldTable<TestTransform>& source = *transforms.GetFieldTable();
    FieldTable<TestTransform> copy(source);
    EXPECT_EQ(copy.GetName(), "Transform");
    EXPECT_EQ(copy.GetTypeNumber(), 216);
    ASSERT_EQ(copy.GetEntryCount(), source.GetEntryCount());
    for (uint16_t i = 0; i < copy.GetEntryCount(); ++i) {
        const auto* entry = copy.GetTableEntry(i);
        EXPECT_NE(entry, source.GetTableEntry(i));
        EXPECT_EQ(entry->GetIndex(), i);
        EXPECT_EQ(entry->GetName(), source.GetTableEntry(i)->GetName());
        EXPECT_EQ(entry->GetTypeCode(), source.GetTableEntry(i)->GetTypeCode());
        EXPECT_EQ(entry->GetAccessCode(), source.GetTableEntry(i)->GetAccessCode());
        EXPECT_FALSE(entry->HasGetter());
        EXPECT_FALSE(entry->HasHandler());
    }
    SPtr<TestTransform> node = Make(transforms);
    EXPECT_EQ(copy.GetField(*node, 0), nullptr);
}

TEST_F(FieldTableTest, EmptyAndDuplicateNames) {
    FieldTable<TestScript> table;
    EXPECT_EQ(table.GetTypeNumber(), -1);
    EXPECT_TRUE(table.GetName().empty());
    EXPECT_EQ(table.GetFieldIndex("anything"), kNoFieldIndex);
    table.AddEntry(FieldCode::SFBool, "on", AccessCode::InputOutput);
    table.AddEntry(FieldCode::SFFloat, "on", AccessCode::InputOnly);
    EXPECT_EQ(table.GetEntryCount(), 2u);
    EXPECT_EQ(table.GetFieldIndex("on"), 0);
    EXPECT_EQ(table.GetTableEntry(1)->GetIndex(), 1);
}

} // namespace

#include "com/SafeArray.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace com;

TEST(ComSafeArray, BoundsOfEveryDimension) {
    const SafeArrayBound bounds[] = {{3, -1}, {2, 5}};
    auto array = SafeArray::Create(VT_R8, bounds);
    ASSERT_TRUE(array);
    EXPECT_EQ(array->Dimensions(), 2u);
    EXPECT_EQ(array->ElementCount(), 6u);
    int32_t bound = 0;
    EXPECT_EQ(array->GetLBound(1, bound), S_OK);
    EXPECT_EQ(bound, -1);
    EXPECT_EQ(array->GetUBound(1, bound), S_OK);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(array->GetUBound(2, bound), S_OK);
    EXPECT_EQ(bound, 6);
    EXPECT_EQ(array->GetLBound(0, bound), DISP_E_BADINDEX);
    EXPECT_EQ(array->GetUBound(3, bound), DISP_E_BADINDEX);

    const SafeArrayBound empty{0, 4};
    auto none = SafeArray::Create(VT_I4, std::span(&empty, 1));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetUBound(1, bound), S_OK);
    EXPECT_EQ(bound, 3);
    Variant element;
    const int32_t index = 4;
    EXPECT_EQ(none->GetElement(std::span(&index, 1), element), DISP_E_BADINDEX);
}

TEST(ComSafeArray, EveryIndexIsChecked) {
    const SafeArrayBound bounds[] = {{3, -1}, {2, 5}};
    auto array = SafeArray::Create(VT_I4, bounds);
    ASSERT_TRUE(array);
    struct IndexCase {
        std::vector<int32_t> indices;
        HRESULT expected;
    };
    const IndexCase cases[] = {
        {{-1, 5}, S_OK},
        {{1, 6}, S_OK},
        {{-2, 5}, DISP_E_BADINDEX},
        {{2, 5}, DISP_E_BADINDEX},
        {{0, 4}, DISP_E_BADINDEX},
        {{0, 7}, DISP_E_BADINDEX},
        {{std::numeric_limits<int32_t>::min(), 5}, DISP_E_BADINDEX},
        {{std::numeric_limits<int32_t>::max(), 5}, DISP_E_BADINDEX},
        {{0}, E_INVALIDARG},
        {{0, 5, 0}, E_INVALIDARG},
    };
    for (const IndexCase& c : cases) {
        Variant element;
        EXPECT_EQ(array->GetElement(c.indices, element), c.expected) << c.indices.size() << " indices";
        EXPECT_EQ(array->PutElement(c.indices, Variant::FromInt32(1)), c.expected);
    }
    // Each element has a place of its own.
    const std::vector<int32_t> first{-1, 6};
    const std::vector<int32_t> second{0, 5};
    ASSERT_EQ(array->PutElement(first, Variant::FromInt32(11)), S_OK);
    ASSERT_EQ(array->PutElement(second, Variant::FromInt32(22)), S_OK);
    Variant element;
    ASSERT_EQ(array->GetElement(first, element), S_OK);
    EXPECT_EQ(element.Integer(), 11);
    ASSERT_EQ(array->GetElement(second, element), S_OK);
    EXPECT_EQ(element.Integer(), 22);
}

TEST(ComSafeArray, ElementsTakeTheArraysType) {
    const SafeArrayBound bound{2, 0};
    auto integers = SafeArray::Create(VT_I4, std::span(&bound, 1));
    const int32_t index = 0;
    ASSERT_EQ(integers->PutElement(std::span(&index, 1), Variant::FromDouble(2.0)), S_OK);
    Variant element;
    ASSERT_EQ(integers->GetElement(std::span(&index, 1), element), S_OK);
    EXPECT_EQ(element.Type(), VT_I4);
    EXPECT_EQ(element.Integer(), 2);
    EXPECT_EQ(integers->PutElement(std::span(&index, 1), Variant::FromText(u"abc")), DISP_E_TYPEMISMATCH);
    ASSERT_EQ(integers->GetElement(std::span(&index, 1), element), S_OK);
    EXPECT_EQ(element.Integer(), 2) << "a refused value changed the element";

    auto variants = SafeArray::Create(VT_VARIANT, std::span(&bound, 1));
    ASSERT_EQ(variants->PutElement(std::span(&index, 1), Variant::FromText(u"abc")), S_OK);
    ASSERT_EQ(variants->GetElement(std::span(&index, 1), element), S_OK);
    EXPECT_EQ(element.Type(), VT_BSTR);
    const int32_t unset = 1;
    ASSERT_EQ(variants->GetElement(std::span(&unset, 1), element), S_OK);
    EXPECT_EQ(element.Type(), VT_EMPTY);
}

TEST(ComSafeArray, RefusesWhatItCannotHold) {
    const SafeArrayBound one{1, 0};
    EXPECT_FALSE(SafeArray::Create(VT_EMPTY, std::span(&one, 1)));
    EXPECT_FALSE(SafeArray::Create(VT_NULL, std::span(&one, 1)));
    EXPECT_FALSE(SafeArray::Create(VT_I4, std::span<const SafeArrayBound>()));
    const SafeArrayBound huge[] = {{1u << 16, 0}, {1u << 16, 0}};
    EXPECT_FALSE(SafeArray::Create(VT_I4, huge)) << "a page's sizes are bounded before anything is allocated";
    const SafeArrayBound pastTheIndexRange{2, std::numeric_limits<int32_t>::max()};
    EXPECT_FALSE(SafeArray::Create(VT_I4, std::span(&pastTheIndexRange, 1)));
    const SafeArrayBound lastIndex{1, std::numeric_limits<int32_t>::max()};
    EXPECT_TRUE(SafeArray::Create(VT_I4, std::span(&lastIndex, 1)));
}

} // namespace

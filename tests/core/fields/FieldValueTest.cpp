/*
 * Checks how fields take values from other fields, when they compare equal, and which changes send
 * an event. Probes attached as routes count the events, so a test sees both the new value and
 * whether the routes heard of it. SetValue accepts any field and decides by its type: an
 * unsuitable source leaves the value alone and sends nothing. Equality has its own rules for each
 * value type, and some types do not compare equal even with the same content.
 */
#include "EventProbe.h"

#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SFDouble.h"
#include "core/fields/SFURL.h"
#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace core {
namespace {

using test::Probe;

TEST(FieldSetValue, UnrelatedTypesChangeNothingAndSendNothing) {
    SF<float> sfFloat(2.5f);
    SF<double> sfTime(3.5);
    SFDouble sfDouble(1.0);
    auto& probe = Probe(sfDouble);
    sfDouble.SetValue(sfFloat);
    // A time field also stores a double, yet SFDouble refuses it: the field class decides, not the
    // value type.
    sfDouble.SetValue(sfTime);
    EXPECT_EQ(sfDouble.GetValue(), 1.0);
    EXPECT_EQ(probe.events, 0);

    SF<Vec3<float>> single(Vec3<float>(1, 2, 3));
    MF<Vec3<float>> multi;
    auto& multiProbe = Probe(multi);
    // The cast hands the source over as a plain NodeField, so its real type has to be found out at
    // run time. A single value is not turned into a list of one.
    multi.SetValue(static_cast<NodeField&>(single));
    EXPECT_TRUE(multi.IsEmpty());
    EXPECT_EQ(multiProbe.events, 0);

    MF<double> mfTime(std::vector<double>{1, 2});
    MFDouble mfDouble;
    mfDouble.SetValue(mfTime);
    EXPECT_TRUE(mfDouble.IsEmpty());
}

TEST(FieldSetValue, SameTypeCopiesAndSends) {
    SF<float> source(4.0f);
    SF<float> target;
    auto& probe = Probe(target);
    target.SetValue(source);
    EXPECT_EQ(target.GetValue(), 4.0f);
    EXPECT_EQ(probe.events, 1);
}

TEST(FieldSetValue, StringAndUrlConvertBothWays) {
    SF<std::string> text(std::string("scene.wrl"));
    SFURL url(nullptr, UrlEntry("old.wrl", 7));
    auto& urlProbe = Probe(url);
    url.SetValue(text);
    // The old id 7 belonged to old.wrl. Keeping it would tie the new url to the wrong request.
    EXPECT_EQ(url.GetValue().requestId, -1);
    EXPECT_EQ(url.GetValue().url, "scene.wrl");
    EXPECT_EQ(urlProbe.events, 1);

    SFURL other(nullptr, UrlEntry("http://h/a.png", 3));
    auto& textProbe = Probe(text);
    text.SetValue(other);
    EXPECT_EQ(text.GetValue(), "http://h/a.png");
    EXPECT_EQ(textProbe.events, 1);
}

TEST(FieldSetValue, StringListsAndUrlListsConvert) {
    MFString strings(std::vector<std::string>{"a.wrl", "b.wrl"});
    MFURL urls(nullptr);
    auto& probe = Probe(urls);
    urls.SetValue(strings);
    ASSERT_EQ(urls.GetCount(), 2u);
    EXPECT_EQ(urls.GetValue()[0].url, "a.wrl");
    EXPECT_EQ(urls.GetValue()[1].url, "b.wrl");
    EXPECT_EQ(urls.GetValue()[0].requestId, -1);
    EXPECT_EQ(probe.events, 1);

    MFURL requested(nullptr, {UrlEntry("x.png", 3), UrlEntry("y.png", 4)});
    MFString back;
    back.SetValue(requested);
    EXPECT_EQ(back.GetValue(), (std::vector<std::string>{"x.png", "y.png"}));
    // Going through strings loses the request ids: 3 and 4 are gone and both entries start again
    // at -1.
    MFURL again(nullptr);
    again.SetValue(back);
    EXPECT_EQ(again.GetValue()[0].requestId, -1);
    EXPECT_EQ(again.GetValue()[1].requestId, -1);

    // An MFURL copied from an MFURL keeps the request ids.
    MFURL copy(nullptr);
    copy.SetValue(requested);
    EXPECT_EQ(copy.GetValue()[1].requestId, 4);

    SF<std::string> single(std::string("c.wrl"));
    auto& stringsProbe = Probe(back);
    // A single string is no source for a string list: the two old entries stay and no event goes
    // out.
    back.SetValue(single);
    EXPECT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(stringsProbe.events, 0);
}

TEST(FieldSetValue, MultipleValueOntoItselfSendsOnce) {
    MF<int> list(std::vector<int>{1, 2, 3});
    auto& probe = Probe(list);
    // Source and target are the same object, so emptying the target before reading the source
    // would lose the values. The event is sent although nothing changed.
    list.SetValue(list);
    EXPECT_EQ(list.GetValue(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(probe.events, 1);
}

TEST(FieldAssign, TimeNeverPassesIntoDouble) {
    SF<double> time(5.0);
    SFDouble dbl(1.0);
    dbl.Assign(time, nullptr);
    EXPECT_EQ(dbl.GetValue(), 1.0);
}

TEST(FieldEquals, Rules) {
    PixelImage image;
    image.SetWidth(1);
    image.SetHeight(1);
    image.SetComponents(1);
    image.Resize(1);
    SF<PixelImage> img1(image), img2(image);
    EXPECT_FALSE(img1.Equals(img2));
    // An image field does not even equal itself, so Equals returning false is no proof that two
    // fields differ.
    EXPECT_FALSE(img1.Equals(img1));

    SFURL url1(nullptr, UrlEntry("a")), url2(nullptr, UrlEntry("a"));
    EXPECT_FALSE(url1.Equals(url2));

    // String lists with the same text compare unequal, while two empty ones are equal. Image lists
    // are unequal even when both are empty.
    MFString s1(std::string("a")), s2(std::string("a")), e1, e2;
    EXPECT_FALSE(s1.Equals(s2));
    EXPECT_TRUE(e1.Equals(e2));
    MF<PixelImage> i1, i2;
    EXPECT_FALSE(i1.Equals(i2));

    SF<std::string> text(std::string("a"));
    EXPECT_FALSE(text.Equals(url1));
    MF<double> mfTime;
    MFDouble mfDouble;
    EXPECT_FALSE(mfTime.Equals(mfDouble));

    // Floats follow the usual comparison rules: NaN differs from itself, and 0.0 equals -0.0
    // despite the different bits.
    SF<float> nan(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(nan.Equals(nan));
    SF<float> zero(0.0f), negZero(-0.0f);
    EXPECT_TRUE(zero.Equals(negZero));

    MF<Vec3<float>> v1(std::vector<Vec3<float>>{{1, 2, 3}}), v2(std::vector<Vec3<float>>{{1, 2, 3}});
    EXPECT_TRUE(v1.Equals(v2));
    v2.GetValue()[0].z = 4;
    EXPECT_FALSE(v1.Equals(v2));

    SF<float> f;
    MF<float> mf;
    EXPECT_FALSE(static_cast<NodeField&>(f).Equals(mf));
}

TEST(FieldEquals, MatricesByKindWordThenElements) {
    SF<Matrix4<float>> a, b;
    EXPECT_TRUE(a.Equals(b));
    // Identity elements with a general kind word still compare by elements.
    b.GetValue().kind = 0;
    EXPECT_TRUE(a.Equals(b));
    // One element now differs, 1 against 0 at index 12, and that is enough to make the fields
    // unequal.
    b.GetValue().e[12] = 1;
    EXPECT_FALSE(a.Equals(b));

    Matrix4<float> general;
    general.kind = 0;
    MF<Matrix4<float>> m1(std::vector<Matrix4<float>>{Matrix4<float>()});
    MF<Matrix4<float>> m2(std::vector<Matrix4<float>>{general});
    // Lists follow the same rule for each element: an identity marked 1 equals an identity marked
    // 0.
    EXPECT_TRUE(m1.Equals(m2));
}

TEST(MFBool, PacksAndShiftsAcrossWords) {
    MF<bool> bits;
    // Sets bits 1 and 32 of 33. The last bit lies alone in the second word, since a word holds 32
    // bits.
    for (int i = 0; i < 33; ++i)
        bits.PushBack(i == 32 || i == 1);
    EXPECT_EQ(bits.GetCount(), 33u);
    EXPECT_EQ(bits.GetValue().GetWords().size(), 2u);
    EXPECT_EQ(bits.GetValueSize(), 33);
    auto& probe = Probe(bits);
    // Every later bit moves down by one: bit 1 becomes 0, and bit 32 crosses the word border to
    // become 31. The second word is then empty and is dropped.
    bits.Erase(0);
    EXPECT_EQ(bits.GetCount(), 32u);
    EXPECT_TRUE(bits.Get(31));
    EXPECT_TRUE(bits.Get(0));
    EXPECT_FALSE(bits.Get(1));
    EXPECT_EQ(bits.GetValue().GetWords().size(), 1u);
    EXPECT_EQ(probe.events, 1);
}

TEST(MFField, EraseSendsClearAndPushBackDoNot) {
    MF<Vec3<float>> list(std::vector<Vec3<float>>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    auto& probe = Probe(list);
    list.Erase(0);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetValue()[0].x, 2);
    EXPECT_EQ(list.GetValue()[1].x, 3);
    EXPECT_EQ(probe.events, 1);
    list.Erase(1);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(probe.events, 2);
    // PushBack and Clear change the list silently, so routes learn nothing of it; Append and Erase
    // send. The count therefore goes 1, 2, 2, 3, 3 through this test.
    list.PushBack({4, 0, 0});
    EXPECT_EQ(probe.events, 2);
    list.Append({5, 0, 0});
    EXPECT_EQ(probe.events, 3);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(probe.events, 3);
    EXPECT_EQ(list.GetValueSize(), 0);
}

TEST(MFField, CopiesCarryNoRoutes) {
    MF<int> list(std::vector<int>{1});
    auto& probe = Probe(list);
    // A field deletes its routes, so a copy that shared the list would delete the same probe a
    // second time.
    MF<int> copy(list);
    copy.Append(2);
    EXPECT_EQ(probe.events, 0);
    EXPECT_EQ(copy.GetRouteList(), nullptr);
}

} // namespace
} // namespace core

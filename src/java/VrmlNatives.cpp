/*
 * Gives Java code static natives that read and write the fields of scene nodes and drive the
 * browser, and binds them to their Java classes by name and signature. Each native starts from an
 * interface id, which HostCall turns into a host held under the scene lock; the host then resolves
 * the integers that stand for nodes and fields. Getters copy the live field into a new Java value
 * while the lock is held. Setters go through WriteField, which fills a temporary field and hands
 * it to the host only if it was accepted. The field templates are instantiated per value type in
 * RegisterVrmlNatives, which must run before Java can call any of this.
 */
#include <jni.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "java/EAIInterface.h"
#include "java/JavaArrays.h"
#include "java/JavaSupport.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

namespace core {

namespace {

// The host of a script interface id, reached with the scene lock held (a native may run on a thread of the
// script's own); empty when the id names no host.
class HostCall {
public:
    // Members are initialised in declaration order, so the lock is taken before the host is looked
    // up and is held until the HostCall goes out of scope. Swapping the two members would run the
    // lookup without the lock. Pointers obtained from the host should not outlive this object.
    explicit HostCall(jint id) : m_lock(GetEAIRegistry(id)), m_host(GetEAIInterface(id)) {}
    // Test this before using -> or *, since both go straight to the pointer and an unknown id
    // leaves it null.
    explicit operator bool() const { return m_host != nullptr; }
    EAIInterface* operator->() const { return m_host; }
    EAIInterface& operator*() const { return *m_host; }

private:
    JavaSceneLock m_lock;
    // Borrowed: nothing here deletes the host.
    EAIInterface* m_host;
};

// The answer of the text getters when the host or field cannot be reached, so that Java gets a
// string of length 0 instead of null.
jstring EmptyString(JNIEnv* env) {
    return env->NewStringUTF("");
}

// Array arguments: a null array or one shorter than needed gives false. These natives raise nothing: the
// refused write changes nothing.
bool CheckArray(JNIEnv* env, jarray array, jsize needed) {
    // The null test must come first, because GetArrayLength may not be given null. Longer arrays
    // pass: with needed 3, lengths 3 and 5 are accepted and 2 is refused. With needed 0 this is
    // purely a null test.
    return array && env->GetArrayLength(array) >= needed;
}

// False only for a null array; an empty one is a valid empty list and gives true with nothing
// added.
bool TextsIn(JNIEnv* env, jobjectArray array, std::vector<std::string>& texts) {
    if (!CheckArray(env, array, 0))
        return false;
    const jsize count = env->GetArrayLength(array);
    texts.reserve(static_cast<size_t>(count));
    for (jsize i = 0; i < count; ++i) {
        // Each element arrives as a new local reference and is released inside the loop, so that a
        // long array does not pile up references until the native returns. A null element still
        // adds an entry, which keeps the positions in texts equal to those in the array.
        auto text = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        texts.push_back(JavaText(env, text));
        if (text)
            env->DeleteLocalRef(text);
    }
    return true;
}

// Value types of a few floats, stored as those floats in order.
template <class V> constexpr jsize kFloatCount = static_cast<jsize>(sizeof(V) / sizeof(float));
// Checked at compile time only. Trivial copying is what permits the memcpy in the tuple natives,
// and the limit of four floats keeps those copies inside their float[4] buffers. Only the getters
// call it, but each type registered with a setter is registered with the matching getter as well.
template <class V> void CheckFloatLayout() {
    static_assert(std::is_trivially_copyable_v<V> && sizeof(V) % sizeof(float) == 0 && sizeof(V) <= 4 * sizeof(float));
}

// Gives null if the array cannot be allocated; the caller must then make no further use of it.
jfloatArray NewFloats(JNIEnv* env, const float* values, jsize count) {
    jfloatArray array = env->NewFloatArray(count);
    if (array)
        env->SetFloatArrayRegion(array, 0, count, values);
    return array;
}

// Writes a value of the field's type to the node's field: the fill gives the temporary field its value, or
// refuses, which keeps the old value.
template <class F, class Fill> void WriteField(EAIInterface& host, jint node, jint index, int code, Fill fill) {
    // The owner is resolved first because the temporary field is created for it: node fields need
    // to know their owner to refuse its ancestors.
    NodeBase* owner = host.GetNode(node);
    // This lookup only proves that the index names a field of the expected type code; the pointer
    // itself is not kept, and the live field is not touched here.
    if (!owner || !host.GetTypedField(node, index, code))
        return;
    // The temporary belongs to this function and is destroyed on return, whether or not it was
    // handed over.
    std::unique_ptr<NodeField> value(CreateField(code, owner));
    // The code chooses the class at run time while F is fixed at compile time. A pair that does
    // not match gives null here, and the write is dropped.
    auto* typed = dynamic_cast<F*>(value.get());
    if (typed && fill(*typed))
        host.SetTypedField(node, index, *value);
}

// Gives the host's own field, not a copy, or null if the host finds none or its class is not F.
// Use the result only while the HostCall is alive.
template <class F> F* ReadField(EAIInterface& host, jint node, jint index, int code) {
    return dynamic_cast<F*>(host.GetTypedField(node, index, code));
}

// Single numbers.
template <class V, class J, int Code, int Neutral> J JNICALL GetNumber(JNIEnv*, jclass, jint id, jint node, jint index) {
    HostCall host(id);
    auto* field = host ? ReadField<SF<V>>(*host, node, index, Code) : nullptr;
    return field ? static_cast<J>(field->GetValue()) : static_cast<J>(Neutral);
}

template <class V, class J, int Code> void JNICALL SetNumber(JNIEnv*, jclass, jint id, jint node, jint index, J value) {
    HostCall host(id);
    if (host)
        WriteField<SF<V>>(*host, node, index, Code, [&](SF<V>& field) {
            // For bool fields the cast turns any nonzero jboolean into true.
            field.GetValue() = static_cast<V>(value);
            return true;
        });
}

// Single vectors, colours and rotations.
template <class V, int Code> jfloatArray JNICALL GetTuple(JNIEnv* env, jclass, jint id, jint node, jint index) {
    CheckFloatLayout<V>();
    HostCall host(id);
    auto* field = host ? ReadField<SF<V>>(*host, node, index, Code) : nullptr;
    if (!field)
        return nullptr;
    // Room for the largest allowed value; smaller ones fill the front. A value of 12 bytes copies
    // 3 floats and gives a Java array of length 3, leaving the fourth float unused.
    float values[4] = {};
    std::memcpy(values, &field->GetValue(), sizeof(V));
    return NewFloats(env, values, kFloatCount<V>);
}

template <class V, int Code> void JNICALL SetTuple(JNIEnv* env, jclass, jint id, jint node, jint index, jfloatArray value) {
    HostCall host(id);
    // The length is checked before the copy because GetFloatArrayRegion raises a Java exception
    // for a range outside the array. Extra floats at the end are ignored.
    if (!host || !CheckArray(env, value, kFloatCount<V>))
        return;
    float values[4] = {};
    env->GetFloatArrayRegion(value, 0, kFloatCount<V>, values);
    WriteField<SF<V>>(*host, node, index, Code, [&](SF<V>& field) {
        std::memcpy(&field.GetValue(), values, sizeof(V));
        return true;
    });
}

// Lists of numbers.
template <class J> using JavaArray = typename JavaArrayKind<J>::Array;

// Element types other than jfloat and jdouble fall through to the int array, so supporting a
// further type needs a branch here.
template <class J> JavaArray<J> NewJavaArray(JNIEnv* env, jsize count) {
    if constexpr (std::is_same_v<J, jfloat>)
        return env->NewFloatArray(count);
    else if constexpr (std::is_same_v<J, jdouble>)
        return env->NewDoubleArray(count);
    else
        return env->NewIntArray(count);
}

// An empty vector gives an array of length 0, not null, so Java can tell an empty list from a
// field that could not be read.
template <class J> JavaArray<J> NewNumbers(JNIEnv* env, const std::vector<J>& values) {
    // Java array lengths are 32-bit signed, so the size must be tested before it is narrowed to
    // jsize.
    if (values.size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    const auto count = static_cast<jsize>(values.size());
    JavaArray<J> array = NewJavaArray<J>(env, count);
    if (array && count > 0)
        JavaArrayKind<J>::Set(env, array, count, values.data());
    return array;
}

// Replaces the contents of values. A null array gives false, while an empty one gives true and an
// empty list, which lets Java clear a field.
template <class J> bool NumbersIn(JNIEnv* env, JavaArray<J> array, std::vector<J>& values) {
    if (!CheckArray(env, array, 0))
        return false;
    values.resize(static_cast<size_t>(env->GetArrayLength(array)));
    if (!values.empty())
        JavaArrayKind<J>::Get(env, array, static_cast<jsize>(values.size()), values.data());
    return true;
}

// J serves as both the Java element type and the element type of the field, so the whole vector is
// copied in one call without converting elements.
template <class J, int Code> JavaArray<J> JNICALL GetNumbers(JNIEnv* env, jclass, jint id, jint node, jint index) {
    HostCall host(id);
    auto* field = host ? ReadField<MF<J>>(*host, node, index, Code) : nullptr;
    return field ? NewNumbers<J>(env, field->GetValue()) : nullptr;
}

template <class J, int Code>
void JNICALL SetNumbers(JNIEnv* env, jclass, jint id, jint node, jint index, JavaArray<J> value) {
    HostCall host(id);
    std::vector<J> values;
    if (!host || !NumbersIn<J>(env, value, values))
        return;
    // Moving out of values is allowed because WriteField calls the fill at most once.
    WriteField<MF<J>>(*host, node, index, Code, [&](MF<J>& field) {
        field.GetValue() = std::move(values);
        return true;
    });
}

// Lists of vectors, colours and rotations: Object[] of float arrays.
template <class V, int Code> jobjectArray JNICALL GetTuples(JNIEnv* env, jclass, jint id, jint node, jint index) {
    CheckFloatLayout<V>();
    HostCall host(id);
    auto* field = host ? ReadField<MF<V>>(*host, node, index, Code) : nullptr;
    // The size is tested here because both the array length and the element indices below are
    // narrowed to jsize.
    if (!field || field->GetValue().size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    const std::vector<V>& values = field->GetValue();
    // The JNI name of the class float[]. The array is created with that element type, although the
    // registered signature promises only Object[].
    jclass floatArray = env->FindClass("[F");
    jobjectArray result = floatArray ? env->NewObjectArray(static_cast<jsize>(values.size()), floatArray, nullptr) : nullptr;
    for (size_t i = 0; result && i < values.size(); ++i) {
        float element[4] = {};
        std::memcpy(element, &values[i], sizeof(V));
        jfloatArray item = NewFloats(env, element, kFloatCount<V>);
        // Out of memory part way through: the partly filled array is given up and null returned.
        // The references still held here are released by the JVM when the native returns.
        if (!item)
            return nullptr;
        env->SetObjectArrayElement(result, static_cast<jsize>(i), item);
        // The array now keeps the element alive, so the local reference can go. Without this a
        // list of 10000 vectors would hold 10000 local references at once.
        env->DeleteLocalRef(item);
    }
    if (floatArray)
        env->DeleteLocalRef(floatArray);
    return result;
}

template <class V, int Code>
void JNICALL SetTuples(JNIEnv* env, jclass, jint id, jint node, jint index, jobjectArray value) {
    HostCall host(id);
    if (!host || !CheckArray(env, value, 0))
        return;
    // Sized up front so that each element can be copied into its own slot. The field is written
    // only after the loop, so one bad element refuses the whole list and leaves the old one in
    // place.
    std::vector<V> values(static_cast<size_t>(env->GetArrayLength(value)));
    jclass floatArray = env->FindClass("[F");
    for (size_t i = 0; i < values.size(); ++i) {
        jobject item = env->GetObjectArrayElement(value, static_cast<jsize>(i));
        // An Object[] can hold anything, so each element is tested before it is treated as
        // float[]. The null test cannot be left to IsInstanceOf, which answers true for a null
        // object.
        if (!item || !env->IsInstanceOf(item, floatArray) ||
            !CheckArray(env, static_cast<jarray>(item), kFloatCount<V>))
            return;
        float element[4] = {};
        env->GetFloatArrayRegion(static_cast<jfloatArray>(item), 0, kFloatCount<V>, element);
        std::memcpy(&values[i], element, sizeof(V));
        env->DeleteLocalRef(item);
    }
    env->DeleteLocalRef(floatArray);
    WriteField<MF<V>>(*host, node, index, Code, [&](MF<V>& field) {
        field.GetValue() = std::move(values);
        return true;
    });
}

// Texts.
jstring JNICALL GetSFString(JNIEnv* env, jclass, jint id, jint node, jint index) {
    HostCall host(id);
    auto* field = host ? ReadField<SF<std::string>>(*host, node, index, FieldCode::SFString) : nullptr;
    return field ? JavaString(env, field->GetValue()) : EmptyString(env);
}

void JNICALL SetSFString(JNIEnv* env, jclass, jint id, jint node, jint index, jstring value) {
    HostCall host(id);
    if (host)
        WriteField<SF<std::string>>(*host, node, index, FieldCode::SFString, [&](SF<std::string>& field) {
            // Converted inside the fill, so the Java text is read only once the node and field
            // have been found.
            field.GetValue() = JavaText(env, value);
            return true;
        });
}

// Null means that the list could not be read; a field without strings gives an array of length 0.
jobjectArray JNICALL GetMFString(JNIEnv* env, jclass, jint id, jint node, jint index) {
    HostCall host(id);
    auto* field = host ? ReadField<MF<std::string>>(*host, node, index, FieldCode::MFString) : nullptr;
    if (!field || field->GetValue().size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    const std::vector<std::string>& values = field->GetValue();
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray result =
        stringClass ? env->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr) : nullptr;
    for (size_t i = 0; result && i < values.size(); ++i) {
        jstring text = JavaString(env, values[i]);
        env->SetObjectArrayElement(result, static_cast<jsize>(i), text);
        // Released on each pass for the same reason as in GetTuples: the number of strings is set
        // by the scene, not by this code.
        env->DeleteLocalRef(text);
    }
    if (stringClass)
        env->DeleteLocalRef(stringClass);
    return result;
}

void JNICALL SetMFString(JNIEnv* env, jclass, jint id, jint node, jint index, jobjectArray value) {
    HostCall host(id);
    std::vector<std::string> values;
    // A null array leaves the field alone, while an empty array empties it.
    if (!host || !TextsIn(env, value, values))
        return;
    WriteField<MF<std::string>>(*host, node, index, FieldCode::MFString, [&](MF<std::string>& field) {
        field.GetValue() = std::move(values);
        return true;
    });
}

// Nodes: every node read gets a new id in the host's table.
jint JNICALL GetSFNode(JNIEnv*, jclass, jint id, jint node, jint index) {
    HostCall host(id);
    auto* field = host ? ReadField<SFGenericNode>(*host, node, index, FieldCode::SFNode) : nullptr;
    return field ? host->AddNode(field->GetNode()) : -1;
}

void JNICALL SetSFNode(JNIEnv*, jclass, jint id, jint node, jint index, jint value) {
    HostCall host(id);
    NodeBase* given = host ? host->GetNode(value) : nullptr;
    // An id that names no node ends the call before the field is touched, so it cannot be used to
    // clear the field.
    if (!given)
        return;
    WriteField<SFGenericNode>(*host, node, index, FieldCode::SFNode, [&](SFGenericNode& field) {
        // The field refuses the node's own ancestors (and empties itself): the old value then stays.
        field.SetNode(given);
        return field.GetNode() == given;
    });
}

// Adds one table entry per child, in field order, so position i of the result stands for child i.
jintArray JNICALL GetMFNode(JNIEnv* env, jclass, jint id, jint node, jint index) {
    HostCall host(id);
    auto* field = host ? ReadField<MFGenericNode>(*host, node, index, FieldCode::MFNode) : nullptr;
    if (!field)
        return nullptr;
    std::vector<jint> ids;
    ids.reserve(field->GetNodes().size());
    for (const SPtr<NodeBase>& child : field->GetNodes())
        ids.push_back(host->AddNode(child.Get()));
    return NewNumbers<jint>(env, ids);
}

// Builds a complete new list instead of editing the old one. Ids that name no node are skipped
// without refusing the rest: for three ids of which the second is unknown, given ends at 2 and two
// nodes are stored.
void JNICALL SetMFNode(JNIEnv* env, jclass, jint id, jint node, jint index, jintArray value) {
    HostCall host(id);
    std::vector<jint> ids;
    if (!host || !NumbersIn<jint>(env, value, ids))
        return;
    WriteField<MFGenericNode>(*host, node, index, FieldCode::MFNode, [&](MFGenericNode& field) {
        size_t given = 0;
        for (jint child : ids)
            if (NodeBase* found = host->GetNode(child)) {
                ++given;
                // Refusal is not reported by a return value that is looked at here; it shows only
                // in the final count, which is why given is counted separately.
                field.AddNode(found);
            }
        // A node the field refuses (an ancestor of its owner) refuses the whole list.
        return field.GetCount() == given;
    });
}

// Images: one byte per component, the first component in the most significant used byte of a pixel.
bool ImageBytes(const PixelImage& image, int64_t& count) {
    // Widened to 64 bits before multiplying. The area is limited to INT_MAX before components is
    // applied, so the product with at most 4 cannot overflow either. A 2 by 2 image with 3
    // components gives 12 bytes.
    const int64_t width = image.GetWidth(), height = image.GetHeight(), components = image.GetComponents();
    if (width < 0 || height < 0 || components < 0 || components > 4 || width * height > INT_MAX)
        return false;
    count = width * height * components;
    return count <= INT_MAX;
}

jintArray JNICALL GetSFImageDimensions(JNIEnv* env, jclass, jint id, jint node, jint index) {
    HostCall host(id);
    auto* field = host ? ReadField<SF<PixelImage>>(*host, node, index, FieldCode::SFImage) : nullptr;
    if (!field)
        return nullptr;
    const PixelImage& image = field->GetValue();
    // Width, height and components in that order, the same order that SetSFImage expects back.
    return NewNumbers<jint>(env, {image.GetWidth(), image.GetHeight(), image.GetComponents()});
}

jbyteArray JNICALL GetSFImagePixels(JNIEnv* env, jclass, jint id, jint node, jint index) {
    HostCall host(id);
    auto* field = host ? ReadField<SF<PixelImage>>(*host, node, index, FieldCode::SFImage) : nullptr;
    int64_t count = 0;
    if (!field || !ImageBytes(field->GetValue(), count))
        return nullptr;
    const PixelImage& image = field->GetValue();
    // An image that holds fewer pixels than its size says has no bytes to give.
    if (static_cast<int64_t>(image.GetWidth()) * image.GetHeight() > static_cast<int64_t>(image.GetPixels().size()))
        return nullptr;
    // With 0 components count is 0, so the pixel count below must avoid dividing by 0, and Java
    // gets an empty array.
    const int components = image.GetComponents();
    std::vector<jbyte> bytes(static_cast<size_t>(count), 0);
    const size_t pixels = components > 0 ? bytes.size() / static_cast<size_t>(components) : 0;
    for (size_t p = 0; p < pixels && p < image.GetPixels().size(); ++p) {
        // Made unsigned so that the shifts below do not depend on the sign of the stored pixel.
        // With 3 components the value 0x112233 is shifted by 16, 8 and 0 and gives the bytes 0x11,
        // 0x22, 0x33.
        const auto value = static_cast<uint32_t>(image.GetPixels()[p]);
        for (int c = 0; c < components; ++c)
            bytes[p * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                static_cast<jbyte>((value >> (8 * (components - 1 - c))) & 0xFF);
    }
    jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
    if (array && !bytes.empty())
        env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), bytes.data());
    return array;
}

// Does the reverse of the two image getters. Everything is checked and unpacked into a local image
// first, so sizes out of range or too few bytes leave the field unchanged.
void JNICALL SetSFImage(JNIEnv* env, jclass, jint id, jint node, jint index, jintArray dimensions, jbyteArray pixels) {
    HostCall host(id);
    if (!host || !CheckArray(env, dimensions, 3))
        return;
    jint size[3] = {};
    env->GetIntArrayRegion(dimensions, 0, 3, size);
    PixelImage image;
    image.SetWidth(size[0]);
    image.SetHeight(size[1]);
    image.SetComponents(size[2]);
    int64_t count = 0;
    // ImageBytes must come first: it sets count and proves that it fits a jsize. The pixel array
    // must be non-null even if count is 0.
    if (!ImageBytes(image, count) || !CheckArray(env, pixels, static_cast<jsize>(count)))
        return;
    std::vector<jbyte> bytes(static_cast<size_t>(count));
    if (count > 0)
        env->GetByteArrayRegion(pixels, 0, static_cast<jsize>(count), bytes.data());
    const int components = size[2];
    const size_t pixelCount = components > 0 ? bytes.size() / static_cast<size_t>(components) : 0;
    image.Resize(pixelCount);
    for (size_t p = 0; p < pixelCount; ++p) {
        // Each step moves the earlier components up by one byte: 0x11, 0x22, 0x33 become 0x11,
        // 0x1122, 0x112233. The bytes are signed in Java, and the cast to uint8_t stops a value
        // such as 0xFF from spreading ones over the higher components.
        uint32_t value = 0;
        for (int c = 0; c < components; ++c)
            value = (value << 8) | static_cast<uint8_t>(bytes[p * static_cast<size_t>(components) + static_cast<size_t>(c)]);
        image.SetPixel(p, static_cast<int32_t>(value));
    }
    WriteField<SF<PixelImage>>(*host, node, index, FieldCode::SFImage, [&](SF<PixelImage>& field) {
        field.GetValue() = std::move(image);
        return true;
    });
}

// Lookups.
jint JNICALL GetFieldId(JNIEnv* env, jclass, jint id, jint node, jstring name, jint kind) {
    HostCall host(id);
    // The name and kind are passed on as they come; without a host the answer is -1, as in
    // GetFieldType.
    return host ? host->GetFieldId(node, JavaText(env, name), kind) : -1;
}

jint JNICALL GetFieldType(JNIEnv*, jclass, jint id, jint node, jint index) {
    HostCall host(id);
    return host ? host->GetFieldType(node, index) : -1;
}

jstring JNICALL GetNodeType(JNIEnv* env, jclass, jint id, jint node) {
    HostCall host(id);
    return host ? JavaString(env, host->GetNodeType(node)) : EmptyString(env);
}

// The browser.
RootNode* CurrentWorld(Registry* registry) {
    // Each link may be null, so callers test only the final result. The world is looked up again
    // on each call because nothing here keeps it.
    SceneManagerBase* manager = registry ? registry->GetSceneManager() : nullptr;
    return manager ? manager->GetCurrentRoot() : nullptr;
}

jstring JNICALL VrmlBrowserName(JNIEnv* env, jclass, jint id) {
    HostCall host(id);
    return host && host->GetRegistry() ? JavaString(env, host->GetRegistry()->GetDisplayName()) : EmptyString(env);
}

jstring JNICALL VrmlBrowserVersion(JNIEnv* env, jclass, jint id) {
    HostCall host(id);
    return host && host->GetRegistry() ? JavaString(env, host->GetRegistry()->GetVersionText()) : EmptyString(env);
}

jfloat JNICALL VrmlBrowserSpeed(JNIEnv*, jclass, jint id) {
    HostCall host(id);
    RootNode* world = host ? CurrentWorld(host->GetRegistry()) : nullptr;
    // The speed is read only if the world's avatar really is an Avatar; otherwise, as without a
    // world, the answer is 0.
    const auto* avatar = world ? dynamic_cast<const Avatar*>(world->GetAvatar()) : nullptr;
    return avatar ? avatar->currentSpeed : 0.0f;
}

jfloat JNICALL VrmlBrowserFrameRate(JNIEnv*, jclass, jint id) {
    HostCall host(id);
    if (!host || !host->GetRegistry())
        return 0.0f;
    // Before the first frame the frame time is 0 and the rate infinite.
    return 1.0f / host->GetRegistry()->GetFrameTime();
}

jstring JNICALL BrowserWorldUrl(JNIEnv* env, jclass, jint id) {
    HostCall host(id);
    RootNode* world = host ? CurrentWorld(host->GetRegistry()) : nullptr;
    return world ? JavaString(env, world->GetWorldUrl()) : EmptyString(env);
}

void JNICALL BrowserReplaceWorld(JNIEnv* env, jclass, jint id, jintArray nodes) {
    HostCall host(id);
    std::vector<jint> ids;
    // A null array does nothing, but an empty one is passed on to the host as an empty list.
    if (host && NumbersIn<jint>(env, nodes, ids))
        host->ReplaceWorld(ids);
}

jintArray JNICALL BrowserVrmlFromString(JNIEnv* env, jclass, jint id, jstring text) {
    HostCall host(id);
    // The result holds the ids the host gives back. Null means there is no host; an empty array
    // means the host returned no ids.
    return host ? NewNumbers<jint>(env, host->CreateVrmlFromString(JavaText(env, text))) : nullptr;
}

void JNICALL BrowserVrmlFromUrl(JNIEnv* env, jclass, jint id, jobjectArray urls, jint node, jstring event) {
    HostCall host(id);
    std::vector<std::string> list;
    // The URL list must be non-null, though it may be empty. The native returns nothing to Java;
    // the node id and event name go to the host with the request.
    if (host && TextsIn(env, urls, list))
        host->CreateVrmlFromURL(list, node, JavaText(env, event));
}

void JNICALL BrowserAddRoute(JNIEnv* env, jclass, jint id, jint from, jstring fromField, jint to, jstring toField) {
    HostCall host(id);
    if (host)
        host->AddRoute(from, JavaText(env, fromField), to, JavaText(env, toField));
}

void JNICALL BrowserDeleteRoute(JNIEnv* env, jclass, jint id, jint from, jstring fromField, jint to, jstring toField) {
    HostCall host(id);
    if (host)
        host->DeleteRoute(from, JavaText(env, fromField), to, JavaText(env, toField));
}

void JNICALL BrowserLoadUrl(JNIEnv* env, jclass, jint id, jobjectArray urls, jobjectArray parameters) {
    HostCall host(id);
    std::vector<std::string> urlList, parameterList;
    // Both arrays must be non-null: a caller without parameters has to pass an empty array, or
    // nothing is loaded.
    if (host && TextsIn(env, urls, urlList) && TextsIn(env, parameters, parameterList))
        host->LoadURL(urlList, parameterList);
}

void JNICALL VrmlBrowserDescription(JNIEnv* env, jclass, jint id, jstring text) {
    // Converted before the lock is taken, as the Java string does not depend on the scene.
    const std::string description = JavaText(env, text);
    HostCall host(id);
    if (Registry* registry = host ? host->GetRegistry() : nullptr) {
        // The text is stored before the flag is raised, both under the lock, so the flag does not
        // announce a text that is not there yet.
        registry->SetStatusText(description);
        registry->StatusChangedFlag() = true;
    }
}

void JNICALL VrmlBrowserPrint(JNIEnv* env, jclass, jint id, jstring text) {
    HostCall host(id);
    if (host)
        host->Print(JavaText(env, text));
}

} // namespace

// Connects the Java method names to the functions above. The compiler does not compare a signature
// string with its function, so a change to one needs the same change to the other. In "(III[F)V"
// the letters stand for id, node, index, a float array and a void result; JNIEnv and jclass are
// not listed. The jclass parameter means the Java methods must be static.
bool RegisterVrmlNatives(JNIEnv* env) {
    if (!env)
        return false;
    const std::vector<JavaNativeEntry> browser = {
        {"_getName", "(I)Ljava/lang/String;", NativeFunction(&VrmlBrowserName)},
        {"_getVersion", "(I)Ljava/lang/String;", NativeFunction(&VrmlBrowserVersion)},
        {"_getCurrentSpeed", "(I)F", NativeFunction(&VrmlBrowserSpeed)},
        {"_getCurrentFrameRate", "(I)F", NativeFunction(&VrmlBrowserFrameRate)},
        {"_getWorldURL", "(I)Ljava/lang/String;", NativeFunction(&BrowserWorldUrl)},
        {"_replaceWorld", "(I[I)V", NativeFunction(&BrowserReplaceWorld)},
        {"_createVrmlFromString", "(ILjava/lang/String;)[I", NativeFunction(&BrowserVrmlFromString)},
        {"_createVrmlFromURL", "(I[Ljava/lang/String;ILjava/lang/String;)V", NativeFunction(&BrowserVrmlFromUrl)},
        {"_addRoute", "(IILjava/lang/String;ILjava/lang/String;)V", NativeFunction(&BrowserAddRoute)},
        {"_deleteRoute", "(IILjava/lang/String;ILjava/lang/String;)V", NativeFunction(&BrowserDeleteRoute)},
        {"_loadURL", "(I[Ljava/lang/String;[Ljava/lang/String;)V", NativeFunction(&BrowserLoadUrl)},
        {"_setDescription", "(ILjava/lang/String;)V", NativeFunction(&VrmlBrowserDescription)},
        {"_print", "(ILjava/lang/String;)V", NativeFunction(&VrmlBrowserPrint)},
    };
    using namespace FieldCode;
    // Each template instance pairs a value type with a field code. A wrong pair still compiles,
    // but its dynamic_cast then fails, so reads give the neutral answer and writes do nothing.
    const std::vector<JavaNativeEntry> baseNode = {
        {"_getFieldId", "(IILjava/lang/String;I)I", NativeFunction(&GetFieldId)},
        {"_getFieldType", "(III)I", NativeFunction(&GetFieldType)},
        {"_getNodeType", "(II)Ljava/lang/String;", NativeFunction(&GetNodeType)},
        {"_getMFColorField", "(III)[Ljava/lang/Object;", NativeFunction(&GetTuples<Color3<float>, MFColor>)},
        {"_setMFColorField", "(III[Ljava/lang/Object;)V", NativeFunction(&SetTuples<Color3<float>, MFColor>)},
        {"_getMFFloatField", "(III)[F", NativeFunction(&GetNumbers<jfloat, MFFloat>)},
        {"_setMFFloatField", "(III[F)V", NativeFunction(&SetNumbers<jfloat, MFFloat>)},
        {"_getMFInt32Field", "(III)[I", NativeFunction(&GetNumbers<jint, MFInt32>)},
        {"_setMFInt32Field", "(III[I)V", NativeFunction(&SetNumbers<jint, MFInt32>)},
        {"_getMFNodeField", "(III)[I", NativeFunction(&GetMFNode)},
        {"_setMFNodeField", "(III[I)V", NativeFunction(&SetMFNode)},
        {"_getMFRotationField", "(III)[Ljava/lang/Object;", NativeFunction(&GetTuples<Rotation4<float>, MFRotation>)},
        {"_setMFRotationField", "(III[Ljava/lang/Object;)V", NativeFunction(&SetTuples<Rotation4<float>, MFRotation>)},
        {"_getMFStringField", "(III)[Ljava/lang/String;", NativeFunction(&GetMFString)},
        {"_setMFStringField", "(III[Ljava/lang/String;)V", NativeFunction(&SetMFString)},
        {"_getMFTimeField", "(III)[D", NativeFunction(&GetNumbers<jdouble, MFTime>)},
        {"_setMFTimeField", "(III[D)V", NativeFunction(&SetNumbers<jdouble, MFTime>)},
        {"_getMFVec2fField", "(III)[Ljava/lang/Object;", NativeFunction(&GetTuples<Vec2<float>, MFVec2f>)},
        {"_setMFVec2fField", "(III[Ljava/lang/Object;)V", NativeFunction(&SetTuples<Vec2<float>, MFVec2f>)},
        {"_getMFVec3fField", "(III)[Ljava/lang/Object;", NativeFunction(&GetTuples<Vec3<float>, MFVec3f>)},
        {"_setMFVec3fField", "(III[Ljava/lang/Object;)V", NativeFunction(&SetTuples<Vec3<float>, MFVec3f>)},
        {"_getSFBoolField", "(III)Z", NativeFunction(&GetNumber<bool, jboolean, SFBool, 0>)},
        {"_setSFBoolField", "(IIIZ)V", NativeFunction(&SetNumber<bool, jboolean, SFBool>)},
        {"_getSFColorField", "(III)[F", NativeFunction(&GetTuple<Color3<float>, SFColor>)},
        {"_setSFColorField", "(III[F)V", NativeFunction(&SetTuple<Color3<float>, SFColor>)},
        {"_getSFFloatField", "(III)F", NativeFunction(&GetNumber<float, jfloat, SFFloat, -1>)},
        {"_setSFFloatField", "(IIIF)V", NativeFunction(&SetNumber<float, jfloat, SFFloat>)},
        {"_getSFImageDimensions", "(III)[I", NativeFunction(&GetSFImageDimensions)},
        {"_getSFImagePixels", "(III)[B", NativeFunction(&GetSFImagePixels)},
        {"_setSFImageField", "(III[I[B)V", NativeFunction(&SetSFImage)},
        {"_getSFInt32Field", "(III)I", NativeFunction(&GetNumber<int, jint, SFInt32, -1>)},
        {"_setSFInt32Field", "(IIII)V", NativeFunction(&SetNumber<int, jint, SFInt32>)},
        {"_getSFNodeField", "(III)I", NativeFunction(&GetSFNode)},
        {"_setSFNodeField", "(IIII)V", NativeFunction(&SetSFNode)},
        {"_getSFRotationField", "(III)[F", NativeFunction(&GetTuple<Rotation4<float>, SFRotation>)},
        {"_setSFRotationField", "(III[F)V", NativeFunction(&SetTuple<Rotation4<float>, SFRotation>)},
        {"_getSFStringField", "(III)Ljava/lang/String;", NativeFunction(&GetSFString)},
        {"_setSFStringField", "(IIILjava/lang/String;)V", NativeFunction(&SetSFString)},
        {"_getSFTimeField", "(III)D", NativeFunction(&GetNumber<double, jdouble, SFTime, -1>)},
        {"_setSFTimeField", "(IIID)V", NativeFunction(&SetNumber<double, jdouble, SFTime>)},
        {"_getSFVec2fField", "(III)[F", NativeFunction(&GetTuple<Vec2<float>, SFVec2f>)},
        {"_setSFVec2fField", "(III[F)V", NativeFunction(&SetTuple<Vec2<float>, SFVec2f>)},
        {"_getSFVec3fField", "(III)[F", NativeFunction(&GetTuple<Vec3<float>, SFVec3f>)},
        {"_setSFVec3fField", "(III[F)V", NativeFunction(&SetTuple<Vec3<float>, SFVec3f>)},
    };
    // The result of the registration for both classes is passed straight to the caller.
    return RegisterClassNatives(env, {{"vrml.Browser", browser}, {"vrml.BaseNode", baseNode}});
}

} // namespace core

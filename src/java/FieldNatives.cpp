#include <jni.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/fields/SFDouble.h"
#include "core/fields/SFURL.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "java/JavaArrays.h"
#include "java/JavaFieldListenerRoute.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"

namespace core {

namespace {

OFieldPeer* FieldPeerOf(JNIEnv* env, jint handle) {
    OFieldPeer* peer = JavaPeer<OFieldPeer>(env, handle, kInvalidField);
    if (peer && !peer->Field()) {
        ThrowJavaException(env, kInvalidField);
        return nullptr;
    }
    return peer;
}

// The field as the class of a typed Java field class; raises when it is another.
template <class F> F* TypedField(JNIEnv* env, jint handle, OFieldPeer*& peer) {
    peer = FieldPeerOf(env, handle);
    F* typed = peer ? dynamic_cast<F*>(peer->Field()) : nullptr;
    if (peer && !typed)
        ThrowJavaException(env, kInvalidField);
    return typed;
}

jstring JNICALL FieldGetName(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    const NodeData* data = peer ? peer->Owner()->GetNodeData() : nullptr;
    const FieldData* entry = data ? data->GetEntry(peer->index) : nullptr;
    return entry ? JavaString(env, entry->GetName()) : nullptr;
}

// The field's description in its node's type.
const FieldData* FieldEntryOf(const OFieldPeer& peer) {
    const NodeData* data = peer.Owner()->GetNodeData();
    return data ? data->GetEntry(peer.index) : nullptr;
}

jint JNICALL FieldGetType(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    if (!peer)
        return -1;
    JavaSceneLock lock(peer->registry);
    const FieldData* entry = FieldEntryOf(*peer);
    return ToJavaFieldType(entry ? entry->GetTypeCode() : peer->Field()->GetType());
}

// Java reads outputs and inputOutputs and writes inputs and inputOutputs; an initializeOnly field neither.
jboolean JNICALL FieldIsReadable(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    const int32_t access = peer ? ToJavaAccessType(peer->Access()) : 0;
    return access == 3 || access == 4;
}

jboolean JNICALL FieldIsWritable(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    const int32_t access = peer ? ToJavaAccessType(peer->Access()) : 0;
    return access == 1 || access == 3;
}

jobject JNICALL FieldGetDefinition(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    const FieldData* entry = FieldEntryOf(*peer);
    return entry ? NewFieldDefinitionObject(env, entry->GetName(), entry->GetAccessCode(), entry->GetTypeCode())
                 : nullptr;
}

void JNICALL FieldDispose(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = JavaPeer<OFieldPeer>(env, handle, kInvalidField);
    if (!peer)
        return;
    JavaSceneLock lock(peer->registry);
    ReleasePeer(handle, peer);
}

void JNICALL FieldAddListener(JNIEnv* env, jobject self, jint handle, jobject listener) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    if (!peer)
        return;
    if (!listener) {
        ThrowJavaException(env, kIllegalArgument);
        return;
    }
    JavaSceneLock lock(peer->registry);
    JavaFieldListenerRoute::Create(env, peer->registry, peer->Owner(), peer->index, listener, self);
}

void JNICALL FieldRemoveListener(JNIEnv* env, jclass, jint handle, jobject listener) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    if (!peer)
        return;
    JavaSceneLock lock(peer->registry);
    RemoveJavaFieldListener(env, peer->Owner(), peer->index, listener);
}

// Single values of one number; `refused` is the answer beside the exception of a handle that names no field.
template <class F, class J> J ReadNumber(JNIEnv* env, jint handle, J refused) {
    OFieldPeer* peer = nullptr;
    F* field = TypedField<F>(env, handle, peer);
    if (!field)
        return refused;
    JavaSceneLock lock(peer->registry);
    return static_cast<J>(field->GetValue());
}

template <class F, class J> void WriteNumber(JNIEnv* env, jint handle, J value) {
    OFieldPeer* peer = nullptr;
    F* field = TypedField<F>(env, handle, peer);
    if (!field)
        return;
    JavaSceneLock lock(peer->registry);
    field->GetValue() = static_cast<typename F::ValueType>(value);
    peer->SendAndDeliver();
}

jboolean JNICALL BoolGet(JNIEnv* env, jclass, jint handle) {
    return ReadNumber<SF<bool>, jboolean>(env, handle, JNI_FALSE);
}
void JNICALL BoolSet(JNIEnv* env, jclass, jint handle, jboolean value) {
    WriteNumber<SF<bool>, bool>(env, handle, value != JNI_FALSE);
}
jint JNICALL Int32Get(JNIEnv* env, jclass, jint handle) {
    return ReadNumber<SF<int>, jint>(env, handle, -1);
}
void JNICALL Int32Set(JNIEnv* env, jclass, jint handle, jint value) {
    WriteNumber<SF<int>, jint>(env, handle, value);
}
jfloat JNICALL FloatGet(JNIEnv* env, jclass, jint handle) {
    return ReadNumber<SF<float>, jfloat>(env, handle, 0.0f);
}
void JNICALL FloatSet(JNIEnv* env, jclass, jint handle, jfloat value) {
    WriteNumber<SF<float>, jfloat>(env, handle, value);
}
// Times and doubles reach the field only through the node's input handling: the node is handed a transient
// field with the value. A Java script's own field is written in place with its event.
template <class F> void HandNumberToNode(JNIEnv* env, jint handle, double value) {
    OFieldPeer* peer = nullptr;
    F* field = TypedField<F>(env, handle, peer);
    if (!field)
        return;
    JavaSceneLock lock(peer->registry);
    NodeBase* owner = peer->Owner();
    if (peer->OwnedByJavaScript()) {
        field->GetValue() = value;
        peer->Deliver();
        return;
    }
    F transient(value);
    SPtr<NodeBase> keep(owner);
    owner->SetField(peer->index, &transient);
}

jdouble JNICALL TimeGet(JNIEnv* env, jclass, jint handle) {
    return ReadNumber<SF<double>, jdouble>(env, handle, -1.0);
}
void JNICALL TimeSet(JNIEnv* env, jclass, jint handle, jdouble value) {
    HandNumberToNode<SF<double>>(env, handle, value);
}
jdouble JNICALL DoubleGet(JNIEnv* env, jclass, jint handle) {
    return ReadNumber<SFDouble, jdouble>(env, handle, -1.0);
}
void JNICALL DoubleSet(JNIEnv* env, jclass, jint handle, jdouble value) {
    HandNumberToNode<SFDouble>(env, handle, value);
}

jstring JNICALL StringGet(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    if (!peer)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    if (auto* text = dynamic_cast<SF<std::string>*>(peer->Field()))
        return JavaString(env, text->GetValue());
    if (auto* url = dynamic_cast<SFURL*>(peer->Field()))
        return JavaString(env, url->GetValue().url);
    ThrowJavaException(env, kInvalidField);
    return nullptr;
}

void JNICALL StringSet(JNIEnv* env, jclass, jint handle, jstring value) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    if (!peer)
        return;
    const std::string text = JavaText(env, value);
    JavaSceneLock lock(peer->registry);
    if (auto* field = dynamic_cast<SF<std::string>*>(peer->Field()))
        field->GetValue() = text;
    else if (auto* url = dynamic_cast<SFURL*>(peer->Field()))
        url->GetValue() = UrlEntry(text);
    else {
        ThrowJavaException(env, kInvalidField);
        return;
    }
    peer->SendAndDeliver();
}

// Values of several components (vectors, colours, rotations, matrices) through a Java array at least as
// long; a colour keeps its components between 0 and 1, and a refused write leaves the field as it was.
template <class F, class J> struct ComponentValue {
    using Array = typename JavaArrayKind<J>::Array;
    static constexpr int N = JavaWidth<typename F::ValueType>::value;

    static void JNICALL Get(JNIEnv* env, jclass, jint handle, Array values) {
        OFieldPeer* peer = nullptr;
        F* field = TypedField<F>(env, handle, peer);
        if (!field || RefuseShortArray(env, values, N))
            return;
        J components[N];
        {
            JavaSceneLock lock(peer->registry);
            ToJava(field->GetValue(), components);
        }
        JavaArrayKind<J>::Set(env, values, N, components);
    }

    static void JNICALL Set(JNIEnv* env, jclass, jint handle, Array values) {
        OFieldPeer* peer = nullptr;
        F* field = TypedField<F>(env, handle, peer);
        if (!field || RefuseShortArray(env, values, N))
            return;
        J components[N];
        JavaArrayKind<J>::Get(env, values, N, components);
        if (kJavaColour<typename F::ValueType> && OutsideUnitRange(components, N)) {
            ThrowJavaException(env, kIllegalArgument);
            return;
        }
        JavaSceneLock lock(peer->registry);
        FromJava(components, field->GetValue());
        peer->SendAndDeliver();
    }
};

// An image: its size and components, and one packed number per pixel.
// A stale handle raises as for every other field class: a 0 would pass for an empty image, and a dropped
// write for a stored one.
jint JNICALL ImageWidth(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = nullptr;
    auto* field = TypedField<SF<PixelImage>>(env, handle, peer);
    return field ? field->GetValue().GetWidth() : 0;
}

jint JNICALL ImageHeight(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = nullptr;
    auto* field = TypedField<SF<PixelImage>>(env, handle, peer);
    return field ? field->GetValue().GetHeight() : 0;
}

jint JNICALL ImageComponents(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = nullptr;
    auto* field = TypedField<SF<PixelImage>>(env, handle, peer);
    return field ? field->GetValue().GetComponents() : 0;
}

// Fills as much of the array as the image has pixels and the array has room for.
void JNICALL ImagePixels(JNIEnv* env, jclass, jint handle, jintArray pixels) {
    OFieldPeer* peer = nullptr;
    auto* field = TypedField<SF<PixelImage>>(env, handle, peer);
    if (!field || RefuseShortArray(env, pixels, 0))
        return;
    JavaSceneLock lock(peer->registry);
    const std::vector<int32_t>& stored = field->GetValue().GetPixels();
    const size_t count = std::min(stored.size(), static_cast<size_t>(env->GetArrayLength(pixels)));
    env->SetIntArrayRegion(pixels, 0, static_cast<jsize>(count), stored.data());
}

void JNICALL ImageSet(JNIEnv* env, jclass, jint handle, jint width, jint height, jint components,
                      jintArray pixels) {
    OFieldPeer* peer = nullptr;
    auto* field = TypedField<SF<PixelImage>>(env, handle, peer);
    if (!field)
        return;
    if (width < 0 || height < 0 || components < 0 || components > 4) {
        ThrowJavaException(env, kIllegalArgument);
        return;
    }
    // Width times height is formed in 64 bits: no array holds more than 2^31 - 1 pixels.
    const int64_t count = static_cast<int64_t>(width) * height;
    if (RefuseShortArray(env, pixels, static_cast<jsize>(std::min<int64_t>(count, INT32_MAX))))
        return;
    if (count > INT32_MAX) {
        ThrowJavaException(env, kIndexOutOfBounds);
        return;
    }
    std::vector<int32_t> values(static_cast<size_t>(count));
    if (count > 0)
        env->GetIntArrayRegion(pixels, 0, static_cast<jsize>(count), values.data());
    JavaSceneLock lock(peer->registry);
    PixelImage& image = field->GetValue();
    image.SetWidth(width);
    image.SetHeight(height);
    image.SetComponents(components);
    image.GetPixels() = std::move(values);
    peer->Deliver();
}

jobject JNICALL NodeFieldGet(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = nullptr;
    auto* field = TypedField<SFGenericNode>(env, handle, peer);
    if (!field)
        return nullptr;
    JavaSceneLock lock(peer->registry);
    return NewNodeObject(env, peer->registry, field->GetNode());
}

void JNICALL NodeFieldSet(JNIEnv* env, jclass, jint handle, jint nodeHandle) {
    OFieldPeer* peer = nullptr;
    auto* field = TypedField<SFGenericNode>(env, handle, peer);
    if (!field)
        return;
    ONodePeer* nodePeer = nullptr;
    NodeBase* node = nullptr;
    if (nodeHandle != -1) {
        nodePeer = JavaPeer<ONodePeer>(env, nodeHandle, kInvalidNode);
        if (!nodePeer)
            return;
        node = nodePeer->Node();
    }
    JavaSceneLock lock(peer->registry);
    // A node never holds itself or one of its ancestors, nor a node of a kind the field refuses.
    if (node && (field->IsOwnerOrAncestor(node) || !field->AcceptsNodeType(node->GetNodeType()))) {
        ThrowJavaException(env, kIllegalArgument);
        return;
    }
    if (field->GetNode() == node)
        return;
    SPtr<NodeBase> keep(node);
    if (nodePeer)
        nodePeer->Place();
    NodeBase* owner = peer->Owner();
    // Other nodes follow a new node in their input handling (bounds, render caches), which also stores it
    // and sends the one event. The carrier's own link goes last, once the field holds the node.
    // A listener of the field may store yet another node meanwhile: only a field left as it was counts as
    // refused.
    SFGenericNode carrier(owner);
    if (owner->GetNodeType() != NodeTypeScript) {
        const SPtr<NodeBase> old(field->GetNode());
        carrier.SetNode(node);
        owner->SetField(peer->index, &carrier);
        if (field->GetNode() != old.Get())
            return;
    }
    // A Script's field, or a node whose handling left the field as it was: the field takes the node itself.
    field->AssignNode(node);
    if (node)
        node->AddParent(field);
}

// A value class's natives: its value read and written whole.
void AddValueNatives(JavaClassNatives& classes, const char* className, const char* getSignature, void* get,
                     const char* setSignature, void* set) {
    classes.emplace_back(className,
                         std::vector<JavaNativeEntry>{{"_getValue", getSignature, get}, {"_setValue", setSignature, set}});
}

template <class F, class J> void AddComponentValue(JavaClassNatives& classes, const char* className) {
    const std::string signature = std::string("(I[") + JavaArrayKind<J>::kLetter + ")V";
    AddValueNatives(classes, className, signature.c_str(), NativeFunction(&ComponentValue<F, J>::Get),
                    signature.c_str(), NativeFunction(&ComponentValue<F, J>::Set));
}

} // namespace

void AddFieldNatives(JavaClassNatives& classes) {
    classes.emplace_back(
        "com.kelvra.sai.OField",
        std::vector<JavaNativeEntry>{
            {"_getName", "(I)Ljava/lang/String;", NativeFunction(&FieldGetName)},
            {"_getType", "(I)I", NativeFunction(&FieldGetType)},
            {"_isReadable", "(I)Z", NativeFunction(&FieldIsReadable)},
            {"_isWritable", "(I)Z", NativeFunction(&FieldIsWritable)},
            {"_getDefinition", "(I)Ljava/lang/Object;", NativeFunction(&FieldGetDefinition)},
            {"_dispose", "(I)V", NativeFunction(&FieldDispose)},
            {"_addFieldEventListener", "(ILjava/lang/Object;)V", NativeFunction(&FieldAddListener)},
            {"_removeFieldEventListener", "(ILjava/lang/Object;)V", NativeFunction(&FieldRemoveListener)}});
    AddValueNatives(classes, "com.kelvra.sai.OSFBool", "(I)Z", NativeFunction(&BoolGet), "(IZ)V", NativeFunction(&BoolSet));
    AddValueNatives(classes, "com.kelvra.sai.OSFInt32", "(I)I", NativeFunction(&Int32Get), "(II)V",
                    NativeFunction(&Int32Set));
    AddValueNatives(classes, "com.kelvra.sai.OSFFloat", "(I)F", NativeFunction(&FloatGet), "(IF)V",
                    NativeFunction(&FloatSet));
    AddValueNatives(classes, "com.kelvra.sai.OSFTime", "(I)D", NativeFunction(&TimeGet), "(ID)V", NativeFunction(&TimeSet));
    AddValueNatives(classes, "com.kelvra.sai.OSFDouble", "(I)D", NativeFunction(&DoubleGet), "(ID)V",
                    NativeFunction(&DoubleSet));
    AddValueNatives(classes, "com.kelvra.sai.OSFString", "(I)Ljava/lang/String;", NativeFunction(&StringGet),
                    "(ILjava/lang/String;)V", NativeFunction(&StringSet));
    AddValueNatives(classes, "com.kelvra.sai.OSFNode", "(I)Ljava/lang/Object;", NativeFunction(&NodeFieldGet), "(II)V",
                    NativeFunction(&NodeFieldSet));
    AddComponentValue<SF<Vec2<float>>, jfloat>(classes, "com.kelvra.sai.OSFVec2f");
    AddComponentValue<SF<Vec3<float>>, jfloat>(classes, "com.kelvra.sai.OSFVec3f");
    AddComponentValue<SF<Vec4<float>>, jfloat>(classes, "com.kelvra.sai.OSFVec4f");
    AddComponentValue<SF<Color3<float>>, jfloat>(classes, "com.kelvra.sai.OSFColor");
    AddComponentValue<SF<Color4<float>>, jfloat>(classes, "com.kelvra.sai.OSFColorRGBA");
    AddComponentValue<SF<Rotation4<float>>, jfloat>(classes, "com.kelvra.sai.OSFRotation");
    AddComponentValue<SF<Matrix3<float>>, jfloat>(classes, "com.kelvra.sai.OSFMatrix3f");
    AddComponentValue<SF<Matrix4<float>>, jfloat>(classes, "com.kelvra.sai.OSFMatrix4f");
    AddComponentValue<SF<Vec2<double>>, jdouble>(classes, "com.kelvra.sai.OSFVec2d");
    AddComponentValue<SF<Vec3<double>>, jdouble>(classes, "com.kelvra.sai.OSFVec3d");
    AddComponentValue<SF<Vec4<double>>, jdouble>(classes, "com.kelvra.sai.OSFVec4d");
    AddComponentValue<SF<Matrix3<double>>, jdouble>(classes, "com.kelvra.sai.OSFMatrix3d");
    AddComponentValue<SF<Matrix4<double>>, jdouble>(classes, "com.kelvra.sai.OSFMatrix4d");
    classes.emplace_back("com.kelvra.sai.OSFImage",
                         std::vector<JavaNativeEntry>{{"_getComponents", "(I)I", NativeFunction(&ImageComponents)},
                                                      {"_getHeight", "(I)I", NativeFunction(&ImageHeight)},
                                                      {"_getPixels", "(I[I)V", NativeFunction(&ImagePixels)},
                                                      {"_getWidth", "(I)I", NativeFunction(&ImageWidth)},
                                                      {"_setValue", "(IIII[I)V", NativeFunction(&ImageSet)}});
}

} // namespace core

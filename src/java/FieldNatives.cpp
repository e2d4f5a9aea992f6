#include <jni.h>

#include <cmath>
#include <string>

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/fields/SF.h"
#include "core/fields/SFDouble.h"
#include "core/fields/SFURL.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Vec4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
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

bool RefuseUnwritable(JNIEnv* env, const OFieldPeer* peer) {
    if (peer->Writable())
        return false;
    ThrowJavaException(env, kInvalidField, "The field is not writable");
    return true;
}

jstring JNICALL FieldGetName(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    const NodeData* data = peer ? peer->Owner()->GetNodeData() : nullptr;
    const FieldData* entry = data ? data->GetEntry(peer->index) : nullptr;
    return entry ? JavaString(env, entry->GetName()) : nullptr;
}

jint JNICALL FieldGetType(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    return peer ? peer->Field()->GetType() : -1;
}

jint JNICALL FieldGetAccess(JNIEnv* env, jclass, jint handle) {
    OFieldPeer* peer = FieldPeerOf(env, handle);
    return peer ? peer->Access() : -1;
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
        ThrowJavaException(env, kIllegalArgument, "No listener");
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

// Single values of one number.
template <class F, class J> J ReadNumber(JNIEnv* env, jint handle) {
    OFieldPeer* peer = nullptr;
    F* field = TypedField<F>(env, handle, peer);
    if (!field)
        return J();
    JavaSceneLock lock(peer->registry);
    return static_cast<J>(field->GetValue());
}

template <class F, class J> void WriteNumber(JNIEnv* env, jint handle, J value) {
    OFieldPeer* peer = nullptr;
    F* field = TypedField<F>(env, handle, peer);
    if (!field || RefuseUnwritable(env, peer))
        return;
    JavaSceneLock lock(peer->registry);
    field->GetValue() = static_cast<typename F::ValueType>(value);
    peer->Deliver();
}

jboolean JNICALL BoolGet(JNIEnv* env, jclass, jint handle) { return ReadNumber<SF<bool>, jboolean>(env, handle); }
void JNICALL BoolSet(JNIEnv* env, jclass, jint handle, jboolean value) {
    WriteNumber<SF<bool>, bool>(env, handle, value != JNI_FALSE);
}
jint JNICALL Int32Get(JNIEnv* env, jclass, jint handle) { return ReadNumber<SF<int>, jint>(env, handle); }
void JNICALL Int32Set(JNIEnv* env, jclass, jint handle, jint value) { WriteNumber<SF<int>, jint>(env, handle, value); }
jfloat JNICALL FloatGet(JNIEnv* env, jclass, jint handle) { return ReadNumber<SF<float>, jfloat>(env, handle); }
void JNICALL FloatSet(JNIEnv* env, jclass, jint handle, jfloat value) {
    WriteNumber<SF<float>, jfloat>(env, handle, value);
}
jdouble JNICALL TimeGet(JNIEnv* env, jclass, jint handle) { return ReadNumber<SF<double>, jdouble>(env, handle); }
void JNICALL TimeSet(JNIEnv* env, jclass, jint handle, jdouble value) {
    WriteNumber<SF<double>, jdouble>(env, handle, value);
}
jdouble JNICALL DoubleGet(JNIEnv* env, jclass, jint handle) { return ReadNumber<SFDouble, jdouble>(env, handle); }
void JNICALL DoubleSet(JNIEnv* env, jclass, jint handle, jdouble value) {
    WriteNumber<SFDouble, jdouble>(env, handle, value);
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
    if (!peer || RefuseUnwritable(env, peer))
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
    peer->Deliver();
}

// Values of N float components, through a Java float array at least N long.
template <class F, int N> void ReadComponents(JNIEnv* env, jint handle, jfloatArray values) {
    OFieldPeer* peer = nullptr;
    F* field = TypedField<F>(env, handle, peer);
    if (!field)
        return;
    if (!values || env->GetArrayLength(values) < N) {
        ThrowJavaException(env, kIndexOutOfBounds, "The array holds fewer than " + std::to_string(N) + " values");
        return;
    }
    JavaSceneLock lock(peer->registry);
    jfloat components[N];
    const auto& value = field->GetValue();
    for (int i = 0; i < N; ++i)
        components[i] = value[i];
    env->SetFloatArrayRegion(values, 0, N, components);
}

template <class F, int N, bool kColour> void WriteComponents(JNIEnv* env, jint handle, jfloatArray values) {
    OFieldPeer* peer = nullptr;
    F* field = TypedField<F>(env, handle, peer);
    if (!field || RefuseUnwritable(env, peer))
        return;
    if (!values || env->GetArrayLength(values) < N) {
        ThrowJavaException(env, kIndexOutOfBounds, "The array holds fewer than " + std::to_string(N) + " values");
        return;
    }
    jfloat components[N];
    env->GetFloatArrayRegion(values, 0, N, components);
    if constexpr (kColour) {
        for (float component : components)
            if (component < 0.0f || component > 1.0f) {
                ThrowJavaException(env, kIllegalArgument, "Colour components lie between 0 and 1");
                return;
            }
    }
    JavaSceneLock lock(peer->registry);
    auto& value = field->GetValue();
    for (int i = 0; i < N; ++i)
        value[i] = components[i];
    peer->Deliver();
}

void JNICALL Vec3Get(JNIEnv* env, jclass, jint h, jfloatArray v) { ReadComponents<SF<Vec3<float>>, 3>(env, h, v); }
void JNICALL Vec3Set(JNIEnv* env, jclass, jint h, jfloatArray v) {
    WriteComponents<SF<Vec3<float>>, 3, false>(env, h, v);
}
void JNICALL Vec2Get(JNIEnv* env, jclass, jint h, jfloatArray v) { ReadComponents<SF<Vec2<float>>, 2>(env, h, v); }
void JNICALL Vec2Set(JNIEnv* env, jclass, jint h, jfloatArray v) {
    WriteComponents<SF<Vec2<float>>, 2, false>(env, h, v);
}
void JNICALL ColorGet(JNIEnv* env, jclass, jint h, jfloatArray v) { ReadComponents<SF<Color3<float>>, 3>(env, h, v); }
void JNICALL ColorSet(JNIEnv* env, jclass, jint h, jfloatArray v) {
    WriteComponents<SF<Color3<float>>, 3, true>(env, h, v);
}
void JNICALL RotationGet(JNIEnv* env, jclass, jint h, jfloatArray v) {
    ReadComponents<SF<Rotation4<float>>, 4>(env, h, v);
}
void JNICALL RotationSet(JNIEnv* env, jclass, jint h, jfloatArray v) {
    WriteComponents<SF<Rotation4<float>>, 4, false>(env, h, v);
}

void JNICALL Vec4Get(JNIEnv* env, jclass, jint h, jfloatArray v) { ReadComponents<SF<Vec4<float>>, 4>(env, h, v); }
void JNICALL Vec4Set(JNIEnv* env, jclass, jint h, jfloatArray v) {
    WriteComponents<SF<Vec4<float>>, 4, false>(env, h, v);
}
void JNICALL ColorRGBAGet(JNIEnv* env, jclass, jint h, jfloatArray v) {
    ReadComponents<SF<Color4<float>>, 4>(env, h, v);
}
void JNICALL ColorRGBASet(JNIEnv* env, jclass, jint h, jfloatArray v) {
    WriteComponents<SF<Color4<float>>, 4, true>(env, h, v);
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
    if (!field || RefuseUnwritable(env, peer))
        return;
    NodeBase* node = nullptr;
    if (nodeHandle != -1) {
        ONodePeer* nodePeer = JavaPeer<ONodePeer>(env, nodeHandle, kInvalidNode);
        if (!nodePeer)
            return;
        node = nodePeer->Node();
    }
    JavaSceneLock lock(peer->registry);
    // A node never holds itself or one of its ancestors, nor a node of a kind the field refuses.
    if (node && (field->IsOwnerOrAncestor(node) || !field->AcceptsNodeType(node->GetNodeType()))) {
        ThrowJavaException(env, kIllegalArgument, "The field cannot hold that node");
        return;
    }
    if (field->GetNode() != node)
        field->AssignNode(node);
    peer->Deliver();
}

template <class Fn> bool FieldNative(JNIEnv* env, jclass type, const char* name, const char* signature, Fn function) {
    return RegisterJavaNative(env, type, name, signature, reinterpret_cast<void*>(function));
}

bool RegisterValueNatives(JNIEnv* env, const char* className, const char* getSignature, void* get,
                          const char* setSignature, void* set) {
    jclass type = FindJavaClass(env, className);
    const bool ok = type && RegisterJavaNative(env, type, "_getValue", getSignature, get) &&
                    RegisterJavaNative(env, type, "_setValue", setSignature, set);
    if (type)
        env->DeleteLocalRef(type);
    return ok;
}

} // namespace

bool RegisterFieldNatives(JNIEnv* env) {
    jclass field = FindJavaClass(env, "com.kelvra.sai.OField");
    const bool base = field && FieldNative(env, field, "_getName", "(I)Ljava/lang/String;", &FieldGetName) &&
                      FieldNative(env, field, "_getType", "(I)I", &FieldGetType) &&
                      FieldNative(env, field, "_getAccessType", "(I)I", &FieldGetAccess) &&
                      FieldNative(env, field, "_dispose", "(I)V", &FieldDispose) &&
                      FieldNative(env, field, "_addFieldEventListener", "(ILjava/lang/Object;)V", &FieldAddListener) &&
                      FieldNative(env, field, "_removeFieldEventListener", "(ILjava/lang/Object;)V",
                                  &FieldRemoveListener);
    if (field)
        env->DeleteLocalRef(field);
    const auto fn = [](auto function) { return reinterpret_cast<void*>(function); };
    return base &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFBool", "(I)Z", fn(&BoolGet), "(IZ)V", fn(&BoolSet)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFInt32", "(I)I", fn(&Int32Get), "(II)V", fn(&Int32Set)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFFloat", "(I)F", fn(&FloatGet), "(IF)V", fn(&FloatSet)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFTime", "(I)D", fn(&TimeGet), "(ID)V", fn(&TimeSet)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFDouble", "(I)D", fn(&DoubleGet), "(ID)V", fn(&DoubleSet)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFString", "(I)Ljava/lang/String;", fn(&StringGet),
                                "(ILjava/lang/String;)V", fn(&StringSet)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFVec3f", "(I[F)V", fn(&Vec3Get), "(I[F)V", fn(&Vec3Set)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFVec2f", "(I[F)V", fn(&Vec2Get), "(I[F)V", fn(&Vec2Set)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFColor", "(I[F)V", fn(&ColorGet), "(I[F)V", fn(&ColorSet)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFRotation", "(I[F)V", fn(&RotationGet), "(I[F)V",
                                fn(&RotationSet)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFVec4f", "(I[F)V", fn(&Vec4Get), "(I[F)V", fn(&Vec4Set)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFColorRGBA", "(I[F)V", fn(&ColorRGBAGet), "(I[F)V",
                                fn(&ColorRGBASet)) &&
           RegisterValueNatives(env, "com.kelvra.sai.OSFNode", "(I)Ljava/lang/Object;", fn(&NodeFieldGet), "(II)V",
                                fn(&NodeFieldSet));
}

} // namespace core

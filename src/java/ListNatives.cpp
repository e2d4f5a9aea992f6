#include <jni.h>

#include <string>
#include <vector>

#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/math/Color3.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"

namespace core {

namespace {

template <class F> F* ListField(JNIEnv* env, jint handle, OFieldPeer*& peer) {
    peer = JavaPeer<OFieldPeer>(env, handle, kInvalidField);
    F* field = peer ? dynamic_cast<F*>(peer->Field()) : nullptr;
    if (peer && !field)
        ThrowJavaException(env, kInvalidField);
    return field;
}

bool ListWritable(JNIEnv* env, const OFieldPeer* peer) {
    if (peer->Writable())
        return true;
    ThrowJavaException(env, kInvalidField, "The field is not writable");
    return false;
}

bool ListIndexRefused(JNIEnv* env, jint index, size_t count) {
    if (index >= 0 && static_cast<size_t>(index) < count)
        return false;
    ThrowJavaException(env, kIndexOutOfBounds, "Index " + std::to_string(index) + " of " + std::to_string(count));
    return true;
}

// Java arrays of one primitive kind: the typed JNI region calls.
template <class J> struct JavaArrayKind;
template <> struct JavaArrayKind<jfloat> {
    using Array = jfloatArray;
    static void Get(JNIEnv* env, Array a, jsize n, jfloat* out) { env->GetFloatArrayRegion(a, 0, n, out); }
    static void Set(JNIEnv* env, Array a, jsize n, const jfloat* in) { env->SetFloatArrayRegion(a, 0, n, in); }
};
template <> struct JavaArrayKind<jdouble> {
    using Array = jdoubleArray;
    static void Get(JNIEnv* env, Array a, jsize n, jdouble* out) { env->GetDoubleArrayRegion(a, 0, n, out); }
    static void Set(JNIEnv* env, Array a, jsize n, const jdouble* in) { env->SetDoubleArrayRegion(a, 0, n, in); }
};
template <> struct JavaArrayKind<jint> {
    using Array = jintArray;
    static void Get(JNIEnv* env, Array a, jsize n, jint* out) { env->GetIntArrayRegion(a, 0, n, out); }
    static void Set(JNIEnv* env, Array a, jsize n, const jint* in) { env->SetIntArrayRegion(a, 0, n, in); }
};

// Lists whose elements are N components of the primitive J (N = 1 for plain numbers); colours keep their
// components between 0 and 1.
template <class F, class J, int N, bool kColour = false> struct JavaNumberList {
    using Array = typename JavaArrayKind<J>::Array;
    using Element = typename F::ValueType;

    static J& Part(Element& element, int i) {
        if constexpr (N == 1) {
            (void)i;
            return element;
        } else {
            return element[i];
        }
    }

    static jint Size(JNIEnv* env, jclass, jint handle) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field)
            return -1;
        JavaSceneLock lock(peer->registry);
        return static_cast<jint>(field->GetValue().size());
    }

    static void GetValue(JNIEnv* env, jclass, jint handle, Array values) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field)
            return;
        JavaSceneLock lock(peer->registry);
        std::vector<Element>& elements = field->GetValue();
        const size_t needed = elements.size() * N;
        if (!values || static_cast<size_t>(env->GetArrayLength(values)) < needed) {
            ThrowJavaException(env, kIndexOutOfBounds, "The array holds fewer than " + std::to_string(needed) + " values");
            return;
        }
        std::vector<J> flat(needed);
        for (size_t i = 0; i < elements.size(); ++i)
            for (int c = 0; c < N; ++c)
                flat[i * N + c] = Part(elements[i], c);
        JavaArrayKind<J>::Set(env, values, static_cast<jsize>(needed), flat.data());
    }

    static void SetValue(JNIEnv* env, jclass, jint handle, jint count, Array values) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field || !ListWritable(env, peer))
            return;
        const jsize length = values ? env->GetArrayLength(values) : 0;
        if (count < 0 || static_cast<int64_t>(count) * N > length) {
            ThrowJavaException(env, kIndexOutOfBounds, "The array holds fewer than " + std::to_string(count) + " values");
            return;
        }
        std::vector<J> flat(static_cast<size_t>(count) * N);
        if (!flat.empty())
            JavaArrayKind<J>::Get(env, values, static_cast<jsize>(flat.size()), flat.data());
        for (J part : flat)
            if (OutOfRange(env, part))
                return;
        JavaSceneLock lock(peer->registry);
        std::vector<Element>& elements = field->GetValue();
        elements.assign(static_cast<size_t>(count), Element{});
        for (size_t i = 0; i < elements.size(); ++i)
            for (int c = 0; c < N; ++c)
                Part(elements[i], c) = flat[i * N + c];
        peer->Deliver();
    }

    static bool OutOfRange(JNIEnv* env, J part) {
        if (!kColour || !(part < 0 || part > 1))
            return false;
        ThrowJavaException(env, kIllegalArgument, "Colour components lie between 0 and 1");
        return true;
    }

    static bool ReadElement(JNIEnv* env, Array value, Element& element) {
        if (!value || env->GetArrayLength(value) < N) {
            ThrowJavaException(env, kIndexOutOfBounds, "The array holds fewer than " + std::to_string(N) + " values");
            return false;
        }
        J parts[N];
        JavaArrayKind<J>::Get(env, value, N, parts);
        for (int c = 0; c < N; ++c) {
            if (OutOfRange(env, parts[c]))
                return false;
            Part(element, c) = parts[c];
        }
        return true;
    }
};

template <class F, class J> struct JavaScalarList : JavaNumberList<F, J, 1> {
    static J Get1(JNIEnv* env, jclass, jint handle, jint index) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field)
            return J();
        JavaSceneLock lock(peer->registry);
        if (ListIndexRefused(env, index, field->GetValue().size()))
            return J();
        return field->GetValue()[static_cast<size_t>(index)];
    }
    static void Set1(JNIEnv* env, jclass, jint handle, jint index, J value) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field || !ListWritable(env, peer))
            return;
        JavaSceneLock lock(peer->registry);
        if (ListIndexRefused(env, index, field->GetValue().size()))
            return;
        field->GetValue()[static_cast<size_t>(index)] = value;
        peer->Deliver();
    }
    static void Append(JNIEnv* env, jclass, jint handle, J value) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field || !ListWritable(env, peer))
            return;
        JavaSceneLock lock(peer->registry);
        field->GetValue().push_back(value);
        peer->Deliver();
    }
};

template <class F, int N, bool kColour = false>
struct JavaComponentList : JavaNumberList<F, jfloat, N, kColour> {
    using Base = JavaNumberList<F, jfloat, N, kColour>;
    using Element = typename F::ValueType;
    static void Get1(JNIEnv* env, jclass, jint handle, jint index, jfloatArray value) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field)
            return;
        JavaSceneLock lock(peer->registry);
        if (ListIndexRefused(env, index, field->GetValue().size()))
            return;
        if (!value || env->GetArrayLength(value) < N) {
            ThrowJavaException(env, kIndexOutOfBounds, "The array holds fewer than " + std::to_string(N) + " values");
            return;
        }
        Element& element = field->GetValue()[static_cast<size_t>(index)];
        jfloat parts[N];
        for (int c = 0; c < N; ++c)
            parts[c] = Base::Part(element, c);
        env->SetFloatArrayRegion(value, 0, N, parts);
    }
    static void Set1(JNIEnv* env, jclass, jint handle, jint index, jfloatArray value) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        Element element{};
        if (!field || !ListWritable(env, peer) || !Base::ReadElement(env, value, element))
            return;
        JavaSceneLock lock(peer->registry);
        if (ListIndexRefused(env, index, field->GetValue().size()))
            return;
        field->GetValue()[static_cast<size_t>(index)] = element;
        peer->Deliver();
    }
    static void Append(JNIEnv* env, jclass, jint handle, jfloatArray value) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        Element element{};
        if (!field || !ListWritable(env, peer) || !Base::ReadElement(env, value, element))
            return;
        JavaSceneLock lock(peer->registry);
        field->GetValue().push_back(element);
        peer->Deliver();
    }
};

struct JavaStringList {
    using F = MF<std::string>;
    static jint Size(JNIEnv* env, jclass, jint handle) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field)
            return -1;
        JavaSceneLock lock(peer->registry);
        return static_cast<jint>(field->GetValue().size());
    }
    static void GetValue(JNIEnv* env, jclass, jint handle, jobjectArray values) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field)
            return;
        JavaSceneLock lock(peer->registry);
        const std::vector<std::string>& texts = field->GetValue();
        if (!values || static_cast<size_t>(env->GetArrayLength(values)) < texts.size()) {
            ThrowJavaException(env, kIndexOutOfBounds, "The array holds fewer than " + std::to_string(texts.size()) + " values");
            return;
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            jstring text = JavaString(env, texts[i]);
            env->SetObjectArrayElement(values, static_cast<jsize>(i), text);
            env->DeleteLocalRef(text);
        }
    }
    static jstring Get1(JNIEnv* env, jclass, jint handle, jint index) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field)
            return nullptr;
        JavaSceneLock lock(peer->registry);
        if (ListIndexRefused(env, index, field->GetValue().size()))
            return nullptr;
        return JavaString(env, field->GetValue()[static_cast<size_t>(index)]);
    }
    static void SetValue(JNIEnv* env, jclass, jint handle, jint count, jobjectArray values) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field || !ListWritable(env, peer))
            return;
        const jsize length = values ? env->GetArrayLength(values) : 0;
        if (count < 0 || count > length) {
            ThrowJavaException(env, kIndexOutOfBounds, "The array holds fewer than " + std::to_string(count) + " values");
            return;
        }
        std::vector<std::string> texts;
        for (jint i = 0; i < count; ++i) {
            auto text = static_cast<jstring>(env->GetObjectArrayElement(values, i));
            texts.push_back(JavaText(env, text));
            if (text)
                env->DeleteLocalRef(text);
        }
        JavaSceneLock lock(peer->registry);
        field->GetValue() = std::move(texts);
        peer->Deliver();
    }
    static void Set1(JNIEnv* env, jclass, jint handle, jint index, jstring value) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field || !ListWritable(env, peer))
            return;
        const std::string text = JavaText(env, value);
        JavaSceneLock lock(peer->registry);
        if (ListIndexRefused(env, index, field->GetValue().size()))
            return;
        field->GetValue()[static_cast<size_t>(index)] = text;
        peer->Deliver();
    }
    static void Append(JNIEnv* env, jclass, jint handle, jstring value) {
        OFieldPeer* peer = nullptr;
        F* field = ListField<F>(env, handle, peer);
        if (!field || !ListWritable(env, peer))
            return;
        const std::string text = JavaText(env, value);
        JavaSceneLock lock(peer->registry);
        field->GetValue().push_back(text);
        peer->Deliver();
    }
};

struct JavaNodeList {
    static jint Size(JNIEnv* env, jclass, jint handle) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFGenericNode>(env, handle, peer);
        if (!field)
            return -1;
        JavaSceneLock lock(peer->registry);
        return static_cast<jint>(field->GetCount());
    }
    static jobject Get1(JNIEnv* env, jclass, jint handle, jint index) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFGenericNode>(env, handle, peer);
        if (!field)
            return nullptr;
        JavaSceneLock lock(peer->registry);
        if (ListIndexRefused(env, index, field->GetCount()))
            return nullptr;
        return NewNodeObject(env, peer->registry, field->GetNode(static_cast<uint64_t>(index)));
    }
    static void Append(JNIEnv* env, jclass, jint handle, jint nodeHandle) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFGenericNode>(env, handle, peer);
        if (!field || !ListWritable(env, peer))
            return;
        ONodePeer* nodePeer = JavaPeer<ONodePeer>(env, nodeHandle, kInvalidNode);
        NodeBase* node = nodePeer ? nodePeer->Node() : nullptr;
        if (!node)
            return;
        JavaSceneLock lock(peer->registry);
        // A node never holds itself or one of its ancestors.
        if (field->IsOwnerOrAncestor(node) || !field->AcceptsNodeType(node->GetNodeType())) {
            ThrowJavaException(env, kIllegalArgument, "The field cannot hold that node");
            return;
        }
        field->InsertNode(node, static_cast<int64_t>(field->GetCount()));
        peer->Deliver();
    }
};

bool RegisterJavaList(JNIEnv* env, const char* className,
                  std::initializer_list<std::pair<const char*, std::pair<const char*, void*>>> natives) {
    jclass type = FindJavaClass(env, className);
    bool ok = type != nullptr;
    for (const auto& [name, entry] : natives)
        ok = ok && RegisterJavaNative(env, type, name, entry.first, entry.second);
    if (type)
        env->DeleteLocalRef(type);
    return ok;
}

template <class T> void* JavaListFn(T function) {
    return reinterpret_cast<void*>(function);
}

// The six natives of a list of N-component float elements under the Java class.
template <class L> bool RegisterJavaComponentList(JNIEnv* env, const char* className) {
    return RegisterJavaList(env, className,
                            {{"_size", {"(I)I", JavaListFn(&L::Size)}},
                             {"_getValue", {"(I[F)V", JavaListFn(&L::GetValue)}},
                             {"_get1Value", {"(II[F)V", JavaListFn(&L::Get1)}},
                             {"_setValue", {"(II[F)V", JavaListFn(&L::SetValue)}},
                             {"_set1Value", {"(II[F)V", JavaListFn(&L::Set1)}},
                             {"_append", {"(I[F)V", JavaListFn(&L::Append)}}});
}

// The six natives of a list of plain numbers; the letter is the JNI type of one element.
template <class L> bool RegisterJavaScalarList(JNIEnv* env, const char* className, const std::string& letter) {
    static std::string signatures[6];
    signatures[0] = "(I)I";
    signatures[1] = "(I[" + letter + ")V";
    signatures[2] = "(II)" + letter;
    signatures[3] = "(II[" + letter + ")V";
    signatures[4] = "(II" + letter + ")V";
    signatures[5] = "(I" + letter + ")V";
    return RegisterJavaList(env, className,
                            {{"_size", {signatures[0].c_str(), JavaListFn(&L::Size)}},
                             {"_getValue", {signatures[1].c_str(), JavaListFn(&L::GetValue)}},
                             {"_get1Value", {signatures[2].c_str(), JavaListFn(&L::Get1)}},
                             {"_setValue", {signatures[3].c_str(), JavaListFn(&L::SetValue)}},
                             {"_set1Value", {signatures[4].c_str(), JavaListFn(&L::Set1)}},
                             {"_append", {signatures[5].c_str(), JavaListFn(&L::Append)}}});
}

} // namespace

bool RegisterListNatives(JNIEnv* env) {
    return RegisterJavaScalarList<JavaScalarList<MF<float>, jfloat>>(env, "com.kelvra.sai.OMFFloat", "F") &&
           RegisterJavaScalarList<JavaScalarList<MF<int>, jint>>(env, "com.kelvra.sai.OMFInt32", "I") &&
           RegisterJavaScalarList<JavaScalarList<MF<double>, jdouble>>(env, "com.kelvra.sai.OMFTime", "D") &&
           RegisterJavaScalarList<JavaScalarList<MFDouble, jdouble>>(env, "com.kelvra.sai.OMFDouble", "D") &&
           RegisterJavaComponentList<JavaComponentList<MF<Vec3<float>>, 3>>(env, "com.kelvra.sai.OMFVec3f") &&
           RegisterJavaComponentList<JavaComponentList<MF<Vec2<float>>, 2>>(env, "com.kelvra.sai.OMFVec2f") &&
           RegisterJavaComponentList<JavaComponentList<MF<Color3<float>>, 3, true>>(env, "com.kelvra.sai.OMFColor") &&
           RegisterJavaComponentList<JavaComponentList<MF<Rotation4<float>>, 4>>(env, "com.kelvra.sai.OMFRotation") &&
           RegisterJavaList(env, "com.kelvra.sai.OMFString",
                            {{"_size", {"(I)I", JavaListFn(&JavaStringList::Size)}},
                             {"_getValue", {"(I[Ljava/lang/String;)V", JavaListFn(&JavaStringList::GetValue)}},
                             {"_get1Value", {"(II)Ljava/lang/String;", JavaListFn(&JavaStringList::Get1)}},
                             {"_setValue", {"(II[Ljava/lang/String;)V", JavaListFn(&JavaStringList::SetValue)}},
                             {"_set1Value", {"(IILjava/lang/String;)V", JavaListFn(&JavaStringList::Set1)}},
                             {"_append", {"(ILjava/lang/String;)V", JavaListFn(&JavaStringList::Append)}}}) &&
           RegisterJavaList(env, "com.kelvra.sai.OMFNode",
                            {{"_size", {"(I)I", JavaListFn(&JavaNodeList::Size)}},
                             {"_get1Value", {"(II)Ljava/lang/Object;", JavaListFn(&JavaNodeList::Get1)}},
                             {"_append", {"(II)V", JavaListFn(&JavaNodeList::Append)}}});
}

} // namespace core

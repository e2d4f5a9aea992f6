#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFURL.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "java/JavaArrays.h"
#include "java/JavaPeers.h"
#include "java/JavaSupport.h"

namespace core {

namespace {

// Where the next of several elements goes: listeners run between the elements and may have shortened the list,
// and the rest then goes to its end.
size_t StorePosition(size_t count, size_t wanted) {
    return wanted < count ? wanted : count;
}

// The peer's list field as the class the native serves; raises for a handle that names none.
template <class F> F* ListField(JNIEnv* env, jint handle, OFieldPeer*& peer) {
    peer = JavaPeer<OFieldPeer>(env, handle, kInvalidField);
    F* field = peer ? dynamic_cast<F*>(peer->Field()) : nullptr;
    if (peer && !field)
        ThrowJavaException(env, kInvalidField);
    return field;
}

// One kind of engine list as Java numbers of type J: `width` numbers make one element. The insertion rule
// differs between kinds: some take an index equal to the count (an append), others refuse it.
template <class J> struct ListKind {
    bool (*is)(NodeField*);
    int width;
    bool colour;
    bool insertAtEnd;
    // Lists of plain numbers and colours hand an append or an insertion to the node; vector, rotation and
    // matrix lists only send the elements' events.
    bool insertHandsOver;
    void (*read)(NodeField& field, size_t index, J* values);
    void (*write)(NodeField& field, size_t index, const J* values);
    void (*insert)(NodeField& field, size_t index, const J* values);
};

template <class F, class J> struct ListAccess {
    using Element = typename F::ValueType;
    static constexpr int kWidth = JavaWidth<Element>::value;
    static std::vector<Element>& Values(NodeField& field) { return static_cast<F&>(field).GetValue(); }
    static void Read(NodeField& field, size_t index, J* values) { ToJava(Values(field)[index], values); }
    static void Write(NodeField& field, size_t index, const J* values) {
        FromJava(values, Values(field)[index]);
    }
    static void Insert(NodeField& field, size_t index, const J* values) {
        Element element{};
        FromJava(values, element);
        Values(field).insert(Values(field).begin() + static_cast<std::ptrdiff_t>(index), element);
    }
};

// Truth values are packed: the bits after an insertion move up one by one.
template <> struct ListAccess<MF<bool>, jboolean> {
    static constexpr int kWidth = 1;
    static PackedBoolArray& Bits(NodeField& field) { return static_cast<MF<bool>&>(field).GetValue(); }
    static void Read(NodeField& field, size_t index, jboolean* values) {
        values[0] = Bits(field).Get(index) ? JNI_TRUE : JNI_FALSE;
    }
    // Only JNI_TRUE is true: other bits native code may leave in a boolean store false.
    static void Write(NodeField& field, size_t index, const jboolean* values) {
        Bits(field).Set(index, values[0] == JNI_TRUE);
    }
    static void Insert(NodeField& field, size_t index, const jboolean* values) {
        PackedBoolArray& bits = Bits(field);
        bits.PushBack(false);
        for (size_t i = bits.size() - 1; i > index; --i)
            bits.Set(i, bits.Get(i - 1));
        bits.Set(index, values[0] == JNI_TRUE);
    }
};

template <class F, class J> constexpr ListKind<J> Kind(bool insertAtEnd) {
    using Access = ListAccess<F, J>;
    return {[](NodeField* field) { return dynamic_cast<F*>(field) != nullptr; },
            Access::kWidth,
            kJavaColour<typename F::ValueType>,
            insertAtEnd,
            Access::kWidth == 1 || kJavaColour<typename F::ValueType>,
            &Access::Read,
            &Access::Write,
            &Access::Insert};
}

template <class J> struct ListKinds;
template <> struct ListKinds<jfloat> {
    static inline const ListKind<jfloat> kAll[] = {Kind<MF<float>, jfloat>(false),
                                                   Kind<MF<Vec2<float>>, jfloat>(true),
                                                   Kind<MF<Vec3<float>>, jfloat>(true),
                                                   Kind<MF<Vec4<float>>, jfloat>(true),
                                                   Kind<MF<Color3<float>>, jfloat>(false),
                                                   Kind<MF<Color4<float>>, jfloat>(false),
                                                   Kind<MF<Rotation4<float>>, jfloat>(false),
                                                   Kind<MF<Matrix3<float>>, jfloat>(true),
                                                   Kind<MF<Matrix4<float>>, jfloat>(true)};
};
template <> struct ListKinds<jdouble> {
    static inline const ListKind<jdouble> kAll[] = {
        Kind<MF<double>, jdouble>(false),        Kind<MF<double, FieldCode::MFDouble>, jdouble>(false),
        Kind<MF<Vec2<double>>, jdouble>(true),   Kind<MF<Vec3<double>>, jdouble>(true),
        Kind<MF<Vec4<double>>, jdouble>(true),   Kind<MF<Matrix3<double>>, jdouble>(true),
        Kind<MF<Matrix4<double>>, jdouble>(true)};
};
template <> struct ListKinds<jint> {
    static inline const ListKind<jint> kAll[] = {Kind<MF<int>, jint>(true)};
};
template <> struct ListKinds<jboolean> {
    static inline const ListKind<jboolean> kAll[] = {Kind<MF<bool>, jboolean>(false)};
};

// The natives of the Java list classes over arrays of J. Lists of plain numbers (width 1) append and insert
// every value of the array; lists of vectors, colours, rotations and matrices one element, the array's first
// values. Every check comes before the first change, so a refused write leaves the list as it was.
template <class J> struct JavaList {
    using Array = typename JavaArrayKind<J>::Array;

    struct Target {
        OFieldPeer* peer = nullptr;
        MFField* field = nullptr;
        const ListKind<J>* kind = nullptr;
        size_t Count() const { return static_cast<size_t>(field->GetCount()); }
    };

    // The natives serve several Java classes over the same numbers: the calling object's class must be the
    // one of the handle's field, so a handle of another list class is refused.
    static bool Find(JNIEnv* env, jobject self, jint handle, Target& target) {
        target.peer = JavaPeer<OFieldPeer>(env, handle, kInvalidField);
        NodeField* field = target.peer ? target.peer->Field() : nullptr;
        for (const ListKind<J>& kind : ListKinds<J>::kAll)
            if (field && kind.is(field) && JavaObjectServesField(env, self, *field))
                target.kind = &kind;
        target.field = target.kind ? static_cast<MFField*>(field) : nullptr;
        if (target.peer && !target.field)
            ThrowJavaException(env, kInvalidField);
        return target.field != nullptr;
    }

    // The array's first `count` numbers; false after a raised exception.
    static bool Take(JNIEnv* env, Array values, int64_t count, std::vector<J>& taken) {
        if (RefuseShortArray(env, values, count))
            return false;
        taken.resize(static_cast<size_t>(count));
        if (count > 0)
            JavaArrayKind<J>::Get(env, values, static_cast<jsize>(count), taken.data());
        return true;
    }

    static bool RefuseColour(JNIEnv* env, const Target& target, const J* values) {
        if (!target.kind->colour || !OutsideUnitRange(values, target.kind->width))
            return false;
        ThrowJavaException(env, kIllegalArgument);
        return true;
    }

    // What an append or an insertion takes from the array: all of it, or one element.
    static int64_t InsertedCount(JNIEnv* env, const Target& target, Array values) {
        if (target.kind->width > 1)
            return target.kind->width;
        return values ? env->GetArrayLength(values) : 0;
    }

    static void JNICALL GetValue(JNIEnv* env, jobject self, jint handle, Array values) {
        Target target;
        if (!Find(env, self, handle, target))
            return;
        JavaSceneLock lock(target.peer->registry);
        const int width = target.kind->width;
        const size_t count = target.Count();
        if (RefuseShortArray(env, values, static_cast<int64_t>(count) * width))
            return;
        std::vector<J> flat(count * static_cast<size_t>(width));
        for (size_t i = 0; i < count; ++i)
            target.kind->read(*target.field, i, flat.data() + i * width);
        JavaArrayKind<J>::Set(env, values, static_cast<jsize>(flat.size()), flat.data());
    }

    static void JNICALL Get2DValue(JNIEnv* env, jobject self, jint handle, jobjectArray arrays) {
        Target target;
        if (!Find(env, self, handle, target))
            return;
        JavaSceneLock lock(target.peer->registry);
        const size_t count = target.Count();
        if (RefuseShortArray(env, arrays, static_cast<int64_t>(count)))
            return;
        const std::string arrayName = std::string("[") + JavaArrayKind<J>::kLetter;
        jclass arrayClass = env->FindClass(arrayName.c_str());
        std::vector<J> element(static_cast<size_t>(target.kind->width));
        for (size_t i = 0; i < count && !env->ExceptionCheck(); ++i) {
            jobject inner = env->GetObjectArrayElement(arrays, static_cast<jsize>(i));
            // A short inner array is refused by the Java runtime's own region copy, with its own message.
            if (inner && !env->IsInstanceOf(inner, arrayClass))
                ThrowJavaException(env, kIllegalArgument);
            else if (inner || !RefuseShortArray(env, static_cast<Array>(inner), target.kind->width)) {
                target.kind->read(*target.field, i, element.data());
                JavaArrayKind<J>::Set(env, static_cast<Array>(inner), target.kind->width, element.data());
            }
            if (inner)
                env->DeleteLocalRef(inner);
        }
        env->DeleteLocalRef(arrayClass);
    }

    static void JNICALL Get1Value(JNIEnv* env, jobject self, jint handle, jint index, Array value) {
        Target target;
        if (!Find(env, self, handle, target))
            return;
        JavaSceneLock lock(target.peer->registry);
        // An array too short for the element is refused by the Java runtime's own region copy.
        if (RefuseIndex(env, index, static_cast<int64_t>(target.Count()) - 1) ||
            (!value && RefuseShortArray(env, value, target.kind->width)))
            return;
        std::vector<J> element(static_cast<size_t>(target.kind->width));
        target.kind->read(*target.field, static_cast<size_t>(index), element.data());
        JavaArrayKind<J>::Set(env, value, target.kind->width, element.data());
    }

    // Lists of plain numbers take the whole array, whatever the count says. Each element sends its event; a
    // colour out of range ends the list there, without a hand-over.
    static void JNICALL SetValue(JNIEnv* env, jobject self, jint handle, jint count, Array values) {
        Target target;
        std::vector<J> taken;
        if (!Find(env, self, handle, target))
            return;
        const int width = target.kind->width;
        if (width == 1)
            count = values ? env->GetArrayLength(values) : 0;
        if (count < 0) {
            ThrowJavaException(env, kIndexOutOfBounds);
            return;
        }
        if (!Take(env, values, static_cast<int64_t>(count) * width, taken))
            return;
        JavaSceneLock lock(target.peer->registry);
        target.field->Clear();
        for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
            if (RefuseColour(env, target, taken.data() + i * width))
                return;
            target.kind->insert(*target.field, StorePosition(target.Count(), i), taken.data() + i * width);
            target.field->SendEvent();
        }
        target.peer->Deliver();
    }

    // A null array removes the element.
    static void JNICALL Set1Value(JNIEnv* env, jobject self, jint handle, jint index, Array value) {
        Target target;
        std::vector<J> taken;
        if (!Find(env, self, handle, target))
            return;
        JavaSceneLock lock(target.peer->registry);
        if (RefuseIndex(env, index, static_cast<int64_t>(target.Count()) - 1) ||
            (value && (!Take(env, value, target.kind->width, taken) || RefuseColour(env, target, taken.data()))))
            return;
        if (value) {
            target.kind->write(*target.field, static_cast<size_t>(index), taken.data());
            target.field->SendEvent();
        } else {
            target.field->Erase(static_cast<uint64_t>(index));
        }
        target.peer->Deliver();
    }

    // An append is an insertion at the count, which every kind takes.
    static void Insert(JNIEnv* env, jobject self, jint handle, jint index, Array values, bool append) {
        Target target;
        std::vector<J> taken;
        if (!Find(env, self, handle, target) || !Take(env, values, InsertedCount(env, target, values), taken))
            return;
        JavaSceneLock lock(target.peer->registry);
        const int64_t count = static_cast<int64_t>(target.Count());
        if (append)
            index = static_cast<jint>(count);
        else if (RefuseIndex(env, index, target.kind->insertAtEnd ? count : count - 1))
            return;
        const size_t width = static_cast<size_t>(target.kind->width);
        for (size_t k = 0; k * width < taken.size(); ++k) {
            target.kind->insert(*target.field, StorePosition(target.Count(), static_cast<size_t>(index) + k),
                                taken.data() + k * width);
            target.field->SendEvent();
        }
        if (target.kind->insertHandsOver)
            target.peer->Deliver();
    }

    static void JNICALL Append(JNIEnv* env, jobject self, jint handle, Array values) {
        Insert(env, self, handle, 0, values, true);
    }
    static void JNICALL InsertValue(JNIEnv* env, jobject self, jint handle, jint index, Array values) {
        Insert(env, self, handle, index, values, false);
    }

    // Lists of plain numbers read and write one element as a value. A refused read answers -1 for numbers
    // and false for truth values.
    static J JNICALL Get1Scalar(JNIEnv* env, jobject self, jint handle, jint index) {
        const J refused = std::is_same_v<J, jboolean> ? J() : J(-1);
        Target target;
        if (!Find(env, self, handle, target))
            return refused;
        JavaSceneLock lock(target.peer->registry);
        if (RefuseIndex(env, index, static_cast<int64_t>(target.Count()) - 1))
            return refused;
        J value{};
        target.kind->read(*target.field, static_cast<size_t>(index), &value);
        return value;
    }
    static void JNICALL Set1Scalar(JNIEnv* env, jobject self, jint handle, jint index, J value) {
        Target target;
        if (!Find(env, self, handle, target))
            return;
        JavaSceneLock lock(target.peer->registry);
        if (RefuseIndex(env, index, static_cast<int64_t>(target.Count()) - 1))
            return;
        target.kind->write(*target.field, static_cast<size_t>(index), &value);
        target.field->SendEvent();
        target.peer->Deliver();
    }
    // Truth values append and insert one value.
    static void InsertScalar(JNIEnv* env, jobject self, jint handle, jint index, J value, bool append) {
        Target target;
        if (!Find(env, self, handle, target))
            return;
        JavaSceneLock lock(target.peer->registry);
        const int64_t count = static_cast<int64_t>(target.Count());
        if (append)
            index = static_cast<jint>(count);
        else if (RefuseIndex(env, index, target.kind->insertAtEnd ? count : count - 1))
            return;
        target.kind->insert(*target.field, static_cast<size_t>(index), &value);
        target.field->SendEvent();
        target.peer->Deliver();
    }
    static void JNICALL AppendScalar(JNIEnv* env, jobject self, jint handle, J value) {
        InsertScalar(env, self, handle, 0, value, true);
    }
    static void JNICALL InsertScalarValue(JNIEnv* env, jobject self, jint handle, jint index, J value) {
        InsertScalar(env, self, handle, index, value, false);
    }
};

// Texts of MFString and MFURL lists; a URL written from Java is not resolved here.
struct TextList {
    MF<std::string>* texts = nullptr;
    MFURL* urls = nullptr;
    DownloadManager* downloads = nullptr;

    size_t Count() const { return texts ? texts->GetValue().size() : urls->GetValue().size(); }
    const std::string& Get(size_t i) const { return texts ? texts->GetValue()[i] : urls->GetValue()[i].url; }
    // A URL written from Java is registered with the download manager, unresolved, and keeps its id.
    UrlEntry Entry(const std::string& text) const {
        return UrlEntry(text, downloads ? downloads->AddRequest(text, std::string(), std::string()) : -1);
    }
    void Set(size_t i, const std::string& text) {
        if (texts)
            texts->GetValue()[i] = text;
        else
            urls->GetValue()[i] = Entry(text);
    }
    void Insert(size_t i, const std::string& text) {
        if (texts)
            texts->GetValue().insert(texts->GetValue().begin() + static_cast<std::ptrdiff_t>(i), text);
        else
            urls->GetValue().insert(urls->GetValue().begin() + static_cast<std::ptrdiff_t>(i), Entry(text));
    }
    MFField* Field() const { return texts ? static_cast<MFField*>(texts) : urls; }
};

struct JavaTextList {
    static bool Find(JNIEnv* env, jint handle, OFieldPeer*& peer, TextList& list) {
        peer = JavaPeer<OFieldPeer>(env, handle, kInvalidField);
        if (!peer)
            return false;
        list.texts = dynamic_cast<MF<std::string>*>(peer->Field());
        list.urls = dynamic_cast<MFURL*>(peer->Field());
        list.downloads = peer->registry ? peer->registry->GetDownloadManager() : nullptr;
        if (!list.texts && !list.urls) {
            ThrowJavaException(env, kInvalidField);
            return false;
        }
        return true;
    }

    static void JNICALL GetValue(JNIEnv* env, jclass, jint handle, jobjectArray values) {
        OFieldPeer* peer = nullptr;
        TextList list;
        if (!Find(env, handle, peer, list))
            return;
        JavaSceneLock lock(peer->registry);
        if (RefuseShortArray(env, values, static_cast<int64_t>(list.Count())))
            return;
        for (size_t i = 0; i < list.Count(); ++i) {
            jstring text = JavaString(env, list.Get(i));
            env->SetObjectArrayElement(values, static_cast<jsize>(i), text);
            env->DeleteLocalRef(text);
        }
    }

    static jstring JNICALL Get1Value(JNIEnv* env, jclass, jint handle, jint index) {
        OFieldPeer* peer = nullptr;
        TextList list;
        if (!Find(env, handle, peer, list))
            return nullptr;
        JavaSceneLock lock(peer->registry);
        if (RefuseIndex(env, index, static_cast<int64_t>(list.Count()) - 1))
            return nullptr;
        return JavaString(env, list.Get(static_cast<size_t>(index)));
    }

    // Null elements and a null array are refused: a list holds texts.
    static bool Take(JNIEnv* env, jobjectArray values, jint count, std::vector<std::string>& texts) {
        if (count < 0 || RefuseShortArray(env, values, count)) {
            if (count < 0)
                ThrowJavaException(env, kIndexOutOfBounds);
            return false;
        }
        for (jint i = 0; i < count; ++i) {
            auto text = static_cast<jstring>(env->GetObjectArrayElement(values, i));
            if (!text) {
                ThrowJavaException(env, kIllegalArgument);
                return false;
            }
            texts.push_back(JavaText(env, text));
            env->DeleteLocalRef(text);
        }
        return true;
    }

    static bool TakeOne(JNIEnv* env, jstring value, std::string& text) {
        if (!value) {
            ThrowJavaException(env, kIllegalArgument);
            return false;
        }
        text = JavaText(env, value);
        return true;
    }

    static bool TakeAll(JNIEnv* env, jobjectArray values, std::vector<std::string>& texts) {
        return Take(env, values, values ? env->GetArrayLength(values) : 0, texts);
    }

    // No element event: the node takes the new list.
    static void JNICALL SetValue(JNIEnv* env, jclass, jint handle, jint count, jobjectArray values) {
        OFieldPeer* peer = nullptr;
        TextList list;
        std::vector<std::string> texts;
        if (!Find(env, handle, peer, list) || !Take(env, values, count, texts))
            return;
        JavaSceneLock lock(peer->registry);
        list.Field()->Clear();
        for (size_t i = 0; i < texts.size(); ++i)
            list.Insert(i, texts[i]);
        peer->Deliver();
    }

    // An index equal to the count appends. A refused index still hands the field to the node.
    static void JNICALL Set1Value(JNIEnv* env, jclass, jint handle, jint index, jstring value) {
        OFieldPeer* peer = nullptr;
        TextList list;
        std::string text;
        if (!Find(env, handle, peer, list) || !TakeOne(env, value, text))
            return;
        JavaSceneLock lock(peer->registry);
        const size_t count = list.Count();
        const bool inside = index >= 0 && static_cast<size_t>(index) <= count;
        if (inside) {
            if (static_cast<size_t>(index) == count)
                list.Insert(count, text);
            else
                list.Set(static_cast<size_t>(index), text);
            list.Field()->SendEvent();
        }
        // Raised after the hand-over: the node's listeners run first.
        peer->Deliver();
        if (!inside)
            RefuseIndex(env, index, static_cast<int64_t>(count));
    }

    // Each text inserted sends its event; index = size appends.
    static void JNICALL InsertValue(JNIEnv* env, jclass, jint handle, jint index, jobjectArray values) {
        OFieldPeer* peer = nullptr;
        TextList list;
        std::vector<std::string> texts;
        if (!Find(env, handle, peer, list) || !TakeAll(env, values, texts))
            return;
        JavaSceneLock lock(peer->registry);
        const size_t count = list.Count();
        const bool inside = index >= 0 && static_cast<size_t>(index) <= count;
        for (size_t k = 0; inside && k < texts.size(); ++k) {
            list.Insert(StorePosition(list.Count(), static_cast<size_t>(index) + k), texts[k]);
            list.Field()->SendEvent();
        }
        peer->Deliver();
        if (!inside)
            RefuseIndex(env, index, static_cast<int64_t>(count));
    }

    // One event for the whole array, also an empty one.
    static void JNICALL Append(JNIEnv* env, jclass, jint handle, jobjectArray values) {
        OFieldPeer* peer = nullptr;
        TextList list;
        std::vector<std::string> texts;
        if (!Find(env, handle, peer, list) || !TakeAll(env, values, texts))
            return;
        JavaSceneLock lock(peer->registry);
        for (const std::string& text : texts)
            list.Insert(list.Count(), text);
        list.Field()->SendEvent();
        peer->Deliver();
    }
};

// Node lists. A node never goes under itself or one of its ancestors, nor into a field that refuses its kind.
struct JavaNodeList {
    static ONodePeer* HandleNode(JNIEnv* env, jint nodeHandle) {
        ONodePeer* nodePeer = JavaPeer<ONodePeer>(env, nodeHandle, kInvalidNode);
        if (nodePeer && !nodePeer->Node()) {
            ThrowJavaException(env, kInvalidNode);
            return nullptr;
        }
        return nodePeer;
    }

    static bool Refused(JNIEnv* env, MFGenericNode* field, NodeBase* node) {
        if (!field->IsOwnerOrAncestor(node) && field->AcceptsNodeType(node->GetNodeType()))
            return false;
        ThrowJavaException(env, kIllegalArgument);
        return true;
    }

    static void Place(MFGenericNode* field, ONodePeer* nodePeer, size_t index) {
        NodeBase* node = nodePeer->Node();
        SPtr<NodeBase> keep(node);
        nodePeer->Place();
        node->AddParent(field);
        field->InsertNode(node, static_cast<int64_t>(index));
    }

    static void JNICALL GetValue(JNIEnv* env, jclass, jint handle, jobjectArray values) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFGenericNode>(env, handle, peer);
        if (!field)
            return;
        JavaSceneLock lock(peer->registry);
        if (RefuseShortArray(env, values, static_cast<int64_t>(field->GetCount())))
            return;
        for (uint64_t i = 0; i < field->GetCount(); ++i) {
            jobject node = NewNodeObject(env, peer->registry, field->GetNode(i));
            env->SetObjectArrayElement(values, static_cast<jsize>(i), node);
            if (node)
                env->DeleteLocalRef(node);
        }
    }

    static jobject JNICALL Get1Value(JNIEnv* env, jclass, jint handle, jint index) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFGenericNode>(env, handle, peer);
        if (!field)
            return nullptr;
        JavaSceneLock lock(peer->registry);
        if (RefuseIndex(env, index, static_cast<int64_t>(field->GetCount()) - 1))
            return nullptr;
        return NewNodeObject(env, peer->registry, field->GetNode(static_cast<uint64_t>(index)));
    }

    // Every handle is checked, and every node against the field, before the list changes.
    static void JNICALL SetValue(JNIEnv* env, jclass, jint handle, jint count, jintArray handles) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFGenericNode>(env, handle, peer);
        if (!field)
            return;
        if (count < 0 || RefuseShortArray(env, handles, count)) {
            if (count < 0)
                ThrowJavaException(env, kIndexOutOfBounds);
            return;
        }
        std::vector<jint> nodeHandles(static_cast<size_t>(count));
        if (count > 0)
            env->GetIntArrayRegion(handles, 0, count, nodeHandles.data());
        std::vector<ONodePeer*> nodes;
        for (jint nodeHandle : nodeHandles) {
            ONodePeer* nodePeer = HandleNode(env, nodeHandle);
            if (!nodePeer)
                return;
            nodes.push_back(nodePeer);
        }
        JavaSceneLock lock(peer->registry);
        for (ONodePeer* nodePeer : nodes)
            if (Refused(env, field, nodePeer->Node()))
                return;
        // The old nodes live until the new list holds those it keeps.
        const std::vector<SPtr<NodeBase>> old = field->GetNodes();
        field->Clear();
        for (size_t i = 0; i < nodes.size(); ++i)
            Place(field, nodes[i], i);
        peer->Deliver();
    }

    // Handle -1 (a null node) removes the element. No event and no hand-over.
    static void JNICALL Set1Value(JNIEnv* env, jclass, jint handle, jint index, jint nodeHandle) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFGenericNode>(env, handle, peer);
        if (!field)
            return;
        ONodePeer* nodePeer = nodeHandle == -1 ? nullptr : HandleNode(env, nodeHandle);
        if (nodeHandle != -1 && !nodePeer)
            return;
        NodeBase* node = nodePeer ? nodePeer->Node() : nullptr;
        JavaSceneLock lock(peer->registry);
        if (RefuseIndex(env, index, static_cast<int64_t>(field->GetCount()) - 1) ||
            (node && Refused(env, field, node)))
            return;
        const auto at = static_cast<uint64_t>(index);
        if (!nodePeer) {
            field->Erase(at);
            return;
        }
        nodePeer->Place();
        field->SetNodeAt(at, node);
    }

    // The node goes to the end with its event; the owner itself or one of its ancestors is left out quietly.
    static void JNICALL Append(JNIEnv* env, jclass, jint handle, jint nodeHandle) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFGenericNode>(env, handle, peer);
        if (!field)
            return;
        ONodePeer* nodePeer = HandleNode(env, nodeHandle);
        if (!nodePeer)
            return;
        JavaSceneLock lock(peer->registry);
        NodeBase* node = nodePeer->Node();
        SPtr<NodeBase> keep(node);
        nodePeer->Place();
        field->AddNode(node);
    }

    // Before an element: inserting at the size is refused. The node then takes the field.
    static void JNICALL InsertValue(JNIEnv* env, jclass, jint handle, jint index, jint nodeHandle) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFGenericNode>(env, handle, peer);
        if (!field)
            return;
        JavaSceneLock lock(peer->registry);
        if (RefuseIndex(env, index, static_cast<int64_t>(field->GetCount()) - 1))
            return;
        ONodePeer* nodePeer = HandleNode(env, nodeHandle);
        if (!nodePeer || Refused(env, field, nodePeer->Node()))
            return;
        Place(field, nodePeer, static_cast<size_t>(index));
        peer->Deliver();
    }

    // The list without that element goes to the node; an index outside the list hands over the list as it is.
    static void Remove(JNIEnv*, OFieldPeer* peer, MFGenericNode& field, jint index) {
        NodeBase* owner = peer->Owner();
        auto* kept = dynamic_cast<MFGenericNode*>(CreateField(FieldCode::MFNode, owner));
        std::unique_ptr<NodeField> transient(kept);
        if (!kept)
            return;
        for (uint64_t i = 0; i < field.GetCount(); ++i)
            if (static_cast<int64_t>(i) != index)
                kept->NodeInsert(field.GetNode(i));
        if (owner)
            owner->SetField(peer->index, kept);
    }
};

// What every list answers, whatever its values: its count, and clearing or removing elements.
struct JavaAnyList {
    static jint JNICALL Size(JNIEnv* env, jclass, jint handle) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFField>(env, handle, peer);
        if (!field)
            return -1;
        JavaSceneLock lock(peer->registry);
        return static_cast<jint>(field->GetCount());
    }
    // A node list is emptied quietly; texts send one event; every list but a node list is handed over.
    static void JNICALL Clear(JNIEnv* env, jclass, jint handle) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFField>(env, handle, peer);
        if (!field)
            return;
        JavaSceneLock lock(peer->registry);
        field->Clear();
        if (dynamic_cast<MFGenericNode*>(field))
            return;
        if (IsTextList(*field))
            field->SendEvent();
        peer->Deliver();
    }
    static void JNICALL Remove(JNIEnv* env, jclass, jint handle, jint index) {
        OFieldPeer* peer = nullptr;
        auto* field = ListField<MFField>(env, handle, peer);
        if (!field)
            return;
        JavaSceneLock lock(peer->registry);
        if (auto* nodes = dynamic_cast<MFGenericNode*>(field)) {
            JavaNodeList::Remove(env, peer, *nodes, index);
            return;
        }
        // A text list hands itself over also after a refused index, before the exception is raised.
        const int64_t last = static_cast<int64_t>(field->GetCount()) - 1;
        const bool inside = index >= 0 && index <= last;
        if (inside)
            field->Erase(static_cast<uint64_t>(index));
        if (inside || IsTextList(*field))
            peer->Deliver();
        if (!inside)
            RefuseIndex(env, index, last);
    }
    static bool IsTextList(const MFField& field) {
        return field.GetType() == FieldCode::MFString || field.GetType() == FieldCode::MFURL;
    }
};

// Lists of elements of several values can also be read into one array per element. Lists of plain numbers
// read and write one element as a value (`scalars`, on their own class); truth values also append and
// insert one value.
enum class ListShape { Elements, Numbers, TruthValues };

template <class J> std::vector<JavaNativeEntry> NumberListNatives(ListShape shape) {
    using L = JavaList<J>;
    const std::string array = std::string("[") + JavaArrayKind<J>::kLetter;
    const std::string letter(JavaArrayKind<J>::kLetter);
    if (shape == ListShape::Elements)
        return {{"_get2DValue", "(I[Ljava/lang/Object;)V", NativeFunction(&L::Get2DValue)},
                {"_getValue", "(I" + array + ")V", NativeFunction(&L::GetValue)},
                {"_get1Value", "(II" + array + ")V", NativeFunction(&L::Get1Value)},
                {"_setValue", "(II" + array + ")V", NativeFunction(&L::SetValue)},
                {"_set1Value", "(II" + array + ")V", NativeFunction(&L::Set1Value)},
                {"_append", "(I" + array + ")V", NativeFunction(&L::Append)},
                {"_insertValue", "(II" + array + ")V", NativeFunction(&L::InsertValue)}};
    if (shape == ListShape::Numbers)
        return {{"_getValue", "(I" + array + ")V", NativeFunction(&L::GetValue)},
                {"_get1Value", "(II)" + letter, NativeFunction(&L::Get1Scalar)},
                {"_setValue", "(II" + array + ")V", NativeFunction(&L::SetValue)},
                {"_set1Value", "(II" + letter + ")V", NativeFunction(&L::Set1Scalar)},
                {"_append", "(I" + array + ")V", NativeFunction(&L::Append)},
                {"_insertValue", "(II" + array + ")V", NativeFunction(&L::InsertValue)}};
    return {{"_getValue", "(I" + array + ")V", NativeFunction(&L::GetValue)},
            {"_get1Value", "(II)" + letter, NativeFunction(&L::Get1Scalar)},
            {"_setValue", "(II" + array + ")V", NativeFunction(&L::SetValue)},
            {"_set1Value", "(II" + letter + ")V", NativeFunction(&L::Set1Scalar)},
            {"_append", "(I" + letter + ")V", NativeFunction(&L::AppendScalar)},
            {"_insertValue", "(II" + letter + ")V", NativeFunction(&L::InsertScalarValue)}};
}

// A class whose element natives are those of its list class, but which reads and writes one element as a
// value.
template <class J> std::vector<JavaNativeEntry> ScalarAccessNatives() {
    using L = JavaList<J>;
    const std::string letter(JavaArrayKind<J>::kLetter);
    return {{"_get1Value", "(II)" + letter, NativeFunction(&L::Get1Scalar)},
            {"_set1Value", "(II" + letter + ")V", NativeFunction(&L::Set1Scalar)}};
}

} // namespace

void AddListNatives(JavaClassNatives& classes) {
    using S = JavaTextList;
    using N = JavaNodeList;
    // One class at a time: a single expression over all the tables makes the optimiser lose track of the
    // temporary texts and warn about them.
    classes.emplace_back("com.kelvra.sai.OMField",
                         std::vector<JavaNativeEntry>{{"_size", "(I)I", NativeFunction(&JavaAnyList::Size)},
                                                      {"_clear", "(I)V", NativeFunction(&JavaAnyList::Clear)},
                                                      {"_remove", "(II)V", NativeFunction(&JavaAnyList::Remove)}});
    classes.emplace_back("com.kelvra.sai.OMFFloatList", NumberListNatives<jfloat>(ListShape::Elements));
    classes.emplace_back("com.kelvra.sai.OMFDoubleList", NumberListNatives<jdouble>(ListShape::Elements));
    classes.emplace_back("com.kelvra.sai.OMFFloat", ScalarAccessNatives<jfloat>());
    classes.emplace_back("com.kelvra.sai.OMFDoubleValues", ScalarAccessNatives<jdouble>());
    classes.emplace_back("com.kelvra.sai.OMFInt32", NumberListNatives<jint>(ListShape::Numbers));
    classes.emplace_back("com.kelvra.sai.OMFBool", NumberListNatives<jboolean>(ListShape::TruthValues));
    classes.emplace_back(
        "com.kelvra.sai.OMFString",
        std::vector<JavaNativeEntry>{{"_getValue", "(I[Ljava/lang/String;)V", NativeFunction(&S::GetValue)},
                                     {"_get1Value", "(II)Ljava/lang/String;", NativeFunction(&S::Get1Value)},
                                     {"_setValue", "(II[Ljava/lang/String;)V", NativeFunction(&S::SetValue)},
                                     {"_set1Value", "(IILjava/lang/String;)V", NativeFunction(&S::Set1Value)},
                                     {"_append", "(I[Ljava/lang/String;)V", NativeFunction(&S::Append)},
                                     {"_insertValue", "(II[Ljava/lang/String;)V", NativeFunction(&S::InsertValue)}});
    classes.emplace_back("com.kelvra.sai.OMFNode",
                         std::vector<JavaNativeEntry>{{"_getValue", "(I[Ljava/lang/Object;)V", NativeFunction(&N::GetValue)},
                                                      {"_get1Value", "(II)Ljava/lang/Object;", NativeFunction(&N::Get1Value)},
                                                      {"_setValue", "(II[I)V", NativeFunction(&N::SetValue)},
                                                      {"_set1Value", "(III)V", NativeFunction(&N::Set1Value)},
                                                      {"_append", "(II)V", NativeFunction(&N::Append)},
                                                      {"_insertValue", "(III)V", NativeFunction(&N::InsertValue)}});
}

} // namespace core

#include "io/x3d/X3DParser.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/FieldTypeFromName.h"
#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/fields/SFDouble.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/module/BrowserContext.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "io/x3d/X3DAttributeValues.h"
#include "io/x3d/X3DLongValues.h"
#include "io/x3d/X3DScriptSources.h"

#include <optional>
#include <strings.h>

namespace core {

namespace {

using Values = X3DAttributeValues;

template <class T> void Put(Vec2<T>& v, const T* c) {
    v.x = c[0];
    v.y = c[1];
}
template <class T> void Put(Vec3<T>& v, const T* c) {
    v.x = c[0];
    v.y = c[1];
    v.z = c[2];
}
template <class T> void Put(Vec4<T>& v, const T* c) {
    v.x = c[0];
    v.y = c[1];
    v.z = c[2];
    v.w = c[3];
}
inline void Put(Color3<float>& v, const float* c) {
    v.r = c[0];
    v.g = c[1];
    v.b = c[2];
}
inline void Put(Color4<float>& v, const float* c) {
    v.r = c[0];
    v.g = c[1];
    v.b = c[2];
    v.a = c[3];
}
inline void Put(Rotation4<float>& v, const float* c) {
    v.x = c[0];
    v.y = c[1];
    v.z = c[2];
    v.angle = c[3];
}
template <class T> void Put(Matrix3<T>& m, const T* c) {
    for (int i = 0; i < 9; ++i)
        m.e[i] = c[i];
    m.kind = Matrix3<T>::kGeneral;
}
template <class T> void Put(Matrix4<T>& m, const T* c) {
    for (int i = 0; i < 16; ++i)
        m.e[i] = c[i];
    m.kind = Matrix4<T>::kGeneral;
}

template <class R> void ReadAttributeNumbers(const char* text, int count, R* values) {
    if constexpr (sizeof(R) == sizeof(float))
        Values::ReadFloats(text, count, values);
    else
        Values::ReadDoubles(text, count, values);
}

template <class R> void ReadAttributeNumberList(const char* text, int group, std::vector<R>& values,
                                                const Values::ListProgress& progress) {
    if constexpr (sizeof(R) == sizeof(float))
        Values::ReadFloatList(text, group, values, progress);
    else
        Values::ReadDoubleList(text, group, values, progress);
}

template <class R> size_t ReadAttributeNumberRun(const char*& text, size_t count, R* values) {
    if constexpr (sizeof(R) == sizeof(float))
        return Values::ReadFloatRun(text, count, values);
    else
        return Values::ReadDoubleRun(text, count, values);
}

// One value of N numbers of type R handed to the node's field as a routed value would be.
template <class V, class R, int N, int Code = FieldCodeOf<V>::value>
void SetComposite(NodeBase& node, uint16_t index, const char* text) {
    R numbers[N];
    ReadAttributeNumbers(text, N, numbers);
    SF<V, Code> value;
    Put(value.GetValue(), numbers);
    node.SetField(index, &value);
}

// A list goes straight into the node's own field, which then sends its event, as the VRML reader stores
// its lists: a big mesh's arrays are not made a second time to be copied. A prototype instance's fields
// take their values through the instance.
template <class F> F* OwnList(NodeBase& node, NodeField& field) {
    return node.GetNodeType() == NodeTypeProto ? nullptr : &static_cast<F&>(field);
}

template <class F> void StoreList(NodeBase& node, uint16_t index, F& value, F* own) {
    if (own)
        own->SendEvent();
    else
        node.SetField(index, &value);
}

// The numbers are read a few groups at a time into the list's values, with no list of all the numbers
// beside it; the last group is completed with zeros.
template <class V, class R, int N, int Code = FieldCodeOf<V>::value + FieldCode::MultipleOffset>
void SetCompositeList(NodeBase& node, uint16_t index, NodeField& field, const char* text,
                      const Values::ListProgress& progress) {
    MF<V, Code> value;
    MF<V, Code>* own = OwnList<MF<V, Code>>(node, field);
    std::vector<V>& list = own ? own->GetValue() : value.GetValue();
    list.clear();
    list.shrink_to_fit();
    list.reserve(Values::ListRoom(text) / N + 1);
    constexpr size_t kGroups = 128;
    constexpr size_t kRunsPerProgress = Values::kProgressValues / kGroups;
    R numbers[kGroups * N];
    const char* p = text;
    for (size_t runs = 1;; ++runs) {
        const size_t read = ReadAttributeNumberRun(p, kGroups * N, numbers);
        const size_t groups = (read + N - 1) / N;
        std::fill(numbers + read, numbers + groups * N, R(0));
        for (size_t i = 0; i < groups; ++i)
            Put(list.emplace_back(), numbers + i * N);
        if (read < kGroups * N)
            break;
        if (progress && runs % kRunsPerProgress == 0)
            progress(p);
    }
    if (progress)
        progress(p);
    if (list.capacity() - list.size() > list.size() / 4 + 64)
        list.shrink_to_fit();
    StoreList(node, index, value, own);
}

template <class R, int Code> void SetNumber(NodeBase& node, uint16_t index, const char* text) {
    SF<R, Code> value;
    ReadAttributeNumbers(text, 1, &value.GetValue());
    node.SetField(index, &value);
}

template <class R, int Code>
void SetNumberList(NodeBase& node, uint16_t index, NodeField& field, const char* text,
                   const Values::ListProgress& progress) {
    MF<R, Code> value;
    MF<R, Code>* own = OwnList<MF<R, Code>>(node, field);
    ReadAttributeNumberList(text, 1, own ? own->GetValue() : value.GetValue(), progress);
    StoreList(node, index, value, own);
}

} // namespace

void X3DParser::_SetField(const std::string& fieldName, const char* valueText) {
    NodeBase* node = _CurrentNode();
    if (!node || !valueText)
        return;
    const uint16_t index = node->GetFieldIndex(fieldName);
    if (index == kNoFieldIndex)
        return;
    const NodeData* table = node->GetNodeData();
    const FieldData* entry = table ? table->GetEntry(index) : nullptr;
    NodeField* field = node->GetField(index);
    if (!entry || !field)
        return;
    const int access = entry->GetAccessCode();
    if (access != AccessCode::InitializeOnly && access != AccessCode::InputOutput)
        return;
    if (node->GetNodeType() == NodeTypeProto)
        static_cast<Proto*>(node)->MarkFieldSet(index);

    // A long value is read where it lies in the source, and a list gives back the source's memory behind
    // it as it goes.
    std::optional<X3DLongValues::InPlace> longText;
    if (m_longValues)
        longText.emplace(*m_longValues, valueText);
    const char* text = longText ? longText->Text() : valueText;
    Values::ListProgress progress;
    if (longText && longText->Releasable())
        progress = [&longText](const char* read) { longText->Release(read); };
    switch (field->GetType()) {
    case FieldCode::SFBool: {
        SF<bool> value(Values::ReadBool(text));
        node->SetField(index, &value);
        return;
    }
    case FieldCode::SFFloat:
        return SetNumber<float, FieldCode::SFFloat>(*node, index, text);
    case FieldCode::SFTime:
        return SetNumber<double, FieldCode::SFTime>(*node, index, text);
    case FieldCode::SFDouble:
        return SetNumber<double, FieldCode::SFDouble>(*node, index, text);
    case FieldCode::SFInt32: {
        SF<int> value(Values::ReadInt(text));
        node->SetField(index, &value);
        return;
    }
    case FieldCode::SFString:
    case FieldCode::SFURL: {
        // A URL field takes a string value and converts it.
        SF<std::string> value(text);
        node->SetField(index, &value);
        return;
    }
    case FieldCode::SFVec3f:
        return SetComposite<Vec3<float>, float, 3>(*node, index, text);
    case FieldCode::SFVec2f:
        return SetComposite<Vec2<float>, float, 2>(*node, index, text);
    case FieldCode::SFColor:
        return SetComposite<Color3<float>, float, 3>(*node, index, text);
    case FieldCode::SFRotation:
        return SetComposite<Rotation4<float>, float, 4>(*node, index, text);
    case FieldCode::SFVec4f:
        return SetComposite<Vec4<float>, float, 4>(*node, index, text);
    case FieldCode::SFColorRGBA:
        return SetComposite<Color4<float>, float, 4>(*node, index, text);
    case FieldCode::SFMatrix3f:
        return SetComposite<Matrix3<float>, float, 9>(*node, index, text);
    case FieldCode::SFMatrix4f:
        return SetComposite<Matrix4<float>, float, 16>(*node, index, text);
    case FieldCode::SFVec2d:
        return SetComposite<Vec2<double>, double, 2>(*node, index, text);
    case FieldCode::SFVec3d:
        return SetComposite<Vec3<double>, double, 3>(*node, index, text);
    case FieldCode::SFVec4d:
        return SetComposite<Vec4<double>, double, 4>(*node, index, text);
    case FieldCode::SFMatrix3d:
        return SetComposite<Matrix3<double>, double, 9>(*node, index, text);
    case FieldCode::SFMatrix4d:
        return SetComposite<Matrix4<double>, double, 16>(*node, index, text);
    case FieldCode::SFImage: {
        auto& image = static_cast<SF<PixelImage>&>(*field);
        if (!Values::ReadImage(text, image.GetValue())) {
            _Content("Image size out of range in field " + fieldName + ", value ignored");
            return;
        }
        field->SendEvent();
        return;
    }
    case FieldCode::SFNode: {
        auto& single = static_cast<SFGenericNode&>(*field);
        if (std::string_view(text) == "nullptr") {
            single.Clear();
            return;
        }
        if (NodeBase* used = _FindDefNode(text))
            single.SetNode(used);
        else
            _Warn(std::string("Parsed a USE of unknown node ") + text);
        return;
    }
    case FieldCode::MFBool: {
        std::vector<bool> flags;
        Values::ReadBoolList(text, flags);
        MF<bool> value(flags);
        node->SetField(index, &value);
        return;
    }
    case FieldCode::MFInt32: {
        MF<int> value;
        MF<int>* own = OwnList<MF<int>>(*node, *field);
        Values::ReadIntList(text, own ? own->GetValue() : value.GetValue(), progress);
        StoreList(*node, index, value, own);
        return;
    }
    case FieldCode::MFFloat:
        return SetNumberList<float, FieldCode::MFFloat>(*node, index, *field, text, progress);
    case FieldCode::MFTime:
        return SetNumberList<double, FieldCode::MFTime>(*node, index, *field, text, progress);
    case FieldCode::MFDouble:
        return SetNumberList<double, FieldCode::MFDouble>(*node, index, *field, text, progress);
    case FieldCode::MFString: {
        MFString value;
        Values::ReadStringList(text, value.GetValue());
        node->SetField(index, &value);
        return;
    }
    case FieldCode::MFVec3f:
        return SetCompositeList<Vec3<float>, float, 3>(*node, index, *field, text, progress);
    case FieldCode::MFVec2f:
        return SetCompositeList<Vec2<float>, float, 2>(*node, index, *field, text, progress);
    case FieldCode::MFColor:
        return SetCompositeList<Color3<float>, float, 3>(*node, index, *field, text, progress);
    case FieldCode::MFRotation:
        return SetCompositeList<Rotation4<float>, float, 4>(*node, index, *field, text, progress);
    case FieldCode::MFVec4f:
        return SetCompositeList<Vec4<float>, float, 4>(*node, index, *field, text, progress);
    case FieldCode::MFColorRGBA:
        return SetCompositeList<Color4<float>, float, 4>(*node, index, *field, text, progress);
    case FieldCode::MFMatrix3f:
        return SetCompositeList<Matrix3<float>, float, 9>(*node, index, *field, text, progress);
    case FieldCode::MFMatrix4f:
        return SetCompositeList<Matrix4<float>, float, 16>(*node, index, *field, text, progress);
    case FieldCode::MFVec2d:
        return SetCompositeList<Vec2<double>, double, 2>(*node, index, *field, text, progress);
    case FieldCode::MFVec3d:
        return SetCompositeList<Vec3<double>, double, 3>(*node, index, *field, text, progress);
    case FieldCode::MFVec4d:
        return SetCompositeList<Vec4<double>, double, 4>(*node, index, *field, text, progress);
    case FieldCode::MFMatrix3d:
        return SetCompositeList<Matrix3<double>, double, 9>(*node, index, *field, text, progress);
    case FieldCode::MFMatrix4d:
        return SetCompositeList<Matrix4<double>, double, 16>(*node, index, *field, text, progress);
    case FieldCode::MFScript:
        return _SetScriptUrl(node, text);
    case FieldCode::MFURL: {
        std::vector<std::string> strings;
        Values::ReadStringList(text, strings);
        MFURL value(node->GetRootContext(false));
        value.AppendStrings(strings);
        node->SetField(index, &value);
        return;
    }
    default:
        m_browser->Log("X3DParser::_SetField - Unknown field type");
        return;
    }
}

int X3DParser::_FieldTypeFromName(const char* typeText) {
    if (!typeText) {
        _Warn("Undefined Field Type");
        return FieldCode::NoType;
    }
    const int type = FieldTypeFromName(typeText);
    if (type == FieldCode::NoType)
        _Warn(std::string("Unknown FieldType: ") + typeText);
    return type;
}

int X3DParser::_AccessTypeFromName(const char* accessText) {
    if (!accessText) {
        _Warn("Undefined Event Type");
        return AccessCode::InitializeOnly;
    }
    static constexpr struct {
        const char* name;
        int code;
    } kAccess[] = {{"initializeOnly", AccessCode::InitializeOnly},
                   {"inputOutput", AccessCode::InputOutput},
                   {"inputOnly", AccessCode::InputOnly},
                   {"outputOnly", AccessCode::OutputOnly}};
    for (const auto& access : kAccess)
        if (strcasecmp(accessText, access.name) == 0)
            return access.code;
    _Warn(std::string("Illegal EventType: ") + accessText);
    return AccessCode::InitializeOnly;
}

void X3DParser::_SetScriptUrl(NodeBase* script, const char* text) {
    std::vector<std::string> strings;
    Values::ReadStringList(text, strings);
    X3DScriptSources::FromUrlAttribute(*m_browser, script, strings, m_fileName, m_attributesLine);
}

void X3DParser::_CreateScriptEngines(std::vector<std::string>& pieces, int line) {
    NodeBase* script = _CurrentNode();
    if (script)
        X3DScriptSources::FromElementText(*m_browser, script, pieces, line, m_fileName);
    pieces.clear();
}

} // namespace core

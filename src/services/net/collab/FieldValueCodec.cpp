#include "services/net/collab/FieldValueCodec.h"

#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/fields/SFURL.h"
#include "core/fields/UrlEntry.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/module/BrowserContext.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "services/net/collab/WireBytes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace core {

namespace FieldValueCodec {

namespace {

constexpr uint16_t kEndOfRecords = 0xFFFF;
constexpr size_t kMaxStringBytes = 0xFFFF;
constexpr size_t kListReserveElements = 4096;

// --- one value of each element type -----------------------------------------------------------------

template <class V> struct Wire;

template <> struct Wire<bool> {
    static size_t Size(bool) { return 1; }
    static void Write(WireWriter& out, bool value) { out.U8(value ? 1 : 0); }
    static bool Read(WireReader& in, bool& value) {
        uint8_t byte = 0;
        if (!in.U8(byte))
            return false;
        value = byte != 0;
        return true;
    }
    static constexpr size_t kMinSize = 1;
};
template <> struct Wire<float> {
    static size_t Size(float) { return 4; }
    static void Write(WireWriter& out, float value) { out.F32(value); }
    static bool Read(WireReader& in, float& value) { return in.F32(value); }
    static constexpr size_t kMinSize = 4;
};
template <> struct Wire<int> {
    static size_t Size(int) { return 4; }
    static void Write(WireWriter& out, int value) { out.I32(value); }
    static bool Read(WireReader& in, int& value) { return in.I32(value); }
    static constexpr size_t kMinSize = 4;
};
template <> struct Wire<double> {
    static size_t Size(double) { return 8; }
    static void Write(WireWriter& out, double value) { out.F64(value); }
    static bool Read(WireReader& in, double& value) { return in.F64(value); }
    static constexpr size_t kMinSize = 8;
};

// A u16 length carries at most 65,535 bytes: longer text is cut at the last whole UTF-8 character.
size_t SendableLength(const std::string& text) {
    if (text.size() <= kMaxStringBytes)
        return text.size();
    size_t length = kMaxStringBytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

template <> struct Wire<std::string> {
    static size_t Size(const std::string& value) { return 2 + SendableLength(value); }
    static void Write(WireWriter& out, const std::string& value) {
        const size_t length = SendableLength(value);
        out.U16(static_cast<uint16_t>(length));
        out.Bytes(std::string_view(value.data(), length));
    }
    static bool Read(WireReader& in, std::string& value) {
        uint16_t length = 0;
        return in.U16(length) && in.Bytes(length, value);
    }
    static constexpr size_t kMinSize = 2;
};
template <> struct Wire<UrlEntry> {
    static size_t Size(const UrlEntry& value) { return Wire<std::string>::Size(value.url); }
    static void Write(WireWriter& out, const UrlEntry& value) { Wire<std::string>::Write(out, value.url); }
    static bool Read(WireReader& in, UrlEntry& value) {
        value = UrlEntry();
        return Wire<std::string>::Read(in, value.url);
    }
    static constexpr size_t kMinSize = 2;
};

// Vectors, colours, rotations and matrices: their components in order (matrices row by row).
template <class V, class C, int N> struct ComponentWire {
    static size_t Size(const V&) { return N * sizeof(C); }
    static void Write(WireWriter& out, const V& value) {
        for (int i = 0; i < N; ++i)
            Wire<C>::Write(out, value[i]);
    }
    static bool Read(WireReader& in, V& value) {
        for (int i = 0; i < N; ++i)
            if (!Wire<C>::Read(in, value[i]))
                return false;
        if constexpr (requires { value.kind; })
            value.kind = V::kGeneral;
        return true;
    }
    static constexpr size_t kMinSize = N * sizeof(C);
};
template <class C> struct Wire<Vec2<C>> : ComponentWire<Vec2<C>, C, 2> {};
template <class C> struct Wire<Vec3<C>> : ComponentWire<Vec3<C>, C, 3> {};
template <class C> struct Wire<Vec4<C>> : ComponentWire<Vec4<C>, C, 4> {};
template <class C> struct Wire<Color3<C>> : ComponentWire<Color3<C>, C, 3> {};
template <class C> struct Wire<Color4<C>> : ComponentWire<Color4<C>, C, 4> {};
template <class C> struct Wire<Rotation4<C>> : ComponentWire<Rotation4<C>, C, 4> {};
template <class C> struct Wire<Matrix3<C>> : ComponentWire<Matrix3<C>, C, 9> {};
template <class C> struct Wire<Matrix4<C>> : ComponentWire<Matrix4<C>, C, 16> {};

// --- whole field values --------------------------------------------------------------------------------

struct Codec {
    size_t (*size)(const NodeField&);
    void (*write)(const NodeField&, WireWriter&);
    // Reads into the field, or only past the value when the field is null.
    bool (*read)(WireReader&, NodeField*);
};

template <class V, int Code> struct SingleCodec {
    using Field = SF<V, Code>;
    static size_t Size(const NodeField& f) { return Wire<V>::Size(static_cast<const Field&>(f).GetValue()); }
    static void Write(const NodeField& f, WireWriter& out) { Wire<V>::Write(out, static_cast<const Field&>(f).GetValue()); }
    static bool Read(WireReader& in, NodeField* f) {
        V value{};
        if (!Wire<V>::Read(in, value))
            return false;
        if (f)
            static_cast<Field&>(*f).GetValue() = value;
        return true;
    }
    static constexpr Codec kCodec{&Size, &Write, &Read};
};

struct UrlCodec {
    static size_t Size(const NodeField& f) { return Wire<UrlEntry>::Size(static_cast<const SFURL&>(f).GetValue()); }
    static void Write(const NodeField& f, WireWriter& out) { Wire<UrlEntry>::Write(out, static_cast<const SFURL&>(f).GetValue()); }
    static bool Read(WireReader& in, NodeField* f) {
        UrlEntry value;
        if (!Wire<UrlEntry>::Read(in, value))
            return false;
        if (f)
            static_cast<SFURL&>(*f).GetValue() = value;
        return true;
    }
    static constexpr Codec kCodec{&Size, &Write, &Read};
};

// A count the bytes that follow can hold, each element taking at least minSize bytes.
bool ReadCount(WireReader& in, size_t minSize, int32_t& count) {
    if (!in.I32(count))
        return false;
    if (count < 0 || count > kMaxWireBytes || static_cast<size_t>(count) > in.Remaining() / std::max<size_t>(1, minSize)) {
        in.Fail();
        return false;
    }
    return true;
}

template <class V, int Code> struct ListCodec {
    using Field = MF<V, Code>;
    static size_t Size(const NodeField& f) {
        size_t size = 4;
        for (const V& value : static_cast<const Field&>(f).GetValue())
            size += Wire<V>::Size(value);
        return size;
    }
    static void Write(const NodeField& f, WireWriter& out) {
        const auto& values = static_cast<const Field&>(f).GetValue();
        out.I32(static_cast<int32_t>(values.size()));
        for (const V& value : values)
            Wire<V>::Write(out, value);
    }
    static bool Read(WireReader& in, NodeField* f) {
        int32_t count = 0;
        if (!ReadCount(in, Wire<V>::kMinSize, count))
            return false;
        // The list grows with the elements read, not the count the peer claims.
        std::vector<V> values;
        values.reserve(std::min<size_t>(static_cast<size_t>(count), kListReserveElements));
        for (int32_t i = 0; i < count; ++i) {
            V value{};
            if (!Wire<V>::Read(in, value))
                return false;
            values.push_back(std::move(value));
        }
        if (f)
            static_cast<Field&>(*f).GetValue() = std::move(values);
        return true;
    }
    static constexpr Codec kCodec{&Size, &Write, &Read};
};

struct BoolListCodec {
    using Field = MF<bool, FieldCode::MFBool>;
    static size_t Size(const NodeField& f) { return 4 + static_cast<const Field&>(f).GetCount(); }
    static void Write(const NodeField& f, WireWriter& out) {
        const auto& list = static_cast<const Field&>(f);
        out.I32(static_cast<int32_t>(list.GetCount()));
        for (uint64_t i = 0; i < list.GetCount(); ++i)
            out.U8(list.Get(i) ? 1 : 0);
    }
    static bool Read(WireReader& in, NodeField* f) {
        int32_t count = 0;
        if (!ReadCount(in, 1, count))
            return false;
        if (f)
            static_cast<Field&>(*f).Clear();
        for (int32_t i = 0; i < count; ++i) {
            bool value = false;
            if (!Wire<bool>::Read(in, value))
                return false;
            if (f)
                static_cast<Field&>(*f).PushBack(value);
        }
        return true;
    }
    static constexpr Codec kCodec{&Size, &Write, &Read};
};

// Images, scripts and codes without a class carry no bytes.
struct EmptyCodec {
    static size_t Size(const NodeField&) { return 0; }
    static void Write(const NodeField&, WireWriter&) {}
    static bool Read(WireReader&, NodeField*) { return true; }
    static constexpr Codec kCodec{&Size, &Write, &Read};
};

const Codec* CodecFor(int code) {
    switch (code) {
    case FieldCode::SFBool: return &SingleCodec<bool, FieldCode::SFBool>::kCodec;
    case FieldCode::SFFloat: return &SingleCodec<float, FieldCode::SFFloat>::kCodec;
    case FieldCode::SFTime: return &SingleCodec<double, FieldCode::SFTime>::kCodec;
    case FieldCode::SFInt32: return &SingleCodec<int, FieldCode::SFInt32>::kCodec;
    case FieldCode::SFString: return &SingleCodec<std::string, FieldCode::SFString>::kCodec;
    case FieldCode::SFVec3f: return &SingleCodec<Vec3<float>, FieldCode::SFVec3f>::kCodec;
    case FieldCode::SFVec2f: return &SingleCodec<Vec2<float>, FieldCode::SFVec2f>::kCodec;
    case FieldCode::SFColor: return &SingleCodec<Color3<float>, FieldCode::SFColor>::kCodec;
    case FieldCode::SFRotation: return &SingleCodec<Rotation4<float>, FieldCode::SFRotation>::kCodec;
    case FieldCode::SFURL: return &UrlCodec::kCodec;
    case FieldCode::SFVec4f: return &SingleCodec<Vec4<float>, FieldCode::SFVec4f>::kCodec;
    case FieldCode::SFColorRGBA: return &SingleCodec<Color4<float>, FieldCode::SFColorRGBA>::kCodec;
    case FieldCode::SFMatrix3f: return &SingleCodec<Matrix3<float>, FieldCode::SFMatrix3f>::kCodec;
    case FieldCode::SFMatrix4f: return &SingleCodec<Matrix4<float>, FieldCode::SFMatrix4f>::kCodec;
    case FieldCode::SFDouble: return &SingleCodec<double, FieldCode::SFDouble>::kCodec;
    case FieldCode::SFVec2d: return &SingleCodec<Vec2<double>, FieldCode::SFVec2d>::kCodec;
    case FieldCode::SFVec3d: return &SingleCodec<Vec3<double>, FieldCode::SFVec3d>::kCodec;
    case FieldCode::SFVec4d: return &SingleCodec<Vec4<double>, FieldCode::SFVec4d>::kCodec;
    case FieldCode::SFMatrix3d: return &SingleCodec<Matrix3<double>, FieldCode::SFMatrix3d>::kCodec;
    case FieldCode::SFMatrix4d: return &SingleCodec<Matrix4<double>, FieldCode::SFMatrix4d>::kCodec;
    case FieldCode::MFBool: return &BoolListCodec::kCodec;
    case FieldCode::MFFloat: return &ListCodec<float, FieldCode::MFFloat>::kCodec;
    case FieldCode::MFTime: return &ListCodec<double, FieldCode::MFTime>::kCodec;
    case FieldCode::MFInt32: return &ListCodec<int, FieldCode::MFInt32>::kCodec;
    case FieldCode::MFString: return &ListCodec<std::string, FieldCode::MFString>::kCodec;
    case FieldCode::MFVec3f: return &ListCodec<Vec3<float>, FieldCode::MFVec3f>::kCodec;
    case FieldCode::MFVec2f: return &ListCodec<Vec2<float>, FieldCode::MFVec2f>::kCodec;
    case FieldCode::MFColor: return &ListCodec<Color3<float>, FieldCode::MFColor>::kCodec;
    case FieldCode::MFRotation: return &ListCodec<Rotation4<float>, FieldCode::MFRotation>::kCodec;
    case FieldCode::MFURL: return &ListCodec<UrlEntry, FieldCode::MFURL>::kCodec;
    case FieldCode::MFVec4f: return &ListCodec<Vec4<float>, FieldCode::MFVec4f>::kCodec;
    case FieldCode::MFColorRGBA: return &ListCodec<Color4<float>, FieldCode::MFColorRGBA>::kCodec;
    case FieldCode::MFMatrix3f: return &ListCodec<Matrix3<float>, FieldCode::MFMatrix3f>::kCodec;
    case FieldCode::MFMatrix4f: return &ListCodec<Matrix4<float>, FieldCode::MFMatrix4f>::kCodec;
    case FieldCode::MFDouble: return &ListCodec<double, FieldCode::MFDouble>::kCodec;
    case FieldCode::MFVec2d: return &ListCodec<Vec2<double>, FieldCode::MFVec2d>::kCodec;
    case FieldCode::MFVec3d: return &ListCodec<Vec3<double>, FieldCode::MFVec3d>::kCodec;
    case FieldCode::MFVec4d: return &ListCodec<Vec4<double>, FieldCode::MFVec4d>::kCodec;
    case FieldCode::MFMatrix3d: return &ListCodec<Matrix3<double>, FieldCode::MFMatrix3d>::kCodec;
    case FieldCode::MFMatrix4d: return &ListCodec<Matrix4<double>, FieldCode::MFMatrix4d>::kCodec;
    default: return &EmptyCodec::kCodec;
    }
}

// --- node values ----------------------------------------------------------------------------------

// The fields a node value carries: those a scene could have set, where they differ from a fresh node.
class NodeFieldChooser {
public:
    explicit NodeFieldChooser(NodeBase& node) : m_node(node) {
        NodeTable* table = node.GetBrowserContext() ? node.GetBrowserContext()->GetNodeTable() : nullptr;
        if (table && node.GetNodeType() != NodeTypeProto)
            m_defaults = SPtr<NodeBase>(table->CreateNode(node.GetNodeType(), node.GetRootContext(false)));
    }

    template <class Visit> void ForEach(Visit&& visit) {
        const NodeData* data = m_node.GetNodeData();
        if (!data)
            return;
        for (size_t i = 0; i < data->GetEntryCount() && i < kEndOfRecords; ++i) {
            const auto index = static_cast<uint16_t>(i);
            const FieldData* description = data->GetEntry(index);
            const int access = description->GetAccessCode();
            if (access != AccessCode::InitializeOnly && access != AccessCode::InputOutput)
                continue;
            const NodeField* field = m_node.GetField(index);
            if (!field)
                continue;
            if (m_defaults) {
                const NodeField* standard = m_defaults->GetField(index);
                if (standard && standard->GetType() == field->GetType() && field->Equals(*standard))
                    continue;
            }
            visit(index, *field);
        }
    }

private:
    NodeBase& m_node;
    SPtr<NodeBase> m_defaults;
};

size_t NodeRecordsSize(NodeBase& node);
void WriteNodeRecords(NodeBase& node, WireWriter& out);

size_t ValueSize(const NodeField& field) {
    switch (field.GetType()) {
    case FieldCode::SFNode: {
        NodeBase* node = static_cast<const SFGenericNode&>(field).GetNode();
        return node ? 4 + 2 + NodeRecordsSize(*node) + 2 : 6;
    }
    case FieldCode::MFNode: {
        size_t size = 8;
        for (const SPtr<NodeBase>& node : static_cast<const MFGenericNode&>(field).GetNodes())
            size += node ? 2 + NodeRecordsSize(*node) + 2 : 2;
        return size;
    }
    default:
        return CodecFor(field.GetType())->size(field);
    }
}

void WriteValue(const NodeField& field, WireWriter& out) {
    switch (field.GetType()) {
    case FieldCode::SFNode: {
        NodeBase* node = static_cast<const SFGenericNode&>(field).GetNode();
        out.I32(static_cast<int32_t>(ValueSize(field)));
        out.U16(node ? node->GetNodeType() : 0);
        if (node) {
            WriteNodeRecords(*node, out);
            out.U16(kEndOfRecords);
        }
        return;
    }
    case FieldCode::MFNode: {
        const auto& nodes = static_cast<const MFGenericNode&>(field).GetNodes();
        out.I32(static_cast<int32_t>(nodes.size()));
        out.I32(static_cast<int32_t>(ValueSize(field)));
        for (const SPtr<NodeBase>& node : nodes) {
            out.U16(node ? node->GetNodeType() : 0);
            if (node) {
                WriteNodeRecords(*node, out);
                out.U16(kEndOfRecords);
            }
        }
        return;
    }
    default:
        CodecFor(field.GetType())->write(field, out);
    }
}

size_t NodeRecordsSize(NodeBase& node) {
    size_t size = 0;
    NodeFieldChooser(node).ForEach([&](uint16_t, const NodeField& field) { size += 3 + ValueSize(field); });
    return size;
}

void WriteNodeRecords(NodeBase& node, WireWriter& out) {
    NodeFieldChooser(node).ForEach([&](uint16_t index, const NodeField& field) {
        out.U16(index);
        out.U8(static_cast<uint8_t>(field.GetType()));
        WriteValue(field, out);
    });
}

// --- decoding -----------------------------------------------------------------------------------------

class Decoder {
public:
    DecodeResult Record(WireReader& in, NodeBase& target, uint16_t index, const FieldData& expected) {
        uint8_t type = 0;
        if (!in.U8(type))
            return DecodeResult::Malformed;
        if (type != expected.GetTypeCode())
            return DecodeResult::TypeMismatch;
        return Apply(in, target, index, type, 0) ? DecodeResult::Applied : DecodeResult::Malformed;
    }

private:
    // Reads a value of the type and hands it to the field at the index of the target; false when the
    // bytes cannot hold the value.
    bool Apply(WireReader& in, NodeBase& target, uint16_t index, int type, int depth) {
        if (type == FieldCode::SFNode)
            return ApplyNode(in, target, index, depth);
        if (type == FieldCode::MFNode)
            return ApplyNodeList(in, target, index, depth);
        const Codec* codec = CodecFor(type);
        // A type without an encoding carries no value, so there is nothing to set and nothing to emit.
        if (codec == &EmptyCodec::kCodec)
            return true;
        std::unique_ptr<NodeField> value(CreateField(type, &target));
        if (!codec->read(in, value.get()))
            return false;
        if (value)
            target.SetField(index, value.get());
        return true;
    }

    // Reads past a value of the type without making anything.
    bool Skip(WireReader& in, int type) {
        if (type == FieldCode::SFNode || type == FieldCode::MFNode) {
            int32_t count = 0;
            if (type == FieldCode::MFNode && !in.I32(count))
                return false;
            int32_t size = 0;
            const size_t header = type == FieldCode::SFNode ? 4 : 8;
            return in.I32(size) && size >= static_cast<int32_t>(header) && in.Skip(static_cast<size_t>(size) - header);
        }
        return CodecFor(type)->read(in, nullptr);
    }

    // A node of a type the field holds and a peer may make, or null.
    SPtr<NodeBase> MakeNode(NodeBase& target, uint16_t index, int nodeType) {
        NodeField* field = target.GetField(index);
        const bool accepted =
            field && ((field->GetType() == FieldCode::SFNode && static_cast<SFGenericNode*>(field)->AcceptsNodeType(nodeType)) ||
                      (field->GetType() == FieldCode::MFNode && static_cast<MFGenericNode*>(field)->AcceptsNodeType(nodeType)));
        BrowserContext* browser = target.GetBrowserContext();
        NodeTable* table = browser ? browser->GetNodeTable() : nullptr;
        if (!accepted || !IsPlainDataNodeType(nodeType) || !table) {
            if (browser)
                browser->LogWarning("NetworkSensor skipped a node of type " + std::to_string(nodeType) +
                                    " that a collaboration peer sent");
            return SPtr<NodeBase>();
        }
        return SPtr<NodeBase>(table->CreateNode(nodeType, target.GetRootContext(false)));
    }

    // Field records up to the end mark, applied to the node (or only read past when there is none).
    bool Records(WireReader& in, NodeBase* node, int depth) {
        for (;;) {
            uint16_t index = 0;
            if (!in.U16(index))
                return false;
            if (index == kEndOfRecords)
                return true;
            uint8_t type = 0;
            if (!in.U8(type))
                return false;
            const NodeData* data = node ? node->GetNodeData() : nullptr;
            const FieldData* description = data ? data->GetEntry(index) : nullptr;
            const bool fits = description && description->GetTypeCode() == type &&
                              description->GetAccessCode() != AccessCode::OutputOnly;
            if (!(fits ? Apply(in, *node, index, type, depth) : Skip(in, type)))
                return false;
        }
    }

    bool ApplyNode(WireReader& in, NodeBase& target, uint16_t index, int depth) {
        int32_t size = 0;
        if (!in.I32(size) || size < 6 || static_cast<size_t>(size - 4) > in.Remaining())
            return false;
        // Read in place: a copy of the rest of the record at every level would cost its size times the depth.
        std::string_view body;
        in.View(static_cast<size_t>(size - 4), body);
        WireReader inner(body);
        uint16_t nodeType = 0;
        if (!inner.U16(nodeType))
            return false;
        SFGenericNode value(nullptr);
        if (nodeType != 0) {
            if (depth >= kMaxNodeDepth)
                return false;
            SPtr<NodeBase> node = MakeNode(target, index, nodeType);
            if (!node)
                return true;
            if (!Records(inner, node.Get(), depth + 1))
                return false;
            value.SetNode(node.Get());
        }
        target.SetField(index, &value);
        return true;
    }

    bool ApplyNodeList(WireReader& in, NodeBase& target, uint16_t index, int depth) {
        int32_t count = 0;
        int32_t size = 0;
        if (!in.I32(count) || !in.I32(size) || size < 8 || static_cast<size_t>(size - 8) > in.Remaining() ||
            count < 0 || count > (size - 8) / 2)
            return false;
        if (count > 0 && depth >= kMaxNodeDepth)
            return false;
        std::string_view body;
        in.View(static_cast<size_t>(size - 8), body);
        WireReader inner(body);
        MFGenericNode value(nullptr);
        for (int32_t i = 0; i < count; ++i) {
            uint16_t nodeType = 0;
            if (!inner.U16(nodeType))
                return false;
            if (nodeType == 0)
                continue;
            SPtr<NodeBase> node = MakeNode(target, index, nodeType);
            if (!Records(inner, node.Get(), depth + 1))
                return false;
            if (node)
                value.AddNode(node.Get());
        }
        target.SetField(index, &value);
        return true;
    }
};

constexpr uint16_t kPlainDataTypes[] = {
    NodeTypeAppearance, NodeTypeArc2D, NodeTypeArcClose2D, NodeTypeBox, NodeTypeCircle2D, NodeTypeColor,
    NodeTypeColorRGBA, NodeTypeCone, NodeTypeCoordinate, NodeTypeCoordinateDouble, NodeTypeCylinder, NodeTypeDisk2D,
    NodeTypeElevationGrid, NodeTypeExtrusion, NodeTypeFillProperties, NodeTypeFontStyle, NodeTypeGroup,
    NodeTypeIndexedFaceSet, NodeTypeIndexedLineSet, NodeTypeIndexedQuadSet, NodeTypeIndexedTriangleFanSet,
    NodeTypeIndexedTriangleSet, NodeTypeIndexedTriangleStripSet, NodeTypeLineProperties, NodeTypeLineSet,
    NodeTypeMaterial, NodeTypeMetadataBoolean, NodeTypeMetadataDouble, NodeTypeMetadataFloat,
    NodeTypeMetadataInteger, NodeTypeMetadataSet, NodeTypeMetadataString, NodeTypeNormal, NodeTypePointSet,
    NodeTypePolyline2D, NodeTypePolypoint2D, NodeTypeQuadSet, NodeTypeRectangle2D, NodeTypeShape, NodeTypeSphere,
    NodeTypeSwitch, NodeTypeText, NodeTypeTextureCoordinate, NodeTypeTextureTransform, NodeTypeTransform,
    NodeTypeTriangleFanSet, NodeTypeTriangleSet, NodeTypeTriangleSet2D, NodeTypeTriangleStripSet,
    NodeTypeTwoSidedMaterial,
};

} // namespace

bool IsPlainDataNodeType(int nodeType) {
    return std::find(std::begin(kPlainDataTypes), std::end(kPlainDataTypes), nodeType) != std::end(kPlainDataTypes);
}

size_t EncodedValueSize(const NodeField& field) {
    return ValueSize(field);
}

void EncodeFieldValue(const NodeField& field, WireWriter& out) {
    WriteValue(field, out);
}

std::string EncodeValueRecord(const NodeField& field) {
    std::string record;
    record.reserve(1 + EncodedValueSize(field));
    WireWriter out(record);
    out.U8(static_cast<uint8_t>(field.GetType()));
    EncodeFieldValue(field, out);
    return record;
}

DecodeResult DecodeFieldValue(WireReader& in, NodeBase& target, uint16_t targetIndex, const FieldData& expected) {
    return Decoder().Record(in, target, targetIndex, expected);
}

} // namespace FieldValueCodec

} // namespace core

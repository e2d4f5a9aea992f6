// Geometry nodes take field values from scene files, routes and scripts: whatever they hold, their
// validation and their boxes must neither crash nor read out of bounds.
#include "support/FuzzContext.h"
#include "core/fields/CreateField.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/fields/SFDouble.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootContext.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/geometry/GeometryNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "services/Registry.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace core;

namespace {

// Reads the input as a stream of choices; past its end every choice is 0.
class Choices {
public:
    // The input is borrowed, not copied, so the buffer must outlive this object; the entry point
    // keeps both within one call.
    Choices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // The first byte read lands in the highest bits: 3F 80 00 00 gives 0x3F800000, which Float
    // turns into 1.0.
    uint32_t Bits() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Byte();
        return value;
    }
    // Two bytes give 65536 raw values, so counts above 256 can still be covered: bytes 1 and 1
    // make 257, and with a count of 100 that picks 57. A count of 0 returns 0 without reading
    // input, which avoids a modulo by zero but is no valid index into an empty list.
    size_t Pick(size_t count) { return count ? (Byte() | (static_cast<size_t>(Byte()) << 8)) % count : 0; }

    int Int() {
        static constexpr int kSpecial[] = {0, 1, 2, 3, -1, -2, INT_MAX, INT_MIN, 65535, 65536, 4, 5};
        const uint8_t kind = Byte();
        // Half of the kinds give small values from -4 to 19, the range where indices and counts
        // tend to be valid or just outside. Kind 0 gives -4, so that is what exhausted input
        // yields here.
        if (kind < 128)
            return static_cast<int>(kind % 24) - 4;
        // The 96 kinds from 128 to 223 spread evenly over the twelve entries; 128 % 12 is 8, which
        // selects 65535.
        if (kind < 224)
            return kSpecial[kind % (sizeof(kSpecial) / sizeof(kSpecial[0]))];
        return static_cast<int>(Bits());
    }
    float Float() {
        static const float kSpecial[] = {0.0f,
                                         1.0f,
                                         -1.0f,
                                         0.5f,
                                         std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::max(),
                                         -std::numeric_limits<float>::max(),
                                         std::numeric_limits<float>::denorm_min(),
                                         1e20f,
                                         6.2831853f};
        const uint8_t kind = Byte();
        // Steps of one half from -4.0 to 11.5; exhausted input gives -4.0.
        if (kind < 128)
            return static_cast<float>(static_cast<int>(kind % 32) - 8) * 0.5f;
        if (kind < 224)
            return kSpecial[kind % (sizeof(kSpecial) / sizeof(kSpecial[0]))];
        const uint32_t bits = Bits();
        float value;
        // Copying the bytes reaches every bit pattern, NaN payloads and denormals included,
        // without breaking the aliasing rules as a pointer cast would.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Mostly short lists, now and then a few thousand elements.
    size_t Count() {
        const uint8_t kind = Byte();
        // Lengths run from 0 to 11, and kinds such as 0 and 12 give an empty list.
        if (kind < 224)
            return kind % 12;
        // At most 3999 elements, which bounds the memory for one list. The list may need more
        // bytes than the input has left; Byte then supplies zeros, so filling it still ends.
        return Pick(4000);
    }
    std::string Text() {
        static const char* const kWords[] = {
            "",        "BEGIN",   "FIRST",    "MIDDLE",  "END", "PLAIN", "BOLD",  "ITALIC",           "bold",
            "POLYGON", "TEXTURE", "EXTRUDED", "Polygon", "PIE", "CHORD", "SERIF", "\xc3\xa9t\xc3\xa9"};
        const uint8_t kind = Byte();
        if (kind < 200)
            return kWords[kind % (sizeof(kWords) / sizeof(kWords[0]))];
        // Up to 39 raw bytes, so the text may hold embedded zeros and broken UTF-8.
        std::string text(Byte() % 40, '\0');
        for (char& c : text)
            c = static_cast<char>(Byte());
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void Fill(bool& v, Choices& c) {
    v = c.Byte() & 1;
}
void Fill(int& v, Choices& c) {
    v = c.Int();
}
void Fill(float& v, Choices& c) {
    v = c.Float();
}
// The value is a widened float: NaN and the infinities carry over, but the finite extremes are
// those of float, not of double.
void Fill(double& v, Choices& c) {
    v = c.Float();
}
void Fill(std::string& v, Choices& c) {
    v = c.Text();
}
template <class T> void Fill(Vec2<T>& v, Choices& c) {
    Fill(v.x, c);
    Fill(v.y, c);
}
template <class T> void Fill(Vec3<T>& v, Choices& c) {
    Fill(v.x, c);
    Fill(v.y, c);
    Fill(v.z, c);
}
template <class T> void Fill(Vec4<T>& v, Choices& c) {
    Fill(v.x, c);
    Fill(v.y, c);
    Fill(v.z, c);
    Fill(v.w, c);
}
// The axis is not normalised and the angle not limited, so a node can receive a zero or NaN axis.
void Fill(Rotation4<float>& v, Choices& c) {
    Fill(v.x, c);
    Fill(v.y, c);
    Fill(v.z, c);
    Fill(v.angle, c);
}
// Components are not clamped to the range 0 to 1.
void Fill(Color3<float>& v, Choices& c) {
    Fill(v.r, c);
    Fill(v.g, c);
    Fill(v.b, c);
}
void Fill(Color4<float>& v, Choices& c) {
    Fill(v.r, c);
    Fill(v.g, c);
    Fill(v.b, c);
    Fill(v.a, c);
}

// The cast is unchecked: F must be the exact class of the field. SetRandomField ensures this by
// using one type code both to create the field and to choose the filler.
template <class F> void FillSingle(NodeField& field, Choices& c) {
    Fill(static_cast<F&>(field).GetValue(), c);
}
template <class F> void FillList(NodeField& field, Choices& c) {
    auto& values = static_cast<F&>(field).GetValue();
    values.resize(c.Count());
    for (auto& value : values)
        Fill(value, c);
}

using Filler = void (*)(NodeField&, Choices&);

// Maps a type code to the function that fills a field of that code. A new case must name the class
// CreateField builds for the code, because the fillers cast without checking.
Filler FillerFor(int code) {
    namespace F = FieldCode;
    switch (code) {
    case F::SFBool:
        return &FillSingle<SF<bool>>;
    case F::SFFloat:
        return &FillSingle<SF<float>>;
    case F::SFTime:
        return &FillSingle<SF<double>>;
    case F::SFInt32:
        return &FillSingle<SF<int>>;
    case F::SFString:
        return &FillSingle<SF<std::string>>;
    case F::SFVec3f:
        return &FillSingle<SF<Vec3<float>>>;
    case F::SFVec2f:
        return &FillSingle<SF<Vec2<float>>>;
    case F::SFColor:
        return &FillSingle<SF<Color3<float>>>;
    case F::SFRotation:
        return &FillSingle<SF<Rotation4<float>>>;
    case F::SFVec4f:
        return &FillSingle<SF<Vec4<float>>>;
    case F::SFColorRGBA:
        return &FillSingle<SF<Color4<float>>>;
    // SFDouble has a class of its own while SFTime uses SF<double>, so the two codes cannot share
    // a filler; the same goes for their lists.
    case F::SFDouble:
        return &FillSingle<SFDouble>;
    case F::SFVec2d:
        return &FillSingle<SF<Vec2<double>>>;
    case F::SFVec3d:
        return &FillSingle<SF<Vec3<double>>>;
    case F::MFFloat:
        return &FillList<MF<float>>;
    case F::MFTime:
        return &FillList<MF<double>>;
    case F::MFInt32:
        return &FillList<MF<int>>;
    case F::MFString:
        return &FillList<MFString>;
    case F::MFVec3f:
        return &FillList<MF<Vec3<float>>>;
    case F::MFVec2f:
        return &FillList<MF<Vec2<float>>>;
    case F::MFColor:
        return &FillList<MF<Color3<float>>>;
    case F::MFRotation:
        return &FillList<MF<Rotation4<float>>>;
    case F::MFVec4f:
        return &FillList<MF<Vec4<float>>>;
    case F::MFColorRGBA:
        return &FillList<MF<Color4<float>>>;
    case F::MFDouble:
        return &FillList<MFDouble>;
    case F::MFVec2d:
        return &FillList<MF<Vec2<double>>>;
    case F::MFVec3d:
        return &FillList<MF<Vec3<double>>>;
    // Null means the code cannot be filled and the caller skips the field. The node codes end up
    // here too, but SetRandomField handles them before it asks.
    default:
        return nullptr;
    }
}

using fuzzsupport::FuzzContext;

// The node table as after start-up, the geometry types to fuzz and the types that node
// fields may receive: every geometry type and the property nodes of other subsystems.
struct Environment {
    Environment() {
        // The initializer below is handed the registry and not the table, so the table has to be
        // attached first.
        registry.SetNodeTable(&table);
        initializer = std::make_unique<NodeFactoryInitializer>(&registry, &context, BuiltInNodeClasses());
        // This list only serves to read the type numbers of the geometry classes; the factories in
        // use come from the initializer above.
        NodeFactoryList geometry;
        AddGeometryNodeClasses(geometry);
        for (const NodeFactoryList::Item& item : geometry.GetItems())
            targets.push_back(item.typeNumber);
        // Node fields may receive whatever can be a target. The property types found below are
        // added to held alone, so they do not become targets through this loop.
        held = targets;
        static const char* const kPropertyNodes[] = {"TextureCoordinate",
                                                     "TextureCoordinate3D",
                                                     "TextureCoordinate4D",
                                                     "TextureCoordinateGenerator",
                                                     "MultiTextureCoordinate",
                                                     "FogCoordinate",
                                                     "FloatVertexAttribute",
                                                     "Matrix3VertexAttribute",
                                                     "Matrix4VertexAttribute",
                                                     "PointProperties",
                                                     "Material"};
        for (size_t i = 1; i < table.GetSize(); ++i) {
            const int number = static_cast<int>(i);
            // A number without a factory has no node data to ask for, so it is passed over.
            const NodeData* data = table.GetFactory(number) ? table.GetNodeData(number) : nullptr;
            for (const char* name : kPropertyNodes)
                if (data && data->GetName() == name)
                    held.push_back(number);
        }
    }
    // The initializer goes while the table and registry still exist. The table is then detached,
    // because members are destroyed in reverse order and the registry outlives it.
    ~Environment() {
        initializer.reset();
        registry.SetNodeTable(nullptr);
    }

    // The registry must stay declared first: the table and the context take its address when they
    // are constructed.
    Registry registry;
    NodeTable table{&registry};
    FuzzContext context{&registry};
    std::unique_ptr<NodeFactoryInitializer> initializer;
    std::vector<int> targets;
    std::vector<int> held;
};

// Built on the first call and shared by all later inputs, so the start-up cost is paid once, but
// registry state carries over from one input to the next.
Environment& Env() {
    static Environment environment;
    return environment;
}

// Declared early because HeldNode and SetRandomField call each other; depth ends the recursion.
void SetRandomField(NodeBase& node, Choices& c, int depth);

// A new node of a type the field accepts, with random fields of its own; null when the
// choice finds none (refused nodes are the category check's business, not this target's).
template <class Acceptor> SPtr<NodeBase> HeldNode(const Acceptor& acceptor, Choices& c, int depth) {
    Environment& env = Env();
    // The scan starts at a random type and wraps round, so an acceptable type is found wherever it
    // stands. With 50 types and a start of 48 the order is 48, 49, 0, 1 and so on.
    const size_t start = c.Pick(env.held.size());
    for (size_t i = 0; i < env.held.size(); ++i) {
        const int type = env.held[(start + i) % env.held.size()];
        if (!acceptor.AcceptsNodeType(type))
            continue;
        SPtr<NodeBase> node(env.table.CreateNode(type, &env.context));
        // A node held by the target is made at depth 0 and gets up to seven field changes at depth
        // 1. Nodes made by those changes are left with their defaults, so nesting stops two levels
        // below the target.
        if (node && depth < 1)
            for (int steps = c.Byte() % 8; steps > 0; --steps)
                SetRandomField(*node, c, depth + 1);
        return node;
    }
    return SPtr<NodeBase>();
}

void SetRandomField(NodeBase& node, Choices& c, int depth) {
    const NodeData* data = node.GetNodeData();
    if (!data || data->GetEntryCount() == 0)
        return;
    const auto index = static_cast<uint16_t>(c.Pick(data->GetEntryCount()));
    NodeField* target = node.GetField(index);
    const FieldData* entry = data->GetEntry(index);
    // Output-only fields are skipped, while fields of every other access code are set, whether or
    // not a running scene could write them.
    if (!target || !entry || entry->GetAccessCode() == AccessCode::OutputOnly)
        return;
    const int code = entry->GetTypeCode();
    if (code == FieldCode::SFNode) {
        SFNodeDataType<47> value(nullptr);
        // One byte value in eight leaves the node null, so clearing a field is exercised as well.
        // No byte is read when the cast fails.
        if (auto* acceptor = dynamic_cast<SFGenericNode*>(target); acceptor && (c.Byte() & 7))
            value.SetNode(HeldNode(*acceptor, c, depth).Get());
        node.SetField(index, &value);
        return;
    }
    if (code == FieldCode::MFNode) {
        MFNodeDataType<47> value(nullptr);
        // Up to three nodes go in and null results are left out. The list can stay empty and is
        // still delivered, which exercises emptying the field.
        if (auto* acceptor = dynamic_cast<MFGenericNode*>(target))
            for (int count = c.Byte() % 4; count > 0; --count)
                if (SPtr<NodeBase> held = HeldNode(*acceptor, c, depth))
                    value.AddNode(held.Get());
        node.SetField(index, &value);
        return;
    }
    Filler fill = FillerFor(code);
    if (!fill)
        return;
    // The random value goes into a separate field and reaches the node through SetField, so the
    // node handles it as an incoming change; writing into target directly would bypass that. The
    // temporary is freed on return.
    std::unique_ptr<NodeField> value(CreateField(code, &node));
    if (!value)
        return;
    fill(*value, c);
    node.SetField(index, value.get());
}

// The verdict of Validate is ignored on purpose of coverage: the boxes are computed for invalid
// nodes too. UpdateBounds comes before the getters so that they read bounds matching the current
// fields.
void CheckNode(NodeBase& node) {
    (void)node.Validate();
    node.UpdateBounds();
    Vec3<float> size, center;
    node.GetBBoxSize(size);
    node.GetBBoxCenter(center);
}

} // namespace

// The registry reads the installed fonts, and fontconfig leaks a block while it parses its
// configuration; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its C name and drops leaks with a matching frame in
    // their allocation stack; other leaks are still reported.
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Environment& env = Env();
    Choices c(data, size);
    // The first two bytes choose the geometry type, the next one the number of changes, and the
    // rest feeds those changes. Empty input still checks the first type with its default fields.
    const int type = env.targets[c.Pick(env.targets.size())];
    SPtr<NodeBase> node(env.table.CreateNode(type, &env.context));
    if (!node)
        return 0;
    for (int steps = c.Byte() % 32; steps > 0; --steps) {
        SetRandomField(*node, c, 0);
        // Now and then between changes, as events arrive between reads.
        if (c.Byte() < 32)
            CheckNode(*node);
    }
    // The last state is checked whatever the bytes above chose, so no final change goes untested.
    CheckNode(*node);
    // The registry outlives this input, so its log is drained here or the text would pile up over
    // a long run.
    env.registry.TakeLogText();
    return 0;
}

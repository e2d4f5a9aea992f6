/*
 * Turns a field type code into a new field object by table lookup. CreateField checks the code's
 * range, takes the function stored under that code in kMakers and calls it with the node. The
 * table is filled at compile time, and entries that nothing fills stay null, which is how
 * unassigned codes yield a null result. Plain value types ignore the node; the URL makers need it
 * for a root context, and the node makers pass it on to the field.
 */
#include "core/fields/CreateField.h"

#include "core/fields/MFDouble.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SFDouble.h"
#include "core/fields/SFURL.h"
#include "core/math/Color3.h"
#include "core/math/Color4.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"
#include "core/module/OScriptBase.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodefields/SFNodeDataType.h"

#include <array>
#include <string>

namespace core {

namespace {

using Maker = NodeField* (*)(NodeBase*);

// The unnamed parameter is there so that the instantiations fit Maker and can share a table with
// the makers that use the node.
template <class F> NodeField* MakeField(NodeBase*) {
    return new F();
}

// Without a node there is no root context to bind to, so the result is null even though the code
// has a class.
NodeField* MakeSFURL(NodeBase* node) {
    return node ? new SFURL(node->GetRootContext(true)) : nullptr;
}
// A null node is passed on as it is, unlike in the URL makers.
NodeField* MakeSFNode(NodeBase* node) {
    return new SFNodeDataType<NodeCategoryAnyNode>(node);
}
NodeField* MakeMFNode(NodeBase* node) {
    return new MFNodeDataType<NodeCategoryAnyNode>(node);
}
NodeField* MakeMFURL(NodeBase* node) {
    return node ? new MFURL(node->GetRootContext(true)) : nullptr;
}

// One maker per type code; null where the code has no class.
constexpr std::array<Maker, 64> kMakers = [] {
    // Value-initialised, so each slot not assigned below is null; CreateField tests for that, for
    // example with code 11.
    std::array<Maker, 64> m{};
    m[FieldCode::SFBool] = &MakeField<SF<bool>>;
    m[FieldCode::SFFloat] = &MakeField<SF<float>>;
    m[FieldCode::SFTime] = &MakeField<SF<double>>;
    m[FieldCode::SFInt32] = &MakeField<SF<int>>;
    m[FieldCode::SFString] = &MakeField<SF<std::string>>;
    m[FieldCode::SFVec3f] = &MakeField<SF<Vec3<float>>>;
    m[FieldCode::SFVec2f] = &MakeField<SF<Vec2<float>>>;
    m[FieldCode::SFColor] = &MakeField<SF<Color3<float>>>;
    m[FieldCode::SFRotation] = &MakeField<SF<Rotation4<float>>>;
    m[FieldCode::SFImage] = &MakeField<SF<PixelImage>>;
    m[FieldCode::SFScript] = &MakeField<SF<SPtr<OScriptBase>>>;
    m[FieldCode::SFNode] = &MakeSFNode;
    m[FieldCode::SFURL] = &MakeSFURL;
    m[FieldCode::SFVec4f] = &MakeField<SF<Vec4<float>>>;
    m[FieldCode::SFColorRGBA] = &MakeField<SF<Color4<float>>>;
    m[FieldCode::SFMatrix3f] = &MakeField<SF<Matrix3<float>>>;
    m[FieldCode::SFMatrix4f] = &MakeField<SF<Matrix4<float>>>;
    // SF<double> already stands for SFTime, so SFDouble needs a class of its own.
    m[FieldCode::SFDouble] = &MakeField<SFDouble>;
    m[FieldCode::SFVec2d] = &MakeField<SF<Vec2<double>>>;
    m[FieldCode::SFVec3d] = &MakeField<SF<Vec3<double>>>;
    m[FieldCode::SFVec4d] = &MakeField<SF<Vec4<double>>>;
    m[FieldCode::SFMatrix3d] = &MakeField<SF<Matrix3<double>>>;
    m[FieldCode::SFMatrix4d] = &MakeField<SF<Matrix4<double>>>;
    // This selects the packed specialisation of MF rather than the vector-based template.
    m[FieldCode::MFBool] = &MakeField<MF<bool>>;
    m[FieldCode::MFFloat] = &MakeField<MF<float>>;
    m[FieldCode::MFTime] = &MakeField<MF<double>>;
    m[FieldCode::MFInt32] = &MakeField<MF<int>>;
    m[FieldCode::MFString] = &MakeField<MFString>;
    m[FieldCode::MFVec3f] = &MakeField<MF<Vec3<float>>>;
    m[FieldCode::MFVec2f] = &MakeField<MF<Vec2<float>>>;
    m[FieldCode::MFColor] = &MakeField<MF<Color3<float>>>;
    m[FieldCode::MFRotation] = &MakeField<MF<Rotation4<float>>>;
    m[FieldCode::MFImage] = &MakeField<MF<PixelImage>>;
    m[FieldCode::MFScript] = &MakeField<MF<SPtr<OScriptBase>>>;
    m[FieldCode::MFNode] = &MakeMFNode;
    m[FieldCode::MFURL] = &MakeMFURL;
    m[FieldCode::MFVec4f] = &MakeField<MF<Vec4<float>>>;
    m[FieldCode::MFColorRGBA] = &MakeField<MF<Color4<float>>>;
    m[FieldCode::MFMatrix3f] = &MakeField<MF<Matrix3<float>>>;
    m[FieldCode::MFMatrix4f] = &MakeField<MF<Matrix4<float>>>;
    m[FieldCode::MFDouble] = &MakeField<MFDouble>;
    m[FieldCode::MFVec2d] = &MakeField<MF<Vec2<double>>>;
    m[FieldCode::MFVec3d] = &MakeField<MF<Vec3<double>>>;
    m[FieldCode::MFVec4d] = &MakeField<MF<Vec4<double>>>;
    m[FieldCode::MFMatrix3d] = &MakeField<MF<Matrix3<double>>>;
    m[FieldCode::MFMatrix4d] = &MakeField<MF<Matrix4<double>>>;
    return m;
}();

} // namespace

NodeField* CreateField(int typeCode, NodeBase* node) {
    // The range test precedes the conversion to size_t, where -1 would become a huge index. Code
    // 64 is refused here, while 63 passes and finds a null slot.
    if (typeCode < 0 || typeCode >= static_cast<int>(kMakers.size()))
        return nullptr;
    const Maker maker = kMakers[static_cast<size_t>(typeCode)];
    return maker ? maker(node) : nullptr;
}

} // namespace core

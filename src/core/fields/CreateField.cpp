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

template <class F> NodeField* Make(NodeBase*) {
    return new F();
}

NodeField* MakeSFURL(NodeBase* node) {
    return node ? new SFURL(node->GetRootContext(true)) : nullptr;
}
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
    std::array<Maker, 64> m{};
    m[FieldCode::SFBool] = &Make<SF<bool>>;
    m[FieldCode::SFFloat] = &Make<SF<float>>;
    m[FieldCode::SFTime] = &Make<SF<double>>;
    m[FieldCode::SFInt32] = &Make<SF<int>>;
    m[FieldCode::SFString] = &Make<SF<std::string>>;
    m[FieldCode::SFVec3f] = &Make<SF<Vec3<float>>>;
    m[FieldCode::SFVec2f] = &Make<SF<Vec2<float>>>;
    m[FieldCode::SFColor] = &Make<SF<Color3<float>>>;
    m[FieldCode::SFRotation] = &Make<SF<Rotation4<float>>>;
    m[FieldCode::SFImage] = &Make<SF<PixelImage>>;
    m[FieldCode::SFScript] = &Make<SF<SPtr<OScriptBase>>>;
    m[FieldCode::SFNode] = &MakeSFNode;
    m[FieldCode::SFURL] = &MakeSFURL;
    m[FieldCode::SFVec4f] = &Make<SF<Vec4<float>>>;
    m[FieldCode::SFColorRGBA] = &Make<SF<Color4<float>>>;
    m[FieldCode::SFMatrix3f] = &Make<SF<Matrix3<float>>>;
    m[FieldCode::SFMatrix4f] = &Make<SF<Matrix4<float>>>;
    m[FieldCode::SFDouble] = &Make<SFDouble>;
    m[FieldCode::SFVec2d] = &Make<SF<Vec2<double>>>;
    m[FieldCode::SFVec3d] = &Make<SF<Vec3<double>>>;
    m[FieldCode::SFVec4d] = &Make<SF<Vec4<double>>>;
    m[FieldCode::SFMatrix3d] = &Make<SF<Matrix3<double>>>;
    m[FieldCode::SFMatrix4d] = &Make<SF<Matrix4<double>>>;
    m[FieldCode::MFBool] = &Make<MF<bool>>;
    m[FieldCode::MFFloat] = &Make<MF<float>>;
    m[FieldCode::MFTime] = &Make<MF<double>>;
    m[FieldCode::MFInt32] = &Make<MF<int>>;
    m[FieldCode::MFString] = &Make<MFString>;
    m[FieldCode::MFVec3f] = &Make<MF<Vec3<float>>>;
    m[FieldCode::MFVec2f] = &Make<MF<Vec2<float>>>;
    m[FieldCode::MFColor] = &Make<MF<Color3<float>>>;
    m[FieldCode::MFRotation] = &Make<MF<Rotation4<float>>>;
    m[FieldCode::MFImage] = &Make<MF<PixelImage>>;
    m[FieldCode::MFScript] = &Make<MF<SPtr<OScriptBase>>>;
    m[FieldCode::MFNode] = &MakeMFNode;
    m[FieldCode::MFURL] = &MakeMFURL;
    m[FieldCode::MFVec4f] = &Make<MF<Vec4<float>>>;
    m[FieldCode::MFColorRGBA] = &Make<MF<Color4<float>>>;
    m[FieldCode::MFMatrix3f] = &Make<MF<Matrix3<float>>>;
    m[FieldCode::MFMatrix4f] = &Make<MF<Matrix4<float>>>;
    m[FieldCode::MFDouble] = &Make<MFDouble>;
    m[FieldCode::MFVec2d] = &Make<MF<Vec2<double>>>;
    m[FieldCode::MFVec3d] = &Make<MF<Vec3<double>>>;
    m[FieldCode::MFVec4d] = &Make<MF<Vec4<double>>>;
    m[FieldCode::MFMatrix3d] = &Make<MF<Matrix3<double>>>;
    m[FieldCode::MFMatrix4d] = &Make<MF<Matrix4<double>>>;
    return m;
}();

} // namespace

NodeField* CreateField(int typeCode, NodeBase* node) {
    if (typeCode < 0 || typeCode >= static_cast<int>(kMakers.size()))
        return nullptr;
    const Maker maker = kMakers[static_cast<size_t>(typeCode)];
    return maker ? maker(node) : nullptr;
}

} // namespace core

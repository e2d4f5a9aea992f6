#include "script/bindings/ScriptVertexTransforms.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptObjects.h"

namespace core {

namespace {

const ScriptFieldArray* ListOfKind(const ScriptValue& value, int kind) {
    auto* list = dynamic_cast<const ScriptFieldArray*>(value.GetObject());
    return list && list->GetKind() == kind ? list : nullptr;
}

std::vector<Vec3<float>> VectorsOf(const ScriptFieldArray& list) {
    std::vector<Vec3<float>> vectors;
    for (const ScriptValue& element : *list.GetElementList()) {
        auto* value = dynamic_cast<const ScriptFieldValue*>(element.GetObject());
        const std::vector<double> c = value ? value->Components() : std::vector<double>(3, 0.0);
        vectors.emplace_back(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]));
    }
    return vectors;
}

std::vector<Rotation4<float>> RotationsOf(const ScriptFieldArray& list) {
    std::vector<Rotation4<float>> rotations;
    for (const ScriptValue& element : *list.GetElementList()) {
        auto* value = dynamic_cast<const ScriptFieldValue*>(element.GetObject());
        const std::vector<double> c = value ? value->Components() : std::vector<double>{0, 0, 1, 0};
        rotations.emplace_back(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                               static_cast<float>(c[3]));
    }
    return rotations;
}

std::vector<double> NumbersOf(const ScriptFieldArray& list, bool integers) {
    std::vector<double> numbers;
    for (const ScriptValue& element : *list.GetElementList())
        numbers.push_back(integers ? element.ToFieldInt32() : static_cast<float>(element.ToDouble()));
    return numbers;
}

// The optional per-segment lists: translations, rotations, scales, scale orientations, centres.
struct SegmentLists {
    std::optional<std::vector<Vec3<float>>> translations, scales, centres;
    std::optional<std::vector<Rotation4<float>>> rotations, orientations;

    void Read(const ScriptArguments& arguments, size_t first) {
        for (size_t k = 0; k < 5 && first + k < arguments.Count(); ++k) {
            const ScriptValue value = arguments.Evaluate(first + k);
            const bool rotation = k == 1 || k == 3;
            const ScriptFieldArray* list = ListOfKind(value, rotation ? FieldCode::MFRotation : FieldCode::MFVec3f);
            if (!list)
                continue;
            if (k == 0)
                translations = VectorsOf(*list);
            else if (k == 1)
                rotations = RotationsOf(*list);
            else if (k == 2)
                scales = VectorsOf(*list);
            else if (k == 3)
                orientations = RotationsOf(*list);
            else
                centres = VectorsOf(*list);
        }
    }

    // The transform of segment j, from the entries j of the lists given.
    Matrix4<float> Transform(size_t j) const {
        auto at = [j](const auto& list) { return list && j < list->size() ? &(*list)[j] : nullptr; };
        Matrix4<float> m;
        if (const Vec3<float>* t = at(translations))
            m.Translate(*t);
        const Vec3<float>* centre = at(centres);
        if (centre)
            m.Translate(*centre);
        if (const Rotation4<float>* r = at(rotations))
            m.Rotate(*r);
        const Vec3<float>* scale = at(scales);
        if (const Rotation4<float>* o = at(orientations)) {
            m.Rotate(*o);
            if (scale)
                m.Scale(*scale);
            m.Rotate(o->x, o->y, o->z, -o->angle);
        } else if (scale) {
            m.Scale(*scale);
        }
        if (centre)
            m.Translate(-centre->x, -centre->y, -centre->z);
        return m;
    }
};

// The transform of segment s, placed within the one numbered below it as that one stands now.
Matrix4<float>& PlaceSegment(std::vector<Matrix4<float>>& transforms, int32_t s, const Matrix4<float>& local) {
    if (static_cast<size_t>(s) >= transforms.size())
        transforms.resize(static_cast<size_t>(s) + 1);
    transforms[static_cast<size_t>(s)] = local;
    if (s > 0)
        transforms[static_cast<size_t>(s)].MultRight(transforms[static_cast<size_t>(s) - 1]);
    return transforms[static_cast<size_t>(s)];
}

ScriptValue PointValue(const Vec3<float>& p) {
    return ScriptValue::Object(new ScriptFieldValue(FieldCode::SFVec3f, {p.x, p.y, p.z}));
}

} // namespace

bool HasScriptVertexTransform(int kind, const std::string& name) {
    return kind == FieldCode::MFVec3f && (name == "setByVertexTransform" || name == "setByVertexTransformWeighted");
}

bool CallScriptVertexTransform(ScriptInterpreter& interpreter, ScriptFieldArray& target, const std::string& name,
                               const ScriptArguments& arguments, ScriptValue& result) {
    if (!HasScriptVertexTransform(target.GetKind(), name))
        return false;
    result = ScriptValue();
    const bool weighted = name == "setByVertexTransformWeighted";
    const size_t required = weighted ? 4 : 2;
    if (arguments.Count() < required)
        return true;
    ScriptValueList values;
    for (size_t i = 0; i < required; ++i)
        values.push_back(arguments.Evaluate(i));
    const ScriptFieldArray* pointList = ListOfKind(values[0], FieldCode::MFVec3f);
    const ScriptFieldArray* segmentList = ListOfKind(values[1], FieldCode::MFInt32);
    const ScriptFieldArray* vertexList = weighted ? ListOfKind(values[2], FieldCode::MFInt32) : nullptr;
    const ScriptFieldArray* weightList = weighted ? ListOfKind(values[3], FieldCode::MFFloat) : nullptr;
    if (!pointList || !segmentList || (weighted && (!vertexList || !weightList)))
        return true;
    const std::vector<Vec3<float>> points = VectorsOf(*pointList);
    const std::vector<double> segments = NumbersOf(*segmentList, true);
    const std::vector<double> vertices = weighted ? NumbersOf(*vertexList, true) : std::vector<double>();
    const std::vector<double> weights = weighted ? NumbersOf(*weightList, false) : std::vector<double>();
    SegmentLists lists;
    lists.Read(arguments, required);
    if (weighted) {
        if (static_cast<int64_t>(points.size()) >= target.GetElementCount())
            target.SetLength(interpreter, static_cast<int64_t>(points.size()));
        for (int64_t i = 0; i < target.GetElementCount(); ++i)
            target.SetElement(interpreter, i, PointValue(Vec3<float>(0, 0, 0)));
    }
    std::vector<Matrix4<float>> transforms;
    for (size_t j = 0; 3 * j + 2 < segments.size(); ++j) {
        const auto s = static_cast<int32_t>(segments[3 * j]);
        const auto first = static_cast<int32_t>(segments[3 * j + 1]);
        const auto last = static_cast<int32_t>(segments[3 * j + 2]);
        if (s < 0 || first < 0 || last < first)
            continue;
        const Matrix4<float>& transform = PlaceSegment(transforms, s, lists.Transform(j));
        if (last >= target.GetElementCount())
            target.SetLength(interpreter, static_cast<int64_t>(last) + 1);
        for (int32_t i = first; i < last; ++i) {
            if (!weighted) {
                if (static_cast<size_t>(i) >= points.size())
                    break;
                Vec3<float> p = points[static_cast<size_t>(i)];
                target.SetElement(interpreter, i, PointValue(transform.TransformPoint(p)));
                continue;
            }
            if (static_cast<size_t>(i) >= vertices.size() || static_cast<size_t>(i) >= weights.size())
                break;
            const auto v = static_cast<int32_t>(vertices[static_cast<size_t>(i)]);
            if (v < 0 || static_cast<size_t>(v) >= points.size())
                continue;
            const auto w = static_cast<float>(weights[static_cast<size_t>(i)]);
            Vec3<float> p(points[static_cast<size_t>(v)].x * w, points[static_cast<size_t>(v)].y * w,
                          points[static_cast<size_t>(v)].z * w);
            transform.TransformPoint(p);
            if (v >= target.GetElementCount())
                target.SetLength(interpreter, static_cast<int64_t>(v) + 1);
            auto* before = dynamic_cast<ScriptFieldValue*>(target.GetElement(interpreter, v).GetObject());
            const std::vector<double> b = before ? before->Components() : std::vector<double>(3, 0.0);
            target.SetElement(interpreter, v,
                              PointValue(Vec3<float>(static_cast<float>(b[0]) + p.x, static_cast<float>(b[1]) + p.y,
                                                     static_cast<float>(b[2]) + p.z)));
        }
    }
    return true;
}

} // namespace core

#include "script/bindings/ScriptImageValue.h"

#include <algorithm>
#include <cstdio>

#include "core/fields/FieldCodes.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/ecma/ScriptInterpreter.h"

namespace core {

namespace {

// Bounds the pixels text and fields take from a script image, whatever width and height it claims.
constexpr int64_t kMaxScriptImagePixels = int64_t(1) << 24;

ScriptValue ImagePixelList(const std::vector<int32_t>& pixels) {
    ScriptValueList elements;
    elements.reserve(pixels.size());
    for (int32_t pixel : pixels)
        elements.push_back(ScriptValue::Integer(pixel));
    return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFInt32, std::move(elements)));
}

} // namespace

int64_t ScriptImagePixelCount(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return 0;
    const int64_t count = int64_t(width) * int64_t(height);
    return count <= kMaxScriptImagePixels ? count : -1;
}

std::string FormatScriptImage(int32_t width, int32_t height, int32_t components, const std::vector<int32_t>& pixels) {
    std::string text = std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(components);
    // Every row starts a line, also a row of no pixels; a size no image may have writes the first line alone.
    if (height > 0 && width <= 0 && height <= kMaxScriptImagePixels) {
        text.append(static_cast<size_t>(height), '\n');
        return text;
    }
    if (ScriptImagePixelCount(width, height) <= 0)
        return text;
    const int digits = components >= 1 && components <= 4 ? 2 * components : 0;
    for (int64_t y = 0; y < height; ++y) {
        text += '\n';
        for (int64_t x = 0; x < width; ++x) {
            if (x)
                text += ' ';
            if (!digits)
                continue;
            const auto index = static_cast<size_t>(y * width + x);
            const int32_t pixel = index < pixels.size() ? pixels[index] : 0;
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "0x%0*x", digits, static_cast<unsigned>(static_cast<uint32_t>(pixel)));
            text += buffer;
        }
    }
    return text;
}

ScriptImageValue::ScriptImageValue() : m_pixels(ImagePixelList({})) {}

ScriptImageValue::ScriptImageValue(int32_t width, int32_t height, int32_t components, std::vector<int32_t> pixels)
    : m_width(width), m_height(height), m_components(components), m_pixels(ImagePixelList(pixels)) {}

int ScriptImageValue::GetTypeCode() const {
    return kScriptFieldTypeBase + FieldCode::SFImage;
}

int32_t ScriptImageValue::_Pixel(int64_t index) const {
    const ScriptObjectBase* list = m_pixels.GetObject();
    const ScriptValueList* elements = list ? list->GetElementList() : nullptr;
    if (!elements || index < 0 || index >= static_cast<int64_t>(elements->size()))
        return 0;
    return (*elements)[static_cast<size_t>(index)].ToInt32();
}

std::string ScriptImageValue::ToString() const {
    std::vector<int32_t> pixels(static_cast<size_t>(std::max<int64_t>(ScriptImagePixelCount(m_width, m_height), 0)));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = _Pixel(static_cast<int64_t>(i));
    return FormatScriptImage(m_width, m_height, m_components, pixels);
}

bool ScriptImageValue::Reaches(const ScriptObjectBase* target, int depth) const {
    return ScriptValueReaches(m_pixels, target, depth);
}

ScriptValue ScriptImageValue::DeepCopy(int depth) const {
    auto* copy = new ScriptImageValue(*this);
    ScriptValue hold = ScriptValue::Object(copy);
    copy->m_pixels = ScriptDeepCopy(m_pixels, depth);
    return hold;
}

bool ScriptImageValue::HasMember(const std::string& name) const {
    return name == "width" || name == "x" || name == "height" || name == "y" || name == "comp" || name == "array";
}

ScriptValue ScriptImageValue::GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) {
    if (name == "width" || name == "x")
        return ScriptValue::Integer(m_width);
    if (name == "height" || name == "y")
        return ScriptValue::Integer(m_height);
    if (name == "comp")
        return ScriptValue::Integer(m_components);
    if (name == "array")
        return m_pixels;
    return ScriptObjectBase::GetMember(interpreter, code, name);
}

ScriptValue* ScriptImageValue::GetMemberSlot(int, const std::string&, bool) {
    // Pixels change in place through the list itself (img.array[i] = v); a whole new list or size goes
    // through SetMember, which fits the pixel list to the size.
    return nullptr;
}

void ScriptImageValue::_Resize(ScriptInterpreter& interpreter) {
    const int64_t count = m_width > 0 && m_height > 0 ? int64_t(m_width) * int64_t(m_height) : 0;
    interpreter.CheckLength(count, "image size");
    auto* list = dynamic_cast<ScriptFieldArray*>(m_pixels.GetObject());
    if (!list || list->GetKind() != FieldCode::MFInt32) {
        std::vector<int32_t> pixels;
        if (const ScriptObjectBase* other = m_pixels.GetObject())
            if (const ScriptValueList* elements = other->GetElementList())
                for (const ScriptValue& element : *elements)
                    pixels.push_back(element.ToInt32());
        m_pixels = ImagePixelList(pixels);
    }
    ScriptMakeUnique(m_pixels);
    static_cast<ScriptFieldArray*>(m_pixels.GetObject())->SetLength(interpreter, count);
}

void ScriptImageValue::SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                                 const ScriptValue& value) {
    if (name == "width" || name == "x") {
        m_width = value.ToInt32();
        _Resize(interpreter);
    } else if (name == "height" || name == "y") {
        m_height = value.ToInt32();
        _Resize(interpreter);
    } else if (name == "comp") {
        m_components = value.ToInt32();
    } else if (name == "array") {
        // A copy of the list, as any store keeps; then fitted to the size.
        auto* list = dynamic_cast<ScriptFieldArray*>(value.GetObject());
        m_pixels = list ? ScriptValue::Object(list->CopyForChange()) : ScriptDeepCopy(value, 0);
        _Resize(interpreter);
    } else {
        ScriptObjectBase::SetMember(interpreter, code, name, value);
    }
}

bool ScriptImageValue::Equals(const ScriptValue& other) const {
    auto* image = dynamic_cast<const ScriptImageValue*>(other.GetObject());
    if (!image || image->m_width != m_width || image->m_height != m_height ||
        image->m_components != m_components)
        return false;
    const int64_t count = ScriptImagePixelCount(m_width, m_height);
    for (int64_t i = 0; i < count; ++i)
        if (_Pixel(i) != image->_Pixel(i))
            return false;
    return true;
}

void ScriptImageValue::ToImage(PixelImage& image) const {
    const int64_t count = ScriptImagePixelCount(m_width, m_height);
    if (count < 0) {
        image = PixelImage();
        image.SetComponents(m_components);
        return;
    }
    image.SetWidth(m_width);
    image.SetHeight(m_height);
    image.SetComponents(m_components);
    image.GetPixels().assign(static_cast<size_t>(count), 0);
    for (int64_t i = 0; i < count; ++i)
        image.GetPixels()[static_cast<size_t>(i)] = _Pixel(i);
}

ScriptValue ScriptImageValue::FromImage(const PixelImage& image) {
    // Never more pixels than the image holds, whatever its size claims.
    const int64_t count = ScriptImagePixelCount(image.GetWidth(), image.GetHeight());
    const std::vector<int32_t>& all = image.GetPixels();
    const size_t taken = count > 0 ? std::min(static_cast<size_t>(count), all.size()) : 0;
    return ScriptValue::Object(new ScriptImageValue(image.GetWidth(), image.GetHeight(), image.GetComponents(),
                                                    std::vector<int32_t>(all.begin(), all.begin() + taken)));
}

ScriptValue ConstructScriptImage(const ScriptArguments& arguments) {
    if (arguments.Count() == 1) {
        ScriptValue value = arguments.Evaluate(0);
        // The copy shares the pixel list with its original.
        if (auto* image = dynamic_cast<ScriptImageValue*>(value.GetObject()))
            return ScriptValue::Object(new ScriptImageValue(*image));
        return ScriptValue();
    }
    if (arguments.Count() != 4)
        return ScriptValue();
    ScriptValue values[4];
    for (size_t i = 0; i < 4; ++i)
        values[i] = arguments.Evaluate(i);
    // The pixels come as an MFInt32 only.
    const auto* list = dynamic_cast<const ScriptFieldArray*>(values[3].GetObject());
    const ScriptValueList* elements = list && list->GetKind() == FieldCode::MFInt32 ? list->GetElementList() : nullptr;
    if (!elements)
        return ScriptValue();
    std::vector<int32_t> pixels;
    pixels.reserve(elements->size());
    for (const ScriptValue& element : *elements)
        pixels.push_back(element.ToInt32());
    return ScriptValue::Object(
        new ScriptImageValue(values[0].ToInt32(), values[1].ToInt32(), values[2].ToInt32(), std::move(pixels)));
}

ScriptValue ScriptImageOfField(const NodeField& field) {
    return ScriptImageValue::FromImage(static_cast<const SF<PixelImage>&>(field).GetValue());
}

NodeField* ScriptImageField(const ScriptValue& value) {
    auto* field = new SF<PixelImage>();
    if (auto* image = dynamic_cast<const ScriptImageValue*>(value.GetObject()))
        image->ToImage(field->GetValue());
    return field;
}

} // namespace core

#include "script/v8/V8ImageObject.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "script/bindings/ScriptImageValue.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"

namespace core {

namespace {

// A number towards zero, as an int32; false when the conversion throws.
bool Int32Of(v8::Isolate* isolate, v8::Local<v8::Value> value, int32_t& out) {
    return value->Int32Value(isolate->GetCurrentContext()).To(&out);
}

void ThrowSize(v8::Isolate* isolate) {
    isolate->ThrowException(
        v8::Exception::RangeError(v8::String::NewFromUtf8Literal(isolate, "Image size out of range")));
}

// The pixels of an MFInt32 object; null for any other value.
const std::vector<int>* Int32ListOf(v8::Local<v8::Value> value) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
    NodeField* field = record && record->element < 0 && record->value ? record->value->field.get() : nullptr;
    if (!field || field->GetType() != FieldCode::MFInt32)
        return nullptr;
    return &static_cast<MF<int>*>(field)->GetValue();
}

PixelImage* ImageOfReceiver(v8::Local<v8::Object> object) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(object);
    return record && record->typeCode == FieldCode::SFImage ? V8ImageOf(*record) : nullptr;
}

// The pixels an image shows: never more than width × height, nor than it holds.
size_t ShownPixelCount(const PixelImage& image) {
    const int64_t count = ScriptImagePixelCount(image.GetWidth(), image.GetHeight());
    return count > 0 ? std::min(static_cast<size_t>(count), image.GetPixels().size()) : 0;
}

void ConstructImage(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    V8EngineWrapper* constructing = EngineForConstruction(info);
    if (!constructing)
        return;
    V8EngineWrapper& engine = *constructing;
    std::shared_ptr<V8FieldValue> value = NewFieldValue(engine, FieldCode::SFImage);
    PixelImage& image = static_cast<SF<PixelImage>&>(*value->field).GetValue();
    if (info.Length() == 4) {
        // The three numbers are read first; without an MFInt32 of pixels they are not kept.
        int32_t size[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
            if (!Int32Of(isolate, info[i], size[i]))
                return;
        const std::vector<int>* pixels = Int32ListOf(info[3]);
        if (!pixels) {
            engine.AttachRecord(info.This(), value, -1, FieldCode::SFImage);
            return;
        }
        const int64_t count = ScriptImagePixelCount(size[0], size[1]);
        if (count < 0) {
            ThrowSize(isolate);
            return;
        }
        image.SetWidth(size[0]);
        image.SetHeight(size[1]);
        image.SetComponents(size[2]);
        image.GetPixels().assign(static_cast<size_t>(count), 0);
        std::copy_n(pixels->begin(), std::min(pixels->size(), static_cast<size_t>(count)), image.GetPixels().begin());
    } else if (info.Length() == 1) {
        V8ObjectRecord* other = V8EngineWrapper::RecordOf(info[0]);
        if (const PixelImage* source = other && other->typeCode == FieldCode::SFImage ? V8ImageOf(*other) : nullptr)
            image = *source;
    }
    engine.AttachRecord(info.This(), value, -1, FieldCode::SFImage);
}

void GetImageMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    const PixelImage* image = ImageOfReceiver(info.This());
    if (!image)
        return;
    switch (info.Data().As<v8::Int32>()->Value()) {
    case 0: info.GetReturnValue().Set(image->GetWidth()); break;
    case 1: info.GetReturnValue().Set(image->GetHeight()); break;
    case 2: info.GetReturnValue().Set(image->GetComponents()); break;
    default: {
        // A copy: changing it leaves the image as it is until it is assigned back.
        V8EngineWrapper& engine = *V8EngineWrapper::RecordOf(info.This())->engine;
        std::shared_ptr<V8FieldValue> list = NewFieldValue(engine, FieldCode::MFInt32);
        const auto shown = static_cast<std::ptrdiff_t>(ShownPixelCount(*image));
        static_cast<MF<int>&>(*list->field).GetValue().assign(image->GetPixels().begin(),
                                                             image->GetPixels().begin() + shown);
        info.GetReturnValue().Set(FieldToV8(engine, list));
    }
    }
}

void SetImageMember(v8::Local<v8::Name>, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<void>& info) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info.This());
    PixelImage* image = ImageOfReceiver(info.This());
    if (!image)
        return;
    v8::Isolate* isolate = info.GetIsolate();
    const int member = info.Data().As<v8::Int32>()->Value();
    std::vector<int32_t>& pixels = image->GetPixels();
    if (member == 3) {
        const std::vector<int>* list = Int32ListOf(value);
        if (!list)
            return;
        if (pixels.size() < list->size())
            pixels.resize(list->size(), 0);
        std::copy(list->begin(), list->end(), pixels.begin());
    } else {
        int32_t number = 0;
        if (!Int32Of(isolate, value, number))
            return;
        int32_t size[3] = {image->GetWidth(), image->GetHeight(), image->GetComponents()};
        if (size[member] == number)
            return;
        size[member] = number;
        // The pixels grow to the new size, never shrink; a size no image may have is refused whole.
        const int64_t count = ScriptImagePixelCount(size[0], size[1]);
        if (count < 0) {
            ThrowSize(isolate);
            return;
        }
        if (pixels.size() < static_cast<size_t>(count))
            pixels.resize(static_cast<size_t>(count), 0);
        image->SetWidth(size[0]);
        image->SetHeight(size[1]);
        image->SetComponents(size[2]);
    }
    record->engine->ValueChanged(*record->value);
}

void ImageToString(const v8::FunctionCallbackInfo<v8::Value>& info) {
    const PixelImage* image = ImageOfReceiver(info.This());
    if (!image)
        return;
    const std::string text = V8ImageText(*image);
    info.GetReturnValue().Set(V8String(info.GetIsolate(), text));
}

} // namespace

PixelImage* V8ImageOf(const V8ObjectRecord& record) {
    NodeField* field = record.value ? record.value->field.get() : nullptr;
    if (!field)
        return nullptr;
    if (record.element < 0)
        return field->GetType() == FieldCode::SFImage ? &static_cast<SF<PixelImage>*>(field)->GetValue() : nullptr;
    if (field->GetType() != FieldCode::MFImage)
        return nullptr;
    std::vector<PixelImage>& images = static_cast<MF<PixelImage>*>(field)->GetValue();
    return static_cast<uint64_t>(record.element) < images.size() ? &images[static_cast<size_t>(record.element)]
                                                                  : nullptr;
}

std::string V8ImageText(const PixelImage& image) {
    return FormatScriptImage(image.GetWidth(), image.GetHeight(), image.GetComponents(), image.GetPixels());
}

void InstallImageClass(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global,
                       v8::Local<v8::FunctionTemplate> base) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::External> data;
    v8::Local<v8::FunctionTemplate> classTemplate =
        NewFieldClass(engine, base, FieldCode::SFImage, "SFImage", &ConstructImage, data);
    v8::Local<v8::ObjectTemplate> instance = classTemplate->InstanceTemplate();
    const char* members[] = {"width", "height", "comp", "array"};
    for (int i = 0; i < 4; ++i)
        instance->SetAccessor(V8String(isolate, members[i]), &GetImageMember,
                              &SetImageMember, v8::Int32::New(isolate, i));
    SetMethod(isolate, classTemplate->PrototypeTemplate(), "toString", &ImageToString, data);
    engine.SetClassTemplate(FieldCode::SFImage, classTemplate);
    engine.SetLazyGlobal(global, "SFImage", classTemplate);
}

} // namespace core

#include <algorithm>

#include "script/ecma/ScriptCodes.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptObjects.h"

namespace core {

namespace {

// A position argument of slice and splice: negative counts from the end; clamped to 0..length.
int64_t ArrayPosition(const ScriptValue& value, int64_t length) {
    int64_t position = value.ToIndex();
    if (position < 0)
        position = std::max<int64_t>(0, length + position);
    return std::min(position, length);
}

// Merge sort on a copy: a comparer that answers inconsistently, or changes the array, cannot
// make it read outside the list.
template <class Less> void ArrayMergeSort(ScriptValueList& values, Less less) {
    ScriptValueList buffer(values.size());
    for (size_t width = 1; width < values.size(); width *= 2) {
        for (size_t start = 0; start < values.size(); start += 2 * width) {
            size_t middle = std::min(start + width, values.size());
            size_t end = std::min(start + 2 * width, values.size());
            size_t i = start, j = middle, k = start;
            while (i < middle && j < end)
                buffer[k++] = less(values[j], values[i]) ? values[j++] : values[i++];
            while (i < middle)
                buffer[k++] = values[i++];
            while (j < end)
                buffer[k++] = values[j++];
        }
        values.swap(buffer);
    }
}

} // namespace

bool ScriptArrayObject::Reaches(const ScriptObjectBase* target, int depth) const {
    for (const ScriptValue& element : m_elements)
        if (ScriptValueReaches(element, target, depth))
            return true;
    return false;
}

ScriptValue ScriptArrayObject::DeepCopy(int depth) const {
    auto* copy = new ScriptArrayObject(*this);
    ScriptValue hold = ScriptValue::Object(copy);
    for (ScriptValue& element : copy->m_elements)
        element = ScriptDeepCopy(element, depth);
    return hold;
}

std::string ScriptArrayObject::Join(const std::string& separator) const {
    std::string text;
    _AppendJoined(text, separator);
    return text;
}

// The text of arrays inside the array is written into the same text, so that the length limit and the
// clock see all of it: an array that holds one array twice, nested 40 times, would otherwise make
// terabytes of text before anything noticed.
void ScriptArrayObject::_AppendJoined(std::string& text, const std::string& separator) const {
    // An array inside itself, or nested without end, must not recurse without bound.
    static thread_local int depth = 0;
    if (depth >= kMaxScriptNesting)
        throw ScriptAbort{"Script stopped: values nested deeper than " + std::to_string(kMaxScriptNesting)};
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    ScriptInterpreter* running = ScriptInterpreter::Running();
    const size_t limit = static_cast<size_t>(running ? running->GetLimits().maxLength : ScriptLimits().maxLength);
    static const std::string comma = ",";
    for (size_t i = 0; i < m_elements.size(); ++i) {
        if (i)
            text += separator;
        const ScriptValue& element = m_elements[i];
        const ScriptObjectBase* object = element.GetObject();
        if (object && object->GetTypeCode() == ScriptTypeCode::ScriptArray)
            static_cast<const ScriptArrayObject*>(object)->_AppendJoined(text, comma);
        else if (element.IsString())
            text += element.GetText();
        else if (!element.IsUndefined() && !element.IsNull())
            text += element.ToString();
        if (text.size() > limit)
            throw ScriptThrow{ScriptValue::Object(
                new ScriptErrorObject("RangeError", "Invalid string length " + std::to_string(text.size())))};
        if (running)
            running->Tick();
    }
}

void ScriptArrayObject::SetLength(ScriptInterpreter& interpreter, int64_t length) {
    interpreter.CheckLength(length, "array length");
    m_elements.resize(static_cast<size_t>(length));
}

ScriptValue ScriptArrayObject::GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) {
    if (code == ScriptMember::Length)
        return ScriptValue::Integer(static_cast<int64_t>(m_elements.size()));
    return ScriptObjectBase::GetMember(interpreter, code, name);
}

void ScriptArrayObject::SetMember(ScriptInterpreter& interpreter, int code, const std::string& name, const ScriptValue& value) {
    if (code != ScriptMember::Length) {
        ScriptObjectBase::SetMember(interpreter, code, name, value);
        return;
    }
    ScriptValue number = value.ToNumber();
    double d = number.GetNumber();
    if (!(d >= 0) || d != static_cast<double>(static_cast<int64_t>(d)))
        interpreter.ThrowError("RangeError", "Invalid array length " + value.ToString());
    SetLength(interpreter, static_cast<int64_t>(d));
}

ScriptValue ScriptArrayObject::GetElement(ScriptInterpreter&, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(m_elements.size()))
        return ScriptValue();
    return m_elements[static_cast<size_t>(index)];
}

ScriptValue* ScriptArrayObject::GetElementSlot(ScriptInterpreter& interpreter, int64_t index) {
    if (index < 0)
        return nullptr;
    if (index >= static_cast<int64_t>(m_elements.size()))
        SetLength(interpreter, index + 1);
    return &m_elements[static_cast<size_t>(index)];
}

void ScriptArrayObject::SetElement(ScriptInterpreter& interpreter, int64_t index, const ScriptValue& value) {
    if (ScriptValue* slot = GetElementSlot(interpreter, index))
        *slot = value;
}

void ScriptArrayObject::GetKeys(ScriptValueList& keys) const {
    for (size_t i = 0; i < m_elements.size(); ++i)
        keys.push_back(ScriptValue::String(std::to_string(i)));
}

bool ScriptArrayObject::HasMethod(const std::string& name) const {
    switch (LookupMethodCode(name)) {
    case ScriptMethod::Concat:
    case ScriptMethod::Join:
    case ScriptMethod::Pop:
    case ScriptMethod::Push:
    case ScriptMethod::Reverse:
    case ScriptMethod::Shift:
    case ScriptMethod::Slice:
    case ScriptMethod::Sort:
    case ScriptMethod::Splice:
    case ScriptMethod::Unshift:
    case ScriptMethod::ToString:
    case ScriptMethod::ToLocaleString:
        return true;
    default:
        return false;
    }
}

void ScriptArrayObject::_Sort(ScriptInterpreter& interpreter, const ScriptValue& comparer) {
    ScriptValueList values = m_elements;
    // Undefined elements go last, unsorted among themselves.
    auto firstUndefined = std::stable_partition(values.begin(), values.end(),
                                                [](const ScriptValue& v) { return !v.IsUndefined(); });
    ScriptValueList defined(values.begin(), firstUndefined);
    size_t undefinedCount = static_cast<size_t>(values.end() - firstUndefined);
    if (comparer.IsUndefined()) {
        ArrayMergeSort(defined, [&](const ScriptValue& a, const ScriptValue& b) {
            interpreter.Tick();
            return a.ToString() < b.ToString();
        });
    } else {
        ArrayMergeSort(defined, [&](const ScriptValue& a, const ScriptValue& b) {
            ScriptValueList pair{a, b};
            return interpreter.CallFunctionValue(comparer, pair, interpreter.GetGlobalObject(), "sort").ToDouble() < 0;
        });
    }
    defined.resize(defined.size() + undefinedCount);
    m_elements = std::move(defined);
}

ScriptValue ScriptArrayObject::CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                                          const ScriptArguments& arguments) {
    const int64_t length = static_cast<int64_t>(m_elements.size());
    const size_t count = arguments.Count();
    // Keeps this array alive while script code (arguments, comparers) runs.
    ScriptHeldValue self(ScriptValue::Object(this));
    switch (code) {
    case ScriptMethod::ToString:
    case ScriptMethod::ToLocaleString:
        return ScriptValue::String(Join(","));
    case ScriptMethod::Join: {
        std::string separator = ",";
        if (count) {
            ScriptValue value = arguments.Evaluate(0);
            if (!value.IsUndefined())
                separator = value.ToString();
        }
        int64_t size = 0;
        for (const ScriptValue& element : m_elements)
            size += element.IsString() ? static_cast<int64_t>(element.GetText().size()) : 8;
        interpreter.CheckLength(size + static_cast<int64_t>(separator.size()) * length, "string length");
        return ScriptValue::String(Join(separator));
    }
    case ScriptMethod::Push: {
        ScriptValueList values;
        for (size_t i = 0; i < count; ++i)
            values.push_back(ScriptValueForStore(arguments.Evaluate(i), this));
        interpreter.CheckLength(static_cast<int64_t>(m_elements.size() + values.size()), "array length");
        m_elements.insert(m_elements.end(), values.begin(), values.end());
        return ScriptValue::Integer(static_cast<int64_t>(m_elements.size()));
    }
    case ScriptMethod::Pop: {
        if (m_elements.empty())
            return ScriptValue();
        ScriptValue last = std::move(m_elements.back());
        m_elements.pop_back();
        return last;
    }
    case ScriptMethod::Shift: {
        if (m_elements.empty())
            return ScriptValue();
        ScriptValue first = std::move(m_elements.front());
        m_elements.erase(m_elements.begin());
        return first;
    }
    case ScriptMethod::Unshift: {
        ScriptValueList values;
        for (size_t i = 0; i < count; ++i)
            values.push_back(ScriptValueForStore(arguments.Evaluate(i), this));
        interpreter.CheckLength(static_cast<int64_t>(m_elements.size() + values.size()), "array length");
        m_elements.insert(m_elements.begin(), values.begin(), values.end());
        return ScriptValue::Integer(static_cast<int64_t>(m_elements.size()));
    }
    case ScriptMethod::Reverse:
        std::reverse(m_elements.begin(), m_elements.end());
        return self.Get();
    case ScriptMethod::Concat: {
        ScriptValueList values = m_elements;
        for (size_t i = 0; i < count; ++i) {
            ScriptValue value = arguments.Evaluate(i);
            ScriptObjectBase* object = value.GetObject();
            if (object && object->GetTypeCode() == ScriptTypeCode::ScriptArray) {
                const auto& other = static_cast<ScriptArrayObject*>(object)->m_elements;
                interpreter.CheckLength(static_cast<int64_t>(values.size() + other.size()), "array length");
                values.insert(values.end(), other.begin(), other.end());
            } else {
                values.push_back(std::move(value));
            }
        }
        interpreter.CheckLength(static_cast<int64_t>(values.size()), "array length");
        return ScriptValue::Object(new ScriptArrayObject(std::move(values)));
    }
    case ScriptMethod::Slice: {
        int64_t start = count > 0 ? ArrayPosition(arguments.Evaluate(0), length) : 0;
        int64_t end = length;
        if (count > 1) {
            ScriptValue value = arguments.Evaluate(1);
            if (!value.IsUndefined())
                end = ArrayPosition(value, length);
        }
        // The arguments may have changed the array.
        int64_t size = static_cast<int64_t>(m_elements.size());
        start = std::min(start, size);
        end = std::min(end, size);
        ScriptValueList values;
        if (end > start)
            values.assign(m_elements.begin() + start, m_elements.begin() + end);
        return ScriptValue::Object(new ScriptArrayObject(std::move(values)));
    }
    case ScriptMethod::Splice: {
        int64_t start = count > 0 ? ArrayPosition(arguments.Evaluate(0), length) : 0;
        int64_t deleteCount = 0;
        if (count > 1)
            deleteCount = std::clamp<int64_t>(arguments.Evaluate(1).ToIndex(), 0, length - start);
        else if (count == 1)
            deleteCount = length - start;
        ScriptValueList inserted;
        for (size_t i = 2; i < count; ++i)
            inserted.push_back(ScriptValueForStore(arguments.Evaluate(i), this));
        int64_t size = static_cast<int64_t>(m_elements.size());
        start = std::min(start, size);
        deleteCount = std::min(deleteCount, size - start);
        interpreter.CheckLength(size - deleteCount + static_cast<int64_t>(inserted.size()), "array length");
        ScriptValueList removed(m_elements.begin() + start, m_elements.begin() + start + deleteCount);
        m_elements.erase(m_elements.begin() + start, m_elements.begin() + start + deleteCount);
        m_elements.insert(m_elements.begin() + start, inserted.begin(), inserted.end());
        return ScriptValue::Object(new ScriptArrayObject(std::move(removed)));
    }
    case ScriptMethod::Sort:
        _Sort(interpreter, count ? arguments.Evaluate(0) : ScriptValue());
        return self.Get();
    default:
        interpreter.Warning("Array does not have a method called " + name);
        return ScriptValue();
    }
}

} // namespace core

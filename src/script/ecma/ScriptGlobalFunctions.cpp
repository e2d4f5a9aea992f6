#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "script/ecma/ScriptDate.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptObjects.h"

namespace core {

namespace {

bool IsUriBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int DigitInRadix(char c, int radix) {
    int digit = -1;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'a' && c <= 'z')
        digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        digit = c - 'A' + 10;
    return digit >= 0 && digit < radix ? digit : -1;
}

ScriptValue ParseIntText(const std::string& text, int32_t radixArgument) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    size_t i = 0;
    while (i < text.size() && IsUriBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int radix = radixArgument;
    bool stripPrefix = radix == 0 || radix == 16;
    if (radix == 0)
        radix = 10;
    if (radix < 2 || radix > 36)
        return ScriptValue::Double(nan);
    if (stripPrefix && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        i += 2;
        radix = 16;
    }
    double value = 0;
    size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        int digit = DigitInRadix(text[i], radix);
        if (digit < 0)
            break;
        value = value * radix + digit;
    }
    if (!digits)
        return ScriptValue::Double(nan);
    return ScriptValue::Number(negative ? -value : value);
}

ScriptValue ParseFloatText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsUriBlank(text[i]))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (text.compare(i, 8, "Infinity") == 0)
        return ScriptValue::Double(text[start] == '-' ? -HUGE_VAL : HUGE_VAL);
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (!digits)
        return ScriptValue::Double(std::numeric_limits<double>::quiet_NaN());
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
            while (e < text.size() && text[e] >= '0' && text[e] <= '9')
                ++e;
            i = e;
        }
    }
    return ScriptValue::Double(std::strtod(text.substr(start, i - start).c_str(), nullptr));
}

const char kUriUnreserved[] = "-_.!~*'()";
const char kUriReserved[] = ";/?:@&=+$,#";

std::string EncodeUri(const std::string& text, bool component) {
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : text) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    (c && std::strchr(kUriUnreserved, c)) || (!component && c && std::strchr(kUriReserved, c));
        if (keep) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 15];
        }
    }
    return result;
}

bool DecodeUri(const std::string& text, bool component, std::string& result) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        if (i + 2 >= text.size() + 0 || DigitInRadix(text[i + 1], 16) < 0 || DigitInRadix(text[i + 2], 16) < 0)
            return false;
        char c = static_cast<char>(DigitInRadix(text[i + 1], 16) * 16 + DigitInRadix(text[i + 2], 16));
        // decodeURI leaves the escapes of the characters that separate a URI's parts.
        if (!component && c && std::strchr(kUriReserved, c))
            result.append(text, i, 3);
        else
            result += c;
        i += 2;
    }
    return true;
}

} // namespace

bool ScriptInterpreter::CallGlobalFunction(const std::string& name, const ScriptArguments& arguments, ScriptValue& result) {
    const size_t count = arguments.Count();
    auto first = [&]() { return count ? arguments.Evaluate(0) : ScriptValue(); };
    if (name == "print") {
        if (count)
            Print(arguments.Evaluate(0).ToString());
        result = ScriptValue();
    } else if (name == "parseInt") {
        std::string text = first().ToString();
        int32_t radix = count > 1 ? arguments.Evaluate(1).ToInt32() : 0;
        result = ParseIntText(text, radix);
    } else if (name == "parseFloat") {
        result = ParseFloatText(first().ToString());
    } else if (name == "isNaN") {
        result = ScriptValue::Boolean(std::isnan(first().ToDouble()));
    } else if (name == "isFinite") {
        result = ScriptValue::Boolean(std::isfinite(first().ToDouble()));
    } else if (name == "encodeURI" || name == "encodeURIComponent") {
        result = ScriptValue::String(EncodeUri(first().ToString(), name == "encodeURIComponent"));
    } else if (name == "decodeURI" || name == "decodeURIComponent") {
        std::string decoded;
        if (!DecodeUri(first().ToString(), name == "decodeURIComponent", decoded))
            ThrowError("URIError", "malformed URI sequence");
        result = ScriptValue::String(std::move(decoded));
    } else if (name == "Error" || name == "EvalError" || name == "RangeError" || name == "ReferenceError" ||
               name == "SyntaxError" || name == "TypeError" || name == "URIError") {
        result = MakeScriptErrorValue(name, arguments);
    } else if (name == "UTC") {
        // The browser's own UTC(...): a date, the current time without at least year and month.
        double time = count < 2 ? ScriptDate::Now() : ScriptDate::FromFields(*this, arguments, true);
        result = ScriptValue::Object(new ScriptDate(time));
    } else if (name == "Array") {
        ScriptValueList values;
        for (size_t i = 0; i < count; ++i)
            values.push_back(arguments.Evaluate(i));
        // A whole number is a length; any other lone number (2.5) is the one element.
        const bool length = values.size() == 1 && values[0].IsNumber() &&
                            (values[0].IsInteger() || std::trunc(values[0].GetNumber()) == values[0].GetNumber());
        if (length) {
            double count = values[0].GetNumber();
            if (!(count >= 0) || count > 9007199254740992.0)
                ThrowError("RangeError", "Invalid array length " + values[0].ToString());
            CheckLength(static_cast<int64_t>(count), "array length");
            values.assign(static_cast<size_t>(count), ScriptValue());
        } else {
            CheckLength(static_cast<int64_t>(values.size()), "array length");
        }
        result = ScriptValue::Object(new ScriptArrayObject(std::move(values)));
    } else {
        return false;
    }
    return true;
}

} // namespace core

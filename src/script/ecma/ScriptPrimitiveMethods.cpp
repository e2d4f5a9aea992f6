/*
 * Carries out the built-in methods of script strings and numbers. Each of the two entry points
 * switches on a method code, evaluates the script's arguments as the chosen method needs them and
 * builds a new result; an unknown code leads to a warning and a default value. String methods work
 * on bytes, so positions and lengths count bytes rather than characters. Number methods first
 * settle how many digits to keep, then pass the value to the helpers, which print it in full and
 * round the decimal text themselves. The helpers share no state and rely on the callers to have
 * checked digit counts and radix.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <limits>

#include "script/ecma/ScriptCodes.h"
#include "script/ecma/ScriptInterpreter.h"
#include "script/ecma/ScriptObjects.h"

namespace core {

namespace {

// Position length itself stays valid, so a search or cut may start just past the last byte; with
// length 5, -2 becomes 0 and 9 becomes 5.
int64_t TextPosition(const ScriptValue& value, int64_t length) {
    return std::clamp<int64_t>(value.ToIndex(), 0, length);
}

// Digits in any radix from 2 to 36: the whole part, then up to 52 fraction digits.
std::string NumberInRadix(double value, int radix) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero is not below zero, so it prints without a sign.
    bool negative = value < 0;
    value = std::fabs(value);
    double whole = std::floor(value);
    double fraction = value - whole;
    std::string text;
    // Digits come out lowest first, so the sign is appended last and the whole text is reversed.
    // For -10 in radix 2 the loop gives "0101", the sign makes it "0101-", and reversing yields
    // "-1010". Testing at the end of the loop lets zero still produce one digit.
    do {
        double digit = std::fmod(whole, radix);
        text += digits[static_cast<int>(digit)];
        whole = std::floor(whole / radix);
    } while (whole > 0);
    if (negative)
        text += '-';
    std::reverse(text.begin(), text.end());
    if (fraction > 0) {
        text += '.';
        // Each multiplication moves the next digit in front of the point, where it is cut off.
        // Many fractions have no finite form in a given radix, so the cap ends the loop; digits
        // past it are dropped without rounding.
        for (int i = 0; i < 52 && fraction > 0; ++i) {
            fraction *= radix;
            int digit = static_cast<int>(fraction);
            text += digits[digit];
            fraction -= digit;
        }
    }
    return text;
}

std::string FormatNumber(const char* format, int digits, double value) {
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, format, digits, value);
    if (length < 0)
        return std::string();
    // snprintf returns the length the full text would have had, which can exceed the buffer, so
    // the length is capped at what was really stored.
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

// The exact decimal digits of a finite magnitude (glibc prints every digit a double has), rounded to
// `count` significant digits with a tie going up, as the number methods want; `exponent` receives the
// power of ten of the first digit.
std::string RoundedSignificantDigits(double magnitude, int count, int& exponent) {
    char buffer[1100];
    std::snprintf(buffer, sizeof buffer, "%.800e", magnitude);
    std::string text(buffer);
    const size_t e = text.find('e');
    exponent = std::atoi(text.c_str() + e + 1);
    // Drops the decimal point at index 1, leaving the leading digit followed by the 800 fraction
    // digits.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const bool up = digits[static_cast<size_t>(count)] >= '5';
    digits.resize(static_cast<size_t>(count));
    if (up) {
        int i = count - 1;
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
            digits[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++digits[static_cast<size_t>(i)];
        } else {
            // Each kept digit was a 9 and is now 0, so the number gained a place. The text goes
            // back to count digits and the exponent takes up the change: 9.5 to one digit passes
            // through "0" and "10" to end as "1" with exponent 1.
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    return digits;
}

// x.toFixed(fraction) for |x| below 1e21: the exact value rounded at the last kept digit, a tie going up.
std::string FixedNumberText(double value, int fraction) {
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.1080f", std::fabs(value));
    std::string text(buffer);
    const size_t point = text.find('.');
    std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<size_t>(fraction));
    if (text[point + 1 + static_cast<size_t>(fraction)] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
            digits[static_cast<size_t>(i)] = '0';
        if (i >= 0)
            ++digits[static_cast<size_t>(i)];
        else
            digits.insert(digits.begin(), '1');
    }
    std::string result = value < 0 ? "-" : "";
    // Counted from the right, since a carry may have added a whole digit. 99.96 to one place turns
    // "999" into "1000", which splits into "100" and "0".
    const size_t whole = digits.size() - static_cast<size_t>(fraction);
    result += digits.substr(0, whole);
    if (fraction > 0)
        result += "." + digits.substr(whole);
    return result;
}

// d.ddde+x from significant digits and their exponent.
std::string ExponentialText(bool negative, const std::string& digits, int exponent) {
    std::string text = negative ? "-" : "";
    text += digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    text += exponent < 0 ? "e-" : "e+";
    text += std::to_string(exponent < 0 ? -exponent : exponent);
    return text;
}

} // namespace

ScriptValue CallScriptStringMethod(ScriptInterpreter& interpreter, const ScriptValue& value, int code,
                                   const std::string& name, const ScriptArguments& arguments) {
    const std::string& text = value.GetText();
    const int64_t length = static_cast<int64_t>(text.size());
    const size_t count = arguments.Count();
    // The text above is only a reference, and arguments are evaluated after it is taken, so a copy
    // of the value is held until the method returns.
    ScriptValue keep = value;
    switch (code) {
    case ScriptMethod::ToString:
        return value;
    case ScriptMethod::CharAt: {
        int64_t pos = count ? arguments.Evaluate(0).ToIndex() : 0;
        if (pos < 0 || pos >= length)
            return ScriptValue::String(std::string());
        return ScriptValue::String(std::string(1, text[static_cast<size_t>(pos)]));
    }
    case ScriptMethod::CharCodeAt: {
        int64_t pos = count ? arguments.Evaluate(0).ToIndex() : 0;
        if (pos < 0 || pos >= length)
            return ScriptValue::Double(std::numeric_limits<double>::quiet_NaN());
        // Going through unsigned char keeps bytes above 127 positive: 0xE9 gives 233, not -23.
        return ScriptValue::Integer(static_cast<unsigned char>(text[static_cast<size_t>(pos)]));
    }
    case ScriptMethod::Concat: {
        std::string result = text;
        for (size_t i = 0; i < count; ++i) {
            result += arguments.Evaluate(i).ToString();
            // Checked after each append, so the length is tested as the text grows and not just
            // once at the end.
            interpreter.CheckLength(static_cast<int64_t>(result.size()), "string length");
        }
        return ScriptValue::String(std::move(result));
    }
    case ScriptMethod::IndexOf: {
        // A missing search argument is looked up as the word "undefined", the text that ECMAScript
        // converts an undefined value to.
        std::string search = count ? arguments.Evaluate(0).ToString() : "undefined";
        int64_t start = count > 1 ? TextPosition(arguments.Evaluate(1), length) : 0;
        // An empty search matches at the start position, so on "abc" with start 9 the clamped
        // result is 3.
        size_t at = text.find(search, static_cast<size_t>(start));
        return ScriptValue::Integer(at == std::string::npos ? -1 : static_cast<int64_t>(at));
    }
    case ScriptMethod::LastIndexOf: {
        std::string search = count ? arguments.Evaluate(0).ToString() : "undefined";
        int64_t start = length;
        if (count > 1) {
            ScriptValue position = arguments.Evaluate(1).ToNumber();
            // A position that is not a number means searching from the end, so it must be caught
            // before the clamp turns it into an index.
            if (!std::isnan(position.GetNumber()))
                start = TextPosition(position, length);
        }
        // The position limits where a match may begin, not where it ends: "abcabc" searched for
        // "abc" from 2 gives 0.
        size_t at = text.rfind(search, static_cast<size_t>(start));
        return ScriptValue::Integer(at == std::string::npos ? -1 : static_cast<int64_t>(at));
    }
    case ScriptMethod::LocaleCompare: {
        std::string other = count ? arguments.Evaluate(0).ToString() : "undefined";
        // Compares by byte value with no locale rules, so "B" sorts before "a". The sign alone is
        // kept because compare may return any magnitude.
        int c = text.compare(other);
        return ScriptValue::Integer(c < 0 ? -1 : (c > 0 ? 1 : 0));
    }
    case ScriptMethod::Slice: {
        auto position = [&](const ScriptValue& v) {
            int64_t p = v.ToIndex();
            // A negative position counts back from the end and stops at 0. For "hello", -3 and -1
            // become 2 and 4, giving "ll".
            return p < 0 ? std::max<int64_t>(0, length + p) : std::min(p, length);
        };
        int64_t start = count > 0 ? position(arguments.Evaluate(0)) : 0;
        int64_t end = length;
        if (count > 1) {
            ScriptValue v = arguments.Evaluate(1);
            if (!v.IsUndefined())
                end = position(v);
        }
        // Crossed ends give an empty string here, while Substring swaps them. The test also keeps
        // the subtraction from wrapping when cast to size_t.
        return ScriptValue::String(end > start ? text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))
                                               : std::string());
    }
    case ScriptMethod::Substring: {
        int64_t start = count > 0 ? TextPosition(arguments.Evaluate(0), length) : 0;
        int64_t end = length;
        if (count > 1) {
            ScriptValue v = arguments.Evaluate(1);
            if (!v.IsUndefined())
                end = TextPosition(v, length);
        }
        // Swapping makes "hello" with 3 and 1 give "el", and keeps the length below from going
        // negative.
        if (start > end)
            std::swap(start, end);
        return ScriptValue::String(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    }
    case ScriptMethod::ToLowerCase:
    case ScriptMethod::ToLocaleLowerCase:
    case ScriptMethod::ToUpperCase:
    case ScriptMethod::ToLocaleUpperCase: {
        bool upper = code == ScriptMethod::ToUpperCase || code == ScriptMethod::ToLocaleUpperCase;
        std::string result = text;
        // Changes ASCII letters only, for the locale variants too; other bytes pass through and
        // the length stays the same.
        for (char& c : result) {
            if (upper && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (!upper && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return ScriptValue::String(std::move(result));
    }
    case ScriptMethod::Split: {
        ScriptValueList pieces;
        ScriptValue separatorValue = count ? arguments.Evaluate(0) : ScriptValue();
        int64_t limit = std::numeric_limits<int64_t>::max();
        if (count > 1) {
            ScriptValue v = arguments.Evaluate(1);
            // An undefined limit means no limit. The conversion is unsigned, so -1 becomes
            // 4294967295 rather than a negative count.
            if (!v.IsUndefined())
                limit = v.ToUint32();
        }
        if (separatorValue.IsUndefined()) {
            pieces.push_back(value);
        } else {
            std::string separator = separatorValue.ToString();
            // An empty separator is handled apart because the search below would find it at the
            // same place forever. Here each byte becomes a piece, and an empty text gives an empty
            // array.
            if (separator.empty()) {
                for (char c : text) {
                    interpreter.Tick();
                    pieces.push_back(ScriptValue::String(std::string(1, c)));
                }
            } else {
                size_t from = 0;
                for (;;) {
                    interpreter.Tick();
                    size_t at = text.find(separator, from);
                    if (at == std::string::npos) {
                        // The rest after the last separator is added even when empty, so "a,"
                        // gives "a" and "", and an empty text gives one empty piece.
                        pieces.push_back(ScriptValue::String(text.substr(from)));
                        break;
                    }
                    pieces.push_back(ScriptValue::String(text.substr(from, at - from)));
                    from = at + separator.size();
                }
            }
        }
        // The limit cuts the finished list, so the whole text is split first even for a small
        // limit.
        if (static_cast<int64_t>(pieces.size()) > limit)
            pieces.resize(static_cast<size_t>(limit));
        return ScriptValue::Object(new ScriptArrayObject(std::move(pieces)));
    }
    default:
        interpreter.Warning("String does not have a method called " + name);
        return ScriptValue();
    }
}

ScriptValue CallScriptNumberMethod(ScriptInterpreter& interpreter, const ScriptValue& number, int code,
                                   const std::string& name, const ScriptArguments& arguments) {
    const double value = number.GetNumber();
    const size_t count = arguments.Count();
    // Reads the optional digits argument. A missing or undefined one yields the fallback with
    // given left false, so callers can tell it from an explicit value. The code after the range
    // check counts on ThrowError not returning, since the digit helpers index by this number.
    auto digitsArgument = [&](int low, int high, int fallback, bool& given) {
        given = false;
        if (!count)
            return fallback;
        ScriptValue v = arguments.Evaluate(0);
        if (v.IsUndefined())
            return fallback;
        given = true;
        int64_t digits = v.ToIndex();
        if (digits < low || digits > high)
            interpreter.ThrowError("RangeError", name + "() digits argument must be between " + std::to_string(low) +
                                                     " and " + std::to_string(high));
        return static_cast<int>(digits);
    };
    bool given = false;
    switch (code) {
    case ScriptMethod::ToString: {
        int radix = 10;
        if (count) {
            ScriptValue v = arguments.Evaluate(0);
            if (!v.IsUndefined()) {
                int64_t r = v.ToIndex();
                if (r < 2 || r > 36)
                    interpreter.ThrowError("RangeError", "toString() radix must be between 2 and 36");
                radix = static_cast<int>(r);
            }
        }
        return ScriptValue::String(radix == 10 ? ScriptNumberText(number) : NumberInRadix(value, radix));
    }
    case ScriptMethod::ToLocaleString:
        return ScriptValue::String(ScriptNumberText(number));
    case ScriptMethod::ToFixed: {
        // The argument is read before the value is tested, so a bad digit count raises the error
        // even for NaN or infinity.
        int digits = digitsArgument(0, 20, 0, given);
        // Besides choosing the ordinary text for huge values, this bound upholds the size limit
        // that FixedNumberText needs.
        if (!std::isfinite(value) || std::fabs(value) >= 1e21)
            return ScriptValue::String(ScriptNumberText(number));
        return ScriptValue::String(FixedNumberText(value, digits));
    }
    case ScriptMethod::ToExponential: {
        int digits = digitsArgument(0, 20, 0, given);
        if (!std::isfinite(value))
            return ScriptValue::String(ScriptNumberText(number));
        if (!given) {
            // As many digits as the number needs.
            for (digits = 0; digits < 17; ++digits)
                if (std::strtod(FormatNumber("%.*e", digits, value).c_str(), nullptr) == value)
                    break;
        }
        if (value == 0)
            return ScriptValue::String(ExponentialText(false, std::string(static_cast<size_t>(digits) + 1, '0'), 0));
        int exponent = 0;
        // One more than digits, because the digit before the point counts as significant too.
        std::string significant = RoundedSignificantDigits(std::fabs(value), digits + 1, exponent);
        return ScriptValue::String(ExponentialText(value < 0, significant, exponent));
    }
    case ScriptMethod::ToPrecision: {
        int precision = digitsArgument(1, 21, 0, given);
        if (!given || !std::isfinite(value))
            return ScriptValue::String(ScriptNumberText(number));
        if (value == 0)
            return ScriptValue::String(FormatNumber("%.*f", precision - 1, 0.0));
        int exponent = 0;
        std::string significant = RoundedSignificantDigits(std::fabs(value), precision, exponent);
        // The exponent tested is the one after rounding. 99.9 to two digits rounds to "10" with
        // exponent 2, which is no longer below the precision, so the result is "1.0e+2".
        if (exponent < -6 || exponent >= precision)
            return ScriptValue::String(ExponentialText(value < 0, significant, exponent));
        std::string text = value < 0 ? "-" : "";
        // The zeros fill the places between the point and the first significant digit: 0.00123 to
        // two digits has exponent -3, so two zeros precede "12", giving "0.0012".
        if (exponent < 0)
            return ScriptValue::String(text + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + significant);
        // The exponent is now from 0 to precision - 1, so the whole part lies within the digits:
        // 123.456 to four digits is "1235" with exponent 2, giving "123.5". The point is left out
        // when no digits follow it.
        text += significant.substr(0, static_cast<size_t>(exponent) + 1);
        if (exponent + 1 < precision)
            text += "." + significant.substr(static_cast<size_t>(exponent) + 1);
        return ScriptValue::String(text);
    }
    default:
        interpreter.Warning("Number does not have a method called " + name);
        return ScriptValue();
    }
}

} // namespace core

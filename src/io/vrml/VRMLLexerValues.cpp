// The value modes of the VRML lexer: each reads one whole field value and stores it.
#include "io/vrml/VRMLLexer.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/PixelImage.h"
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
#include "core/node/NodeBase.h"
#include "core/util/Ascii.h"
#include "io/vrml/NumberSteps.h"
#include "io/vrml/NumberText.h"
#include "io/vrml/VRMLLexerHost.h"
#include "io/vrml/VRMLTokens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace core {

namespace {

// An image header number for a message: a whole number as the file wrote it, one no integer can hold
// (infinite, NaN, too large) in the general form.
std::string HeaderNumberText(float value) {
    // 1e18 lies below the largest 64-bit integer, about 9.2e18, so the cast is defined. 640 gives
    // "640", while an infinite value takes the %g path.
    if (std::isfinite(value) && std::fabs(value) < 1e18f)
        return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

inline bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Length of the float syntax at p (sign, digits with an optional fraction or a fraction alone,
// optional exponent with digits), 0 when p holds none; the value as the number readers give it.
// MatchFloatNumber and MatchDoubleNumber, inlined here.
template <class S> size_t MatchFloat(const char* p, S& value) {
    return numbersteps::ParseNumber<S, numbersteps::PowerPrecision::Double, true, true>(p, value);
}

// Separators and '#' comments from at on, as white space between the numbers of one value; counts
// the line ends. A comment that runs to the end of the text stops at its terminating NUL.
size_t SkipInnerSpace(const char* p, size_t at, int& lines) {
    for (;;) {
        if (IsValueSeparator(p[at])) {
            // CR LF counts once, at its LF: a CR with an LF behind it is passed over uncounted.
            if (p[at] == '\n' || (p[at] == '\r' && p[at + 1] != '\n'))
                ++lines;
            ++at;
        } else if (p[at] == '#') {
            while (p[at] != '\0' && !IsLineEnd(p[at]))
                ++at;
        } else {
            return at;
        }
    }
}

// N numbers separated by separator runs (line ends and comments included); counts the line ends.
template <class S, int N> size_t MatchNumbers(const char* p, S* values, int& lines) {
    size_t at = 0;
    int newLines = 0;
    for (int i = 0; i < N; ++i) {
        if (i > 0) {
            const size_t sep = SkipInnerSpace(p, at, newLines);
            // Two numbers need something between them: for N of 2, "1.5.5" is refused rather than
            // read as 1.5 and 0.5.
            if (sep == at)
                return 0;
            at = sep;
        }
        size_t n = MatchFloat(p + at, values[i]);
        if (n == 0)
            return 0;
        at += n;
    }
    // Added only when all N numbers match. After a failed try the caller's position stays, so its
    // line count must stay as well.
    lines += newLines;
    return at;
}

// An int ('-' and digits) or a hex ("0x" and hex digits); the longer match wins.
size_t MatchInt(const char* p, int32_t& value) {
    // Hex is recognised only without a sign: "-0x1F" matches as "-0", two characters long, and the
    // 'x' is left over.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        size_t n = 0;
        value = ReadHexInt(p, &n);
        return n;
    }
    // As ReadSignedInt, inline: the digits wrap on overflow.
    const bool negative = p[0] == '-';
    const char* q = negative ? p + 1 : p;
    if (!IsAsciiDigit(*q))
        return 0;
    // Unsigned arithmetic keeps the wrapping defined: "4294967295" comes out as -1, and
    // "-2147483648" needs no case of its own although its digits exceed the largest int.
    uint32_t digits = 0;
    do {
        digits = digits * 10u + uint32_t(*q - '0');
        ++q;
    } while (IsAsciiDigit(*q));
    value = static_cast<int32_t>(negative ? 0u - digits : digits);
    return static_cast<size_t>(q - p);
}

// Bridges a flat array to the value types: a single number is assigned, matrices of 9 or 16 fill e
// in the order read, and the others are filled through operator[].
template <class T, class S, int N> void FillValue(T& value, const S* c) {
    if constexpr (N == 1) {
        value = c[0];
    } else if constexpr (N == 9 || N == 16) {
        for (int i = 0; i < N; ++i)
            value.e[i] = c[i];
        value.kind = 0;
    } else {
        for (int i = 0; i < N; ++i)
            value[i] = c[i];
    }
}

// Separators (no comments) from p on; counts the line ends.
inline const char* SkipPlainSeparators(const char* p, int& lines) {
    // Unlike SkipInnerSpace this stops at '#', so comments and side-data markers in a list reach
    // the general path, which can tell them apart.
    for (;;) {
        const char c = *p;
        if (c == ' ' || c == ',' || c == '\t') {
            ++p;
        } else if (c == '\n') {
            ++p;
            ++lines;
        } else if (c == '\r') {
            p += p[1] == '\n' ? 2 : 1;
            ++lines;
        } else {
            return p;
        }
    }
}

// The plain run of a bracketed list from pos on: elements (numbers separated by separators) and the
// separators around them, appended to list, at most `limit` elements. Stops before anything else (a
// comment, a bracket, the end, an element not whole), which the caller's general path reads; the text
// ends with a NUL, which stops every step. Answers the elements appended.
template <class T, class Match>
size_t ReadPlainListRun(const char* text, size_t& pos, int& line, std::vector<T>& list, size_t limit, Match match) {
    const char* p = text + pos;
    int lines = 0;
    size_t count = 0;
    while (count < limit) {
        p = SkipPlainSeparators(p, lines);
        T value{};
        int valueLines = 0;
        const size_t n = match(p, value, valueLines);
        // The separators before the failed element are already consumed and counted, so pos ends
        // exactly at the text that stopped the run.
        if (n == 0)
            break;
        p += n;
        // Kept apart until the match holds; line ends inside an element that fails halfway would
        // otherwise be counted again by the general path.
        lines += valueLines;
        // Grows a full list by half plus 16, whatever factor the library would use: from 0 to 16,
        // from 100 to 166. This covers lists too short to be sampled and estimates that fell
        // short.
        if (list.size() == list.capacity())
            list.reserve(list.capacity() + list.capacity() / 2 + 16);
        list.push_back(value);
        ++count;
    }
    pos = static_cast<size_t>(p - text);
    line += lines;
    return count;
}

// N numbers with plain separators between them, as one element.
template <class T, class S, int N> struct PlainElementMatch {
    // Moves a cursor of its own and answers 0 for an incomplete element, so value is filled only
    // once all N numbers are there and the caller can retry from p.
    size_t operator()(const char* p, T& value, int& lines) const {
        S values[N];
        const char* q = p;
        for (int i = 0; i < N; ++i) {
            if (i > 0) {
                const char* next = SkipPlainSeparators(q, lines);
                if (next == q)
                    return 0;
                q = next;
            }
            const size_t n = MatchFloat(q, values[i]);
            if (n == 0)
                return 0;
            q += n;
        }
        FillValue<T, S, N>(value, values);
        return static_cast<size_t>(q - p);
    }
};

// Room for the rest of a list whose first `sampled` elements took `sampledBytes` of text, up to the
// next ']' (a ']' in a comment makes the guess short, which growth then covers).
template <class T>
void ReserveByEstimate(std::vector<T>& list, const char* from, const char* end, size_t sampled, size_t sampledBytes) {
    // With nothing sampled there is no ratio to scale by, and zero bytes would be a division by
    // zero.
    if (sampled == 0 || sampledBytes == 0)
        return;
    const void* close = std::memchr(from, ']', static_cast<size_t>(end - from));
    const size_t rest = static_cast<size_t>((close ? static_cast<const char*>(close) : end) - from);
    // Scales the sample to the text left, with the division split so that the products stay small.
    // For 16 elements in 160 bytes and 1000 bytes left, 6 * 16 + 40 * 16 / 160 gives 100. The
    // margin below makes that 119, under the cap of 516 that four-byte elements have here.
    size_t estimate = rest / sampledBytes * sampled + rest % sampledBytes * sampled / sampledBytes;
    // A dense start before sparse text must not claim more than twice the text in memory.
    estimate = std::min(estimate + estimate / 32 + 16, 2 * rest / sizeof(T) + 16);
    // The current size is added because reserve takes a total, and the list already holds at least
    // the sampled elements.
    list.reserve(list.size() + estimate);
}

// A list whose guess was well over its count gives the rest back.
template <class T> void TrimList(std::vector<T>& list) {
    // Shrinking may copy the whole list, so small slack is left alone. For 1000 elements the bound
    // is 250 + 64 = 314 spare places: a capacity of 1300 stays, one of 1400 is cut.
    if (list.capacity() - list.size() > list.size() / 4 + 64)
        list.shrink_to_fit();
}

// Elements read before the size of the rest of a list is estimated.
constexpr size_t kSampleElements = 16;

// Elements read between two looks at the text left behind (VRMLLexer::_ReleaseRead).
constexpr size_t kReleaseElements = size_t(1) << 16;

// The plain run of an open list; the first run of kSampleElements elements sets the room for the rest.
// after() is called between pieces of a long run, with everything before pos read for good.
template <class T, class Match, class After>
void ReadListRun(const char* text, size_t size, size_t& pos, int& line, std::vector<T>& list, bool& sampling,
                 Match match, After after) {
    // The flag lives in the caller and outlasts this call. If a comment or other text stops the
    // run before 16 elements, it stays set and the next call takes a fresh sample from where
    // scanning resumes.
    if (sampling) {
        const size_t start = pos;
        const size_t read = ReadPlainListRun(text, pos, line, list, kSampleElements, match);
        if (read < kSampleElements)
            return;
        sampling = false;
        // pos - start includes the separators, so the ratio is text per element as the file is
        // written, not just the digits.
        ReserveByEstimate(list, text + pos, text + size, read, pos - start);
    }
    // A full piece means the run may go on; a shorter one has met text for the general path. The
    // value readers pass m_pos itself as pos, so it is up to date when after() reaches
    // _ReleaseRead, which measures from it.
    while (ReadPlainListRun(text, pos, line, list, kReleaseElements, match) == kReleaseElements)
        after();
}

// MatchInt with up to eight leading digits converted at once, where eight bytes can be read before end.
inline size_t MatchIntWithin(const char* p, const char* end, int32_t& value) {
    const bool negative = p[0] == '-';
    const char* q = negative ? p + 1 : p;
    // The fast conversion needs eight readable bytes from q on. Near the end of the text, at hex
    // and at anything but a digit, MatchInt decides instead, so both ways give the same value and
    // length.
    if (end - q < 8 || !IsAsciiDigit(*q) || (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')))
        return MatchInt(p, value);
    uint32_t whole = 0;
    // For "123456789" this gives 12345678 and the loop below adds the 9. With fewer than eight
    // digits the loop finds nothing more to add.
    const int count = ReadUpToEightDigits(q, whole);
    q += count;
    // Further digits wrap on overflow, as ReadSignedInt's do.
    while (IsAsciiDigit(*q)) {
        whole = whole * 10u + uint32_t(*q - '0');
        ++q;
    }
    value = static_cast<int32_t>(negative ? 0u - whole : whole);
    return static_cast<size_t>(q - p);
}

// end is the end of the text and bounds the eight-byte read. The line count goes unused, as a
// single int holds no line end.
struct PlainIntMatch {
    const char* end;
    size_t operator()(const char* p, int32_t& value, int&) const { return MatchIntWithin(p, end, value); }
};

} // namespace

// Answers null for a missing node, a skipped value, a missing field or a field of another type.
// The list readers then go on scanning and drop what they read, so the text is still consumed. The
// type test is what makes their static_cast to the MF class valid.
NodeField* VRMLLexer::_TargetField(int typeCode) const {
    NodeBase* node = m_host.GetCurrentNode();
    if (!node || m_host.IsSkippingValue())
        return nullptr;
    NodeField* field = node->GetField(m_host.GetCurrentFieldIndex());
    return field && field->GetType() == typeCode ? field : nullptr;
}

// Goes by the current index alone and does not compare the field's type, as _TargetField does.
void VRMLLexer::_SendListEvent() {
    NodeBase* node = m_host.GetCurrentNode();
    if (!node || m_host.IsSkippingValue())
        return;
    if (NodeField* field = node->GetField(m_host.GetCurrentFieldIndex()))
        field->SendEvent();
}

// The value is a local object of the caller and exists only for the length of this call.
void VRMLLexer::_StoreSingleValue(NodeField& value) {
    NodeBase* node = m_host.GetCurrentNode();
    if (node && !m_host.IsSkippingValue())
        node->SetField(m_host.GetCurrentFieldIndex(), &value);
}

// Without brackets a lone value is the whole list, as in "5" for an MFInt32, and its event is sent
// here. Inside brackets the event waits for the ']' in _ListBracket, so a long list sends one
// event and not one for each item.
int VRMLLexer::_EndListItem(NodeField* listField, int token) {
    if (m_bracket)
        return -1;
    if (listField)
        listField->SendEvent();
    return _EndValue(token);
}

// Consumes nothing, so the text that did not fit is read again in the main mode as statements. The
// answer is SFBool whatever type was being read.
int VRMLLexer::_UnexpectedData() {
    m_host.ReportError("unexpected data while reading field value");
    m_expect = 0;
    m_headerMode = false;
    return VRMLToken::SFBool;
}

bool VRMLLexer::_AtIS(bool stringMode, bool listMode) const {
    if (m_text[m_pos] != 'I' || m_text[m_pos + 1] != 'S')
        return false;
    // Two letters are enough for numbers and booleans, since neither can begin with 'I', and
    // _ScanMain then reads the whole word. Where a string is due, a bare word such as "ISO" must
    // not pass for a link, so the character after the two letters has to end the word.
    if (!stringMode)
        return true;
    char c = m_text[m_pos + 2];
    if (m_pos + 2 >= m_size || IsVrmlBlank(c) || IsLineEnd(c) || c == '"' || c == '#')
        return true;
    return listMode && (c == '[' || c == ']');
}

// A closed list answers the expected token, MFFloat for instance, while a lone value for the same
// field answers the SF token its reader passes to _EndListItem. The grammar has to accept both.
int VRMLLexer::_ListBracket(bool) {
    if (Cur() == '[') {
        if (m_bracket)
            m_host.ReportError("Double [");
        m_bracket = true;
        ++m_pos;
        return -1;
    }
    ++m_pos;
    if (m_bracket)
        _SendListEvent();
    else
        m_host.ReportError("Unmatched ]");
    // After an error report the expected token is already cleared, and the answer ends the input.
    const int token = m_expect;
    m_bracket = false;
    m_expect = 0;
    m_headerMode = false;
    return token;
}

// Refuses anything that is not a whole marker and consumes nothing then, so _SkipValueSpace goes
// on to take the text as a comment.
bool VRMLLexer::_SideDataMarker() {
    if (!_MatchText("#*DATA"))
        return false;
    const char* p = m_text + m_pos + 6;
    if (p[0] == '*') {
        m_pos += 7;
        m_host.ReadSideArray();
        return true;
    }
    if (p[0] != '-')
        return false;
    // The first '-' only divides, and a second one is the sign: "#*DATA-12*" gives the offset 12
    // and "#*DATA--12*" gives -12.
    size_t at = 1;
    if (p[at] == '-')
        ++at;
    if (!IsAsciiDigit(p[at]))
        return false;
    while (IsAsciiDigit(p[at]))
        ++at;
    if (p[at] != '*')
        return false;
    const int32_t offset = ReadSignedInt(p + 1);
    // Six characters of fixed text, at characters for dash, sign and digits, and one for the
    // closing '*': "#*DATA-12*" moves by 6 + 3 + 1 = 10. As in the other form, the position is
    // past the marker before the host is called.
    m_pos += 6 + at + 1;
    m_host.ReadSideArrayAt(offset);
    return true;
}

// Chooses the reader for an expected token. For numbers the template arguments are the value type,
// its scalar, the count of scalars and the code of the single field; the list's code is derived
// from that last one. A code that does not fit the field makes _TargetField answer null, and the
// values of a list are then read and dropped without a message.
int VRMLLexer::_ScanValue(int token) {
    using namespace VRMLToken;
    switch (token) {
    case SFBool:
        return _ScanBool(false);
    case MFBool:
        return _ScanBool(true);
    case SFInt32:
        return _ScanInt(false);
    case MFInt32:
        return _ScanInt(true);
    case SFImage:
        return _ScanImage();
    case SFString:
    case SFUrl:
    case VRMLToken::MFString:
    case MFUrl:
    case MFScript:
    case ExternprotoUrl:
        return _ScanString(token);
    case SFFloat:
        return _ScanNumbers<float, float, 1, FieldCode::SFFloat>(SFFloat, false);
    case MFFloat:
        return _ScanNumbers<float, float, 1, FieldCode::SFFloat>(SFFloat, true);
    case SFTime:
        return _ScanNumbers<double, double, 1, FieldCode::SFTime>(SFTime, false);
    case MFTime:
        return _ScanNumbers<double, double, 1, FieldCode::SFTime>(SFTime, true);
    case SFDouble:
        return _ScanNumbers<double, double, 1, FieldCode::SFDouble>(SFDouble, false);
    case MFDouble:
        return _ScanNumbers<double, double, 1, FieldCode::SFDouble>(SFDouble, true);
    case SFColor:
        return _ScanNumbers<Color3<float>, float, 3, FieldCode::SFColor>(SFColor, false);
    case MFColor:
        return _ScanNumbers<Color3<float>, float, 3, FieldCode::SFColor>(SFColor, true);
    case SFColorRGBA:
        return _ScanNumbers<Color4<float>, float, 4, FieldCode::SFColorRGBA>(SFColorRGBA, false);
    case MFColorRGBA:
        return _ScanNumbers<Color4<float>, float, 4, FieldCode::SFColorRGBA>(SFColorRGBA, true);
    case SFRotation:
        return _ScanNumbers<Rotation4<float>, float, 4, FieldCode::SFRotation>(SFRotation, false);
    case MFRotation:
        return _ScanNumbers<Rotation4<float>, float, 4, FieldCode::SFRotation>(SFRotation, true);
    case SFVec2f:
        return _ScanNumbers<Vec2<float>, float, 2, FieldCode::SFVec2f>(SFVec2f, false);
    case MFVec2f:
        return _ScanNumbers<Vec2<float>, float, 2, FieldCode::SFVec2f>(SFVec2f, true);
    case SFVec3f:
        return _ScanNumbers<Vec3<float>, float, 3, FieldCode::SFVec3f>(SFVec3f, false);
    case MFVec3f:
        return _ScanNumbers<Vec3<float>, float, 3, FieldCode::SFVec3f>(SFVec3f, true);
    case SFVec4f:
        return _ScanNumbers<Vec4<float>, float, 4, FieldCode::SFVec4f>(SFVec4f, false);
    case MFVec4f:
        return _ScanNumbers<Vec4<float>, float, 4, FieldCode::SFVec4f>(SFVec4f, true);
    case SFMatrix3f:
        return _ScanNumbers<Matrix3<float>, float, 9, FieldCode::SFMatrix3f>(SFMatrix3f, false);
    case MFMatrix3f:
        return _ScanNumbers<Matrix3<float>, float, 9, FieldCode::SFMatrix3f>(SFMatrix3f, true);
    case SFMatrix4f:
        return _ScanNumbers<Matrix4<float>, float, 16, FieldCode::SFMatrix4f>(SFMatrix4f, false);
    case MFMatrix4f:
        return _ScanNumbers<Matrix4<float>, float, 16, FieldCode::SFMatrix4f>(SFMatrix4f, true);
    case SFVec2d:
        return _ScanNumbers<Vec2<double>, double, 2, FieldCode::SFVec2d>(SFVec2d, false);
    case MFVec2d:
        return _ScanNumbers<Vec2<double>, double, 2, FieldCode::SFVec2d>(SFVec2d, true);
    case SFVec3d:
        return _ScanNumbers<Vec3<double>, double, 3, FieldCode::SFVec3d>(SFVec3d, false);
    case MFVec3d:
        return _ScanNumbers<Vec3<double>, double, 3, FieldCode::SFVec3d>(SFVec3d, true);
    case SFVec4d:
        return _ScanNumbers<Vec4<double>, double, 4, FieldCode::SFVec4d>(SFVec4d, false);
    case MFVec4d:
        return _ScanNumbers<Vec4<double>, double, 4, FieldCode::SFVec4d>(SFVec4d, true);
    case SFMatrix3d:
        return _ScanNumbers<Matrix3<double>, double, 9, FieldCode::SFMatrix3d>(SFMatrix3f, false);
    case MFMatrix3d:
        return _ScanNumbers<Matrix3<double>, double, 9, FieldCode::SFMatrix3d>(SFMatrix3f, true);
    case SFMatrix4d:
        return _ScanNumbers<Matrix4<double>, double, 16, FieldCode::SFMatrix4d>(SFMatrix4f, false);
    case MFMatrix4d:
        return _ScanNumbers<Matrix4<double>, double, 16, FieldCode::SFMatrix4d>(SFMatrix4f, true);
    default:
        m_host.ReportError("ACK: Bad expectToken");
        return m_headerMode ? _ScanHeader() : _ScanMain();
    }
}

// Blanks, line ends, comments and, inside a list, side-data markers before a value.
inline void VRMLLexer::_SkipValueSpace(bool multiple) {
    for (;;) {
        const char c = Cur();
        if (IsVrmlBlank(c)) {
            ++m_pos;
        } else if (IsLineEnd(c)) {
            _SkipLineEnd();
            ++m_line;
        } else if (c == '#' && !AtEnd()) {
            // A marker counts only between the brackets of a list. In a single value, or before
            // the '[', the same characters are a comment.
            if (!(multiple && m_bracket && _SideDataMarker()))
                _SkipComment();
        } else {
            return;
        }
    }
}

// Two paths share the loop. Inside brackets ReadListRun takes the plain runs; what stops it, such
// as a comment, a marker or a bracket, is handled below, and then the fast path is tried again.
// With no target field the general path reads every element, so malformed text is still reported.
template <class T, class S, int N, int Code> int VRMLLexer::_ScanNumbers(int sfToken, bool multiple) {
    // The list's storage is looked up once: appends go straight into it.
    using ListType = MF<T, Code + FieldCode::MultipleOffset>;
    // Elements are added behind whatever the field already holds; nothing in this method empties
    // the list first.
    NodeField* listField = multiple ? _TargetField(Code + FieldCode::MultipleOffset) : nullptr;
    std::vector<T>* list = listField ? &static_cast<ListType*>(listField)->GetValue() : nullptr;
    S values[N];
    bool sampling = true;
    for (;;) {
        if (list && m_bracket)
            ReadListRun(m_text, m_size, m_pos, m_line, *list, sampling, PlainElementMatch<T, S, N>(),
                        [this] { _ReleaseRead(); });
        _SkipValueSpace(multiple);
        if (AtEnd())
            return EndOfInput();
        const char c = Cur();
        if (multiple && (c == '[' || c == ']')) {
            // Done before _ListBracket, since shrinking can move the storage and the closing
            // bracket sends the event that announces the list.
            if (list && c == ']')
                TrimList(*list);
            int token = _ListBracket(true);
            if (token >= 0)
                return token;
            continue;
        }
        size_t n = MatchNumbers<S, N>(m_text + m_pos, values, m_line);
        if (n == 0) {
            // A link stands in place of the value: the expectation is dropped, and the main mode
            // answers the IS keyword from the same position.
            if (_AtIS(false, multiple)) {
                m_expect = 0;
                m_headerMode = false;
                return _ScanMain();
            }
            return _UnexpectedData();
        }
        m_pos += n;
        T value{};
        FillValue<T, S, N>(value, values);
        if (!multiple) {
            SF<T, Code> field(value);
            _StoreSingleValue(field);
            return _EndValue(sfToken);
        }
        if (list)
            list->push_back(value);
        if (const int token = _EndListItem(listField, sfToken); token >= 0)
            return token;
    }
}

int VRMLLexer::_ScanBool(bool multiple) {
    NodeField* listField = multiple ? _TargetField(FieldCode::MFBool) : nullptr;
    for (;;) {
        _SkipSpace();
        if (AtEnd())
            return EndOfInput();
        const char c = Cur();
        if (multiple && (c == '[' || c == ']')) {
            int token = _ListBracket(false);
            if (token >= 0)
                return token;
            continue;
        }
        bool value;
        if (_MatchText("TRUE")) {
            value = true;
            m_pos += 4;
        } else if (_MatchText("FALSE")) {
            value = false;
            m_pos += 5;
        } else if (_AtIS(false, multiple)) {
            m_expect = 0;
            m_headerMode = false;
            return _ScanMain();
        } else {
            return _UnexpectedData();
        }
        if (!multiple) {
            SF<bool> field(value);
            _StoreSingleValue(field);
            return _EndValue(VRMLToken::SFBool);
        }
        // With no target the word is still read and dropped, so the scan stays in step with the
        // text.
        if (listField)
            static_cast<MF<bool>*>(listField)->PushBack(value);
        if (const int token = _EndListItem(listField, VRMLToken::SFBool); token >= 0)
            return token;
    }
}

// Runs like _ScanNumbers but with an integer matcher: hex is accepted, and large values stay
// exact, where a float could not hold 16777217.
int VRMLLexer::_ScanInt(bool multiple) {
    NodeField* listField = multiple ? _TargetField(FieldCode::MFInt32) : nullptr;
    std::vector<int>* list = listField ? &static_cast<MF<int>*>(listField)->GetValue() : nullptr;
    bool sampling = true;
    for (;;) {
        if (list && m_bracket)
            ReadListRun(m_text, m_size, m_pos, m_line, *list, sampling, PlainIntMatch{m_text + m_size},
                        [this] { _ReleaseRead(); });
        _SkipValueSpace(multiple);
        if (AtEnd())
            return EndOfInput();
        const char c = Cur();
        if (multiple && (c == '[' || c == ']')) {
            if (list && c == ']')
                TrimList(*list);
            int token = _ListBracket(true);
            if (token >= 0)
                return token;
            continue;
        }
        int32_t value = 0;
        size_t n = MatchInt(m_text + m_pos, value);
        if (n == 0) {
            if (_AtIS(false, multiple)) {
                m_expect = 0;
                m_headerMode = false;
                return _ScanMain();
            }
            return _UnexpectedData();
        }
        m_pos += n;
        if (!multiple) {
            SF<int> field(value);
            _StoreSingleValue(field);
            return _EndValue(VRMLToken::SFInt32);
        }
        if (list)
            list->push_back(value);
        if (const int token = _EndListItem(listField, VRMLToken::SFInt32); token >= 0)
            return token;
    }
}

int VRMLLexer::_ScanImage() {
    _SkipSpace();
    if (AtEnd())
        return EndOfInput();
    // Three ints separated by separator runs, which may hold comments.
    size_t at = m_pos;
    // The header is matched with a local cursor and line count. Until all three numbers are there
    // m_pos and m_line stay, so a failure leaves the whole value unread.
    int lines = 0;
    float header[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            const size_t sep = SkipInnerSpace(m_text, at, lines);
            if (sep == at)
                return _AtIS(false, false) ? (m_expect = 0, m_headerMode = false, _ScanMain())
                                           : _UnexpectedData();
            at = sep;
        }
        const size_t start = at;
        if (m_text[at] == '-')
            ++at;
        // _AtIS looks at m_pos, the start of the value, and not at the cursor. A link is therefore
        // accepted in place of the whole image but not after one of its numbers.
        if (!IsAsciiDigit(m_text[at]))
            return _AtIS(false, false) ? (m_expect = 0, m_headerMode = false, _ScanMain())
                                       : _UnexpectedData();
        while (IsAsciiDigit(m_text[at]))
            ++at;
        // Taken as a float so that a huge size stays huge for the range check below: 4294967297
        // wrapped to 32 bits would pass as 1.
        ParseFloat(m_text + start, header[i]);
    }
    m_pos = at;
    m_line += lines;

    NodeBase* node = m_host.GetCurrentNode();
    NodeField* field = node ? node->GetField(m_host.GetCurrentFieldIndex()) : nullptr;
    // Without an SFImage to fill the pixels are still consumed; the count of -1 is not used then,
    // and reading ends at the first text that is no integer.
    if (!field || field->GetType() != FieldCode::SFImage)
        return _ScanPixels(nullptr, -1, true);

    PixelImage& image = static_cast<SF<PixelImage>*>(field)->GetValue();
    // Cleared before the sizes are judged, so a refused header leaves an empty image rather than
    // the former one.
    image = PixelImage();
    // Sizes come from the file: the pixels must fit the text that is left to hold them.
    const double width = std::trunc(header[0]);
    const double height = std::trunc(header[1]);
    const double components = std::trunc(header[2]);
    // A pixel takes at least one digit, and a separator divides it from the next, so n pixels need
    // 2n - 1 bytes or more. With 8 bytes left the limit is 5. A header of 100000 by 100000 in a
    // short text is thus refused before Resize allocates anything.
    const double limit = static_cast<double>(m_size - m_pos) / 2.0 + 1.0;
    // Stated as what must hold and then negated, so that a NaN, which fails every comparison, is
    // refused as well. The product is taken in double, where two 31-bit sizes cannot overflow, and
    // the casts below happen only after the range is proved.
    if (!(width >= 0 && height >= 0 && components >= 0 && components <= 4 && width <= 2147483647.0 &&
          height <= 2147483647.0 && width * height <= limit)) {
        m_host.ReportProblem("Invalid SFImage size " + HeaderNumberText(header[0]) + " " +
                             HeaderNumberText(header[1]) + " " + HeaderNumberText(header[2]));
        return _ScanPixels(nullptr, -1, false);
    }
    image.SetWidth(static_cast<int32_t>(width));
    image.SetHeight(static_cast<int32_t>(height));
    image.SetComponents(static_cast<int32_t>(components));
    const int64_t count = static_cast<int64_t>(width) * static_cast<int64_t>(height);
    image.Resize(static_cast<size_t>(count));
    // An image without pixels has to end here: _ScanPixels compares with the count only after
    // storing a pixel and would not stop at 0.
    if (count == 0) {
        m_expect = 0;
        m_headerMode = false;
        return VRMLToken::SFImage;
    }
    return _ScanPixels(field, count, false);
}

// Has three uses. With a field it stores exactly count pixels, which must be above 0, and leaves
// the text after the last one unread. With no field and reportDrop set, each number is reported
// and the first other text is unexpected data. With neither, the pixels of a refused image are
// dropped in silence.
int VRMLLexer::_ScanPixels(NodeField* imageField, int64_t count, bool reportDrop) {
    PixelImage* image = imageField ? &static_cast<SF<PixelImage>*>(imageField)->GetValue() : nullptr;
    int64_t index = 0;
    for (;;) {
        _SkipSpace();
        if (AtEnd())
            return EndOfInput();
        int32_t value = 0;
        size_t n = MatchInt(m_text + m_pos, value);
        if (n == 0) {
            if (!image && !reportDrop) {
                // The pixels of a refused image end quietly at the first other text.
                m_expect = 0;
                m_headerMode = false;
                return VRMLToken::SFImage;
            }
            return _UnexpectedData();
        }
        m_pos += n;
        if (image) {
            image->SetPixel(static_cast<size_t>(index++), value);
            if (index == count) {
                m_expect = 0;
                m_headerMode = false;
                return VRMLToken::SFImage;
            }
        } else if (reportDrop) {
            m_host.ReportError(
                "Parsing of PixelTexture fails because the parser could not get access to PixelImage");
        }
    }
}

// One loop serves single strings and lists. After each string m_bracket decides: inside brackets
// the loop goes on to the ']', otherwise the value ends with that one string.
int VRMLLexer::_ScanString(int token) {
    using namespace VRMLToken;
    const bool url = token == ExternprotoUrl;
    const bool list = token == VRMLToken::MFString || token == MFUrl || token == MFScript || url;
    for (;;) {
        _SkipSpace();
        if (AtEnd())
            return EndOfInput();
        const char c = Cur();
        // The answer can be ignored, as a '[' does not end a value.
        if (list && c == '[') {
            _ListBracket(false);
            continue;
        }
        if (list && c == ']') {
            // The urls of an EXTERNPROTO go to the host and not into a field, so their ']' is
            // handled here; _ListBracket would send an event from whatever field is current.
            if (!url)
                return _ListBracket(false);
            ++m_pos;
            if (!m_bracket)
                m_host.ReportError("Unmatched ]");
            m_bracket = false;
            m_expect = 0;
            m_headerMode = false;
            return ExternprotoUrl;
        }
        if (c == '"') {
            ++m_pos;
            m_string.clear();
            // Taken before the body is read, because line ends inside the string raise m_line.
            const int startLine = m_line;
            const bool complete = url ? _ReadUrlStringBody() : _ReadStringBody();
            if (!complete)
                return EndOfInput();
            NodeBase* node = m_host.GetCurrentNode();
            const bool store = node && !m_host.IsSkippingValue();
            const uint16_t index = m_host.GetCurrentFieldIndex();
            switch (token) {
            case SFString:
                if (store) {
                    SF<std::string> field(m_string);
                    node->SetField(index, &field);
                }
                break;
            case SFUrl:
                if (store) {
                    SFURL field(node->GetRootContext(true), UrlEntry(m_string));
                    node->SetField(index, &field);
                }
                break;
            case VRMLToken::MFString:
                // The field is looked up again for each string. Outside brackets the single string
                // is the whole list and sends its event at once; inside them the ']' does.
                if (NodeField* field = _TargetField(FieldCode::MFString)) {
                    static_cast<MF<std::string>*>(field)->PushBack(m_string);
                    if (!m_bracket)
                        field->SendEvent();
                }
                break;
            case MFUrl:
                if (NodeField* field = _TargetField(FieldCode::MFURL))
                    static_cast<MF<UrlEntry>*>(field)->Append(UrlEntry(m_string));
                break;
            case MFScript:
                // Handed over without the test for skipped values that the field cases make, so
                // the host receives the url in that state too.
                m_host.AddScriptUrl(m_string, startLine);
                break;
            default:
                m_host.AddExternProtoUrl(m_string);
                break;
            }
            if (list && m_bracket)
                continue;
            m_expect = 0;
            m_headerMode = false;
            return token == ExternprotoUrl ? ExternprotoUrl : token;
        }
        // Urls of a Script or an EXTERNPROTO take no link here: an IS in their place falls through
        // to the report of a missing quote.
        if (!url && token != MFScript && _AtIS(true, list)) {
            m_expect = 0;
            m_headerMode = false;
            return _ScanMain();
        }
        // A word without its opening quote is dropped whole.
        while (!AtEnd()) {
            char w = Cur();
            // At least one character is consumed before this can stop, since blanks, line ends,
            // comments and quotes were dealt with above, and brackets too for a list. The next
            // call thus does not meet the same word again.
            if (IsVrmlBlank(w) || IsLineEnd(w) || w == '"' || w == '#' || (list && (w == '[' || w == ']')))
                break;
            ++m_pos;
        }
        m_host.ReportError("String missing open-quote");
        m_expect = 0;
        m_headerMode = false;
        return url ? VRMLToken::MFString : token;
    }
}

bool VRMLLexer::_ReadUrlStringBody() {
    for (;;) {
        if (AtEnd())
            return false;
        char c = Cur();
        if (c == '"') {
            ++m_pos;
            return true;
        }
        // Other backslashes fall through to the end of the loop and stay in the url.
        if (c == '\\' && m_pos + 1 < m_size && (m_text[m_pos + 1] == '"' || m_text[m_pos + 1] == '\\')) {
            m_string += m_text[m_pos + 1];
            m_pos += 2;
            continue;
        }
        if (IsVrmlBlank(c) || IsLineEnd(c)) {
            // Blanks that run into a line end go with it; a bare line end is kept as LF.
            size_t at = m_pos;
            while (IsVrmlBlank(m_text[at]))
                ++at;
            if (IsLineEnd(m_text[at]) && at < m_size) {
                // Tells the two cases apart: "ab", two spaces, a line end and "cd" give "abcd",
                // while the line end directly after "ab" gives "ab", LF, "cd". It must be computed
                // before m_pos moves on.
                const bool bare = at == m_pos;
                m_pos = at;
                _SkipLineEnd();
                ++m_line;
                if (bare)
                    m_string += '\n';
                continue;
            }
            // Blanks with other text behind them belong to the url. The run is kept whole, so the
            // search for a line end is not repeated from each blank in it.
            m_string.append(m_text + m_pos, at - m_pos);
            m_pos = at;
            continue;
        }
        m_string += c;
        ++m_pos;
    }
}

} // namespace core

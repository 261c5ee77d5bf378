/*
 * Turns the bytes of a print job into a list of decoded operators, and such a list into readable
 * text. ParseJob finds where the stream starts, ParseStreamAt takes off the header line, and a
 * Parser walks the tagged bytes from there, gathering attributes until an operator byte claims
 * them. Parsing stops at the first failure, which travels up as a Result whose message gives a
 * byte offset; operators finished before it stay in the caller's Stream. The listing functions
 * work from the decoded structures and do not look at the raw bytes again.
 */
#include "pxl/pxl_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "pxl/pxl_tables.h"

namespace pxl {
namespace {

// Nine bytes: the hex escape ends by itself at '%', which is no hexadecimal digit. ParseJob looks
// for them at the start of the trailer, PjlLines at the start of a line.
const char kUel[] = "\x1B%-12345X";

std::string Hex(size_t v)
{
    // "0x", 16 digits of a 64-bit size_t and the closing NUL take 19 bytes, so nothing is cut off.
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%zx", v);
    return buf;
}

// Size in bytes of one element of a base type 0..5 (ubyte, uint16, uint32, sint16, sint32, real32).
size_t ElementSize(int base)
{
    // There is no range check: base must come from a TagShape call that returned true.
    static const size_t kSizes[] = {1, 2, 4, 2, 4, 4};
    return kSizes[base];
}

// The base type and element count of a tag: scalars 1, xy 2, box 4, arrays -1 (counted).
bool TagShape(uint8_t tag, int& base, int& count)
{
    if (tag >= kUByte && tag <= kReal32) {
        // Each group lists the six base types in the same order, so the distance from the group's
        // first tag is the base type: 0xC9 - 0xC8 and 0xD1 - 0xD0 both give 1, uint16.
        base = tag - kUByte, count = 1;
    } else if (tag >= kUByteArray && tag <= kReal32Array) {
        base = tag - kUByteArray, count = -1;
    } else if (tag >= kUByteXY && tag <= kReal32XY) {
        base = tag - kUByteXY, count = 2;
    } else if (tag >= kUByteBox && tag <= kReal32Box) {
        base = tag - kUByteBox, count = 4;
    } else {
        // Codes in the gaps between the groups, such as 0xC6, end here too, with base and count
        // left as they were.
        return false;
    }
    return true;
}

// Reads one low-byte-first element; the caller has already checked that ElementSize(base) bytes
// are there. The integer types have at most 32 bits, which a double holds exactly.
double ReadElement(const unsigned char* p, int base)
{
    switch (base) {
    case 0:
        return p[0];
    case 1:
        return static_cast<double>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    case 2:
        // The top byte is widened to uint32_t before its shift, because 0x80 << 24 does not fit a
        // signed int.
        return static_cast<double>(static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
                                   (static_cast<uint32_t>(p[3]) << 24));
    case 3:
        // Going through int16_t brings the sign back: the bytes FF FF are 65535 as an int and
        // become -1.
        return static_cast<double>(static_cast<int16_t>(p[0] | (p[1] << 8)));
    case 4:
        return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
                                                        (static_cast<uint32_t>(p[3]) << 24)));
    default: {
        uint32_t bits = static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
        float f;
        // Copying the bits avoids reading an integer through a float pointer, which the aliasing
        // rules do not allow.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    }
}

// Walks the bytes with a position that the caller owns and gets back. b_ is only a view, so the
// bytes must outlive the parser; base_ is added to every offset that is reported, and both uses
// below pass 0.
class Parser {
public:
    Parser(std::string_view bytes, size_t base) : b_(bytes), base_(base) {}

    // Parses operators from `pos` until the end, or until an escape byte at an operator boundary
    // when stopAtUel is set. On success `pos` is where parsing stopped.
    Result Operators(size_t& pos, Stream& out, bool stopAtUel)
    {
        // attrs collects the attributes of the operator still to come, while value and haveValue
        // hold a value that waits for its identifier. Both must be settled before an operator byte
        // or the end is accepted.
        std::vector<Attribute> attrs;
        bool haveValue = false;
        Value value;
        // An operator's offset is that of its first attribute's value, or of its own code byte
        // when it has no attributes.
        size_t opStart = pos;
        while (pos < b_.size()) {
            const auto c = static_cast<unsigned char>(b_[pos]);
            int base = 0, count = 0;
            if (TagShape(c, base, count)) {
                if (haveValue) {
                    // A value stands before the identifier that names it, so with two values in a
                    // row the first would have no name.
                    return Fail(pos, "a second value before an attribute identifier");
                }
                Result r = ReadValue(pos, value);
                if (!r.ok) {
                    return r;
                }
                haveValue = true;
                continue;
            }
            if (c == kAttrUByte || c == kAttrUInt16) {
                if (!haveValue) {
                    return Fail(pos, "an attribute identifier without a value");
                }
                // The tag byte counts as well: 2 bytes with a one-byte identifier, 3 with a
                // two-byte one.
                size_t need = c == kAttrUByte ? 2 : 3;
                if (b_.size() - pos < need) {
                    return Fail(pos, "truncated attribute identifier");
                }
                uint16_t id = static_cast<unsigned char>(b_[pos + 1]);
                if (c == kAttrUInt16) {
                    // Low byte first: F9 2C 01 gives 0x012C, which is 300.
                    id = static_cast<uint16_t>(id | (static_cast<unsigned char>(b_[pos + 2]) << 8));
                }
                // Refusing unknown identifiers here is what lets Check use the table entry without
                // testing it for null.
                if (!FindAttribute(id)) {
                    return Fail(pos, "unknown attribute identifier " + std::to_string(id));
                }
                attrs.push_back(Attribute{id, value});
                haveValue = false;
                value = Value{};
                pos += need;
                continue;
            }
            if (const OperatorInfo* info = FindOperator(c)) {
                if (haveValue) {
                    return Fail(pos, std::string("a value without an attribute identifier before ") + info->name);
                }
                Operator op;
                op.code = c;
                op.offset = base_ + opStart;
                op.attributes = std::move(attrs);
                // A moved-from vector has no promised content, so it is emptied explicitly for the
                // next operator.
                attrs.clear();
                Result r = Check(op, *info);
                if (!r.ok) {
                    return r;
                }
                ++pos;
                // Embedded data are announced right after the operator byte, by a tag with a
                // four-byte or a one-byte length. Without such a tag the operator has no data,
                // which the rule tests below then judge.
                if (pos < b_.size() && (static_cast<unsigned char>(b_[pos]) == kDataLength ||
                                        static_cast<unsigned char>(b_[pos]) == kDataLengthByte)) {
                    bool longForm = static_cast<unsigned char>(b_[pos]) == kDataLength;
                    size_t lenBytes = longForm ? 4 : 1;
                    if (b_.size() - pos < 1 + lenBytes) {
                        return Fail(pos, std::string("truncated data length after ") + info->name);
                    }
                    auto* p = reinterpret_cast<const unsigned char*>(b_.data() + pos + 1);
                    size_t len = longForm ? static_cast<size_t>(ReadElement(p, 2)) : p[0];
                    pos += 1 + lenBytes;
                    // The length is compared with what is left instead of being added to pos, so
                    // an announced length near 4 GiB cannot wrap round a 32-bit size_t.
                    if (b_.size() - pos < len) {
                        return Fail(pos, std::string(info->name) + " announces " + std::to_string(len) +
                                             " bytes of data, " + std::to_string(b_.size() - pos) + " left");
                    }
                    // Set for a length of 0 too, so an empty block still counts as embedded data
                    // for the Required rule.
                    op.hasData = true;
                    op.data.assign(b_.data() + pos, len);
                    pos += len;
                }
                if (info->data == DataRule::Required && !op.hasData) {
                    return Fail(pos, std::string(info->name) + " without its embedded data");
                }
                if (info->data == DataRule::None && op.hasData) {
                    return Fail(pos, std::string(info->name) + " takes no embedded data");
                }
                out.ops.push_back(std::move(op));
                // The next attribute list begins behind the data, not behind the operator byte.
                opStart = pos;
                continue;
            }
            // An ESC ends the stream only between operators; after a pending value or attribute it
            // is an unexpected byte. pos stays on the ESC, which becomes the first byte of the
            // trailer.
            if (c == 0x1B && stopAtUel && attrs.empty() && !haveValue) {
                return Result{true, {}};
            }
            return Fail(pos, "unexpected byte " + Hex(c));
        }
        if (haveValue || !attrs.empty()) {
            return Fail(pos, "truncated: attributes without their operator at the end");
        }
        return Result{true, {}};
    }

private:
    Result Fail(size_t pos, const std::string& what) const
    {
        return Result{false, "offset " + Hex(base_ + pos) + ": " + what};
    }

    // Decodes the value whose tag is at pos and moves pos behind it; on failure pos does not move.
    // The bytes C8 C0 03 41 42 43 are a ubyte array: C0 says the length is one byte, 03 is the
    // count, and the three elements follow.
    Result ReadValue(size_t& pos, Value& v)
    {
        const auto tag = static_cast<unsigned char>(b_[pos]);
        int base = 0, count = 0;
        TagShape(tag, base, count);
        v = Value{};
        v.tag = tag;
        size_t p = pos + 1;
        if (count < 0) {
            // Beyond naming the error, this test keeps the subtraction b_.size() - p - 1 below
            // from wrapping.
            if (p >= b_.size()) {
                return Fail(pos, "truncated array length");
            }
            auto lenTag = static_cast<unsigned char>(b_[p]);
            if (lenTag != kUByte && lenTag != kUInt16) {
                return Fail(p, "array length must be ubyte or uint16, found " + Hex(lenTag));
            }
            size_t lenSize = lenTag == kUByte ? 1 : 2;
            if (b_.size() - p - 1 < lenSize) {
                return Fail(pos, "truncated array length");
            }
            // At most 65535, so even four-byte elements need no more than 262,140 bytes and the
            // product below cannot overflow.
            count = static_cast<int>(
                ReadElement(reinterpret_cast<const unsigned char*>(b_.data() + p + 1), lenTag == kUByte ? 0 : 1));
            p += 1 + lenSize;
        }
        size_t need = ElementSize(base) * static_cast<size_t>(count);
        if (b_.size() - p < need) {
            return Fail(pos, std::string(TagName(tag)) + " value needs " + std::to_string(need) + " bytes, " +
                                 std::to_string(b_.size() - p) + " left");
        }
        auto* data = reinterpret_cast<const unsigned char*>(b_.data() + p);
        for (int i = 0; i < count; ++i) {
            v.elements.push_back(ReadElement(data + i * ElementSize(base), base));
        }
        // Other arrays leave bytes empty and have their elements only.
        if (tag == kUByteArray) {
            v.bytes.assign(b_.data() + p, need);
        }
        pos = p + need;
        return Result{true, {}};
    }

    // Tests each attribute against the operator's own list and against the types its identifier
    // may have. Attributes keep no offset of their own, so both messages point to the start of the
    // operator's attribute list.
    Result Check(const Operator& op, const OperatorInfo& info) const
    {
        for (const auto& a : op.attributes) {
            const AttributeInfo* ai = FindAttribute(a.id);
            if (std::find(info.attributes.begin(), info.attributes.end(), a.id) == info.attributes.end()) {
                // Fail adds base_ itself, so it is taken off here.
                return Fail(op.offset - base_, std::string(info.name) + " does not take attribute " + ai->name);
            }
            if (std::find(ai->types->begin(), ai->types->end(), a.value.tag) == ai->types->end()) {
                return Fail(op.offset - base_, std::string(info.name) + ": attribute " + ai->name + " has type " +
                                                   TagName(a.value.tag) + ", which it does not accept");
            }
        }
        return Result{true, {}};
    }

    std::string_view b_;
    size_t base_;
};

// A ubyte array that is not empty and wholly printable is shown as quoted text. Other values are
// shown as numbers, the first 16 of them: an array of 20 ends in ",... 20 elements".
std::string FormatValue(const Value& v)
{
    std::string s = std::string(TagName(v.tag)) + "(";
    if (v.tag == kUByteArray) {
        bool printable = !v.bytes.empty() && std::all_of(v.bytes.begin(), v.bytes.end(), [](char c) {
            return std::isprint(static_cast<unsigned char>(c));
        });
        if (printable) {
            return s + "\"" + v.bytes + "\")";
        }
    }
    const size_t shown = std::min<size_t>(v.elements.size(), 16);
    for (size_t i = 0; i < shown; ++i) {
        char buf[32];
        double e = v.elements[i];
        if (v.tag == kReal32 || v.tag == kReal32XY || v.tag == kReal32Box || v.tag == kReal32Array) {
            std::snprintf(buf, sizeof buf, "%g", e);
        } else {
            // These tags hold whole numbers, so the conversion loses nothing and large values are
            // printed without an exponent.
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(e));
        }
        s += (i ? "," : "") + std::string(buf);
    }
    if (shown < v.elements.size()) {
        s += ",... " + std::to_string(v.elements.size()) + " elements";
    }
    return s + ")";
}

// A text line as it can be shown: ESC as <ESC>, NUL as <NUL>, other control bytes as <0xNN>.
std::string Shown(std::string_view line)
{
    std::string out;
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0x1B) {
            out += "<ESC>";
        } else if (u == 0) {
            out += "<NUL>";
        } else if ((u < 0x20 && u != '\t') || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<0x%02X>", u);
            out += buf;
        } else {
            // Tabs and bytes from 0x80 up pass unchanged.
            out += c;
        }
    }
    return out;
}

// Finds the end of the "ENTER LANGUAGE=PCLXL" line; npos when there is none.
size_t EnterLanguageEnd(std::string_view b)
{
    // Works on an upper-cased copy of at most the first 1 MiB. Upper-casing byte by byte keeps the
    // length, so a position found in the copy is also a position in b.
    std::string upper(b.substr(0, std::min<size_t>(b.size(), 1 << 20)));
    for (auto& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    size_t at = upper.find("@PJL ENTER LANGUAGE");
    while (at != std::string::npos) {
        size_t nl = upper.find('\n', at);
        std::string line = upper.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        // A line for another language is passed over, and so is one without a line feed, since no
        // stream could follow it.
        if (line.find("PCLXL") != std::string::npos && nl != std::string::npos) {
            return nl + 1;
        }
        at = upper.find("@PJL ENTER LANGUAGE", at + 1);
    }
    return std::string::npos;
}

}  // namespace

// The first match wins: a later attribute with the same identifier is not seen through this call.
const Attribute* Operator::Find(uint16_t attributeId) const
{
    for (const auto& a : attributes) {
        if (a.id == attributeId) {
            return &a;
        }
    }
    return nullptr;
}

// Falls back to the code in hexadecimal, so the result is never empty; Hex does not pad, so a
// nameless code 5 reads "0x5".
std::string Operator::Name() const
{
    const char* n = OperatorName(code);
    return *n ? n : Hex(code);
}

// The pointers lead into ops and hold only until that vector is changed or destroyed.
std::vector<const Operator*> Stream::All(std::string_view name) const
{
    std::vector<const Operator*> out;
    for (const auto& op : ops) {
        if (op.Name() == name) {
            out.push_back(&op);
        }
    }
    return out;
}

std::vector<std::string> Stream::Names() const
{
    std::vector<std::string> out;
    for (const auto& op : ops) {
        out.push_back(op.Name());
    }
    return out;
}

// Adds to stream.ops without clearing it and leaves stream.header alone.
Result ParseOperators(std::string_view bytes, Stream& stream)
{
    size_t pos = 0;
    Parser p(bytes, 0);
    return p.Operators(pos, stream, false);
}

namespace {

// end is written only once the header line has been found; an earlier failure leaves the caller's
// value.
Result ParseStreamAt(std::string_view bytes, size_t start, Stream& stream, size_t& end, bool stopAtUel)
{
    if (start >= bytes.size()) {
        return Result{false, "offset " + Hex(start) + ": no PCL XL stream"};
    }
    char binding = bytes[start];
    if (binding != ')') {
        return Result{false, "offset " + Hex(start) +
                                 ": stream does not begin with the binary low-byte-first "
                                 "binding ')'"};
    }
    size_t nl = bytes.find('\n', start);
    if (nl == std::string_view::npos) {
        return Result{false, "offset " + Hex(start) + ": truncated stream header line"};
    }
    // The kept line includes the binding character; a CR before the line feed is dropped.
    stream.header.assign(bytes.data() + start, nl - start);
    if (!stream.header.empty() && stream.header.back() == '\r') {
        stream.header.pop_back();
    }
    size_t pos = nl + 1;
    // The parser gets the whole input, not just the part from start, so offsets count from the
    // first byte of the job, PJL text included.
    Parser p(bytes, 0);
    Result r = p.Operators(pos, stream, stopAtUel);
    end = pos;
    return r;
}

}  // namespace

Result ParseStream(std::string_view bytes, Stream& stream)
{
    size_t end = 0;
    return ParseStreamAt(bytes, 0, stream, end, false);
}

Result ParseJob(std::string_view bytes, Job& job)
{
    // Results of an earlier parse must not mix with this one, as the parser only appends.
    job = Job{};
    size_t start = 0;
    // A job that begins with ')' is a bare stream and gets an empty PJL header. Empty input skips
    // the search as well and is refused by ParseStreamAt.
    if (!bytes.empty() && bytes[0] != ')') {
        start = EnterLanguageEnd(bytes);
        if (start == std::string_view::npos) {
            return Result{false, "no \"@PJL ENTER LANGUAGE=PCLXL\" line before the stream"};
        }
    }
    job.pjlHeader.assign(bytes.data(), start);
    size_t end = 0;
    Result r = ParseStreamAt(bytes, start, job.stream, end, true);
    if (!r.ok) {
        return r;
    }
    job.pjlTrailer.assign(bytes.data() + end, bytes.size() - end);
    // end is either at the ESC that stopped the parser or at the end of the input; in the second
    // case the trailer is empty and is accepted without a UEL.
    if (!job.pjlTrailer.empty() && job.pjlTrailer.compare(0, std::strlen(kUel), kUel) != 0) {
        return Result{false, "offset " + Hex(end) + ": the stream is followed by something other than a UEL"};
    }
    return Result{true, {}};
}

std::vector<std::string> PjlLines(std::string_view text)
{
    std::vector<std::string> lines;
    const std::string_view uel(kUel);
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        // A UEL counts only where a line starts. After other text its ESC is shown as a control
        // byte, so "A" and a UEL give "A<1B>%-12345X".
        if (line.empty() && text.substr(i, uel.size()) == uel) {
            lines.push_back("<UEL>");
            i += uel.size();
            continue;
        }
        // A lone CR or LF does not end a line: it appears as <0D> or <0A> and the line runs on.
        if (text.substr(i, 2) == "\r\n") {
            lines.push_back(line);
            line.clear();
            i += 2;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            char shown[8];
            std::snprintf(shown, sizeof shown, "<%02X>", c);
            line += shown;
        } else {
            line += static_cast<char>(c);
        }
        ++i;
    }
    if (!line.empty()) {
        lines.push_back(line);
        lines.push_back("<no line end>");
    }
    return lines;
}

// Gives the size of embedded data, not their content, which keeps each operator on one line.
std::string Describe(const Operator& op)
{
    std::string s = op.Name();
    for (const auto& a : op.attributes) {
        s += " " + std::string(AttributeName(a.id)) + "=" + FormatValue(a.value);
    }
    if (op.hasData) {
        s += " [data " + std::to_string(op.data.size()) + " bytes]";
    }
    return s;
}

std::string Listing(const Stream& stream)
{
    std::string out;
    if (!stream.header.empty()) {
        out += "stream header: " + Shown(stream.header) + "\n";
    }
    for (const auto& op : stream.ops) {
        char off[24];
        std::snprintf(off, sizeof off, "%08zx  ", op.offset);
        out += off + Describe(op) + "\n";
    }
    return out;
}

std::string Listing(const Job& job)
{
    // Splits at LF and drops one CR before it, so unlike in PjlLines a lone LF ends a line here.
    auto pjl = [](const std::string& text, const char* title) {
        std::string out;
        if (text.empty()) {
            return out;
        }
        out += std::string(title) + ":\n";
        size_t start = 0;
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            out += "  " + Shown(line) + "\n";
            if (nl == std::string::npos) {
                break;
            }
            start = nl + 1;
        }
        return out;
    };
    return pjl(job.pjlHeader, "PJL header") + Listing(job.stream) + pjl(job.pjlTrailer, "PJL trailer");
}

}  // namespace pxl

// A reader of PCL XL jobs for tests and for people: splits a job into its PJL text and its
// PCL XL stream (binary, low byte first), decodes every operator with its attributes and embedded
// data, and checks each attribute's data type against the protocol. It is written from the
// published protocol numbers, independently of the driver's encoder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pxl {

// Data-type tags of the binary encoding.
enum Tag : uint8_t {
    kUByte = 0xC0,
    kUInt16 = 0xC1,
    kUInt32 = 0xC2,
    kSInt16 = 0xC3,
    kSInt32 = 0xC4,
    kReal32 = 0xC5,
    kUByteArray = 0xC8,
    kUInt16Array = 0xC9,
    kUInt32Array = 0xCA,
    kSInt16Array = 0xCB,
    kSInt32Array = 0xCC,
    kReal32Array = 0xCD,
    kUByteXY = 0xD0,
    kUInt16XY = 0xD1,
    kUInt32XY = 0xD2,
    kSInt16XY = 0xD3,
    kSInt32XY = 0xD4,
    kReal32XY = 0xD5,
    kUByteBox = 0xE0,
    kUInt16Box = 0xE1,
    kUInt32Box = 0xE2,
    kSInt16Box = 0xE3,
    kSInt32Box = 0xE4,
    kReal32Box = 0xE5,
    kAttrUByte = 0xF8,
    kAttrUInt16 = 0xF9,
    kDataLength = 0xFA,
    kDataLengthByte = 0xFB,
};

// One attribute value: its tag and its elements (one for a scalar, two for xy, four for a box,
// the count for an array). Integers are held exactly; reals as doubles.
struct Value {
    uint8_t tag = 0;
    std::vector<double> elements;
    // The raw element bytes of a ubyte array (text, palette data, names).
    std::string bytes;

    bool IsArray() const { return tag >= kUByteArray && tag <= kReal32Array; }
    double At(size_t i) const { return i < elements.size() ? elements[i] : 0.0; }
    long long Int(size_t i = 0) const { return static_cast<long long>(At(i)); }
};

struct Attribute {
    uint16_t id = 0;
    Value value;
};

struct Operator {
    uint8_t code = 0;
    size_t offset = 0;  // of the first byte of its attribute list, within the stream
    std::vector<Attribute> attributes;
    bool hasData = false;
    std::string data;  // embedded data that followed the operator

    const Attribute* Find(uint16_t attributeId) const;
    std::string Name() const;
};

struct Stream {
    std::string header;  // the ASCII header line, without its line end
    std::vector<Operator> ops;

    // Operators with the given name, in order.
    std::vector<const Operator*> All(std::string_view name) const;
    // The names of all operators, in order.
    std::vector<std::string> Names() const;
};

struct Job {
    std::string pjlHeader;  // everything before the PCL XL stream (UEL and PJL lines)
    Stream stream;
    std::string pjlTrailer;  // everything after it
};

// The outcome of a parse: ok, or a message naming the offset and what is wrong.
struct Result {
    bool ok = false;
    std::string error;
};

// Parses a whole job: PJL text, then a PCL XL stream beginning with its header line after
// "ENTER LANGUAGE=PCLXL", then PJL text again after EndSession. A job without PJL is accepted.
Result ParseJob(std::string_view bytes, Job& job);
// The PJL text of a job split into its commands: each line must end with CR LF, which is not part
// of the entry; a UEL (ESC %-12345X) is an entry "<UEL>" of its own; any other control byte in a
// line is shown as "<XX>" (hexadecimal), so that a line cannot hide a command. A last piece without
// a line end is given as it stands, followed by the entry "<no line end>".
std::vector<std::string> PjlLines(std::string_view text);

// Parses a PCL XL stream that starts with its header line.
Result ParseStream(std::string_view bytes, Stream& stream);
// Parses operators only (no header line), as they stand inside a user stream or a spool record.
Result ParseOperators(std::string_view bytes, Stream& stream);

// A readable listing, one operator per line.
std::string Listing(const Job& job);
std::string Listing(const Stream& stream);
std::string Describe(const Operator& op);

// Names from the protocol tables ("" when unknown).
const char* OperatorName(uint8_t code);
const char* AttributeName(uint16_t id);
const char* TagName(uint8_t tag);
// Operator code by name; 0 when unknown.
uint8_t OperatorCode(std::string_view name);
// Attribute id by name; 0 when unknown.
uint16_t AttributeId(std::string_view name);

}  // namespace pxl

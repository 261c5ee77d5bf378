/*
 * Turns one section of a fixture text file into a FixtureDevice. FindFixtureDevice hands
 * ReadFixtureFile a callback that receives each key and value, and ApplyLine picks the field by
 * key and parses the value with the helpers above it. A helper that returns false makes ApplyLine
 * return false, which marks the line as malformed. Nothing is kept between calls.
 */
#include "devcomm/device_fixture.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "fixture/fixture_file.h"

namespace {

// A whole decimal or 0x-hexadecimal number within [lo, hi].
bool Number(const std::string& text, long long lo, long long hi, long long* out)
{
    // strtoll would turn an empty text into 0 with end on the final NUL, which the check below
    // could not tell from a real number.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: 0x10 reads as 16, and a leading 0 means octal, so
    // 010 reads as 8.
    const long long v = std::strtoll(text.c_str(), &end, 0);
    // end must have reached the final NUL, so 12x is refused. A number too large for strtoll comes
    // back as the limit of long long, which lies outside the ranges used here, so errno is not
    // needed.
    if (*end != 0 || v < lo || v > hi) {
        return false;
    }
    *out = v;
    return true;
}

// Like its two unsigned siblings, it writes *out only on success, so a field keeps its default
// when the text is refused.
bool Int32(const std::string& text, int32_t* out)
{
    long long v = 0;
    if (!Number(text, INT32_MIN, INT32_MAX, &v)) {
        return false;
    }
    *out = static_cast<int32_t>(v);
    return true;
}

bool UInt32(const std::string& text, uint32_t* out)
{
    long long v = 0;
    // The lower bound of 0 refuses negative numbers, which a plain cast would wrap to large
    // values.
    if (!Number(text, 0, UINT32_MAX, &v)) {
        return false;
    }
    *out = static_cast<uint32_t>(v);
    return true;
}

bool UInt16(const std::string& text, uint16_t* out)
{
    long long v = 0;
    if (!Number(text, 0, UINT16_MAX, &v)) {
        return false;
    }
    *out = static_cast<uint16_t>(v);
    return true;
}

// The fields of an input-tray line: 32-bit signed or 16-bit unsigned.
struct InTrayField {
    // Of the two member pointers in a row exactly one is set, and it decides the type and the
    // range of the field.
    const char* name;
    int32_t FixtureInTray::*i32;
    uint16_t FixtureInTray::*u16;
};

// A new tray field needs a row here, or lines that name it are refused.
const InTrayField kInTrayFields[] = {
    {"number", &FixtureInTray::number, nullptr},
    {"size", nullptr, &FixtureInTray::size},
    {"orientation", &FixtureInTray::orientation, nullptr},
    {"media", &FixtureInTray::media, nullptr},
    {"colour", &FixtureInTray::colour, nullptr},
    {"second-side", &FixtureInTray::secondSide, nullptr},
    {"value", nullptr, &FixtureInTray::value},
    {"weight", &FixtureInTray::weight, nullptr},
    {"punch", &FixtureInTray::punch, nullptr},
};

// "number=2 size=260 ...": every field known and its number in range.
bool ParseInTray(const std::string& text, FixtureInTray* tray)
{
    std::istringstream in(text);
    std::string field;
    while (in >> field) {
        const size_t eq = field.find('=');
        const InTrayField* f = nullptr;
        for (const InTrayField& row : kInTrayFields) {
            if (eq != std::string::npos && field.compare(0, eq, row.name) == 0 && std::strlen(row.name) == eq) {
                f = &row;
            }
        }
        // A word without = never matches a row, so f stays null and the line is refused below.
        const std::string v = eq == std::string::npos ? "" : field.substr(eq + 1);
        // The pointer that is set selects the parser: size=70000 fails because UInt16 stops at
        // 65535, while media=70000 passes as a 32-bit number.
        if (!f || !(f->i32 ? Int32(v, &(tray->*(f->i32))) : UInt16(v, &(tray->*(f->u16))))) {
            return false;
        }
    }
    return true;
}

// Two words: the first up to a blank, the rest trimmed.
bool Split(const std::string& text, std::string* first, std::string* rest)
{
    // The cut is at the first blank, so the rest may contain more: "5 two words" gives "5" and
    // "two words".
    const size_t sp = text.find_first_of(" \t");
    if (sp == std::string::npos) {
        return false;
    }
    *first = text.substr(0, sp);
    *rest = TrimFixtureText(text.substr(sp));
    return !rest->empty();
}

bool ApplyLine(const std::string& key, const std::string& value, FixtureDevice* d)
{
    std::string a;
    std::string b;
    if (key == "name") {
        d->name = value;
        return true;
    }
    if (key == "second-name") {
        d->secondName = value;
        // Records that the line was present, so that an empty second name is kept and not replaced
        // by the first name.
        d->secondNameSet = true;
        return true;
    }
    if (key == "comm-value") {
        return UInt32(value, &d->commValue);
    }
    if (key == "firmware") {
        d->firmware.push_back(value);
        return true;
    }
    if (key == "memory") {
        int32_t type = 0;
        // The comma expression adds the entry only after the number has parsed, and makes the
        // whole expression true.
        return Int32(value, &type) && (d->memory.push_back(type), true);
    }
    if (key == "option") {
        FixtureOption o;
        if (!Split(value, &a, &o.code) || !Int32(a, &o.type)) {
            return false;
        }
        d->options.push_back(o);
        return true;
    }
    if (key == "input-tray") {
        FixtureInTray t;
        return ParseInTray(value, &t) && (d->inTrays.push_back(t), true);
    }
    if (key == "output-tray") {
        d->outTrays.push_back(value);
        return true;
    }
    if (key == "media-path") {
        int32_t code = 0;
        return Int32(value, &code) && (d->mediaPath = code, true);
    }
    if (key == "finisher") {
        uint32_t bits = 0;
        return UInt32(value, &bits) && (d->finishers.push_back(bits), true);
    }
    if (key == "fail") {
        d->failing.push_back(value);
        return true;
    }
    if (key == "fail-entries") {
        d->failingEntries.push_back(value);
        return true;
    }
    if (key == "report-count") {
        uint32_t n = 0;
        if (!Split(value, &a, &b) || !UInt32(b, &n)) {
            return false;
        }
        // A later line for the same call replaces the earlier count.
        d->reportedCounts[a] = n;
        return true;
    }
    return false;
}

}  // namespace

std::optional<FixtureDevice> FindFixtureDevice(const std::string& host)
{
    FixtureDevice device;
    FixtureDevice scratch;
    const bool found = ReadFixtureFile(
        "ZUNTAR_DEVICE_FIXTURE", host,
        [&](const std::string& key, const std::string& value, bool isDevice) {
            // Lines of other sections are parsed into scratch, so a malformed line is noticed
            // there too without touching the wanted device.
            return ApplyLine(key, value, isDevice ? &device : &scratch);
        },
        nullptr);
    if (!found) {
        return std::nullopt;
    }
    // Done after the whole file has been read, so the order of the name and second-name lines does
    // not matter.
    if (!device.secondNameSet) {
        device.secondName = device.name;
    }
    return device;
}

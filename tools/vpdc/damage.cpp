// Damaged model files for tests.
#include "vpdc/damage.h"

#include <stdexcept>

namespace vpdc::damage {

uint32_t GetU32(const Bytes& b, uint32_t at)
{
    if (static_cast<uint64_t>(at) + 4 > b.size()) {
        throw std::out_of_range("GetU32 past the end of the file");
    }
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutU32(Bytes& b, uint32_t at, uint32_t value)
{
    if (static_cast<uint64_t>(at) + 4 > b.size()) {
        throw std::out_of_range("PutU32 past the end of the file");
    }
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<uint32_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void Truncate(Bytes& b, uint32_t size)
{
    if (size < b.size()) {
        b.resize(size);
    }
}

void PointPastEnd(Bytes& b, uint32_t at, uint32_t beyond) { PutU32(b, at, static_cast<uint32_t>(b.size()) + beyond); }

void LinkSection(Bytes& b, const SectionLayout& from, const SectionLayout& to)
{
    PutU32(b, from.NextSectionField(), to.offset);
}

void SetCount(Bytes& b, const SectionLayout& section, uint32_t count) { PutU32(b, section.CountField(), count); }

void CutBeforeTerminator(Bytes& b, const FieldSpot& text)
{
    if (text.type != FieldType::AText && text.type != FieldType::WText) {
        throw std::invalid_argument("CutBeforeTerminator needs a text field");
    }
    Truncate(b, text.target + text.targetBytes);
}

void RunOnText(Bytes& b, const FieldSpot& text, uint32_t run, uint8_t fill)
{
    if (text.type != FieldType::AText && text.type != FieldType::WText) {
        throw std::invalid_argument("RunOnText needs a text field");
    }
    uint64_t end = static_cast<uint64_t>(text.target) + run;
    for (uint64_t i = text.target + text.targetBytes; i < end && i < b.size(); ++i) {
        b[static_cast<size_t>(i)] = fill;
    }
}

}  // namespace vpdc::damage

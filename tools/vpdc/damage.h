// Damaging compiled model files on purpose, for the tests of everything that reads them.
//
// Compile a small source with CompileText, then break the bytes where the layout says a thing lies:
//
//   auto r = vpdc::CompileText(source);
//   vpdc::damage::LinkSection(r.bytes, *r.layout.Section("Third"), *r.layout.Section("First"));
//
// Every helper keeps the byte vector's size unless it says otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "vpdc/vpdc.h"

namespace vpdc::damage {

using Bytes = std::vector<uint8_t>;

uint32_t GetU32(const Bytes& b, uint32_t at);
void PutU32(Bytes& b, uint32_t at, uint32_t value);

// The file cut to `size` bytes.
void Truncate(Bytes& b, uint32_t size);

// The u32 at `at` made to point `beyond` bytes past the end of the file (0: exactly at the end).
void PointPastEnd(Bytes& b, uint32_t at, uint32_t beyond = 0);

// The section chain sent from `from` to `to`: an earlier or the same `to` makes a loop.
void LinkSection(Bytes& b, const SectionLayout& from, const SectionLayout& to);

// The section's item count (or entry count of a short section) set to `count`.
void SetCount(Bytes& b, const SectionLayout& section, uint32_t count);

// The file cut right before the terminator of a text field (atext or wtext), so that the text
// runs into the end of the file. Only meaningful for the last text of the file.
void CutBeforeTerminator(Bytes& b, const FieldSpot& text);

// The terminator of a text field overwritten, and the bytes after it up to `run` bytes past the
// text's start filled with `fill` (never past the end of the file): a text with no terminator that
// runs on into what follows.
void RunOnText(Bytes& b, const FieldSpot& text, uint32_t run, uint8_t fill = 'x');

}  // namespace vpdc::damage

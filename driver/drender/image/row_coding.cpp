#include "drender/image/row_coding.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr DWORD kMaxRun = 128;
constexpr LONG kMaxReplace = 8;
constexpr DWORD kOffsetInline = 31;
constexpr DWORD kOffsetStep = 255;
// Bytes counted into one byte-wide sum before a row is coded.
constexpr LONG kCountBlock = 128;

// One delta-row command: count replaced bytes (1..8) at offset bytes from the current position.
DWORD WriteCommand(BYTE* out, DWORD offset, const BYTE* bytes, LONG count)
{
    DWORD o = 0;
    const DWORD inlineOffset = offset < kOffsetInline ? offset : kOffsetInline;
    out[o++] = static_cast<BYTE>(((count - 1) << 5) | inlineOffset);
    if (offset >= kOffsetInline) {
        DWORD rest = offset - kOffsetInline;
        while (rest >= kOffsetStep) {
            out[o++] = static_cast<BYTE>(kOffsetStep);
            rest -= kOffsetStep;
        }
        out[o++] = static_cast<BYTE>(rest);
    }
    if (count == kMaxReplace) {
        std::memcpy(out + o, bytes, kMaxReplace);  // the usual size, copied in one move
    } else {
        std::memcpy(out + o, bytes, static_cast<size_t>(count));
    }
    return o + static_cast<DWORD>(count);
}

}  // namespace

DWORD RleEncodeRow(BYTE* output, const BYTE* input, DWORD length)
{
    if (!output || !input || length == 0) {
        return 0;
    }
    DWORD i = 0;
    DWORD o = 0;
    while (i + 1 < length) {
        const BYTE b = input[i++];
        const DWORD limit = i + (kMaxRun - 1) < length ? i + (kMaxRun - 1) : length;
        if (input[i] == b) {
            DWORD count = 1;
            while (i < limit && input[i] == b) {
                ++count;
                ++i;
            }
            output[o++] = static_cast<BYTE>(1 - static_cast<int>(count));
            output[o++] = b;
            continue;
        }
        BYTE literal[kMaxRun];
        DWORD count = 0;
        literal[count++] = b;
        while (i < limit && input[i] != input[i - 1]) {
            literal[count++] = input[i++];
        }
        output[o++] = static_cast<BYTE>(count - 1);
        std::memcpy(output + o, literal, count);
        o += count;
    }
    if (i + 1 == length) {
        output[o++] = 0;
        output[o++] = input[i];
    }
    return o;
}

DWORD DeltaRowEncodeFirst(const BYTE* row, BYTE* output, LONG length)
{
    DWORD o = 0;
    for (LONG i = 0; i < length; i += kMaxReplace) {
        const LONG count = length - i < kMaxReplace ? length - i : kMaxReplace;
        o += WriteCommand(output + o, 0, row + i, count);
    }
    return o;
}

namespace {

// Bit k of the result is set when byte k of the eight flags (each 0 or 1) is 1: each byte's bit
// gathered into the top byte of the product.
inline uint64_t GatherFlags8(const BYTE* flags)
{
    uint64_t f = 0;
    std::memcpy(&f, flags, sizeof f);
    return (f * 0x0102040810204080ull) >> 56;
}

// Bits 0..count-1: which of the next count bytes (at most 64) differ from the seed's. The bytes are
// compared into flags first, a plain loop the compiler turns into vector compares, and the flags
// gathered eight at a time.
inline uint64_t ChangedBytes(const BYTE* row, const BYTE* seed, LONG count)
{
    alignas(8) BYTE flags[64];
    if (count == 64) {
        for (int k = 0; k < 64; ++k) {
            flags[k] = row[k] != seed[k] ? 1 : 0;
        }
    } else {
        for (LONG k = 0; k < count; ++k) {
            flags[k] = row[k] != seed[k] ? 1 : 0;
        }
    }
    uint64_t mask = 0;
    LONG k = 0;
    for (; k + 8 <= count; k += 8) {
        mask |= GatherFlags8(flags + k) << k;
    }
    for (; k < count; ++k) {
        mask |= static_cast<uint64_t>(flags[k]) << k;
    }
    return mask;
}

// The commands of one run of changed bytes [begin, end) of a row of length bytes: eight bytes each
// from the run's start. Where eight bytes of the row are there to read, eight are copied whatever
// the count; the bytes past the count are overwritten by what follows or lie past the coded length
// (the output has room: six times the row, a row of eight bytes or more codes to at most 9/8 of it).
inline DWORD WriteRun(BYTE* out, const BYTE* row, LONG begin, LONG end, LONG& pos, LONG length)
{
    DWORD o = 0;
    DWORD offset = static_cast<DWORD>(begin - pos);
    for (LONG at = begin; at < end; at += kMaxReplace, offset = 0) {
        const LONG count = end - at < kMaxReplace ? end - at : kMaxReplace;
        if (offset >= kOffsetInline || at + kMaxReplace > length) {
            o += WriteCommand(out + o, offset, row + at, count);
            continue;
        }
        out[o] = static_cast<BYTE>(((count - 1) << 5) | offset);
        std::memcpy(out + o + 1, row + at, kMaxReplace);
        o += 1 + static_cast<DWORD>(count);
    }
    pos = end;
    return o;
}

}  // namespace

DWORD DeltaRowEncode(const BYTE* row, const BYTE* seed, BYTE* output, LONG length)
{
    return DeltaRowEncodeUpTo(row, seed, output, length, UINT32_MAX);
}

DWORD DeltaRowEncodeUpTo(const BYTE* row, const BYTE* seed, BYTE* output, LONG length, DWORD limit)
{
    if (length <= 0) {
        return 0;
    }
    // Every changed byte is written once, and every eight of them take a command byte at the least:
    // counted first, 128 bytes at a time into a byte (a loop of a fixed count, which the compiler
    // turns into vector compares at -O2 too), a row whose changed bytes alone pass the limit is not
    // coded. A photo's rows that go uncoded end here.
    if (limit < UINT32_MAX) {
        DWORD changed = 0;
        for (LONG base = 0; base < length; base += kCountBlock) {
            BYTE inBlock = 0;
            if (length - base >= kCountBlock) {
                for (LONG k = base; k < base + kCountBlock; ++k) {  // a whole block: a fixed count
                    inBlock = static_cast<BYTE>(inBlock + (row[k] != seed[k] ? 1 : 0));
                }
            } else {
                for (LONG k = base; k < length; ++k) {
                    inBlock = static_cast<BYTE>(inBlock + (row[k] != seed[k] ? 1 : 0));
                }
            }
            changed += inBlock;
            if (changed + (changed + 7) / 8 > limit) {
                return changed + (changed + 7) / 8;
            }
        }
    }
    // The row is read 64 bytes at a time as a mask of the bytes that differ; each run of set bits
    // is a run of changed bytes, coded in commands of up to eight from its start.
    DWORD o = 0;
    LONG pos = 0;              // the end of the last command
    LONG runStart = -1;        // the start of a run still open at the end of the last block
    uint64_t lastChanged = 0;  // 1 when the last block's last byte changed
    for (LONG base = 0; base < length; base += 64) {
        const LONG count = length - base < 64 ? length - base : 64;
        const uint64_t changed = ChangedBytes(row + base, seed + base, count);
        const uint64_t inBlock = count == 64 ? ~0ull : (1ull << count) - 1;
        // A run starts at a changed byte after an unchanged one and ends at the first unchanged byte
        // after it; the byte before the block is the last block's last.
        const uint64_t before = (changed << 1) | lastChanged;
        uint64_t starts = changed & ~before;
        uint64_t ends = ~changed & before & inBlock;
        lastChanged = changed >> 63;
        while (true) {
            if (runStart < 0) {
                if (starts == 0) {
                    break;
                }
                runStart = base + __builtin_ctzll(starts);
                starts &= starts - 1;
            }
            if (ends == 0) {
                break;  // the run goes on into the next block
            }
            const int end = __builtin_ctzll(ends);
            ends &= ends - 1;
            o += WriteRun(output + o, row, runStart, base + end, pos, length);
            runStart = -1;
        }
        if (o > limit) {
            return o;
        }
    }
    if (runStart >= 0) {
        o += WriteRun(output + o, row, runStart, length, pos, length);
    }
    return o;
}

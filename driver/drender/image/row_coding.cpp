#include "drender/image/row_coding.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr DWORD kMaxRun = 128;
constexpr LONG kMaxReplace = 8;
constexpr DWORD kOffsetInline = 31;
constexpr DWORD kOffsetStep = 255;
// A one in each byte, and each byte's top bit: (x - kEachByteOne) & ~x & kEachByteTop is nonzero
// exactly when a byte of x is zero.
constexpr uint64_t kEachByteOne = 0x0101010101010101ull;
constexpr uint64_t kEachByteTop = 0x8080808080808080ull;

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

DWORD DeltaRowEncode(const BYTE* row, const BYTE* seed, BYTE* output, LONG length)
{
    if (length <= 0) {
        return 0;
    }
    DWORD o = 0;
    LONG pos = 0;
    LONG run = 0;
    for (LONG i = 0; i < length;) {
        // Between runs, eight bytes at a time: eight unchanged bytes are passed over, eight changed
        // ones are one whole command, as the byte steps below would make them.
        if (run == 0 && length - i >= kMaxReplace) {
            uint64_t now = 0, before = 0;
            std::memcpy(&now, row + i, sizeof now);
            std::memcpy(&before, seed + i, sizeof before);
            const uint64_t changed = now ^ before;
            if (changed == 0) {
                i += kMaxReplace;
                continue;
            }
            if (((changed - kEachByteOne) & ~changed & kEachByteTop) == 0) {  // no byte unchanged
                o += WriteCommand(output + o, static_cast<DWORD>(i - pos), row + i, kMaxReplace);
                i += kMaxReplace;
                pos = i;
                continue;
            }
        }
        if (row[i] == seed[i]) {
            if (run != 0) {
                o += WriteCommand(output + o, static_cast<DWORD>(i - run - pos), row + i - run, run);
                pos = i;
                run = 0;
            }
        } else if (++run == kMaxReplace) {
            o += WriteCommand(output + o, static_cast<DWORD>(i - 7 - pos), row + i - 7, run);
            pos = i + 1;
            run = 0;
        }
        ++i;
    }
    if (run != 0) {
        o += WriteCommand(output + o, static_cast<DWORD>(length - run - pos), row + length - run, run);
    }
    return o;
}

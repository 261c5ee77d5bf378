// Font headers and characters of downloaded fonts.
#include "drender/text/font_download.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/system/byte_order.h"
#include "common/system/heap_block.h"
#include "drender/out/spooler_info.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

// Turns TrueType files and engine bitmaps into the PCL XL operators that define a downloaded font
// and its characters. A font header goes first: for outlines a rebuilt table directory with up to
// six tables, for bitmaps just the resolution. Glyphs follow, looked up through a cached cmap copy
// and loca, and composites recursively send their components too. Character data passes through
// XL_DownloadChar, which opens a BeginChar run on first use that XL_EndCharDownload must close.
// The per-font TTFONTINFO hangs on the FONTOBJ and lasts until XL_FreeTrueTypeInfo, and reads from
// the file are bounded by FontFileView's size.
constexpr BYTE kScalingTrueType = 1;
constexpr BYTE kScalingBitmap = 254;
// The length is passed to the writer as a 16-bit value, so this is the largest piece that survives
// the cast.
constexpr DWORD kHeaderPieceMax = 65535;  // bytes one ReadFontHeader carries
constexpr DWORD kGtHeadBytes = 12 + 6 * 16;
constexpr DWORD kTtcTag = 0x74746366;  // "ttcf"
// Sent in place of a character code for default glyphs and components of composites; the device
// finds components by the glyph id in the character header.
constexpr WORD kComponentCode = 0xFFFF;
// Bounds the recursion of SendGlyph, which a composite naming itself would otherwise never leave.
constexpr int kMaxComponentDepth = 8;
// The glyph data one character can carry: its length plus 8 is a 16-bit field.
constexpr DWORD kMaxGlyphBytes = 0xFFFF - 8;

// Composite glyph flags.
constexpr WORD kArgsAreWords = 0x0001;
constexpr WORD kHaveScale = 0x0008;
constexpr WORD kMoreComponents = 0x0020;
constexpr WORD kHaveXYScale = 0x0040;
constexpr WORD kHaveTwoByTwo = 0x0080;

// The six tables of the GT segment, in the order they are sent.
const DWORD kGtTags[6] = {TtTag("cvt "), TtTag("fpgm"), TtTag("gdir"), TtTag("head"), TtTag("maxp"), TtTag("prep")};

// Offsets and lengths are added in 64 bits: no sum of two file values wraps.
bool Inside(const FontFileView& f, uint64_t offset, uint64_t length) { return f.data && offset + length <= f.size; }

bool Be16(const FontFileView& f, uint64_t offset, WORD* v)
{
    if (!Inside(f, offset, 2)) {
        return false;
    }
    *v = static_cast<WORD>((f.data[offset] << 8) | f.data[offset + 1]);
    return true;
}

bool Be32(const FontFileView& f, uint64_t offset, DWORD* v)
{
    if (!Inside(f, offset, 4)) {
        return false;
    }
    *v = LoadBe32(f.data + offset);
    return true;
}

WORD Be16At(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

void PutBe16(BYTE* p, WORD v)
{
    p[0] = BYTE(v >> 8);
    p[1] = BYTE(v);
}

// A table of the face's directory, checked to lie inside the file.
struct TableRef {
    DWORD offset = 0;
    DWORD length = 0;
    bool found = false;
};

// Walks the directory at faceOffset: table count at byte 4, 16-byte entries from byte 12. Table
// offsets count from the start of the file, not of the face, which is what lets faces of a
// collection share tables. The first entry with the tag decides; a table reaching past the file is
// reported as not found.
TableRef FindTable(const FontFileView& f, DWORD faceOffset, DWORD tag)
{
    TableRef t;
    WORD count = 0;
    if (!Be16(f, uint64_t(faceOffset) + 4, &count) || !Inside(f, uint64_t(faceOffset) + 12, uint64_t(count) * 16)) {
        return t;
    }
    for (WORD i = 0; i < count; ++i) {
        const BYTE* rec = f.data + faceOffset + 12 + DWORD(i) * 16;
        if (LoadBe32(rec) != tag) {
            continue;
        }
        const DWORD offset = LoadBe32(rec + 8);
        const DWORD length = LoadBe32(rec + 12);
        if (Inside(f, offset, length)) {
            t.offset = offset;
            t.length = length;
            t.found = true;
        }
        return t;
    }
    return t;
}

// A directory entry that names the table but places it outside the file.
bool TableDamaged(const FontFileView& f, DWORD faceOffset, DWORD tag)
{
    WORD count = 0;
    if (!Be16(f, uint64_t(faceOffset) + 4, &count) || !Inside(f, uint64_t(faceOffset) + 12, uint64_t(count) * 16)) {
        // A directory that cannot be read counts as damage, whereas a table that is merely absent
        // does not.
        return true;
    }
    for (WORD i = 0; i < count; ++i) {
        const BYTE* rec = f.data + faceOffset + 12 + DWORD(i) * 16;
        if (LoadBe32(rec) == tag) {
            return !Inside(f, LoadBe32(rec + 8), LoadBe32(rec + 12));
        }
    }
    return false;
}

BOOL ReadFontHeaderPiece(PDEV* pdev, const BYTE* bytes, DWORD length)
{
    return XL_ReadFontHeader(pdev, bytes, static_cast<WORD>(length));
}

// Bytes in several header pieces, none longer than one ReadFontHeader carries.
BOOL ReadFontHeaderPieces(PDEV* pdev, const BYTE* bytes, DWORD length)
{
    BOOL ok = TRUE;
    for (DWORD at = 0; at < length; at += kHeaderPieceMax) {
        // Each piece is written even after an earlier one failed, because the call stands before
        // "&& ok". 70000 bytes go as 65535 and 4465.
        ok = ReadFontHeaderPiece(pdev, bytes + at, std::min(kHeaderPieceMax, length - at)) && ok;
    }
    return ok;
}

void BeginFontHeader(PDEV* pdev, const char* fontName, BYTE scaling)
{
    const WORD nameLength = static_cast<WORD>(strnlen(fontName, 63));
    XlWriteOperator(pdev, kOpBeginFontHeader, [&](XLBUF* b) {
        XlUByteArray(b, reinterpret_cast<const BYTE*>(fontName), nameLength, kAttrFontName);
        XlUByte(b, 0, kAttrFontFormat);
    });
    // Byte 4 is the only part that differs between outline and bitmap fonts.
    const BYTE descriptor[8] = {0, 0, 0, 0, scaling, 0, 0x04, 0x00};
    ReadFontHeaderPiece(pdev, descriptor, sizeof descriptor);
}

void EndFontHeader(PDEV* pdev)
{
    // Segment id 0xFFFF with length 0 ends the segment list and must be the last data before
    // EndFontHeader.
    const BYTE nullSegment[6] = {0xFF, 0xFF, 0, 0, 0, 0};
    ReadFontHeaderPiece(pdev, nullSegment, sizeof nullSegment);
    XlWriteBareOperator(pdev, kOpEndFontHeader);
}

// The rounded copy of a table: its bytes and, up to the next multiple of 4, the bytes that follow it
// in the file (zeros past the file's end).
std::vector<BYTE> RoundedTable(const FontFileView& f, const TableRef& t)
{
    // A table of 54 bytes yields 56. The sizes announced in the GT directory are rounded the same
    // way, so both places must change together.
    const DWORD rounded = (t.length + 3) & ~DWORD(3);
    std::vector<BYTE> bytes(rounded, 0);
    const DWORD available = std::min(rounded, f.size - t.offset);
    std::memcpy(bytes.data(), f.data + t.offset, available);
    return bytes;
}

const FontFileView kNoFile{nullptr, 0};

// The file the FONTOBJ's engine holds, when `fileAtFace` points `faceOffset` bytes into it.
FontFileView FileOf(FONTOBJ* pfo, const BYTE* fileAtFace, DWORD faceOffset)
{
    if (!pfo || !fileAtFace) {
        return kNoFile;
    }
    ULONG size = 0;
    const auto* base = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(pfo, &size));
    // Offsets are only meaningful when the caller's pointer really is this file's base plus
    // faceOffset; otherwise the caller gets an empty view and downloads nothing from it.
    if (!base || faceOffset > size || base + faceOffset != fileAtFace) {
        return kNoFile;
    }
    return FontFileView{base, size};
}

// The code a cmap of the given encoding is indexed by.
WORD CmapCode(WORD code, WORD encodingId)
{
    // Codes up to 126 are the same in these encodings, and the other encodings are indexed by the
    // code as it is.
    if (code <= 126 || (encodingId != 2 && encodingId != 5)) {
        return code;
    }
    const WCHAR wc = static_cast<WCHAR>(code);
    char mb[8] = {};
    const int n = WideToMultiByteZ(&wc, 1, mb, sizeof mb, encodingId == 2 ? 932 : -1);
    const auto b0 = static_cast<BYTE>(mb[0]);
    const auto b1 = static_cast<BYTE>(mb[1]);
    if (encodingId == 2) {
        // Half-width katakana are single bytes in Shift-JIS, so just the first byte is the index.
        if (code >= 0xFF61 && code <= 0xFF9F) {
            return b0;
        }
        // Two bytes join high byte first: U+3042 converts to 82 A0 in code page 932 and is looked
        // up as 0x82A0.
        return n >= 2 ? static_cast<WORD>(b0 * 256 + b1) : b0;
    }
    return n >= 2 ? static_cast<WORD>(b0 * 256 + b1) : 0;
}

// The cmap's first format-4 subtable, copied into the record; false when there is none that holds
// together.
bool ReadCmap(const FontFileView& f, DWORD faceOffset, TTFONTINFO* info)
{
    // Done once per record; a non-zero dwCmapOff marks that the table offsets are already stored.
    if (info->dwCmapOff == 0) {
        const TableRef cmap = FindTable(f, faceOffset, TtTag("cmap"));
        const TableRef hhea = FindTable(f, faceOffset, TtTag("hhea"));
        const TableRef hmtx = FindTable(f, faceOffset, TtTag("hmtx"));
        if (!cmap.found) {
            return false;
        }
        info->dwCmapOff = cmap.offset;
        WORD numHMetrics = 0;
        if (hhea.found && hhea.length >= 36 && Be16(f, hhea.offset + 34, &numHMetrics) && hmtx.found) {
            // Limited to the pairs hmtx has room for: a count of 2000 with a 4000-byte table
            // becomes 1000, so reading a glyph's own pair stays inside the table.
            info->wNumHMetrics = static_cast<WORD>(std::min<DWORD>(numHMetrics, hmtx.length / 4));
            info->dwHmtxOff = hmtx.offset;
            info->dwHmtxLen = hmtx.length;
        }
    }
    const TableRef cmap = FindTable(f, faceOffset, TtTag("cmap"));
    WORD count = 0;
    // A record filled for another face, whose cmap lies elsewhere, is refused rather than mixed
    // with this one.
    if (!cmap.found || cmap.length < 4 || cmap.offset != info->dwCmapOff || !Be16(f, cmap.offset + 2, &count)) {
        return false;
    }
    for (WORD i = 0; i < count; ++i) {
        const DWORD rec = cmap.offset + 4 + DWORD(i) * 8;
        WORD encoding = 0;
        DWORD sub = 0;
        WORD format = 0;
        WORD length = 0;
        // Record i ends at byte 12 + 8i of the table; a count that promises more records than fit
        // ends the search.
        if (DWORD(i) * 8 + 12 > cmap.length || !Be16(f, rec + 2, &encoding) || !Be32(f, rec + 4, &sub)) {
            return false;
        }
        if (sub > cmap.length - 4 || !Be16(f, cmap.offset + sub, &format) || format != 4) {
            continue;
        }
        WORD segX2 = 0;
        Be16(f, cmap.offset + sub + 2, &length);
        // Requires an even, non-zero segment size and room for the 16 fixed bytes plus four arrays
        // of segX2 bytes. TT_Cmap4Lookup relies on this and checks only the final glyph index. A
        // malformed format-4 subtable ends the search; later ones are not tried.
        if (length < 16 || uint64_t(sub) + length > cmap.length || !Be16(f, cmap.offset + sub + 6, &segX2) ||
            segX2 == 0 || (segX2 & 1) || 16u + 4u * segX2 > length) {
            return false;
        }
        auto* copy = static_cast<BYTE*>(GlobalAlloc(GPTR, length));  // the record's until XL_FreeTrueTypeInfo
        if (!copy) {
            return false;
        }
        std::memcpy(copy, f.data + cmap.offset + sub, length);
        // The old copy goes only after the new one is filled, so a failed allocation leaves the
        // record as it was.
        FreeGlobalBlock(info->pCmap4);
        info->pCmap4 = copy;
        info->dwCmap4Len = length;
        info->wSegCountX2 = segX2;
        info->wSegCount = segX2 / 2;
        // For four segments segX2 is 8: end codes start at 14, start codes at 24 after a 2-byte
        // pad, deltas at 32, and the range offsets follow at 40.
        info->wEndCodeOff = 14;
        info->wStartCodeOff = static_cast<WORD>(16 + segX2);
        info->wIdDeltaOff = static_cast<WORD>(16 + 2 * segX2);
        info->wEncodingId = encoding;
        return true;
    }
    return false;
}

bool ReadHeadAndMaxp(const FontFileView& f, DWORD faceOffset, TTFONTINFO* info)
{
    const TableRef head = FindTable(f, faceOffset, TtTag("head"));
    const TableRef maxp = FindTable(f, faceOffset, TtTag("maxp"));
    WORD format = 0;
    WORD glyphs = 0;
    // Nothing is stored unless both tables can be read, so bTablesRead stands for a valid glyph
    // count and loca format together.
    if (!head.found || head.length < 54 || !maxp.found || maxp.length < 6 || !Be16(f, head.offset + 50, &format) ||
        !Be16(f, maxp.offset + 4, &glyphs)) {
        return false;
    }
    info->sIndexToLocFormat = static_cast<SHORT>(format);
    info->wNumGlyphs = glyphs;
    info->bTablesRead = 1;
    return true;
}

// The glyph's bytes, or false when loca and glyf do not hold it (or it is too long for a character).
bool GlyphBytes(const FontFileView& f, TTFONTINFO* info, WORD glyph, DWORD faceOffset, DWORD* offset, DWORD* length)
{
    // The glyph count is tested first; it keeps component numbers and fallback glyphs outside the
    // font from reaching loca.
    return glyph < info->wNumGlyphs && TT_LocaLookup(f, info, glyph, offset, length, faceOffset) &&
           *length <= kMaxGlyphBytes;
}

// The glyph's advance and left side bearing from hmtx: its own pair, or past the pairs the last
// pair's advance and its entry of the bearings that follow (the advance of a glyph of a monospaced
// run is the last pair's).
void HorizontalMetrics(const FontFileView& f, const TTFONTINFO* info, WORD glyph, TTCHARHEADER* h)
{
    const BYTE* hmtx = f.data + info->dwHmtxOff;
    if (glyph < info->wNumHMetrics) {
        h->wAdvanceWidth = Be16At(hmtx + DWORD(glyph) * 4);
        h->sLeftSideBearing = static_cast<SHORT>(Be16At(hmtx + DWORD(glyph) * 4 + 2));
        return;
    }
    // Needs at least one pair, which SendGlyph checks. With 3 pairs, glyph 5 takes the advance at
    // byte 8 and its bearing at byte 3 x 4 + 2 x 2 = 16.
    h->wAdvanceWidth = Be16At(hmtx + (DWORD(info->wNumHMetrics) - 1) * 4);
    const uint64_t bearing = info->dwHmtxOff + DWORD(info->wNumHMetrics) * 4 + DWORD(glyph - info->wNumHMetrics) * 2;
    WORD lsb = 0;
    // When the bearing lies outside hmtx, the value already taken from the glyph header stays.
    if (bearing + 2 <= uint64_t(info->dwHmtxOff) + info->dwHmtxLen && Be16(f, bearing, &lsb)) {
        h->sLeftSideBearing = static_cast<SHORT>(lsb);
    }
}

void SendGlyph(PDEV* pdev, const FontFileView& f, TTFONTINFO* info, const char* fontName, WORD code, WORD glyph,
               BOOL isDefault, bool component, DWORD faceOffset, int depth)
{
    DWORD offset = 0;
    DWORD length = 0;
    if (!GlyphBytes(f, info, glyph, faceOffset, &offset, &length)) {
        return;
    }
    TTCHARHEADER h{0, 0, static_cast<WORD>(isDefault ? 0 : glyph), isDefault, component};
    // A glyph without an outline, such as a space, still goes as a character, made of the header
    // alone.
    if (length == 0) {
        XL_DownloadChar(pdev, fontName, nullptr, 0, code, &h, nullptr, FALSE);
        return;
    }
    if (length < 10) {
        return;  // shorter than a glyph header: not a glyph
    }
    const BYTE* g = f.data + offset;
    // Provisional values from the glyph's bounding box, xMin and xMax. Components keep them; a
    // top-level glyph gets the hmtx values where the font has them.
    h.sLeftSideBearing = static_cast<SHORT>(Be16At(g + 2));
    h.wAdvanceWidth = Be16At(g + 6);
    if (!component && info->dwHmtxOff && info->wNumHMetrics) {
        HorizontalMetrics(f, info, glyph, &h);
    }
    XL_DownloadChar(pdev, fontName, g, length, code, &h, nullptr, FALSE);

    // A negative contour count marks a composite. The glyph itself has been sent by now, so at the
    // depth limit only its components are left out.
    if (static_cast<SHORT>(Be16At(g)) >= 0 || depth >= kMaxComponentDepth) {
        return;
    }
    // A composite: each component goes as a character of its own, with its own components.
    DWORD at = 10;
    WORD flags = kMoreComponents;
    // The length test covers the flags and glyph index read next, so a record cut short ends the
    // walk even with the continue bit set.
    while ((flags & kMoreComponents) && at + 4 <= length) {
        flags = Be16At(g + at);
        const WORD part = Be16At(g + at + 2);
        if (part < info->wNumGlyphs) {
            SendGlyph(pdev, f, info, fontName, kComponentCode, part, FALSE, true, faceOffset, depth + 1);
        }
        // Steps over the placement data, which the device already has in the composite's own
        // bytes. Word arguments with separate x and y scales make a record of 4 + 4 + 4 = 12
        // bytes.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale) {
            at += 2;
        } else if (flags & kHaveXYScale) {
            at += 4;
        } else if (flags & kHaveTwoByTwo) {
            at += 8;
        }
    }
}

TTFONTINFO* InfoOf(FONTOBJ* pfo)
{
    if (!pfo->pvConsumer) {
        // Zeroed memory means "nothing read yet", which makes the first glyph download fill the
        // record. A failed allocation leaves null, and TT_DownloadGlyphFromFile then returns
        // without output.
        pfo->pvConsumer = GlobalAlloc(GPTR, sizeof(TTFONTINFO));  // the FONTOBJ's until DrvDestroyFont
    }
    return static_cast<TTFONTINFO*>(pfo->pvConsumer);
}

// The charset a name record's language requires: -1 any, -2 none (the record does not count).
int LanguageCharset(WORD language)
{
    // clang-format off
    static const struct { WORD language; int charset; } kLanguages[] = {
        {0x0409, 0}, {0x0809, 0}, {0x0411, 128}, {0x0804, 134}, {0x0404, 136}, {0x0412, 130}, {0x040D, 177},
        {0x0419, 204}, {0x3801, 178},
        {0x0405, -1}, {0x0406, -1}, {0x0407, -1}, {0x040B, -1}, {0x040C, -1}, {0x040E, -1}, {0x0410, -1},
        {0x0413, -1}, {0x0415, -1}, {0x0418, -1}, {0x041B, -1}, {0x041D, -1}, {0x0814, -1}, {0x0816, -1},
        {0x0C0A, -1},
    };
    // clang-format on
    for (const auto& l : kLanguages) {
        // A name record in language 0x0411 counts only for a font of charset 128, while 0x0407
        // counts for every charset.
        if (l.language == language) {
            return l.charset;
        }
    }
    return -2;
}

// Whether the face's first counting family-name record equals the family; false when it has none.
bool FaceNameMatches(const FontFileView& f, DWORD faceOffset, const WCHAR* family, BYTE charset)
{
    const TableRef name = FindTable(f, faceOffset, TtTag("name"));
    WORD count = 0;
    WORD storage = 0;
    if (!name.found || name.length < 6 || !Be16(f, name.offset + 2, &count) || !Be16(f, name.offset + 4, &storage)) {
        return false;
    }
    // Stops at the last 12-byte record that lies wholly inside the table, whatever the count says.
    for (DWORD i = 0; i < count && 6 + (i + 1) * 12 <= name.length; ++i) {
        const BYTE* rec = f.data + name.offset + 6 + i * 12;
        const WORD platform = Be16At(rec);
        const WORD encoding = Be16At(rec + 2);
        const WORD language = Be16At(rec + 4);
        const WORD nameId = Be16At(rec + 6);
        const int required = LanguageCharset(language);
        // Only Windows Unicode records (platform 3, encoding 1) holding the family name (id 1) are
        // compared.
        if (platform != 3 || encoding != 1 || nameId != 1 || required == -2 || (required >= 0 && required != charset)) {
            continue;
        }
        // At most 32 UTF-16 characters are compared, and an odd byte count is rounded down.
        const DWORD length = std::min<DWORD>(Be16At(rec + 8), 64) & ~DWORD(1);
        const DWORD at = DWORD(storage) + Be16At(rec + 10);
        if (at > name.length || length > name.length - at) {
            return false;
        }
        // The whole family name, not a prefix of it, must equal the record.
        const DWORD chars = length / 2;
        for (DWORD c = 0; c < chars; ++c) {
            // The zero test stops at the family's terminator, so a shorter family is never read
            // past its end.
            if (family[c] == 0 || family[c] != Be16At(f.data + name.offset + at + c * 2)) {
                return false;
            }
        }
        // The record "Arial" does not match the family "Arial Black", whose sixth character is a
        // space. At 32 characters the record may have been cut, so equality so far is enough.
        return family[chars] == 0 || chars == 32;
    }
    return false;
}

}  // namespace

DWORD TT_ReadTable(const FontFileView& file, DWORD tag, DWORD offset, void* dest, DWORD length, DWORD faceOffset)
{
    TableRef t;
    // Tag 0 stands for the whole file instead of one table.
    if (tag == 0) {
        t = TableRef{0, file.size, file.data != nullptr};
    } else {
        t = FindTable(file, faceOffset, tag);
    }
    if (!t.found) {
        return 0;
    }
    // Copies the full range or nothing. The return value is the table's length in either case, so
    // a null dest serves to ask for the size.
    if (dest && offset <= t.length && length <= t.length - offset) {
        std::memcpy(dest, file.data + t.offset + offset, length);
    }
    return t.length;
}

WORD TT_Cmap4Lookup(const TTFONTINFO* info, WORD code)
{
    if (!info || !info->pCmap4 || info->wSegCountX2 == 0) {
        return 0;
    }
    const WORD c = CmapCode(code, info->wEncodingId);
    const BYTE* t = info->pCmap4;
    const DWORD segX2 = info->wSegCountX2;
    const DWORD rangeOff = info->wIdDeltaOff + segX2;
    for (DWORD i = 0; i < info->wSegCount; ++i) {
        const WORD end = Be16At(t + info->wEndCodeOff + 2 * i);
        const WORD start = Be16At(t + info->wStartCodeOff + 2 * i);
        // The first segment that contains the code decides, and the search does not go on after
        // it.
        if (c < start || c > end) {
            continue;
        }
        const WORD delta = Be16At(t + info->wIdDeltaOff + 2 * i);
        const WORD range = Be16At(t + rangeOff + 2 * i);
        if (range == 0) {
            // The sum wraps at 16 bits, which is how negative deltas work: code 65 with delta
            // 0xFFE3 (-29) gives glyph 36.
            return static_cast<WORD>(c + delta);
        }
        // A range offset counts from its own position in the array. With rangeOff 40, segment 1,
        // range 6 and the third code of the segment, the glyph is at 40 + 2 + 6 + 4 = 52.
        const DWORD at = rangeOff + 2 * i + range + 2 * DWORD(c - start);
        if (at + 2 > info->dwCmap4Len) {
            return 0;  // the segment points outside the subtable
        }
        const WORD glyph = Be16At(t + at);
        // Glyph 0 means missing and must not have the delta added, or it would turn into some
        // other glyph.
        return glyph ? static_cast<WORD>(glyph + delta) : 0;
    }
    return 0;
}

bool TT_LocaLookup(const FontFileView& file, TTFONTINFO* info, WORD glyph, DWORD* offset, DWORD* length,
                   DWORD faceOffset)
{
    const TableRef loca = FindTable(file, faceOffset, TtTag("loca"));
    const TableRef glyf = FindTable(file, faceOffset, TtTag("glyf"));
    if (!loca.found || !glyf.found) {
        return false;
    }
    info->dwLocaOff = loca.offset;
    info->dwGlyfOff = glyf.offset;
    const bool shortForm = info->sIndexToLocFormat == 0;
    const DWORD entry = shortForm ? 2 : 4;
    // A glyph's length comes from the following entry, so both must be present: glyph 10 needs 24
    // bytes in the short form.
    if ((DWORD(glyph) + 2) * entry > loca.length) {
        return false;
    }
    const BYTE* at = file.data + loca.offset + DWORD(glyph) * entry;
    // Short entries hold half the offset: 50 and 80 mean bytes 100 to 160, a length of 60. Equal
    // entries are valid and give an empty glyph.
    const DWORD first = shortForm ? 2 * DWORD(Be16At(at)) : LoadBe32(at);
    const DWORD next = shortForm ? 2 * DWORD(Be16At(at + 2)) : LoadBe32(at + 4);
    if (next < first || next > glyf.length) {
        return false;
    }
    *offset = glyf.offset + first;
    *length = next - first;
    return true;
}

bool TT_IsFontFileSound(const FontFileView& f, DWORD faceOffset)
{
    WORD count = 0;
    if (!f.data || !Be16(f, uint64_t(faceOffset) + 4, &count) ||
        !Inside(f, uint64_t(faceOffset) + 12, uint64_t(count) * 16)) {
        return false;
    }
    // These tables may be absent from the font; only an entry pointing outside the file makes it
    // unfit.
    for (DWORD tag : kGtTags) {
        if (TableDamaged(f, faceOffset, tag)) {
            return false;
        }
    }
    for (DWORD tag : {TtTag("cmap"), TtTag("hhea"), TtTag("hmtx"), TtTag("loca"), TtTag("glyf")}) {
        if (TableDamaged(f, faceOffset, tag)) {
            return false;
        }
    }
    // A scratch record, needed because TT_LocaLookup takes the loca format from it and writes
    // table offsets into it.
    TTFONTINFO info{};
    if (!ReadHeadAndMaxp(f, faceOffset, &info)) {
        return false;
    }
    const TableRef loca = FindTable(f, faceOffset, TtTag("loca"));
    const TableRef glyf = FindTable(f, faceOffset, TtTag("glyf"));
    const DWORD entry = info.sIndexToLocFormat == 0 ? 2 : 4;
    // loca has one entry more than there are glyphs, the last one closing the final glyph.
    if (!loca.found || !glyf.found || (DWORD(info.wNumGlyphs) + 1) * entry > loca.length) {
        return false;
    }
    DWORD off = 0;
    DWORD len = 0;
    // Visits every glyph, so one bad loca entry rejects the whole font before any header is
    // written.
    for (WORD g = 0; g < info.wNumGlyphs; ++g) {
        if (!TT_LocaLookup(f, &info, g, &off, &len, faceOffset)) {
            return false;
        }
    }
    return true;
}

DWORD TT_ChooseFaceByName(const FontFileView& f, const WCHAR* family, BYTE charset)
{
    DWORD faces = 0;
    DWORD tag = 0;
    // A file that is not a collection has its only face at offset 0. The limit on the face count
    // also keeps faces * 4 from wrapping.
    if (!Be32(f, 0, &tag) || tag != kTtcTag || !Be32(f, 8, &faces) || faces == 0 || faces > (f.size - 12) / 4 ||
        !Inside(f, 12, faces * 4)) {
        return 0;
    }
    for (DWORD i = 0; family && i < faces; ++i) {
        const DWORD face = LoadBe32(f.data + 12 + i * 4);
        if (FaceNameMatches(f, face, family, charset)) {
            return face;
        }
    }
    // With no family given or no name matching, the first face of the collection is used.
    return LoadBe32(f.data + 12);
}

DWORD TT_ChooseTtcFace(PDEV* /*pdev*/, FONTOBJ* pfo, const BYTE* collection)
{
    // The face offset is 0 here, so the pointer must be the very start of the engine's file.
    const FontFileView f = FileOf(pfo, collection, 0);
    IFIMETRICS* ifi = pfo && f.data ? FONTOBJ_pifi(pfo) : nullptr;
    if (!ifi) {
        return 0;
    }
    // dpwszFamilyName is a byte offset from the start of the metrics, hence the detour through a
    // byte pointer.
    const auto* family = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
    return TT_ChooseFaceByName(f, family, ifi->jWinCharSet);
}

BOOL TT_DownloadHeaderFromFile(PDEV* pdev, const char* fontName, const FontFileView& f, DWORD faceOffset)
{
    // The file is checked in full before the first operator, so a rejected font leaves no
    // half-written header in the stream.
    if (!IsValidPdev(pdev) || !fontName || !TT_IsFontFileSound(f, faceOffset)) {
        return FALSE;
    }
    BYTE head[kGtHeadBytes] = {};
    std::memcpy(head, f.data + faceOffset, 4);  // the font's version
    PutBe16(head + 4, 6);
    PutBe16(head + 6, 0x0060);
    std::memcpy(head + 8, f.data + faceOffset + 8, 2);
    TableRef tables[6];
    DWORD next = kGtHeadBytes;
    // The directory is completed first because the segment length and every table offset precede
    // the table data.
    for (int i = 0; i < 6; ++i) {
        BYTE* entry = head + 12 + i * 16;
        StoreBe32(entry, kGtTags[i]);
        tables[i] = FindTable(f, faceOffset, kGtTags[i]);
        // An absent or empty table keeps its directory entry, with the tag set and offset and
        // length zero.
        if (!tables[i].found || tables[i].length == 0) {
            tables[i].found = false;
            continue;
        }
        // Offsets count from the start of the new directory. The first table sits at 108; if it
        // has 50 bytes it takes 52, and the next one starts at 160.
        StoreBe32(entry + 8, next);
        StoreBe32(entry + 12, tables[i].length);
        next += (tables[i].length + 3) & ~DWORD(3);
    }
    const DWORD sum = next - kGtHeadBytes;

    BeginFontHeader(pdev, fontName, kScalingTrueType);
    if (sum != 0) {
        BYTE segment[6] = {'G', 'T'};
        // The length must equal what follows: 12 bytes, the 96 bytes of entries and the rounded
        // tables.
        StoreBe32(segment + 2, sum + kGtHeadBytes);
        ReadFontHeaderPiece(pdev, segment, sizeof segment);
        ReadFontHeaderPiece(pdev, head, 12);
        ReadFontHeaderPiece(pdev, head + 12, 96);
        for (const TableRef& t : tables) {
            if (t.found) {
                const std::vector<BYTE> bytes = RoundedTable(f, t);
                ReadFontHeaderPieces(pdev, bytes.data(), static_cast<DWORD>(bytes.size()));
            }
        }
    }
    const BYTE galley[12] = {'G', 'C', 0, 0, 0, 6, 0, 0, 0xFF, 0xFF, 0, 0};
    ReadFontHeaderPiece(pdev, galley, sizeof galley);
    EndFontHeader(pdev);
    return TRUE;
}

BOOL XL_DownloadFontHeader(PDEV* pdev, FONTOBJ* pfo, const char* fontName, const BYTE* fileAtFace, DWORD faceOffset,
                           BOOL bitmap)
{
    if (!IsValidPdev(pdev) || !fontName) {
        return FALSE;
    }
    if (!bitmap) {
        return TT_DownloadHeaderFromFile(pdev, fontName, FileOf(pfo, fileAtFace, faceOffset), faceOffset);
    }
    BeginFontHeader(pdev, fontName, kScalingBitmap);
    const OEMDEV& s = PdevSettings(pdev);
    // The segment length of 4 covers the two 16-bit resolutions stored at bytes 6 and 8.
    BYTE segment[10] = {'B', 'R', 0, 0, 0, 4};
    PutBe16(segment + 6, static_cast<WORD>(s.nResoH));
    PutBe16(segment + 8, static_cast<WORD>(s.nResoV));
    ReadFontHeaderPiece(pdev, segment, sizeof segment);
    EndFontHeader(pdev);
    return TRUE;
}

void TT_DownloadGlyphFromFile(PDEV* pdev, TTFONTINFO* info, const char* fontName, WORD code, HGLYPH fallbackGlyph,
                              BOOL isDefault, const FontFileView& f, DWORD faceOffset, BOOL glyphIndex)
{
    if (!IsValidPdev(pdev) || !info || !f.data || !fontName) {
        return;
    }
    // Runs for the first glyph of a font, and again while an earlier attempt has not completed.
    // ReadCmap is needed even for glyph-index text, since it also stores the hmtx position.
    if (!info->bTablesRead || !info->pCmap4) {
        info->wEncodingId = 0;
        if (!ReadCmap(f, faceOffset, info)) {
            return;
        }
    }
    if (!info->bTablesRead && !ReadHeadAndMaxp(f, faceOffset, info)) {
        return;
    }
    WORD glyph = code;
    if (!glyphIndex) {
        glyph = TT_Cmap4Lookup(info, code);
        // Glyph 0 means the cmap does not know the code, so the glyph supplied by the caller is
        // used instead.
        if (glyph == 0) {
            glyph = static_cast<WORD>(fallbackGlyph);
        }
    }
    SendGlyph(pdev, f, info, fontName, isDefault ? kComponentCode : code, glyph, isDefault, false, faceOffset, 0);
}

void XL_DownloadTrueTypeGlyph(PDEV* pdev, FONTOBJ* pfo, const char* fontName, WORD code, HGLYPH fallbackGlyph,
                              BOOL isDefault, const BYTE* fileAtFace, DWORD faceOffset, BOOL glyphIndex)
{
    const FontFileView f = FileOf(pfo, fileAtFace, faceOffset);
    // FileOf returns no data for a null pfo, so this test must come before InfoOf, which
    // dereferences it.
    if (!f.data || !IsValidPdev(pdev)) {
        return;
    }
    TT_DownloadGlyphFromFile(pdev, InfoOf(pfo), fontName, code, fallbackGlyph, isDefault, f, faceOffset, glyphIndex);
}

void XL_FreeTrueTypeInfo(FONTOBJ* pfo)
{
    if (!pfo || !pfo->pvConsumer) {
        return;
    }
    auto* info = static_cast<TTFONTINFO*>(pfo->pvConsumer);
    // The cmap copy belongs to the record and has to go first. Clearing pvConsumer afterwards lets
    // InfoOf start a new record.
    FreeGlobalBlock(info->pCmap4);
    GlobalFree(info);
    pfo->pvConsumer = nullptr;
}

namespace {

// ReadChar: CharCode, CharDataSize, the operator, the data length (one byte allowed for bitmap
// characters) and what `body` writes: the 10-byte header and `size` - 10 bytes of data.
template <typename Body>
BOOL WriteReadChar(PDEV* pdev, WORD code, DWORD size, bool byteLength, const BYTE (&header)[10], Body&& body)
{
    // The size is written twice, as attribute and as data length, so the body must write exactly
    // size - 10 bytes or the device would misread what follows.
    return XlWriteOperator(
        pdev, kOpReadChar,
        [&](XLBUF* b) {
            XlUInt16(b, code, kAttrCharCode);
            XlUInt32(b, size, kAttrCharDataSize);
        },
        [&](XLBUF* b) {
            XlDataLength(b, size, byteLength);
            XlData(b, header, sizeof header);
            body(b);
        });
}

// Whether a bitmap character's source rows of (glyph width + 7) / 8 bytes fit its data and its
// header's width.
bool BitmapRowsFit(const BMCHARHEADER& bm, DWORD length)
{
    // Source rows are whole bytes: a glyph 10 pixels wide has rows of 2 bytes, so 12 rows need 24
    // bytes of data.
    const DWORD sourceRow = (DWORD(bm.wGlyphWidth) + 7) / 8;
    return bm.wGlyphWidth <= bm.wWidth && uint64_t(sourceRow) * bm.wHeight <= length;
}

}  // namespace

BOOL XL_DownloadChar(PDEV* pdev, const char* fontName, const BYTE* data, DWORD length, WORD code,
                     const TTCHARHEADER* tt, const BMCHARHEADER* bm, BOOL bitmap)
{
    if (!IsValidPdev(pdev) || !fontName || (length && !data) || (bitmap ? !bm : !tt) ||
        (bitmap ? !BitmapRowsFit(*bm, length) : length > kMaxGlyphBytes)) {
        return FALSE;
    }
    // BeginChar with the font name is written once per run. Later characters do not compare the
    // name, so the run must be closed with XL_EndCharDownload before characters of another font
    // are sent.
    if (!pdev->text.bCharDownload) {
        const WORD nameLength = static_cast<WORD>(strnlen(fontName, 63));
        XlWriteOperator(pdev, kOpBeginChar, [&](XLBUF* b) {
            XlUByteArray(b, reinterpret_cast<const BYTE*>(fontName), nameLength, kAttrFontName);
        });
        pdev->text.bCharDownload = 1;
    }
    BYTE header[10] = {};
    if (bitmap) {
        PutBe16(header + 2, static_cast<WORD>(bm->sLeftOffset));
        PutBe16(header + 4, static_cast<WORD>(bm->sTopOffset));
        PutBe16(header + 6, bm->wWidth);
        PutBe16(header + 8, bm->wHeight);
        // Each source row, then zeros up to the header's width.
        const DWORD sourceRow = (DWORD(bm->wGlyphWidth) + 7) / 8;
        // A glyph 10 pixels wide in a header width of 32 has 2 source bytes in a row of 4, so 2
        // zero bytes are added to each row.
        const DWORD row = bm->wWidth / 8u;
        static const BYTE kZeros[8192] = {};
        return WriteReadChar(pdev, code, row * bm->wHeight + sizeof header, true, header, [&](XLBUF* b) {
            for (DWORD y = 0; y < bm->wHeight; ++y) {
                XlData(b, data + y * sourceRow, sourceRow);
                XlData(b, kZeros, row - sourceRow);
            }
        });
    }
    if (tt->bDefault || tt->bComponent) {
        code = kComponentCode;
    }
    header[0] = 1;
    header[1] = 1;
    // Counts itself, the three header fields after it and the glyph data, which is where the limit
    // of 65527 glyph bytes comes from.
    PutBe16(header + 2, static_cast<WORD>(length + 8));
    PutBe16(header + 4, static_cast<WORD>(tt->sLeftSideBearing));
    PutBe16(header + 6, tt->wAdvanceWidth);
    PutBe16(header + 8, tt->bDefault ? 0 : tt->wGlyphId);
    return WriteReadChar(pdev, code, length + sizeof header, false, header, [&](XLBUF* b) { XlData(b, data, length); });
}

BOOL XL_EndCharDownload(PDEV* pdev)
{
    // Without an open run nothing is written, so it can be called whether or not characters were
    // sent.
    if (!IsValidPdev(pdev) || !pdev->text.bCharDownload) {
        return FALSE;
    }
    pdev->text.bCharDownload = 0;
    return XlWriteBareOperator(pdev, kOpEndChar);
}

void XL_DownloadBitmapGlyph(PDEV* pdev, GLYPHPOS* gp, FONTOBJ* pfo, const char* fontName, WORD code)
{
    if (!IsValidPdev(pdev) || !gp || !pfo) {
        return;
    }
    void* pv = nullptr;
    HGLYPH hg = gp->hg;
    // One glyph is requested as a bitmap; any other count or a null result leaves the character
    // undefined on the device.
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &pv) != 1 || !pv) {
        return;
    }
    auto* gd = static_cast<GLYPHDATA*>(pv);
    gp->pgdf = &gd->gdf;
    const GLYPHBITS* gb = gd->gdf.pgb;
    // 0x1FE0 is 8160 pixels, already a multiple of 32, so rounding the width up cannot exceed it;
    // the height has to fit a 16-bit field.
    if (!gb || gb->sizlBitmap.cx < 0 || gb->sizlBitmap.cy < 0 || gb->sizlBitmap.cx > 0x1FE0 ||
        gb->sizlBitmap.cy > 0xFFFF) {
        return;
    }
    const DWORD cx = static_cast<DWORD>(gb->sizlBitmap.cx);
    const DWORD cy = static_cast<DWORD>(gb->sizlBitmap.cy);
    // GDI's y axis points down, so an origin of -20 becomes a top offset of 20. The width is
    // rounded up to 32 pixels (10 becomes 32), while the last field keeps the true width for
    // reading the source rows.
    BMCHARHEADER h{static_cast<SHORT>(gb->ptlOrigin.x), static_cast<SHORT>(-gb->ptlOrigin.y),
                   static_cast<WORD>((cx + 31) & ~DWORD(31)), static_cast<WORD>(cy), static_cast<WORD>(cx)};
    XL_DownloadChar(pdev, fontName, gb->aj, ((cx + 7) / 8) * cy, code, nullptr, &h, TRUE);
}

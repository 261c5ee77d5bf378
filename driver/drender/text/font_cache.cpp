// The downloaded-font cache of the text output.
#include "drender/text/font_cache.h"

#include <cstdio>
#include <cstring>

#include "common/system/heap_block.h"
#include "drender/xl/xl_encoder.h"

namespace {

// Keeps the host-side record of which fonts and character codes have been downloaded to the
// device, so text output sends each header and glyph once. FontCache_Find looks a font up by
// device name and makes it current, or removes the stale name and registers it afresh;
// XLFont_TestAndSetDownloaded then marks codes in that current record. All of it shares the slot
// array in the writer state and the count, ring position and current indices in PDEV::text, so the
// array must exist before fonts are looked up. Page-level cleanup empties the slots but keeps the
// array, while freeing drops both without writing to the device.
DLFONTSLOT* Slots(PDEV* pdev) { return reinterpret_cast<DLFONTSLOT*>(pdev->xl.pFontCacheBlock); }

// Slots the array has room for: 20 until the count passes 20, then exactly the count.
WORD SlotCapacity(const PDEV* pdev)
{
    // The count passes 20 only by growing the array, so above that it gives the slots in use; at 7
    // fonts the answer is still 20, because the first block is allocated whole.
    return pdev->text.wSlotCount > kFontCacheFirstSlots ? pdev->text.wSlotCount : kFontCacheFirstSlots;
}

void SetCurrent(PDEV* pdev, WORD slot, WORD record)
{
    pdev->text.wCurSlot = slot;
    pdev->text.wCurRecord = record;
}

// A RemoveFont naming the slot's font. When that is the font the device's graphics state has, the
// device has it no more: the next text selects its font again, even one defined again by that name.
void WriteRemoveFont(PDEV* pdev, const DLFONTSLOT& slot)
{
    XL_RemoveFont(pdev, reinterpret_cast<const BYTE*>(slot.szName),
                  static_cast<WORD>(strnlen(slot.szName, kFontNameSize - 1)));
    // szFontName caches the name last selected, so leaving it set would make the next text skip a
    // SetFont the device now needs.
    if (std::strncmp(slot.szName, pdev->text.szFontName, kFontNameSize) == 0) {
        std::memset(pdev->text.szFontName, 0, sizeof pdev->text.szFontName);
    }
}

// Frees the slot's records and record array; with `remove`, a RemoveFont naming the slot's font is
// written for each record first.
void EmptySlot(PDEV* pdev, DLFONTSLOT& slot, bool remove)
{
    // The null test lets a slot that was never used, or was emptied before, pass through
    // unchanged.
    for (WORD r = 0; slot.ppRecords && r < slot.wRecords; ++r) {
        if (remove) {
            WriteRemoveFont(pdev, slot);
        }
        FreeGlobalBlock(slot.ppRecords[r]);
    }
    FreeGlobalBlock(slot.ppRecords);
    slot.ppRecords = nullptr;
    slot.wRecords = 0;
}

// A font about to be defined again under a name the device holds: the device's font goes first,
// and every record under that name is forgotten.
void RemoveName(PDEV* pdev, const char* name)
{
    DLFONTSLOT* slots = Slots(pdev);
    bool removed = false;
    for (WORD i = 0; i < pdev->text.wSlotCount; ++i) {
        DLFONTSLOT& slot = slots[i];
        if (slot.wRecords == 0 || std::strncmp(slot.szName, name, kFontNameSize) != 0) {
            continue;
        }
        // Several slots may carry the name, but the device holds one font under it, so a single
        // RemoveFont is written and the slots are then emptied silently.
        if (!removed) {
            WriteRemoveFont(pdev, slot);
            removed = true;
        }
        EmptySlot(pdev, slot, false);
    }
}

DLFONTREC* NewRecord(LONG fontId, BYTE style, LONG glyphIndex, BOOL bitmap)
{
    // Owned by the slot from here on; freed by EmptySlot.
    auto* rec = static_cast<DLFONTREC*>(GlobalAlloc(GPTR, sizeof(DLFONTREC)));
    // GPTR zeroes the record, so no code is marked yet. Outline records keep lFontId 0, which is
    // how FontCache_Find tells them from bitmap ones.
    if (rec && bitmap) {
        rec->lFontId = fontId;
    } else if (rec) {
        rec->bStyle = style;
        rec->lGlyphIndex = glyphIndex;
    }
    return rec;
}

int RegisterNewSlot(PDEV* pdev, const char* name, LONG fontId, BYTE style, LONG glyphIndex, BOOL bitmap)
{
    TEXTSTATE& t = pdev->text;
    // With 200 slots in use, wNextSlot points at the oldest one. It is emptied on the device too,
    // since its name is about to be overwritten and could not be removed afterwards.
    if (t.wSlotCount >= kFontCacheMaxSlots) {
        EmptySlot(pdev, Slots(pdev)[t.wNextSlot], true);
    } else if (t.wSlotCount >= kFontCacheFirstSlots) {
        // From 20 slots on the array is full at each new font: with 20 in use, 21 are allocated.
        // The copy carries the record pointers over, so only the old array is freed, not the
        // records.
        auto* grown = static_cast<DLFONTSLOT*>(GlobalAlloc(GPTR, (t.wSlotCount + 1u) * sizeof(DLFONTSLOT)));
        if (!grown) {
            return 0;
        }
        std::memcpy(grown, Slots(pdev), t.wSlotCount * sizeof(DLFONTSLOT));
        GlobalFree(pdev->xl.pFontCacheBlock);
        pdev->xl.pFontCacheBlock = reinterpret_cast<BYTE*>(grown);
    }
    DLFONTSLOT& slot = Slots(pdev)[t.wNextSlot];
    std::memset(slot.szName, 0, sizeof slot.szName);
    std::strncpy(slot.szName, name, kFontNameSize - 1);
    // Owned by the slot from here on; freed by EmptySlot.
    slot.ppRecords = static_cast<DLFONTREC**>(GlobalAlloc(GPTR, sizeof(DLFONTREC*)));
    DLFONTREC* rec = slot.ppRecords ? NewRecord(fontId, style, glyphIndex, bitmap) : nullptr;
    if (!rec) {
        FreeGlobalBlock(slot.ppRecords);
        slot.ppRecords = nullptr;
        // Count and ring position have not moved yet, so the failed slot stays empty and the next
        // registration uses it again.
        slot.wRecords = 0;
        return 0;
    }
    slot.ppRecords[0] = rec;
    slot.wRecords = 1;
    if (t.wSlotCount < kFontCacheMaxSlots) {
        ++t.wSlotCount;
    }
    SetCurrent(pdev, t.wNextSlot, 0);
    // Below 200 slots this equals the count; after slot 199 it wraps to 0 and eviction starts
    // there.
    t.wNextSlot = static_cast<WORD>((t.wNextSlot + 1) % kFontCacheMaxSlots);
    return 1;
}

int AddRecord(PDEV* pdev, WORD index, LONG fontId, BYTE style, LONG glyphIndex, BOOL bitmap)
{
    if (pdev->text.wSlotCount == 0 || index >= pdev->text.wSlotCount) {
        return 0;
    }
    DLFONTSLOT& slot = Slots(pdev)[index];
    auto* records = static_cast<DLFONTREC**>(GlobalAlloc(GPTR, (slot.wRecords + 1u) * sizeof(DLFONTREC*)));
    DLFONTREC* rec = records ? NewRecord(fontId, style, glyphIndex, bitmap) : nullptr;
    // The slot is untouched up to here, so a failed allocation leaves its existing records valid.
    if (!rec) {
        FreeGlobalBlock(records);
        return 0;
    }
    // A slot just emptied by RemoveName has no records and a null array, so there is nothing to
    // copy.
    if (slot.wRecords) {
        std::memcpy(records, slot.ppRecords, slot.wRecords * sizeof(DLFONTREC*));
    }
    FreeGlobalBlock(slot.ppRecords);
    records[slot.wRecords] = rec;
    slot.ppRecords = records;
    // The old count is the index of the new record, hence the call before the increment.
    SetCurrent(pdev, index, slot.wRecords);
    ++slot.wRecords;
    return 1;
}

void ForgetTextWriterState(PDEV* pdev)
{
    pdev->text.dwFontId = 0;
    std::memset(pdev->text.szFontName, 0, sizeof pdev->text.szFontName);
}

}  // namespace

void FontCache_FontName(LONG fontId, const char* family, char (&name)[kFontNameSize])
{
    // Font id 42 with family "Arial" gives "BP00000042Arial". An id of up to eight digits leaves
    // 53 bytes for the family name; a longer one is cut.
    std::snprintf(name, sizeof name, "BP%08ld%s", static_cast<long>(fontId), family ? family : "");
}

int FontCache_Register(PDEV* pdev, const char* family, LONG fontId, BYTE style, LONG glyphIndex, WORD slot, BOOL bitmap)
{
    if (!IsValidPdev(pdev) || !Slots(pdev)) {
        return 0;
    }
    // Cleared first so that a failed registration cannot leave codes being marked in the previous
    // font's record.
    SetCurrent(pdev, kFontCacheNone, kFontCacheNone);
    if (slot != kFontCacheNone) {
        return AddRecord(pdev, slot, fontId, style, glyphIndex, bitmap);
    }
    char name[kFontNameSize];
    FontCache_FontName(fontId, family, name);
    return RegisterNewSlot(pdev, name, fontId, style, glyphIndex, bitmap);
}

int FontCache_Find(PDEV* pdev, const char* family, LONG fontId, BYTE style, LONG glyphIndex, BOOL bitmap)
{
    if (!IsValidPdev(pdev) || !Slots(pdev)) {
        return 0;
    }
    char name[kFontNameSize];
    FontCache_FontName(fontId, family, name);
    DLFONTSLOT* slots = Slots(pdev);
    WORD target = kFontCacheNone;
    for (WORD i = 0; i < pdev->text.wSlotCount; ++i) {
        const DLFONTSLOT& slot = slots[i];
        if (slot.wRecords == 0 || std::strncmp(slot.szName, name, kFontNameSize) != 0) {
            continue;
        }
        for (WORD r = 0; r < slot.wRecords; ++r) {
            const DLFONTREC* rec = slot.ppRecords[r];
            // An outline variant matches only when both style and glyph-index mode agree; a
            // differing one ends the search of this slot, and the name is later removed and
            // defined again.
            if (!bitmap && rec->lFontId == 0) {
                if (rec->bStyle == style && rec->lGlyphIndex == glyphIndex) {
                    SetCurrent(pdev, i, r);
                    return 1;
                }
                break;  // the first outline record decides the slot
            }
            if (bitmap && rec->lFontId == fontId) {
                SetCurrent(pdev, i, r);
                return 1;
            }
        }
        if (bitmap) {
            target = i;  // the first slot of that name takes the new record
            break;
        }
    }
    // The RemoveFont must reach the device before the caller sends the new header. It also empties
    // the target slot, whose array and name AddRecord then reuses.
    RemoveName(pdev, name);
    FontCache_Register(pdev, family, fontId, style, glyphIndex, target, bitmap);
    return 0;
}

int XLFont_TestAndSetDownloaded(PDEV* pdev, FONTOBJ* /*pfo*/, const char* /*fontName*/, WORD code)
{
    if (!IsValidPdev(pdev) || !Slots(pdev) || pdev->text.wSlotCount == 0) {
        return 0;
    }
    const TEXTSTATE& t = pdev->text;
    if (t.wCurSlot >= t.wSlotCount || t.wCurRecord == kFontCacheNone) {
        return 0;
    }
    const DLFONTSLOT& slot = Slots(pdev)[t.wCurSlot];
    if (t.wCurRecord >= slot.wRecords) {
        return 0;
    }
    // Code 65 lies in word 2 under bit 0x40000000 (65 mod 32 = 1). The highest code, 65535, lands
    // in word 2047, the last one.
    DWORD& word = slot.ppRecords[t.wCurRecord]->adwCodes[code / 32];
    const DWORD bit = 0x80000000u >> (code % 32);
    if (word & bit) {
        return 1;
    }
    word |= bit;
    return 0;
}

void XL_RemoveDownloadedFonts(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    if (DLFONTSLOT* slots = Slots(pdev)) {
        for (WORD i = 0; i < pdev->text.wSlotCount; ++i) {
            EmptySlot(pdev, slots[i], true);
        }
    }
    TEXTSTATE& t = pdev->text;
    // The array may stay larger than 20 slots, but counting restarts at 0 and the emptied slots
    // are filled again from the front.
    t.wSlotCount = 0;
    t.wNextSlot = 0;
    SetCurrent(pdev, kFontCacheNone, kFontCacheNone);
    ForgetTextWriterState(pdev);
    XLSTATE& xl = pdev->xl;
    xl.rCharScaleX = 0.0f;
    xl.rCharScaleY = 0.0f;
    xl.nCharAngle = 0;
}

void XL_FreeFontCacheBlock(PDEV* pdev)
{
    if (!IsValidPdev(pdev) || !Slots(pdev)) {
        return;
    }
    DLFONTSLOT* slots = Slots(pdev);
    const WORD capacity = SlotCapacity(pdev);
    // Runs over the capacity rather than the count; unused slots have a null record array and are
    // skipped by EmptySlot.
    for (WORD i = 0; i < capacity; ++i) {
        EmptySlot(pdev, slots[i], false);
    }
    GlobalFree(pdev->xl.pFontCacheBlock);
    pdev->xl.pFontCacheBlock = nullptr;
}

bool XL_CreateFontCache(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return false;
    }
    // Must come before the count is reset, because the capacity to walk is derived from the old
    // count.
    XL_FreeFontCacheBlock(pdev);
    TEXTSTATE& t = pdev->text;
    t.wSlotCount = 0;
    t.wNextSlot = 0;
    SetCurrent(pdev, kFontCacheNone, kFontCacheNone);
    t.bCharDownload = 0;
    ForgetTextWriterState(pdev);
    pdev->xl.pFontCacheBlock = static_cast<BYTE*>(GlobalAlloc(GPTR, kXlFontCacheBlockSize));
    return pdev->xl.pFontCacheBlock != nullptr;
}

bool XL_EnsureFontCacheBlock(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return false;
    }
    if (!Slots(pdev)) {
        return XL_CreateFontCache(pdev);
    }
    return true;
}

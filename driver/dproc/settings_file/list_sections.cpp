// The per-page list, overlay, watermark and watermark-order sections.
#include <cstddef>
#include <span>

#include "common/model/model_info.h"
#include "dproc/settings_file/record_sections.h"
#include "dproc/settings_file/section_io.h"
#include "dproc/startup/model_loader.h"

namespace {

// A null flag array counts as every content being present, so a caller without flags reads each
// section; otherwise any nonzero byte at the flag's index means set.
bool FlagSet(const BYTE* flags, ContentFlag flag) { return !flags || flags[flag] != 0; }

// clang-format off
constexpr RecordKey kListNameKey[] = {
    RECORD_KEY("InterSheetListName", INTERSHEETLIST, szListName, Text16),
};

// The number that takes the place of %d is the entry's index plus one: the row at index 0 uses
// ISPerPage1.szPageNumber. The members belong to one row, not to the list, so the record passed
// along with these keys has to be the address of that row.
constexpr RecordKey kPerPageRowKeys[] = {
    RECORD_KEY("ISPerPage%d.szPageNumber", ISPERPAGE, szPageNumber, Text16),
    RECORD_KEY("ISPerPage%d.nPrintType", ISPERPAGE, nPrintType, I32),
    RECORD_KEY("ISPerPage%d.nPaperSource", ISPERPAGE, nPaperSource, I32),
    RECORD_KEY("ISPerPage%d.nStaple", ISPERPAGE, nStaple, I16),
    RECORD_KEY("ISPerPage%d.nHolePunch", ISPERPAGE, nHolePunch, I16),
    RECORD_KEY("ISPerPage%d.fgStapleEnd", ISPERPAGE, fgStapleEnd, I32),
    RECORD_KEY("ISPerPage%d.fgUseTabPaper", ISPERPAGE, fgUseTabPaper, I32),
    RECORD_KEY("ISPerPage%d.TabText.szText", ISPERPAGE, TabText.szText, Text16),
    RECORD_KEY("ISPerPage%d.TabText.nTabPos", ISPERPAGE, TabText.nTabPos, I32),
    RECORD_KEY("ISPerPage%d.TabText.nOrient", ISPERPAGE, TabText.nOrient, I32),
    RECORD_KEY("ISPerPage%d.TabText.nPositionV", ISPERPAGE, TabText.nPositionV, I32),
    RECORD_KEY("ISPerPage%d.TabText.nPositionH", ISPERPAGE, TabText.nPositionH, I32),
    RECORD_KEY("ISPerPage%d.TabText.szFontName", ISPERPAGE, TabText.szFontName, Text16),
    RECORD_KEY("ISPerPage%d.TabText.nStyle", ISPERPAGE, TabText.nStyle, I32),
    RECORD_KEY("ISPerPage%d.TabText.dwSize", ISPERPAGE, TabText.dwSize, I32),
    RECORD_KEY("ISPerPage%d.TabText.nRealTabPos", ISPERPAGE, TabText.nRealTabPos, I32),
    RECORD_KEY("ISPerPage%d.nIndex", ISPERPAGE, nIndex, I32),
};

// These keys hold no number and belong to the INTERSHEETLIST itself, so the list is passed as the
// record and 0 as the entry. Key and member names may differ: sizPaper.cx in the file is
// sizPaper_cx in the record.
constexpr RecordKey kTabPaperKeys[] = {
    RECORD_KEY("TabPaper.nPaperSize", INTERSHEETLIST, TabPaper.nPaperSize, I32),
    RECORD_KEY("TabPaper.sizPaper.cx", INTERSHEETLIST, TabPaper.sizPaper_cx, I32),
    RECORD_KEY("TabPaper.sizPaper.cy", INTERSHEETLIST, TabPaper.sizPaper_cy, I32),
    RECORD_KEY("TabPaper.ofsHorzTab", INTERSHEETLIST, TabPaper.ofsHorzTab, I32),
    RECORD_KEY("TabPaper.nNumberOfTab", INTERSHEETLIST, TabPaper.nNumberOfTab, I32),
    RECORD_KEY("TabPaper.nSpaceAbove", INTERSHEETLIST, TabPaper.nSpaceAbove, I32),
    RECORD_KEY("TabPaper.nSpaceBelow", INTERSHEETLIST, TabPaper.nSpaceBelow, I32),
    RECORD_KEY("TabPaper.nGap", INTERSHEETLIST, TabPaper.nGap, I32),
    RECORD_KEY("TabPaper.nTextPosition", INTERSHEETLIST, TabPaper.nTextPosition, I32),
};

constexpr RecordKey kFileFormKeys[] = {
    RECORD_KEY("Form%d.szPath", OverlayEntry, szPath, Text16),
};

// Uses the same record type and count key as the file form. A list read with one set of keys
// leaves the members named only by the other at zero, because ReadList starts from zeroed entries.
constexpr RecordKey kDeviceFormKeys[] = {
    RECORD_KEY("Form%d.szFname", OverlayEntry, szFname, Text8),
    RECORD_KEY("Form%d.szFormName", OverlayEntry, szFormName, Text8),
    RECORD_KEY("Form%d.nKind", OverlayEntry, nKind, I32),
};

// Serves the public and the private list alike, so a key changed here changes in both sections.
constexpr RecordKey kWatermarkKeys[] = {
    RECORD_KEY("WMInfo%d.szKey", WMINFO, szKey, Text8),
    RECORD_KEY("WMInfo%d.szWmkTitle", WMINFO, szWmkTitle, Text16),
    RECORD_KEY("WMInfo%d.szWmkStr", WMINFO, szWmkStr, Text16),
    RECORD_KEY("WMInfo%d.szFontName", WMINFO, szFontName, Text16),
    RECORD_KEY("WMInfo%d.nStyle", WMINFO, nStyle, I16),
    RECORD_KEY("WMInfo%d.wSize", WMINFO, wSize, U16),
    RECORD_KEY("WMInfo%d.crColor", WMINFO, crColor, I32),
    RECORD_KEY("WMInfo%d.nAngle", WMINFO, nAngle, I16),
    RECORD_KEY("WMInfo%d.ptWmkPos.x", WMINFO, ptWmkPos.x, I32),
    RECORD_KEY("WMInfo%d.ptWmkPos.y", WMINFO, ptWmkPos.y, I32),
    RECORD_KEY("WMInfo%d.ptStrPOS.x", WMINFO, ptStrPOS.x, I32),
    RECORD_KEY("WMInfo%d.ptStrPOS.y", WMINFO, ptStrPOS.y, I32),
    RECORD_KEY("WMInfo%d.wFrame", WMINFO, wFrame, U16),
    RECORD_KEY("WMInfo%d.bBkGrnd", WMINFO, bBkGrnd, U8),
    RECORD_KEY("WMInfo%d.bFstPg", WMINFO, bFstPg, U8),
    RECORD_KEY("WMInfo%d.bMultiStamp", WMINFO, bMultiStamp, U8),
};

constexpr RecordKey kOrderKeys[] = {
    RECORD_KEY("WMOrder%d.bPublic", WMORDER, bPublic, I32),
    RECORD_KEY("WMOrder%d.szName", WMORDER, szName, Text16),
};
// clang-format on

static_assert(AllKeysFit(kListNameKey) && AllKeysFit(kPerPageRowKeys) && AllKeysFit(kTabPaperKeys));
static_assert(AllKeysFit(kFileFormKeys) && AllKeysFit(kDeviceFormKeys));
static_assert(AllKeysFit(kWatermarkKeys) && AllKeysFit(kOrderKeys));
// Pins the number of rows, so a key dropped or added by accident stops the build; a wanted change
// has to alter the number here too.
static_assert(std::size(kPerPageRowKeys) == 17 && std::size(kTabPaperKeys) == 9 && std::size(kWatermarkKeys) == 16);

// How a list section holds a list: its count key and limit, and the keys of one entry.
struct ListKeys {
    const char* countKey;
    // ReadList refuses a count above this; WriteList does not compare against it.
    DWORD limit;
    // The loops step through an untyped array by this many bytes, so it must be the size of the
    // very type whose members the keys name.
    size_t recordSize;
    std::span<const RecordKey> keys;
};

// Writes the count and, when there is an array, its entries from entry 1.
BOOL WriteList(INIDOC* doc, LPCWSTR section, const ListKeys& list, const void* array, DWORD count)
{
    SectionStatus status;
    LONG n = static_cast<LONG>(count);
    // An empty list still writes its count of 0. Nothing in this function removes entries left in
    // the section by a longer list; ReadList goes by the count and does not look past it.
    SerializeInt(kIniWrite, doc, section, KeyName(list.countKey).get(), &n, status);
    const BYTE* entries = static_cast<const BYTE*>(array);
    for (DWORD e = 0; entries && e < count; ++e) {
        // The entry with e = 2 lies 2 * recordSize bytes into the array and carries the number 3.
        // The cast is needed because the same call takes a record to fill when reading.
        SerializeKeys(kIniWrite, doc, section, list.keys, const_cast<BYTE*>(entries) + e * list.recordSize, e + 1,
                      status);
    }
    return status.Result();
}

// Reads the count (at most the list's limit), allocates that many zeroed entries and reads them.
// The array and its count come back also when a key failed; none when the count or the array
// cannot be had.
BOOL ReadList(INIDOC* doc, LPCWSTR section, const ListKeys& list, void** array, DWORD* count)
{
    SectionStatus status;
    *array = nullptr;
    *count = 0;
    DWORD n = 0;
    // The order matters: memory is asked for only once the count has passed the limit, so a huge
    // number in the file cannot become a huge allocation.
    if (!ReadCount(doc, section, KeyName(list.countKey).get(), list.limit, &n) ||
        !AllocRecords(n, list.recordSize, array)) {
        status.Fail();
        return status.Result();
    }
    *count = n;
    // The loop does not look at status, so a key that fails in one entry does not keep the later
    // entries from being read.
    for (DWORD e = 0; e < n; ++e) {
        SerializeKeys(kIniRead, doc, section, list.keys, static_cast<BYTE*>(*array) + e * list.recordSize, e + 1,
                      status);
    }
    return status.Result();
}

// Puts typed pointers in front of the untyped pair above. Reading overwrites the pointer without
// freeing what it held, so the record must not come in with an array that still has to be freed;
// writing changes neither pointer nor count.
template <class T>
BOOL SerializeList(int direction, INIDOC* doc, LPCWSTR section, const ListKeys& list, T*& array, DWORD& count)
{
    if (direction == kIniWrite) {
        return WriteList(doc, section, list, array, count);
    }
    // A separate void pointer is needed because the address of a T* does not convert to void**.
    void* read = nullptr;
    DWORD n = 0;
    const BOOL ok = ReadList(doc, section, list, &read, &n);
    // Handed over even when ok is FALSE, since the entries read so far belong to the record from
    // here on.
    array = static_cast<T*>(read);
    count = n;
    return ok;
}

constexpr ListKeys kPerPageRows = {"ISPerPageNum", kMaxPerPageRows, sizeof(ISPERPAGE), kPerPageRowKeys};
constexpr ListKeys kFileForms = {"FormListNum", kMaxOverlays, sizeof(OverlayEntry), kFileFormKeys};
constexpr ListKeys kDeviceForms = {"FormListNum", kMaxOverlays, sizeof(OverlayEntry), kDeviceFormKeys};
constexpr ListKeys kPublicWMarks = {"WMInfoCnt", kMaxPublicWMarks, sizeof(WMINFO), kWatermarkKeys};
constexpr ListKeys kPrivateWMarks = {"WMInfoCnt", kMaxPrivateWMarks, sizeof(WMINFO), kWatermarkKeys};
constexpr ListKeys kOrder = {"WMOrderCnt", kMaxWMarkOrder, sizeof(WMORDER), kOrderKeys};

// One per-page list section: name, row count and rows, then the tab paper. Reading, rows that
// cannot be had (a count above the limit, no memory) end the section at once: *stop is set.
BOOL SerializePerPageList(int direction, INIDOC* doc, LPCWSTR section, INTERSHEETLIST* list, bool* stop)
{
    SectionStatus status;
    SerializeKeys(direction, doc, section, kListNameKey, list, 0, status);
    // The list is packed: its row pointer and count go through aligned copies.
    ISPERPAGE* rows = list->pPages;
    DWORD count = list->dwCount;
    const BOOL rowsRead = SerializeList(direction, doc, section, kPerPageRows, rows, count);
    status.Check(rowsRead);
    list->pPages = rows;
    list->dwCount = count;
    *stop = direction == kIniRead && !rowsRead && !rows;
    // A failed read that still has rows means only that some key failed, so the tab paper is read
    // all the same; a count of 0 that reads well also gets here.
    if (!*stop) {
        SerializeKeys(direction, doc, section, kTabPaperKeys, list, 0, status);
    }
    return status.Result();
}

}  // namespace

BOOL IniSect_InterSheet(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags)
{
    if (!doc || !rec) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The flags hold back reading only; writing stores whatever lists the record has.
    if (direction == kIniRead && !FlagSet(flags, CONTENT_PerPageLists)) {
        return TRUE;
    }
    SectionStatus status;
    for (DWORD n = 1; n <= kInterSheetLists; ++n) {
        const KeyName section("InterSheet%d", n);
        // A reference to the slot itself: a new list is in the record before its keys are read and
        // stays there if they fail. Section InterSheet1 belongs to slot 0.
        INTERSHEETLIST*& list = rec->apInterSheet[n - 1];
        if (direction == kIniRead) {
            void* block = nullptr;
            if (!AllocRecords(1, sizeof(INTERSHEETLIST), &block)) {
                status.Fail();
                return status.Result();
            }
            list = static_cast<INTERSHEETLIST*>(block);
        } else if (!list) {
            // An empty slot writes no section, whereas reading gives each slot it reaches a list
            // of its own.
            continue;
        }
        bool stop = false;
        status.Check(SerializePerPageList(direction, doc, section.get(), list, &stop));
        // The lists read so far, this one included, stay in the record; the later slots are left
        // as they were.
        if (stop) {
            return status.Result();
        }
    }
    return status.Result();
}

BOOL IniSect_OverlayForms(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags, OverlayForms forms)
{
    if (!doc || !rec) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (direction == kIniRead && !FlagSet(flags, CONTENT_Overlays)) {
        return TRUE;
    }
    return SerializeList(direction, doc, u"Overlay", forms == OverlayForms::Files ? kFileForms : kDeviceForms,
                         rec->pOverlays, rec->dwOverlayCount);
}

BOOL IniSect_Overlay(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags)
{
    const MODELINFO* mi = GetModelInfo();
    // Without model information the device form is taken.
    const OverlayForms forms = mi && mi->aFeature[MF_Overlay] ? OverlayForms::Files : OverlayForms::Device;
    return IniSect_OverlayForms(direction, doc, rec, flags, forms);
}

BOOL IniSect_Watermark(int isPublic, int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags)
{
    if (!doc || !rec) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The public list needs both flags, the private one only CONTENT_Watermarks.
    if (direction == kIniRead &&
        (!FlagSet(flags, CONTENT_Watermarks) || (isPublic && !FlagSet(flags, CONTENT_PublicWMarks)))) {
        return TRUE;
    }
    if (isPublic) {
        return SerializeList(direction, doc, u"Watermark_Public", kPublicWMarks, rec->pPublicWMarks,
                             rec->dwPublicWMarkCount);
    }
    return SerializeList(direction, doc, u"Watermark_Private", kPrivateWMarks, rec->pPrivateWMarks,
                         rec->dwPrivateWMarkCount);
}

BOOL IniSect_WatermarkOrder(int direction, INIDOC* doc, SETTINGREC* rec, const BYTE* flags)
{
    if (!doc || !rec) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (direction == kIniRead && !FlagSet(flags, CONTENT_Watermarks)) {
        return TRUE;
    }
    return SerializeList(direction, doc, u"Watermark_Order", kOrder, rec->pWMarkOrder, rec->dwWMarkOrderCount);
}

// Touches neither document nor record and succeeds whatever it is given, null included.
BOOL IniSect_ColorProfile(int, INIDOC*, SETTINGREC*, const BYTE*) { return TRUE; }

/*
 * Turns the device's description of its colour profiles into the sheet's three device lists.
 * QueryDevProfiles picks the route: the answer kept by the sheet's login, which
 * ConvertDevProfileInfo rearranges into a PROFINFO block, or a block requested through the device
 * library. BuildDevProfList then runs once per kind over that block and drops entries whose
 * storage location the model does not list or whose names are refused. The lists hang off the
 * sheet's work area as LocalAlloc blocks, which FreeDevProfList releases before each refill.
 */
#include "dproc/dialogs/colour/dev_profiles.h"
#include "dproc/auth/sheet_login.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/auth/vlnt_records.h"
#include "common/model/model_info.h"
#include "common/settings/text_carry.h"
#include "common/system/field_text.h"
#include "common/system/port_address.h"
#include "common/system/printer_info.h"
#include "ddproc/exports.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/exports.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_loader.h"

namespace {

// A record of the device-interface answer: offsets and sizes of its texts.
constexpr DWORD kRecordsAt = 8;
struct TextField {
    DWORD at;
    DWORD bytes;
};
constexpr TextField kState = {0, 32};
constexpr TextField kProfileName = {32, 64};
constexpr TextField kDownloadName = {96, 64};
constexpr TextField kStorage = {160, 32};
constexpr TextField kClass = {192, 32};
constexpr TextField kSpace = {224, 32};
// The colour space is the last text and ends at 224 + 32 = 256, so this one check keeps the reads
// of all six fields inside a record.
static_assert(kSpace.at + kSpace.bytes <= kVlntProfileRecordBytes);

struct StorageKey {
    const char* storage;
    const char* key;
};
// Storage words of the device's answer, paired with the location keys that BuildDevProfList later
// looks up among the model's rows.
constexpr StorageKey kStorageKeys[] = {
    {"DownloadHdd", "Prof_HDD"},
    {"DownloadFlashRom", "Prof_Flash"},
    {"DownloadRam", "Prof_Memory"},
};

bool FieldIs(const BYTE* record, TextField f, const char* text)
{
    return FieldTextEqualsA(record + f.at, f.bytes, text);
}

// The record's text of field `f`, bounded to the field, into a PROFITEM text of `bytes`.
void CopyField(const BYTE* record, TextField f, char* out, size_t bytes)
{
    GetFieldTextA(record + f.at, f.bytes, out, bytes);
}

// An unlisted storage word leaves the location empty; the item still enters the reply block, but
// BuildDevProfList skips it there.
PROFITEM ItemOf(const BYTE* record)
{
    PROFITEM item = {};
    CopyField(record, kProfileName, item.profileName, sizeof item.profileName);
    CopyField(record, kDownloadName, item.fileName, sizeof item.fileName);
    for (const StorageKey& s : kStorageKeys) {
        if (FieldIs(record, kStorage, s.storage)) {
            SetFieldTextA(item.location, sizeof item.location, s.key);
        }
    }
    return item;
}

// The model's "Prof_Location" row whose key is `key` (exact), or null.
const OUTTRAYROW* FindLocationByKey(const char* key)
{
    const MODELINFO* mi = GetModelInfo();
    const OUTTRAYROW* rows = mi ? mi->pProfLocation : nullptr;
    for (DWORD i = 0, n = CountOptionRows(rows); i < n; ++i) {
        if (FieldTextEqualsA(rows[i].hd.szKey, sizeof rows[i].hd.szKey, key)) {
            return &rows[i];
        }
    }
    return nullptr;
}

}  // namespace

void ConvertDevProfileInfo(const BYTE* answer, DWORD bytes, PROFINFO** out)
{
    if (!out) {
        return;
    }
    *out = nullptr;
    // The length test also keeps the unsigned subtraction below from wrapping round.
    if (!answer || bytes < kRecordsAt) {
        return;
    }
    WORD stated = 0;
    std::memcpy(&stated, answer, sizeof stated);
    const DWORD room = (bytes - kRecordsAt) / kVlntProfileRecordBytes;
    // The stated count is capped twice: in a 5,368-byte answer, (5368 - 8) / 268 leaves room for
    // 20 records, so a stated 25 becomes 20 while a stated 3 stays 3.
    const DWORD count = std::min({static_cast<DWORD>(stated), kDevProfMaxRecords, room});
    std::vector<PROFITEM> lists[3];
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* record = answer + kRecordsAt + i * kVlntProfileRecordBytes;
        if (!FieldIs(record, kState, "On")) {
            continue;
        }
        if ((FieldIs(record, kClass, "Scnr") || FieldIs(record, kClass, "Mntr")) && FieldIs(record, kSpace, "RGB")) {
            lists[ProfKindRGBSrc].push_back(ItemOf(record));
        } else if (FieldIs(record, kClass, "Prtr") && FieldIs(record, kSpace, "CMYK")) {
            // One printer profile serves both purposes, so it is stored twice and counts twice in
            // the total below.
            lists[ProfKindSim].push_back(ItemOf(record));
            lists[ProfKindDest].push_back(ItemOf(record));
        }
    }
    const size_t total = lists[0].size() + lists[1].size() + lists[2].size();
    // Header and entries share one allocation, so a single LocalFree releases everything and the
    // block's size bounds each list.
    auto* info = static_cast<PROFINFO*>(LocalAlloc(LPTR, sizeof(PROFINFO) + total * sizeof(PROFITEM)));
    if (!info) {
        return;
    }
    auto* next = reinterpret_cast<PROFITEM*>(info + 1);
    for (int k = 0; k < ProfKindCount; ++k) {
        info->lists[k].count = static_cast<DWORD>(lists[k].size());
        // An empty list still gets a pointer into the block, or to its very end, with a count of
        // 0.
        info->lists[k].items = next;
        std::copy(lists[k].begin(), lists[k].end(), next);
        next += lists[k].size();
    }
    *out = info;
}

void FreeDevProfList(SHEETWORK* work, ProfKind kind)
{
    if (!work) {
        return;
    }
    // LocalFree accepts null, so a list that was never filled can be freed too; clearing pointer
    // and count makes a second call harmless.
    LocalFree(work->DevProfLists[kind].pItems);
    work->DevProfLists[kind].pItems = nullptr;
    work->DevProfLists[kind].nCount = 0;
}

namespace {

// Gives the reason why an entry may not be offered, or an empty string when both names pass; the
// download name is tested first, so only its reason is given if both fail.
std::string RefusedDeviceProfileText(const RESPROFILE& entry)
{
    WCHAR text[std::size(RESPROFILE{}.szDownloadName)] = {};
    GetFieldTextW(entry.szDownloadName, sizeof entry.szDownloadName, text, std::size(text));
    if (const std::string refused = RefusedTextCharacter(text, TextCarry::PjlString); !refused.empty()) {
        return "its file name holds " + refused;
    }
    GetFieldTextW(entry.szProfileName, sizeof entry.szProfileName, text, std::size(text));
    if (const std::string refused = RefusedTextCharacter(text, TextCarry::PjlString); !refused.empty()) {
        return "its profile name holds " + refused;
    }
    return {};
}

}  // namespace

void BuildDevProfList(const PROFINFO* reply, DWORD replyBytes, SHEETWORK* work, ProfKind kind)
{
    // Freeing comes first so that each early return below leaves the list empty rather than stale.
    FreeDevProfList(work, kind);
    if (!work || !reply || replyBytes < sizeof(PROFINFO)) {
        return;
    }
    // Only entries that lie wholly inside the block are read.
    const PROFLIST& list = reply->lists[kind];
    const auto* first = reinterpret_cast<const BYTE*>(reply) + sizeof(PROFINFO);
    const auto* end = reinterpret_cast<const BYTE*>(reply) + replyBytes;
    const auto* items = reinterpret_cast<const BYTE*>(list.items);
    // The pointer comes from the reply itself, so it is checked against the block before anything
    // is read through it.
    if (!list.count || items < first || items > end) {
        return;
    }
    // Division rounds down, so an entry cut off by the block's end is not counted: a count of 10
    // with room for three and a half entries gives 3.
    const DWORD count = std::min<DWORD>(list.count, static_cast<DWORD>((end - items) / sizeof(PROFITEM)));
    // Room for every candidate is taken up front, and for at least one, so the request is never
    // for zero bytes.
    auto* entries = static_cast<RESPROFILE*>(LocalAlloc(LPTR, std::max<DWORD>(count, 1) * sizeof(RESPROFILE)));
    if (!entries) {
        return;
    }
    LONG n = 0;
    for (DWORD i = 0; i < count; ++i) {
        const PROFITEM& item = list.items[i];
        char key[sizeof item.location] = {};
        GetFieldTextA(item.location, sizeof item.location, key, sizeof key);
        const OUTTRAYROW* row = key[0] ? FindLocationByKey(key) : nullptr;
        if (!row) {
            continue;
        }
        char text[sizeof item.profileName] = {};
        WCHAR wide[sizeof item.profileName] = {};
        RESPROFILE& entry = entries[n];
        // The slot may hold the names of a refused predecessor, because n does not advance for
        // those.
        std::memset(&entry, 0, sizeof entry);
        GetFieldTextA(item.profileName, sizeof item.profileName, text, sizeof text);
        // The last element is held back from the conversion, so the zeroed buffer stays terminated
        // even when the text does not fit.
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide, static_cast<int>(std::size(wide)) - 1);
        SetFieldTextW(entry.szProfileName, sizeof entry.szProfileName, wide);
        // Without this, a failed second conversion could leave the profile name standing as the
        // download name.
        std::fill(std::begin(wide), std::end(wide), 0);
        GetFieldTextA(item.fileName, sizeof item.fileName, text, sizeof text);
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide, static_cast<int>(std::size(wide)) - 1);
        SetFieldTextW(entry.szDownloadName, sizeof entry.szDownloadName, wide);
        // The entry keeps the id of the model's location row, not the key text it was found by.
        entry.dwSrcType = static_cast<DWORD>(row->hd.nId);
        // Offered as the device named it or not at all: the download name goes into the job's line,
        // the profile name stands beside it (the log says why, never the text).
        if (const std::string refused = RefusedDeviceProfileText(entry); !refused.empty()) {
            // The number is the entry's place in the reply, counted from 1, not its place in the
            // finished list.
            const std::string line =
                "the device's colour profile " + std::to_string(i + 1) + ": " + refused + "; it is not offered";
            OutputDebugStringW(std::u16string(line.begin(), line.end()).c_str());
            continue;
        }
        ++n;
    }
    work->DevProfLists[kind].pItems = entries;
    work->DevProfLists[kind].nCount = n;
}

void QueryDevProfiles(HWND dialog, const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    if (!work) {
        return;
    }
    const MODELINFO* mi = GetModelInfo();
    PROFINFO* reply = nullptr;
    bool fromDevProc = false;
    if (mi && mi->aFeature[MF_ColorProfileSource]) {
        // What the sheet's one login read (dproc/auth/sheet_login.h).
        const SheetDevLogin* login = SheetDeviceLogin(dialog, ctx);
        if (login && login->bLoggedIn) {
            // The buffer starts zeroed, so when the login succeeded but no profiles were read, the
            // count is 0 and the conversion yields three empty lists.
            std::vector<BYTE> answer(kVlntProfileReplyBytes, 0);
            if (login->bProfilesRead) {
                std::memcpy(answer.data(), login->abProfiles, sizeof login->abProfiles);
            }
            ConvertDevProfileInfo(answer.data(), kVlntProfileReplyBytes, &reply);
        }
    } else {
        auto isModelOK = GetDevProcFn<PfnMIB_IsModelOK>(DPS_MIB_IsModelOK);
        auto request = GetDevProcFn<PfnMIB_ProfileRequest>(DPS_MIB_ProfileRequest);
        WCHAR printerName[MAX_PATH] = {};
        CHAR address[64] = {};
        DWORD needed = 0;
        // The order matters: both library functions must exist before the port address is looked
        // up, and the model check must pass before the profiles are requested.
        if (isModelOK && request && GetPrinterNameByHandle(GetSheetPrinter(ctx), printerName, MAX_PATH) &&
            GetPrinterPortAddress(printerName, address, sizeof address, &needed) && address[0]) {
            address[sizeof address - 1] = 0;
            if (isModelOK(address)) {
                reply = request(address);
                // Remembers who allocated the block, since that decides how it is released at the
                // end.
                fromDevProc = reply != nullptr;
            }
        }
    }
    if (!reply) {
        return;
    }
    // The size is read back from the heap, so the reply must be the start of a LocalAlloc block on
    // either route.
    const auto bytes = static_cast<DWORD>(LocalSize(reply));
    for (int k = 0; k < ProfKindCount; ++k) {
        BuildDevProfList(reply, bytes, work, static_cast<ProfKind>(k));
    }
    // By now the lists hold their own copies. A block from the device library goes back through
    // that library's release function; a converted block, or one for which that function cannot be
    // had, goes to LocalFree.
    auto release = fromDevProc ? GetDevProcFn<PfnMIB_FreeInfo>(DPS_MIB_FreeProfileInfo) : nullptr;
    if (release) {
        release(reply);
    } else {
        LocalFree(reply);
    }
}

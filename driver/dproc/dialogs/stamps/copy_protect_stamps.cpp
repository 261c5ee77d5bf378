/*
 * Carries the stamp texts registered on the device into the stamp list and builds the text shown
 * for a row. FetchRegisteredStamps takes the reply stored by the sheet's login and hands it to
 * ApplyRegisteredStamps, which writes texts and registered bits into the shared option rows.
 * StampListText reads both back, so its mark appears only after a fetch has filled the rows.
 */
#include "dproc/dialogs/stamps/copy_protect_stamps.h"
#include "dproc/auth/sheet_login.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/model/model_info.h"
#include "common/settings/text_carry.h"
#include "dproc/auth/vlnt_client.h"
#include "dproc/dialogs/stamps/stamp_dlg_common.h"
#include "dproc/exports.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"

namespace {

// The reply buffer: the whole eighth entry fits, so nothing the client writes can reach its end.
constexpr size_t kStampReplyRoom = 8 + kStampEntryBytes * kStampDeviceSlots;
// FetchRegisteredStamps passes kVlntStampReplyBytes as the length of a buffer this big, so a
// smaller room would let the parsing read past its end.
static_assert(kStampReplyRoom >= kVlntStampReplyBytes);

}  // namespace

bool IsStampDeviceSlot(const OPTIONROW146& row) { return (row.wData & kStampRowDeviceSlot) != 0; }
bool IsStampRegistered(const OPTIONROW146& row) { return (row.wData & kStampRowRegistered) != 0; }

void ApplyRegisteredStamps(const BYTE* reply, size_t bytes)
{
    OPTIONROW146* rows = GetOptionRows<OPTIONROW146>(OT_CPE_String);
    if (!reply || bytes < 2 || !rows) {
        return;
    }
    SHORT stated = 0;
    std::memcpy(&stated, reply, sizeof stated);
    // The count comes from the reply: a negative one becomes 0, and one too large stops at the
    // number of slots.
    const int count = std::clamp<int>(stated, 0, kStampDeviceSlots);
    int entry = 0;
    for (OPTIONROW146* row = rows; row->hd.szKey[0] != '\0'; ++row) {
        if (!IsStampDeviceSlot(*row)) {
            continue;
        }
        if (entry >= count) {
            break;
        }
        const size_t at = 8 + kStampEntryBytes * static_cast<size_t>(entry);
        // Counted before the checks below, so a skipped entry still uses up its slot: if entry 2
        // is empty, entry 3 still goes to the third device row.
        ++entry;
        if (at >= bytes) {
            break;
        }
        if (reply[at] == 0) {
            continue;
        }
        WCHAR text[kStampTextChars] = {};
        // The text follows the entry's flag byte. As at is below bytes here, the subtraction can't
        // wrap; it gives 0 when the flag is the last byte.
        Utf8FieldText(reply + at + 1, std::min(kStampEntryBytes - 1, bytes - at - 1), text, kStampTextChars);
        // Taken as the device gave it or not at all: a text with a control character leaves the
        // slot as it was, and the log says why (never the text).
        if (const std::string refused = RefusedTextCharacter(text, TextCarry::Drawn); !refused.empty()) {
            const std::string line =
                "the device's stamp " + std::to_string(entry) + ": its text holds " + refused + "; it is not offered";
            OutputDebugStringW(std::u16string(line.begin(), line.end()).c_str());
            continue;
        }
        row->wData = static_cast<WORD>(row->wData | kStampRowRegistered);
        SetOptionRowTextAt(row, kStampTextChars, text);
    }
}

BOOL FetchRegisteredStamps(HWND dialog, const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    if (!work) {
        return 0;
    }
    // What the sheet's one login read (dproc/auth/sheet_login.h).
    const SheetDevLogin* login = SheetDeviceLogin(dialog, ctx);
    if (!login || !login->bLoggedIn) {
        return 0;
    }
    std::vector<BYTE> reply(kStampReplyRoom, 0);
    if (login->bStampsRead) {
        std::memcpy(reply.data(), login->abStamps, sizeof login->abStamps);
    }
    // Without a stamp read the buffer is all zero, so the count is 0 and no row changes.
    ApplyRegisteredStamps(reply.data(), kVlntStampReplyBytes);
    return login->bStampsRead;
}

bool StampListText(const OPTIONROW146& row, std::u16string* out)
{
    WCHAR text[kStampTextChars] = {};
    GetOptionRowTextAt(&row, kStampTextChars, text, kStampTextChars);
    std::u16string shown(text);
    // A registered slot with an empty text is refused and *out stays untouched; an unregistered
    // slot shows its text without the mark.
    if (IsStampDeviceSlot(row) && IsStampRegistered(row)) {
        if (shown.empty()) {
            return false;
        }
        shown = u"*" + shown;
    }
    *out = shown.substr(0, kStampTextChars - 1);
    return true;
}

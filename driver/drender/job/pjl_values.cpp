/*
 * Answers the placeholders of the PJL templates: a name and a request go in, and the value's text
 * is written to the request's buffer. Pjl_ProvideValue tries the colour balances, the date slots
 * and the per-page index names first and then the table kValues, whose rows read the job settings
 * through small helpers. FALSE means the value failed, while TRUE with an empty text is a valid
 * answer. Interim values depend on nInterimItem of the PDEV and per-page values on the walk behind
 * PpsValue, so both must be set before the lines that use them are expanded.
 */
#include "drender/job/pjl_values.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/crypto/cipher.h"
#include "common/crypto/password_protect.h"
#include "common/model/model_info.h"
#include "common/model/option_lists.h"
#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "drender/ddi/render_model.h"
#include "drender/job/page_geom.h"
#include "drender/job/pjl_perpage.h"
#include "winplat/security.h"
#include "winplat/spooler.h"

namespace {

using Request = PjlValueRequest;

const OEMDEV& Settings(const Request& r) { return PdevSettings(r.pdev); }

BOOL Text(const Request& r, const char* text)
{
    // Succeeds for an empty text too: an empty value is an answer, unlike FALSE, which fails it.
    // Most rows end here, directly or through Number and RowText.
    Pjl_PutValueText(text, std::strlen(text), r.utf8, r.out, r.capacity);
    return TRUE;
}

BOOL Number(const Request& r, long value)
{
    // The longest 64-bit value takes 20 characters with its sign, so 24 bytes hold any long and
    // its terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return Text(r, text);
}

BOOL UserField(const Request& r, const void* field, size_t size)
{
    // The field's size bounds the length, so a field filled to its last byte needs no terminator.
    Pjl_PutValueText(static_cast<const char*>(field), FieldTextLengthA(field, size), r.utf8, r.out, r.capacity);
    return TRUE;
}

// A number the user types as text (a box number, a department code): its digits only, so nothing
// else can stand where the template expects a number.
BOOL DigitField(const Request& r, const void* field, size_t size)
{
    // For example "12-34a" gives "1234". A field without any digit gives an empty text and still
    // succeeds.
    const auto* text = static_cast<const char*>(field);
    std::string digits;
    for (size_t i = 0; i < FieldTextLengthA(field, size); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits += text[i];
        }
    }
    return Text(r, digits.c_str());
}

// A password kept in its stored form: recovered and handed to the cipher as it is (a password
// longer than the cipher's area fails rather than being cut). A template that names no cipher
// would send it in the clear: the value fails and its line is dropped.
BOOL Password(const Request& r, const BYTE* stored, size_t storedSize, WORD storedLength, UINT bufferSize)
{
    // One byte more than the cipher routine works on, so that the terminator set after the
    // recovery always has a place. The copy takes the smaller of the field and `bufferSize`, and
    // the rest stays zero.
    std::vector<char> plain(bufferSize + 1, 0);
    std::memcpy(plain.data(), stored, storedSize < bufferSize ? storedSize : bufferSize);
    DecryptDModePassword(r.pdev->hSpoolPrinter, plain.data(), storedLength, bufferSize);
    plain[bufferSize] = 0;
    BOOL ok = TRUE;
    if (r.cipher != kPjlCipherNone) {
        const size_t n = std::strlen(plain.data());
        // A password that exactly fills the area is accepted. The bytes are copied raw, without
        // the value-text conversion and without a terminator, because the cipher works on them as
        // they are.
        if (n > r.capacity) {
            ok = FALSE;
        } else {
            std::memcpy(r.out, plain.data(), n);
        }
    } else {
        ok = FALSE;
    }
    // Every path after the recovery comes through here, which is why the branches set `ok` and do
    // not return: an early return would leave the plain password in freed memory.
    WipeSecret(plain.data(), plain.size());
    return ok;
}

// Device text of the row of a model list with the given option id; `missing` when no row has it.
template <typename Row>
BOOL RowText(const Request& r, const Row* rows, LONG id, const char* missing = "")
{
    // The list ends at a row with an empty key. A null list has no rows, so it gives `missing` as
    // well, and callers may pass the model's pointer untested.
    for (const Row* row = rows; row && row->hd.szKey[0]; ++row) {
        if (row->hd.nId == id) {
            // The column may be filled to its last byte, so it is copied into a zeroed buffer one
            // byte longer before it is used as a C string.
            char text[sizeof row->szInfo + 1] = {};
            std::memcpy(text, row->szInfo, sizeof row->szInfo);
            return Text(r, text);
        }
    }
    return Text(r, missing);
}

const char* DateName(int format)
{
    static constexpr const char* kNames[] = {"DATE1", "DATE2", "DATE3", "DATE4", "DATE5"};
    // Formats 1 to 4 give DATE2 to DATE5. Format 0 and anything out of range give DATE1, so the
    // array is never read past its end.
    return format >= 1 && format <= 4 ? kNames[format] : kNames[0];
}

// Here every value other than 1 and 2 turns the time off. StampTimeName differs in that: its
// callers test a separate flag for the time first.
const char* TimeName(int format) { return format == 1 ? "TIME1" : format == 2 ? "TIME2" : "OFF"; }

// A stamp's time format from the format dialog's list (1 or 2): an id the list does not have prints
// as the list's default, as the printer interface brings it, and never turns the time off.
const char* StampTimeName(int format) { return format == 2 ? "TIME2" : "TIME1"; }

const char* StapleName(int mode)
{
    // Modes 5, 6 and 7 share one name. Any mode outside 3 to 7 reads as no staple.
    return mode == 3 ? "LEFT1POINT" : mode == 4 ? "RIGHT1POINT" : (mode >= 5 && mode <= 7) ? "ANY2POINT" : "OFF";
}

// The PJL user name: the calling user, or the owner of the print job when the caller is the system.
BOOL UserName(const Request& r)
{
    WCHAR name[260] = {};
    DWORD size = 260;
    const bool have = GetUserNameW(name, &size) && name[0];
    const bool system = have && (std::u16string_view(name) == u"system" || std::u16string_view(name) == u"SYSTEM");
    // When the name could not be read, or is that of the system account, the print job is asked.
    // `name` is emptied first, so a failed job query leaves it empty and the value fails.
    if (!have || system) {
        name[0] = 0;
        // The id noted at the document's start goes first; dwJobNumber is the fallback while that
        // id is zero.
        const DWORD job = r.pdev->dwStartDocJobId ? r.pdev->dwStartDocJobId : r.pdev->dwJobNumber;
        DWORD needed = 0;
        // This first call passes no buffer and only learns the size. A size below the fixed
        // structure means there is no usable answer, and the check keeps the later cast from
        // reading past the buffer.
        GetJobW(r.pdev->hSpoolPrinter, job, 2, nullptr, 0, &needed);
        if (needed >= sizeof(JOB_INFO_2W)) {
            std::vector<BYTE> info(needed);
            if (GetJobW(r.pdev->hSpoolPrinter, job, 2, info.data(), needed, &needed)) {
                const auto* ji = reinterpret_cast<const JOB_INFO_2W*>(info.data());
                if (ji->pUserName) {
                    CopyWideTextCut(name, 260, ji->pUserName, 259);
                }
            }
        }
    }
    // An empty name makes the value fail, in contrast to the job name, which may be empty.
    return Pjl_PutValueTextW(name, 259, r.utf8, r.out, r.capacity) > 0;
}

BOOL HostName(const Request& r)
{
    const DEVUSERINFO& user = r.pdev->selfDMode.devDMode.UserInfo;
    WCHAR host[18] = {};
    // The name is cut to 17 units, which leaves the last of the 18 for the terminator. An empty
    // host name fails the value.
    GetFieldTextW(user.szHostName, sizeof user.szHostName, host, 18, TextCut::Units);
    return Pjl_PutValueTextW(host, 17, r.utf8, r.out, r.capacity) > 0;
}

// Copy-protect pattern list: eight texts, "OFF" where nothing is set.
BOOL CopyProtectPatterns(const Request& r, bool second)
{
    const OEMDEV& s = Settings(r);
    // The settings fill the list from the front and the rest stays "OFF". A fixed stamp with date
    // and time gives "FIXED,DATE,TIME,OFF,OFF,OFF,OFF,OFF". At most six entries are ever set, so
    // `n` stays within the eight.
    const char* fields[8] = {"OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF"};
    int n = 0;
    if (s.bStamp) {
        fields[n++] = s.nStampType == 1 ? "ARBITRARY" : "FIXED";
    }
    if (s.bTimeDate) {
        fields[n++] = "DATE";
        // The two forms of the list read the time from different settings: the second from the
        // CP_DateTime flag, the first from nTimeFormat. Numbering and job id exist in the second
        // form only.
        if (second ? s.CP_DateTime.bTimeFormat != 0 : s.nTimeFormat != 0) {
            fields[n++] = "TIME";
        }
    }
    if (s.bSerialNo) {
        fields[n++] = "SERIALNUMBER";
    }
    if (second && s.bDistributionNumber) {
        fields[n++] = "NUMBERING";
    }
    if (second && s.bJobNumber) {
        fields[n++] = "JOBID";
    }
    std::string text = fields[0];
    for (int i = 1; i < 8; ++i) {
        text += std::string(",") + fields[i];
    }
    return Text(r, text.c_str());
}

// Width (0) or length (1) of the output paper, within the model's custom-paper limits, in 0.1 mm or
// in thousandths of an inch.
BOOL CustomExtent(const Request& r, int axis, bool inch)
{
    const MODELINFO* mi = GetRenderModel();
    // The extents are those of the paper that comes out, and without a model or a known extent the
    // value fails.
    LONG size[2] = {};
    if (!mi || !GetOutPaperExtent(mi, &Settings(r), size, nullptr)) {
        return FALSE;
    }
    // Adding 127, half of 254, rounds to the nearest thousandth of an inch. A width of 2100 (210
    // mm) gives (2100000 + 127) / 254 = 8268.
    auto convert = [inch](LONG v) { return inch ? (v * 1000 + 127) / 254 : v; };
    LONG v = convert(size[axis]);
    // The limits go through the same conversion as the extent, so the comparison is made in one
    // unit and a clamped value equals the limit as converted.
    const LONG low = convert(axis == 0 ? mi->nCustomWidthMin : mi->nCustomLengthMin);
    const LONG high = convert(axis == 0 ? mi->nCustomWidthMax : mi->nCustomLengthMax);
    v = v < low ? low : v;
    // An upper limit of zero means that the model sets none.
    v = high > 0 && v > high ? high : v;
    char text[24];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(v));
    return Text(r, text);
}

const PTINFO* TrayMedia(const OEMDEV& s, LONG tray) { return Pjl_TrayMedia(s, tray); }

}  // namespace

const PTINFO* Pjl_TrayMedia(const OEMDEV& s, LONG tray)
{
    // 0x7FFF stands for the job's own tray. It is replaced before the automatic tray is tested,
    // because the job's tray can itself be the automatic one.
    if (tray == 0x7FFF) {
        tray = s.nDefaultSource;
    }
    if (tray == GetAutoTrayId()) {
        return &s.PTInfoAuto;
    }
    // The records are searched by tray id and not indexed by it. The result points into `s`, so it
    // is valid only as long as those settings are, and it is null when the tray has no record.
    for (int i = 0; i < kTrayMediaRecords; ++i) {
        if (s.PTInfoEach[i].nValue == tray) {
            return &s.PTInfoEach[i];
        }
    }
    return nullptr;
}

namespace {

// The name column of the all-tray row of a tray (0x7FFF: the job's tray); FALSE when no row has it.
BOOL AllTrayName(const Request& r, LONG tray)
{
    if (tray == 0x7FFF) {
        tray = Settings(r).nDefaultSource;
    }
    // A tray without a row fails the value, where RowText would have answered with a substitute
    // text.
    for (const ALLINTRAYROW* row = AllInTrayTable(); row && row->szKey[0]; ++row) {
        if (row->nTrayId == tray) {
            char text[sizeof row->szText + 1] = {};
            std::memcpy(text, row->szText, sizeof row->szText);
            return Text(r, text);
        }
    }
    return FALSE;
}

// kind 0 type, 1 weight, 2 colour, 3 pre-punched of the front (or back) cover tray's media.
BOOL CoverTrayMedia(const Request& r, bool front, int kind)
{
    const OEMDEV& s = Settings(r);
    const MODELINFO* mi = GetRenderModel();
    const LONG tray = front ? s.nFrontCoverTray : s.nBackCoverTray;
    // The media type comes from GetTrayMediaType, which takes the settings as a whole. The other
    // three kinds read the tray's media record directly.
    if (kind == 0) {
        return RowText(r, mi ? mi->pMediaType : nullptr, GetTrayMediaType(mi, tray, &s), "NOSET");
    }
    const PTINFO* media = TrayMedia(s, tray);
    // A tray without a record is treated as a zeroed one: weight and colour then look for id 0 and
    // give "NOSET" when the list has no such row, instead of failing.
    const PTINFO info = media ? *media : PTINFO{};
    if (kind == 3) {
        return Text(r, Pjl_IsPrePunched(info.nPaperPrePunched) ? "ON" : "OFF");
    }
    return kind == 1 ? RowText(r, mi ? mi->pMediaWeight : nullptr, info.nPaperWeight, "NOSET")
                     : RowText(r, mi ? mi->pMediaColor : nullptr, info.nPaperColor, "NOSET");
}

// Weight (1) or colour (2) of the job tray's media, with detailed media types only.
BOOL JobMediaDetail(const Request& r, int kind)
{
    const MODELINFO* mi = GetRenderModel();
    if (!mi || !mi->aFeature[MF_MediaTypeDetail]) {
        return FALSE;
    }
    // As with the covers, a missing record is read as id 0, but an id the list lacks gives an
    // empty value here, not "NOSET".
    const PTINFO* media = TrayMedia(Settings(r), Settings(r).nDefaultSource);
    const PTINFO info = media ? *media : PTINFO{};
    return kind == 1 ? RowText(r, mi->pMediaWeight, info.nPaperWeight) : RowText(r, mi->pMediaColor, info.nPaperColor);
}

// The interim authentication control that the header is writing (nInterimItem), or null.
const BYTE* InterimControl(const Request& r)
{
    const OEMDEV& s = Settings(r);
    // The count in the settings is capped at the size of the array, so no count can carry the
    // index past the last control. An index outside the range means that no control is being
    // written.
    const int count = s.nInterimCtrlCount < kInterimControls ? s.nInterimCtrlCount : kInterimControls;
    const int i = r.pdev->nInterimItem;
    return i >= 0 && i < count ? s.InterimCtrl[i] : nullptr;
}

// A value of the control, stored enciphered in `size` bytes at `at` with its i16 length at `lengthAt`.
std::string InterimValue(const Request& r, int at, int size, int lengthAt)
{
    const BYTE* control = InterimControl(r);
    if (!control) {
        return {};
    }
    // The value is recovered in a copy, so the settings keep their stored form. The extra byte
    // holds the terminator when the value fills all `size` bytes.
    std::vector<char> buf(static_cast<size_t>(size) + 1, 0);
    std::memcpy(buf.data(), control + at, static_cast<size_t>(size));
    SHORT length = 0;
    // The length lies at a byte offset inside a BYTE array, so it is copied out; a cast pointer
    // might not be aligned for a SHORT.
    std::memcpy(&length, control + lengthAt, sizeof length);
    // Zero or negative means that no value is stored. A negative length cast to UINT below would
    // become a huge one.
    if (length <= 0) {
        return {};
    }
    DecryptRegPassword(r.pdev->hSpoolPrinter, buf.data(), static_cast<UINT>(length), static_cast<UINT>(size));
    buf[static_cast<size_t>(size)] = 0;
    std::string value = buf.data();
    std::fill(buf.begin(), buf.end(), 0);
    return value;
}

// An interim value: a typed text, finished as a value text (or handed as it is to the cipher).
BOOL InterimText(const Request& r, const std::string& value)
{
    // InterimValue returns an empty string both for a missing control and for an empty value. This
    // test tells them apart: the first fails, the second is an empty text.
    if (!InterimControl(r)) {
        return FALSE;
    }
    if (r.cipher != kPjlCipherNone) {
        if (value.size() > r.capacity) {
            return FALSE;
        }
        std::memcpy(r.out, value.c_str(), value.size() + 1);
        return TRUE;
    }
    Pjl_PutValueText(value.c_str(), value.size(), r.utf8, r.out, r.capacity);
    return TRUE;
}

// Where one part of a date control lies: its enciphered text of 17 bytes begins at `at` and its
// i16 length at `lengthAt`. The year, for instance, takes bytes 35 to 51 with its length at 52,
// the month 54 to 70 with its length at 72.
struct DateSlot {
    const char* name;
    int at;
    int lengthAt;
};
// The year begins at 35 and not at 34, where the other control types keep their value, because
// byte 34 of a date control holds the format digit that "InpControlType" reads.
constexpr DateSlot kDateSlots[] = {{"InpDateTimeYear", 35, 52},      {"InpDateTimeMonth", 54, 72},
                                   {"InpDateTimeDay", 74, 92},       {"InpDateTimeHour", 94, 112},
                                   {"InpDateTimeMinute", 114, 132},  {"InpDateTimeTZHour", 134, 152},
                                   {"InpDateTimeTZMinute", 154, 172}};

// The settings keep the amount and the direction apart. Direction 0 makes it negative, so 5
// becomes -5, and any other direction leaves it as it is. The value is widened before the sign
// changes, so -32768 does not overflow a SHORT.
long ShiftValue(SHORT value, BYTE direction) { return direction == 0 ? -static_cast<long>(value) : value; }

using Provider = BOOL (*)(const Request&);

// One named value. `api` must equal the form of the request, otherwise the value fails without
// `provide` being called. A provider gets a request whose PDEV and output buffer Pjl_ProvideValue
// has already tested.
struct ValueRow {
    const char* name;
    bool api;  // answers in the API form only; every other row in the plain form only
    Provider provide;
};

// The device name of a printer-resident colour profile (read bounded to its field); an empty name
// fails, so its line is dropped.
BOOL ResidentProfile(const Request& r, const PROFREF& profile)
{
    WCHAR name[std::size(PROFREF{}.szDownloadName)] = {};
    if (GetFieldTextW(profile.szDownloadName, sizeof profile.szDownloadName, name, std::size(name)) == 0) {
        return FALSE;
    }
    return Pjl_PutValueTextW(name, std::size(name) - 1, r.utf8, r.out, r.capacity) > 0;
}

// A row that always fails (its line is dropped).
BOOL Fail(const Request&) { return FALSE; }

// A row of the plain form. The body comes in through the variable arguments, so commas in it do
// not split it. The lambda must capture nothing, since only then does it convert to the plain
// function pointer Provider.
#define ROW(name, ...)                                                                                                 \
    {                                                                                                                  \
        name, false, [](const Request& r) -> BOOL { __VA_ARGS__ }                                                      \
    }

// clang-format off
const ValueRow kValues[] = {
    {"UserName", true, UserName},
    {"JobName", true, [](const Request& r) -> BOOL {
        // The result of the conversion is ignored, so a document without a name gives an empty
        // value and its line stays.
        Pjl_PutValueTextW(r.pdev->szDocName, 260, r.utf8, r.out, r.capacity);
        return TRUE; }},
    {"JobNameCustom", false, Fail},
    ROW("SecPassword", const OEMDEV& s = Settings(r);
        return Password(r, s.szSecurePrintKey, sizeof s.szSecurePrintKey, s.wSecurePrintKeyLen, 73);),
    {"HostName", false, HostName},
    ROW("EmailAddress", return UserField(r, Settings(r).szEmailAddress, sizeof Settings(r).szEmailAddress);),
    ROW("AccessNumber", return DigitField(r, Settings(r).szDepartmentCode, sizeof Settings(r).szDepartmentCode);),
    ROW("Copies", return Number(r, Settings(r).nCopies);),
    ROW("ColAdj_Brightness", return Number(r, Settings(r).ColorAdjustMFP.MatchAll.nBrightness);),
    ROW("ColAdj_Contrast", return Number(r, Settings(r).ColorAdjustMFP.MatchAll.nContrast);),
    ROW("ColAdj_Saturation", return Number(r, Settings(r).ColorAdjustMFP.MatchAll.nSaturation);),
    ROW("ColAdj_BrightnessText", return Number(r, Settings(r).ColorAdjustMFP.EachText.Match.nBrightness);),
    ROW("ColAdj_BrightnessPhoto", return Number(r, Settings(r).ColorAdjustMFP.EachPhoto.Match.nBrightness);),
    ROW("ColAdj_ContrastText", return Number(r, Settings(r).ColorAdjustMFP.EachText.Match.nContrast);),
    ROW("ColAdj_ContrastPhoto", return Number(r, Settings(r).ColorAdjustMFP.EachPhoto.Match.nContrast);),
    ROW("ColAdj_SaturationText", return Number(r, Settings(r).ColorAdjustMFP.EachText.Match.nSaturation);),
    ROW("ColAdj_SaturationPhoto", return Number(r, Settings(r).ColorAdjustMFP.EachPhoto.Match.nSaturation);),
    ROW("ColAdj_CyanText", return Number(r, Settings(r).ColorAdjustMFP.EachText.Balance.nCyan);),
    ROW("ColAdj_CyanPhoto", return Number(r, Settings(r).ColorAdjustMFP.EachPhoto.Balance.nCyan);),
    ROW("ColAdj_MagentaText", return Number(r, Settings(r).ColorAdjustMFP.EachText.Balance.nMagenta);),
    ROW("ColAdj_MagentaPhoto", return Number(r, Settings(r).ColorAdjustMFP.EachPhoto.Balance.nMagenta);),
    ROW("ColAdj_YellowText", return Number(r, Settings(r).ColorAdjustMFP.EachText.Balance.nYellow);),
    ROW("ColAdj_YellowPhoto", return Number(r, Settings(r).ColorAdjustMFP.EachPhoto.Balance.nYellow);),
    ROW("ColAdj_BlackText", return Number(r, Settings(r).ColorAdjustMFP.EachText.Balance.nBlack);),
    ROW("ColAdj_BlackPhoto", return Number(r, Settings(r).ColorAdjustMFP.EachPhoto.Balance.nBlack);),
    ROW("InTray", return RowText(r, GetRenderModel() ? GetRenderModel()->pInTray : nullptr,
                                 Settings(r).nDefaultSource);),
    ROW("OutputTray", const MODELINFO* mi = GetRenderModel();
        return mi && mi->pOutputTray ? RowText(r, mi->pOutputTray, Settings(r).nOutBin) : FALSE;),
    ROW("PaperArrangement", const MODELINFO* mi = GetRenderModel();
        return mi && mi->pPaperArrangement ? RowText(r, mi->pPaperArrangement, Settings(r).bPaperArrangement)
                                           : FALSE;),
    ROW("OutPaperSize", LPCSTR device = nullptr;
        if (!FindPaperForSettings(GetRenderModel(), &Settings(r), nullptr, nullptr, nullptr, &device)) { return FALSE; }
        return Text(r, device ? device : "");),
    ROW("CustomPaperWidthM", return CustomExtent(r, 0, false);),
    ROW("CustomPaperHeightM", return CustomExtent(r, 1, false);),
    ROW("CustomPaperWidthI", return CustomExtent(r, 0, true);),
    ROW("CustomPaperHeightI", return CustomExtent(r, 1, true);),
    ROW("SecurePrintId", return UserField(r, Settings(r).szSecurePrintID, sizeof Settings(r).szSecurePrintID);),
    ROW("HolePunch", const OEMDEV& s = Settings(r);
        const int n = s.bPunch ? s.nPunchNum : 0;
        return Text(r, n == 1 ? "2" : n == 2 ? "3" : n == 3 ? "4" : "OFF");),
    ROW("Staple", const OEMDEV& s = Settings(r);
        return Text(r, s.bStaple ? StapleName(s.nStapleMode) : s.bCenterStapleFold ? "CENTER" : "OFF");),
    ROW("Binding", return Text(r, Pjl_BindingEdgeName(r.pdev));),
    ROW("Duplex", const BYTE d = Settings(r).nDuplex;
        return Text(r, d == 1 || (d == 3 && !IsBookletPrint(r.pdev)) ? "OFF" : "ON");),
    ROW("ImgShiftMFP_FrontH", const IMGSHIFT v = Settings(r).ImgShiftFronSide; return Number(r, ShiftValue(v.nX, v.byHShift));),
    ROW("ImgShiftMFP_FrontV", const IMGSHIFT v = Settings(r).ImgShiftFronSide; return Number(r, ShiftValue(v.nY, v.byVShift));),
    ROW("ImgShiftMFP_FrontI", const IMGSHIFT v = Settings(r).ImgShiftFronSide; return Number(r, v.nInterval);),
    ROW("ImgShiftMFP_FrontO", const IMGSHIFT v = Settings(r).ImgShiftFronSide; return Number(r, v.nOffset);),
    ROW("ImgShiftMFP_BackH", const IMGSHIFT v = Settings(r).ImgShiftBackSide; return Number(r, ShiftValue(v.nX, v.byHShift));),
    ROW("ImgShiftMFP_BackV", const IMGSHIFT v = Settings(r).ImgShiftBackSide; return Number(r, ShiftValue(v.nY, v.byVShift));),
    ROW("ImgShiftMFP_BackI", const IMGSHIFT v = Settings(r).ImgShiftBackSide; return Number(r, v.nInterval);),
    ROW("ImgShiftMFP_BackO", const IMGSHIFT v = Settings(r).ImgShiftBackSide; return Number(r, v.nOffset);),
    ROW("DestProfile", return ResidentProfile(r, Settings(r).DestProfile);),
    ROW("SimProfile", return ResidentProfile(r, Settings(r).SimProfile);),
    ROW("TextDestProfile", return ResidentProfile(r, Settings(r).CharDestSc);),
    ROW("ImgDestProfile", return ResidentProfile(r, Settings(r).ImageDestSc);),
    ROW("GraphDestProfile", return ResidentProfile(r, Settings(r).GraphDestSc);),
    ROW("TextRGBProfile", return ResidentProfile(r, Settings(r).CharRGBSc);),
    ROW("ImgRGBProfile", return ResidentProfile(r, Settings(r).ImageRGBSc);),
    ROW("GraphRGBProfile", return ResidentProfile(r, Settings(r).GraphRGBSc);),
    // The overlay the device keeps (a model that keeps its overlays on the device): its id, where
    // it is stored (the device text of the location list), the pages and the placement.
    ROW("OverlayFormName", return UserField(r, Settings(r).szOvlFname_PS, sizeof Settings(r).szOvlFname_PS);),
    ROW("OverlayLocation", const MODELINFO* mi = GetRenderModel();
        return RowText(r, mi ? mi->pOvlFormLocation : nullptr, static_cast<LONG>(Settings(r).dwOvlSrcType));),
    ROW("OverlayPages", const BYTE p = Settings(r).nOverlay;
        return Text(r, p == 3 ? "FIRST" : p == 4 ? "EVEN" : p == 5 ? "ODD" : "ALL");),
    ROW("OverlayPlacement", return Text(r, Settings(r).nFormLaying == 1 ? "FRONT" : "BACK");),
    ROW("BoxNum", return DigitField(r, Settings(r).szBoxNum, sizeof Settings(r).szBoxNum);),
    ROW("BoxFileName", return UserField(r, Settings(r).szBoxFileName, sizeof Settings(r).szBoxFileName);),
    ROW("RecipientUserName", WCHAR name[81] = {};
        GetFieldTextW(Settings(r).szUserName, sizeof Settings(r).szUserName, name, 81);
        Pjl_PutValueTextW(name, 81, r.utf8, r.out, r.capacity);
        return TRUE;),
    ROW("RecipientPassword", const OEMDEV& s = Settings(r);
        return Password(r, s.szUserPass, sizeof s.szUserPass, s.wUserPassLen, 81);),
    ROW("PublicUser", return Text(r, "Public");),
    ROW("DepartmentName", return UserField(r, Settings(r).szDepartmentName, sizeof Settings(r).szDepartmentName);),
    ROW("DepartmentPassword", const OEMDEV& s = Settings(r);
        return Password(r, s.szDepartmentPass, sizeof s.szDepartmentPass, s.wDepartmentPassLen, 73);),
    ROW("DateStampType", return Text(r, "TYPE1");),
    ROW("DPE_DateTimeDate", const OEMDEV& s = Settings(r);
        return s.DateTimePageNo.bDateTime ? Text(r, DateName(s.DPE_DateTime.wDateFormat)) : FALSE;),
    ROW("DPE_DateTimeTime", const OEMDEV& s = Settings(r);
        if (!s.DateTimePageNo.bDateTime) { return FALSE; }
        return Text(r, s.DPE_DateTime.bTimeFormat ? StampTimeName(s.DPE_DateTime.wTimeFormat) : "OFF");),
    ROW("PageStampStartPage", return Number(r, Settings(r).nPageStampStartPage);),
    ROW("PageStampStartNumber", return Number(r, Settings(r).nPageStampStartNum);),
    ROW("DPE_PageNumStartPage", return Number(r, Settings(r).DateTimePageNo.nPN_StartPage);),
    ROW("DPE_PageNumStartNum", return Number(r, Settings(r).DateTimePageNo.nPN_StartNum);),
    ROW("NumberingDensity", return Number(r, Settings(r).nNumberingDensity);),
    ROW("NumberingColor", const BYTE c = Settings(r).nNumberingColor;
        return Text(r, c == 1 ? "RED" : c == 2 ? "BLUE" : "BLACK");),
    ROW("NumberingStartNumber", return Number(r, Settings(r).nNumberingStartNum);),
    ROW("DivideFinish", return Number(r, Settings(r).nPageLoopNum);),
    ROW("CP_Pattern", return CopyProtectPatterns(r, false);),
    ROW("CP_Pattern2", return CopyProtectPatterns(r, true);),
    ROW("CP_PatIdx", const OEMDEV& s = Settings(r);
        const int index = s.bStamp ? (s.nStampType == 1 ? s.nRecordStamp : s.nFixedStamp) : 0;
        char text[40];
        std::snprintf(text, sizeof text, "%d,0,0,0,0,0,0,0", index);
        return Text(r, text);),
    ROW("CP_Date", const OEMDEV& s = Settings(r); return s.bTimeDate ? Text(r, DateName(s.nDateFormat)) : FALSE;),
    ROW("CP_Date2", const OEMDEV& s = Settings(r);
        return s.bTimeDate ? Text(r, DateName(s.CP_DateTime.wDateFormat)) : FALSE;),
    ROW("CP_Time", const OEMDEV& s = Settings(r); return s.bTimeDate ? Text(r, TimeName(s.nTimeFormat)) : FALSE;),
    ROW("CP_Time2", const OEMDEV& s = Settings(r);
        if (!s.bTimeDate) { return FALSE; }
        return Text(r, s.CP_DateTime.bTimeFormat ? StampTimeName(s.CP_DateTime.wTimeFormat) : "OFF");),
    ROW("CP_PatSize", const BYTE v = Settings(r).nPatternSize;
        return Text(r, v == 1 ? "NORMAL" : v == 3 ? "LARGE" : "SMALL");),
    ROW("CP_Effect", return Text(r, Settings(r).nPattern == 1 ? "EFFECT2" : "EFFECT1");),
    ROW("CP_Composition", const OEMDEV& s = Settings(r);
        return Text(r, (s.bCompositeMethod ? s.nCPE_CP_Placement : s.nCPE_SS_Placement) == 1 ? "COMPOSITION2"
                                                                                            : "COMPOSITION1");),
    ROW("CP_Color", const OEMDEV& s = Settings(r);
        const int c = s.bCompositeMethod ? s.nCPE_CP_Color : s.nCPE_SS_Color;
        return Text(r, c == 6 ? "MAGENTA" : c == 7 ? "CYAN" : "BLACK");),
    ROW("CP_Density", const OEMDEV& s = Settings(r);
        const int d = s.bCompositeMethod ? s.nCPE_CP_Density : s.nCPE_SS_Density;
        return Text(r, d == -1 ? "DENSITYL1" : d == 1 ? "DENSITYD1" : "DENSITYN");),
    ROW("CP_Contrast", const OEMDEV& s = Settings(r);
        const int c = s.bCompositeMethod ? s.nCPE_CP_Contrast : 0;
        return Text(r, c == 1 ? "CONTRASTP1" : c == 2 ? "CONTRASTP2" : c == -1 ? "CONTRASTM1"
                      : c == -2 ? "CONTRASTM2" : "CONTRASTN");),
    ROW("CP_Angle", const SHORT a = Settings(r).nAngle; return Text(r, a == 0 ? "45" : a == 2 ? "315" : "0");),
    ROW("StartNumber", return Number(r, Settings(r).dwStartNumber);),
    ROW("DriverJobId", char id[sizeof r.pdev->szJobId + 1] = {};
        std::memcpy(id, r.pdev->szJobId, sizeof r.pdev->szJobId);
        return Text(r, id);),
    ROW("ServerSetting", return Number(r, Settings(r).nServerSetting);),
    ROW("TreeDomainName", return UserField(r, Settings(r).szTreeDomainName, sizeof Settings(r).szTreeDomainName);),
    ROW("ExpenseCode", return UserField(r, Settings(r).szExpenseCode, sizeof Settings(r).szExpenseCode);),
    ROW("ExpenseCodePassword", const OEMDEV& s = Settings(r);
        return Password(r, s.szExpenseCodeKey, sizeof s.szExpenseCodeKey, s.wExpenseCodeKeyLen, 73);),
    ROW("HFE_SelectDevSetting", return Number(r, Settings(r).nHFE_DevSetting);),
    ROW("HFE_HeadStartNum", return Number(r, Settings(r).dwHFE_StartNumber);),
    ROW("HFE_FootStartNum", return Number(r, Settings(r).dwHFE_StartNumber);),
    ROW("MediaType", const MODELINFO* mi = GetRenderModel();
        SHORT index = 0;
        if (!GetJobMediaTypeIndex(mi, &Settings(r), &index)) {
            // A tray without a media record fails; a media id the list lacks gives an empty value.
            return mi && mi->aFeature[MF_MediaTypeDetail] && !TrayMedia(Settings(r), Settings(r).nDefaultSource)
                       ? FALSE : Text(r, "");
        }
        char text[sizeof mi->pMediaType[0].szInfo + 1] = {};
        std::memcpy(text, mi->pMediaType[index].szInfo, sizeof mi->pMediaType[0].szInfo);
        return Text(r, text);),
    ROW("MediaWeight", return JobMediaDetail(r, 1);),
    ROW("MediaColor", return JobMediaDetail(r, 2);),
    ROW("FrontCoverTray", return AllTrayName(r, Settings(r).nFrontCoverTray);),
    ROW("BackCoverTray", return AllTrayName(r, Settings(r).nBackCoverTray);),
    ROW("FCTrayMediaType", return CoverTrayMedia(r, true, 0);),
    ROW("BCTrayMediaType", return CoverTrayMedia(r, false, 0);),
    ROW("FCTrayMediaWeight", return CoverTrayMedia(r, true, 1);),
    ROW("FCTrayMediaColor", return CoverTrayMedia(r, true, 2);),
    ROW("BCTrayMediaWeight", return CoverTrayMedia(r, false, 1);),
    ROW("BCTrayMediaColor", return CoverTrayMedia(r, false, 2);),
    ROW("FCTrayMediaPrePunched", return CoverTrayMedia(r, true, 3);),
    ROW("BCTrayMediaPrePunched", return CoverTrayMedia(r, false, 3);),
    ROW("OHPOpTray", return AllTrayName(r, Settings(r).nOHPTray);),
    {"Chapter", false, [](const Request& r) -> BOOL { return PpsValue("Chapter", r); }},
    {"PPSParam2", false, [](const Request& r) -> BOOL { return PpsValue("PPSParam2", r); }},
    {"PPSMediaPrePrinted", false, [](const Request& r) -> BOOL { return PpsValue("PPSMediaPrePrinted", r); }},
    {"PPSParam", false, [](const Request& r) -> BOOL { return PpsValue("PPSParam", r); }},
    ROW("InpControlCount", const SHORT n = Settings(r).nInterimCtrlCount;
        return Number(r, n < kInterimControls ? n : kInterimControls);),
    ROW("InpControlNumber", return Number(r, r.pdev->nInterimItem + 1);),
    // The item's key goes back to the device byte for byte as the device gave it (its texts are
    // UTF-8): read as a text of the ANSI code page and converted, a key that is not ASCII would come
    // back as another.
    ROW("InpControlID", const BYTE* c = InterimControl(r);
        if (!c) { return FALSE; }
        const size_t n = strnlen(reinterpret_cast<const char*>(c), 32);
        std::memcpy(r.out, c, n < r.capacity ? n : r.capacity);
        return TRUE;),
    ROW("InpControlType", const BYTE* c = InterimControl(r);
        if (!c) { return FALSE; }
        switch (c[32]) {
        // Three type numbers share the one text type.
        case 1: case 9: case 10: return Text(r, "STRING");
        case 2: return Text(r, "NUMERIC");
        case 3: return Text(r, "TOGGLE");
        case 6: return Text(r, "STATICSELECT");
        case 4:
            // Only the formats 1 to 4 exist, and the digit becomes part of the name: 3 gives
            // "DATEANDTIME3". Any other format fails the value.
            if (c[34] >= 1 && c[34] <= 4) {
                const std::string kind = "DATEANDTIME" + std::to_string(c[34]);
                return Text(r, kind.c_str());
            }
            return FALSE;
        // An unlisted type fails, so no type name is made up for it.
        default: return FALSE;
        }),
    ROW("InpStringValue", return InterimText(r, InterimValue(r, 34, 113, 148));),
    ROW("InpNumericValue", if (!InterimControl(r)) { return FALSE; }
        return Number(r, std::strtol(InterimValue(r, 34, 17, 52).c_str(), nullptr, 10));),
    ROW("InpToggleValue", if (!InterimControl(r)) { return FALSE; }
        return Text(r, std::strtol(InterimValue(r, 34, 17, 52).c_str(), nullptr, 10) != 0 ? "true" : "false");),
    ROW("InpSelectionID", return InterimText(r, InterimValue(r, 34, 33, 68));),
    ROW("InterimScreenID", const OEMDEV& s = Settings(r);
        Pjl_PutValueText(s.szInterimScreenID, sizeof s.szInterimScreenID, r.utf8, r.out, r.capacity);
        return TRUE;),
};
// clang-format on
#undef ROW

// The four balance values answer empty while text and photo are adjusted apart.
BOOL Balance(const Request& r, int8_t value)
{
    // This test comes before the one for the form, so while the match setting is nonzero both
    // forms succeed without writing anything. Otherwise the API form fails and the plain form gets
    // the number.
    if (Settings(r).ColorAdjustMFP.nMatchSettings != 0) {
        return TRUE;
    }
    return r.api ? FALSE : Number(r, value);
}

}  // namespace

// Finds the row of the model's media-type list that fits the job. On false `*index` is left unset,
// and the caller cannot tell a tray without a record from an id that the list lacks, so the row
// "MediaType" tests the tray again itself.
bool GetJobMediaTypeIndex(const MODELINFO* mi, const OEMDEV* s, SHORT* index)
{
    if (!mi || !s || !index) {
        return false;
    }
    // The job's own type counts only for models without detailed media types. With them it is
    // replaced by the type in the record of the job's tray, and a tray without a record ends the
    // search.
    LONG media = s->nMediaType;
    if (mi->aFeature[MF_MediaTypeDetail]) {
        const PTINFO* tray = TrayMedia(*s, s->nDefaultSource);
        if (!tray) {
            return false;
        }
        media = tray->nPaperType2;
    }
    // The first row with the id wins. A null list or an empty first key gives no match.
    for (SHORT i = 0; mi->pMediaType && mi->pMediaType[i].hd.szKey[0]; ++i) {
        if (mi->pMediaType[i].hd.nId == media) {
            *index = i;
            return true;
        }
    }
    return false;
}

bool Pjl_IsPrePunched(BYTE value)
{
    // The value is an id of the model's pre-punched list, whose first row is the paper without
    // holes ("HoleNone"); without the list, any nonzero value has holes.
    const MODELINFO* mi = GetRenderModel();
    // With a list whose first row has id 1, the values 0 and 1 mean no holes and 2 means holes.
    // Zero never has holes, with or without a list, so a zeroed media record reads as unpunched.
    const MEDIAROW* rows = mi ? mi->pMediaPrePunched : nullptr;
    if (rows && rows[0].hd.szKey[0]) {
        return value != 0 && value != rows[0].hd.nId;
    }
    return value != 0;
}

// The same test for the tray the job prints from. Null settings and a tray without a record both
// count as not punched.
bool Pjl_JobMediaPrePunched(const OEMDEV* s)
{
    const PTINFO* tray = s ? TrayMedia(*s, s->nDefaultSource) : nullptr;
    return tray && Pjl_IsPrePunched(tray->nPaperPrePunched);
}

bool IsOutPaperRowFlagged(const MODELINFO* mi, LONG paperCode, LONG outCode)
{
    // The two codes are resolved to one before anything is tested. The codes 256, 512 to 522 and
    // those with bit 0x1000 are flagged without a look at the list.
    const LONG code = ResolveOutPaperSize(mi, paperCode, outCode);
    if (code == 256 || (code >= 512 && code <= 522) || (code & 0x1000) != 0) {
        return true;
    }
    const PAPERSIZEROW* row = FindPaperRow(mi, code);
    // A code that the paper list does not have is flagged too, so false is returned only for a
    // known row whose nValue444 is zero.
    return !row || row->nValue444 != 0;
}

const char* Pjl_BindingEdgeName(const PDEV* pdev)
{
    const OEMDEV& s = PdevSettings(pdev);
    // The edge comes from GetFinishingEdge, which is given the orientation and the settings
    // together. Every edge other than right and top is named LEFT.
    const BYTE edge = GetFinishingEdge(GetRenderModel(), s.nOrientation, &s);
    return edge == kBindingRight ? "RIGHT" : edge == kBindingTop ? "TOP" : "LEFT";
}

// The entry point for one placeholder. Names are compared exactly, with regard to case, except for
// the prefix "PPSIndex". The special groups are tried before the table, because their answer needs
// more than the request: a balance value, the offsets of a slot or the full name.
BOOL Pjl_ProvideValue(const char* name, const PjlValueRequest& request)
{
    // The providers use these three without testing them again.
    if (!name || !request.pdev || !request.out) {
        return FALSE;
    }
    // Built anew for each call, since the values belong to the settings of this request.
    const COLORADJUSTMFP& adjust = Settings(request).ColorAdjustMFP;
    const struct {
        const char* name;
        int8_t value;
    } balances[] = {{"ColAdj_Cyan", adjust.BalanceAll.nCyan},
                    {"ColAdj_Magenta", adjust.BalanceAll.nMagenta},
                    {"ColAdj_Yellow", adjust.BalanceAll.nYellow},
                    {"ColAdj_Black", adjust.BalanceAll.nBlack}};
    for (const auto& b : balances) {
        if (std::strcmp(name, b.name) == 0) {
            return Balance(request, b.value);
        }
    }
    for (const DateSlot& slot : kDateSlots) {
        if (std::strcmp(name, slot.name) == 0) {
            // The slots exist in the plain form only. The size 17 is the same for all seven, so
            // the table holds just the two offsets.
            return request.api ? FALSE : InterimText(request, InterimValue(request, slot.at, 17, slot.lengthAt));
        }
    }
    // Only the first eight characters are compared, and the whole name is passed on so that
    // PpsValue can read what follows the prefix.
    if (std::strncmp(name, "PPSIndex", 8) == 0) {
        return request.api ? FALSE : PpsValue(name, request);
    }
    for (const ValueRow& row : kValues) {
        if (std::strcmp(name, row.name) == 0) {
            // A name asked for in the wrong form fails: "UserName" and "JobName" answer in the API
            // form, all other rows in the plain form.
            return row.api == request.api ? row.provide(request) : FALSE;
        }
    }
    // A name that nothing here knows succeeds with nothing written, so the buffer keeps what the
    // caller put there. To have a line dropped, a name needs a row that fails, as "JobNameCustom"
    // has.
    return TRUE;
}

/*
 * Works on a page's or dialog's controls in two ways: it forces values from a fix list into
 * settings and controls, and it fills the tips of stop icons whose conditions are coded here. Both
 * take the feature table from the constraint call context and reach settings through a row's bound
 * field. The tip pass first works out whether transparency interleaving is available, which can
 * change a setting, and then walks the icon slots, testing settings, model features, list contents
 * and counters. FixedTip does the writing: it marks a slot as shown and appends message lines to
 * its text.
 */
#include "dproc/sheet/fixed_stop_icons.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "common/model/option_rows.h"
#include "common/paper/paper_geometry.h"
#include "common/system/host_info.h"
#include "common/system/key_compare.h"
#include "dproc/sheet/cst_effects.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/exports.h"
#include "dproc/library/model_record.h"
#include "dproc/presets/easyset_list.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/page_services.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/ovl_form_list.h"
#include "dproc/store/watermark_store.h"
#include "dproc/texts/msg_tables.h"

namespace {

// The staple and punch controls are combo boxes, set by matching item data; the per-page and spool
// controls below are check boxes, set directly.
constexpr LONG kStapleCtrl = 1047;
constexpr LONG kPunchCtrl = 1050;
constexpr LONG kEMFSpoolCtrl = 2266;
constexpr LONG kBookletPrintType = 3;
constexpr LONG kPerPageSettingCtrl = 1159;
constexpr SHORT kAutoTrayId = 7;  // "InTrayAuto"
constexpr int kCustomPaperListCtrl = 1547;
// The preset edit dialog's list (item data: the preset's EASYSETNODE).
constexpr int kEditEasySetList = 1907;
// The watermark lists the fixed icons read: the watermark page's list and the watermark dialog's,
// whose items lead to records with a byte at offset 4 that is 0 for a watermark the user may
// change; and the edit-state bits of the watermark dialog.
constexpr int kPageWatermarkList = 1280;
constexpr int kWatermarkList = 1681;
constexpr size_t kWatermarkShareByte = 4;
// Two bits are kept and compared as a whole with the single bit below: 0x20 matches, while 0x60
// does not.
constexpr BYTE kEditWatermarkMask = 0x60;
constexpr BYTE kEditWatermarkBit = 0x20;

FEATUREITEM* Features() { return GetCstCallContext().features; }

}  // namespace

// Writes each fixed value to the bound setting, records it as an effect and shows it in the
// control if the window has one. The setting and the record do not depend on the control being
// there. Returns TRUE only when a staple or punch combo box got a selection; check boxes do not
// count.
BOOL ApplyFixList(HWND window, LONG, const CSTFIXENTRY* fixes)
{
    BOOL comboSet = FALSE;
    // A zero control or a zero row ends the list, so row 0 of the feature table cannot be a
    // target. Entries for other controls than the four handled are passed over.
    for (const CSTFIXENTRY* f = fixes; f && f->nCtrlId && f->nRow; ++f) {
        const FEATUREITEM& row = Features()[f->nRow];
        if (f->nCtrlId == kStapleCtrl || f->nCtrlId == kPunchCtrl) {
            if (f->pField) {
                WriteBoundValue(&row, f->pField, f->nValue);
            }
            RecordCstEffect({CstEffectKind::FixedValue, f->nRow, f->nValue, {}, {}});
            HWND combo = GetDlgItem(window, static_cast<int>(f->nCtrlId));
            const LRESULT count = combo ? SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
            for (LRESULT k = 0; k < count; ++k) {
                // Items are matched by their data, not their position. If none carries the value,
                // the selection stays as it was.
                if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(k), 0) == f->nValue) {
                    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(k), 0);
                    comboSet = TRUE;
                    break;
                }
            }
        } else if (f->nCtrlId == kPerPageSettingCtrl || f->nCtrlId == kEMFSpoolCtrl) {
            if (f->pField) {
                WriteBoundValue(&row, f->pField, f->nValue);
            }
            RecordCstEffect({CstEffectKind::FixedValue, f->nRow, f->nValue, {}, {}});
            if (HWND check = GetDlgItem(window, static_cast<int>(f->nCtrlId))) {
                SendMessageW(check, BM_SETCHECK, static_cast<WPARAM>(f->nValue), 0);
            }
        }
    }
    return comboSet;
}

namespace {

// The value of the bound row with that key in `value`; false when there is no such row or it is
// not bound, which makes the check that reads it do nothing.
bool BoundSetting(const char* key, LONG* value)
{
    const LONG row = FindCstRowByKey(key);
    if (row < 0 || !Features()[row].pField) {
        return false;
    }
    *value = ReadBoundValue(Features()[row].pField, &Features()[row]);
    return true;
}

// False also when the setting cannot be read, so this and SettingIsNot are not opposites: for an
// unbound row both are false and neither condition shows a tip.
bool SettingIs(const char* key, LONG value)
{
    LONG v = 0;
    return BoundSetting(key, &v) && v == value;
}

bool SettingIsNot(const char* key, LONG value)
{
    LONG v = 0;
    return BoundSetting(key, &v) && v != value;
}

// The N-up list offers a booklet layout (an option keyed "Booklet" with a non-zero id).
bool NupHasBooklet()
{
    const OPTIONHEAD* o = FindFeatureOption(Features(), u"Nup_op", "Booklet");
    return o && o->nId != 0;
}

// The media type of the settings' input tray is a transparency ("OHP" or "OHP2" of the media list).
bool TrayMediaIsTransparency(const MODELINFO* mi, const OEMDEV* oem)
{
    const LONG row = FindCstRowByKey("MediaType");
    if (row < 0 || !oem) {
        return false;
    }
    const LONG media = GetTrayMediaType(mi, oem->nDefaultSource, oem);
    for (LONG pos = 0;; ++pos) {
        const OPTIONHEAD* o = OptionAt(Features()[row].pOptions, pos);
        if (!o) {
            return false;
        }
        if (o->nId == media) {
            return SameKeyFieldNoCase(o->szKey, sizeof o->szKey, "OHP") ||
                   SameKeyFieldNoCase(o->szKey, sizeof o->szKey, "OHP2");
        }
    }
}

// The number of entries of a combo box or list box.
LRESULT ListCount(HWND window, int ctrlId)
{
    HWND list = GetDlgItem(window, ctrlId);
    if (!list) {
        return 0;
    }
    // The control's class is not known here, so the combo box message is tried first. A list box
    // does not answer it with a positive count, and the list box message then gives the number.
    const LRESULT items = SendMessageW(list, CB_GETCOUNT, 0, 0);
    return items > 0 ? items : SendMessageW(list, LB_GETCOUNT, 0, 0);
}

// The index selected in a list box, -1 for none or when the dialog has no such list.
LRESULT ListSelection(HWND window, int ctrlId)
{
    HWND list = GetDlgItem(window, ctrlId);
    const LRESULT sel = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    // Folds all negative answers into -1, which GetListItemRecord treats as an index outside the
    // list.
    return sel < 0 ? -1 : sel;
}

// Copies the bytes instead of casting the pointer, so the record needs no particular alignment.
LONG FirstLong(const BYTE* record)
{
    LONG v = 0;
    std::memcpy(&v, record, sizeof v);
    return v;
}

// The number of presets of one kind the preset edit dialog lists.
LONG ListedPresets(HWND window, bool personal)
{
    LONG n = 0;
    // The loop has no count of its own: it ends at the first index for which GetListItemRecord
    // finds no record.
    for (LRESULT k = 0;; ++k) {
        const auto* node = reinterpret_cast<const EASYSETNODE*>(GetListItemRecord(window, kEditEasySetList, k));
        if (!node) {
            return n;
        }
        n += (node->bPersonal != 0) == personal ? 1 : 0;
    }
}

// The tip of one slot as the fixed icons compose it.
class FixedTip {
public:
    explicit FixedTip(STOPICONINFO& slot) : slot_(slot) {}
    // Shows the slot and adds the entries, after the header when `header`.
    void Show(std::initializer_list<LONG> entries, bool header = false)
    {
        slot_.bShown = 1;
        // The mark in the slot keeps the header from being added twice, also across separate
        // FixedTip objects.
        if (header && !(slot_.byMark & kStopIconHeaderAdded)) {
            WCHAR text[kMsgEntryChars];
            GetMsgText(MSGT_ToolChipStr, 1, text, kMsgEntryChars);
            const size_t len = std::char_traits<char16_t>::length(text);
            // Drops the header's last two characters before it is appended: a text of 10
            // characters is cut to 8, and one shorter than 2 becomes empty.
            text[len >= 2 ? len - 2 : 0] = 0;
            AppendMsgLine(slot_.szText, kStopIconTipChars, text);
            slot_.byMark |= kStopIconHeaderAdded;
        }
        for (LONG n : entries) {
            AddEntryLine(MSGT_ToolChipStr, n, slot_.szText, kStopIconTipChars);
        }
    }

private:
    STOPICONINFO& slot_;
};

}  // namespace

// Adds to what the slots already hold and does not clear them. The result is TRUE on all paths,
// also when the table, the features or the model record is missing and nothing was done.
BOOL SetFixedStopIcons(HWND window, STOPICONINFO* table)
{
    const CstCallContext& ctx = GetCstCallContext();
    const UICONTEXT* ui = GetDlgUIContext(window);
    const MODELINFO* mi = GetModelInfo();
    OEMDEV* oem = ctx.settings;
    const DEVOPTION* dev = GetSheetDevOption(ui);
    const SHEETWORK* work = GetSheetWork(ui);
    if (!table || !ctx.features || !mi) {
        return TRUE;
    }
    const bool uiCore = IsUICoreInstance(ui) != 0;
    const bool admin = ctx.canAdminister != 0;
    const bool driverBooklet = mi->aFeature[MF_BookletPrint] != 0;
    // The sheet work, device options and settings can be null, so each condition that needs one
    // tests it first and otherwise counts as not met.
    const bool excelJob = IsHostExcel() && work && work->nExcelJobCtrl == 1;
    const bool spoolOn = uiCore && mi->aFeature[MF_EMFSpool] && dev && dev->EMFSpool;
    const WODeviceSettingFlags& device = GetWODeviceSettingFlags();
    const WatermarkCounters& counters = GetWatermarkCounters();
    // Without sheet work the bits are 0, which differs from kEditWatermarkBit, so the tips for
    // that edit state are not shown.
    const BYTE editBits = work ? static_cast<BYTE>(work->bEditState & kEditWatermarkMask) : 0;

    // Transparency interleaving: offered while its row is not restricted, turned off where the
    // tray's transparencies are printed in several uncollated copies from a hosted sheet.
    const LONG ohpRow = FindCstRowByKey("OHP_Interleave");
    // The function returns a reference, so this assignment sets the shared availability flag. It
    // starts from the row's restriction and may be cleared again below.
    OhpInterleaveAvailable() = ohpRow >= 0 && !Features()[ohpRow].bRestricted ? 1 : 0;
    bool ohpBlocked = false;
    // With transparencies in the tray, Collate 0 and 3 copies, interleaving is blocked; with 1
    // copy it stays available. An unbound Collate or Copies setting blocks nothing.
    if (!uiCore && mi->aFeature[MF_OHPPrint] && mi->aFeature[MF_OHP_Interleave] && TrayMediaIsTransparency(mi, oem) &&
        SettingIs("Collate", 0)) {
        LONG copies = 0;
        ohpBlocked = BoundSetting("Copies", &copies) && copies > 1;
    }
    if (ohpBlocked) {
        OhpInterleaveAvailable() = 0;
        if (ohpRow >= 0 && Features()[ohpRow].pField) {
            // The setting itself is turned off as well as the flag. This happens even when the
            // window has no interleaving control, because it comes before the slot loop.
            WriteBoundValue(&Features()[ohpRow], Features()[ohpRow].pField, 0);
        }
    }

    // A control id of 0 ends the table. Slots whose control is not in this window are skipped, so
    // one table can serve several pages.
    for (STOPICONINFO* s = table; s->nCtrlID; ++s) {
        if (!GetDlgItem(window, static_cast<int>(s->nCtrlID))) {
            continue;
        }
        FixedTip tip(*s);
        switch (s->nCtrlID) {
        case 1108:
            if (oem && oem->nDefaultSource != kAutoTrayId) {
                tip.Show({40});
            }
            break;
        case 1119: {
            LONG colour = 0;
            if (BoundSetting("ColorSetting", &colour)) {
                // Value 7 is accepted outside the UI core instance but brings up entry 252 inside
                // it; value 8 is accepted in both.
                if (!uiCore && colour != 7 && colour != 8) {
                    tip.Show({251});
                } else if (uiCore && colour != 8) {
                    tip.Show({252});
                }
            }
            break;
        }
        case 1153:
            // Both covers must be bound and nonzero. A booklet layout in the N-up list rules this
            // tip out.
            if (mi->aFeature[MF_BCoverPrint] && !NupHasBooklet() && SettingIs("DoubleSides", kBookletPrintType) &&
                SettingIsNot("FrontCover", 0) && SettingIsNot("BackCover", 0)) {
                tip.Show({131});
            }
            break;
        case 1154:
            if (ohpBlocked) {
                tip.Show({132});
            }
            break;
        case 1192:
        case 1530:
            if (!IsInstalledDLManager()) {
                tip.Show({205});
            }
            break;
        // Two independent groups of tests, so one slot can get two lines. With the driver's
        // booklet, colour value 1, DoubleSides 3 and forms present, 156 is followed by 157.
        // Without forms the same settings give just 158.
        case 1219: {
            // Overlay forms: colour selection against the driver's booklet, and the sheet's forms.
            const bool colourOne = SettingIs("SelectColor", 1);
            const bool hasForms = GetOvlFormListHead(work ? work->pOvlForms : nullptr) != nullptr;
            if (!driverBooklet && colourOne) {
                tip.Show({155});
            }
            if (driverBooklet && colourOne && (SettingIsNot("DoubleSides", kBookletPrintType) || hasForms)) {
                tip.Show({156});
            }
            if (!hasForms) {
                tip.Show({158});
            } else if (driverBooklet && SettingIs("DoubleSides", kBookletPrintType)) {
                tip.Show({157});
            }
            break;
        }
        case 1297: {
            const LONG row = FindCstRowByKey("Resolution");
            if (row >= 0 && !Features()[row].bRestricted && excelJob) {
                tip.Show({253});
            }
            break;
        }
        case 1399:
            // DoubleSides 1 takes precedence, so the tip about the linked value is considered only
            // for other or unreadable values. The image-shift case below follows the same order.
            if (SettingIs("DoubleSides", 1)) {
                tip.Show({91});
            } else if (SettingIsNot("BindShift_Same", 0)) {
                tip.Show({90});
            }
            break;
        case 1425:
            if (SettingIs("DoubleSides", 1)) {
                tip.Show({101});
            } else if (SettingIsNot("ImgShiftMFP_Auto", 0)) {
                tip.Show({100});
            }
            break;
        case 1548:
            if (ListCount(window, kCustomPaperListCtrl) == 10) {
                tip.Show({292});
            }
            break;
        case 1927:
            if (const EASYSETNODE* sel = GetSelectedEditPreset(window)) {
                // The count is of the kind the selected preset does not belong to: a personal
                // preset is checked against 30 public ones, a public one against 20 personal ones.
                // A protected public preset gets no tip from the second test.
                if (admin && sel->bPersonal && ListedPresets(window, false) > 29) {
                    tip.Show({22});
                } else if (admin && !sel->bPersonal && sel->hdr.wProtected == 0 && ListedPresets(window, true) > 19) {
                    tip.Show({21});
                } else if (!admin && sel->bPersonal) {
                    tip.Show({20});
                }
            }
            break;
        case 1929:
            if (GetSelectedEditPreset(window) && ListedPresets(window, true) > 19) {
                tip.Show({4});
            }
            break;
        case 1995: {
            const EASYSETLIST* presets = work ? work->pEasySets : nullptr;
            // The public limit is tested first, so with 30 public and 20 private presets just
            // entry 22 appears.
            if (CountPublicEasySets(presets) > 29) {
                tip.Show({22});
            } else if (CountPrivateEasySets(presets) > 19) {
                tip.Show({21});
            }
            break;
        }
        case 2191:
            if (device.bCopyProtect) {
                tip.Show({160});
            }
            break;
        case 2192:
        case 2195:
            if (device.bDateTime) {
                tip.Show({161});
            }
            break;
        case 2193:
        case 2196:
            if (device.bPageNumber) {
                tip.Show({162});
            }
            break;
        case 2194:
            if (device.bHeaderFooter) {
                tip.Show({66});
            }
            break;
        case 2214:
            if (spoolOn) {
                tip.Show({304}, true);
            }
            break;
        case 2216:
            // With the driver's booklet, the booklet setting is tested before the colour, so entry
            // 154 hides 153. In the UI core instance the booklet test is skipped and the colour
            // alone decides.
            if (driverBooklet) {
                if (!uiCore && SettingIs("DoubleSides", kBookletPrintType)) {
                    tip.Show({154});
                } else if (SettingIs("SelectColor", 1)) {
                    tip.Show({153});
                }
            } else if (SettingIs("SelectColor", 1)) {
                tip.Show({152});
            }
            break;
        case 2217:
            // An administrator gets the tip when both counters are at their limits, 20 and 30;
            // another user gets it as soon as the first is at 20.
            if (admin && counters.nFirst == 20 && counters.nSecond == 30) {
                tip.Show({182});
            } else if (!admin && counters.nFirst == 20) {
                tip.Show({183});
            }
            break;
        case 2215: {
            // The watermark page's list and the watermark dialog's list, item for item.
            const LRESULT sel = ListSelection(window, kPageWatermarkList);
            const BYTE* item = GetListItemRecord(window, kPageWatermarkList, sel);
            // The index selected in the page's list is used for the dialog's list too, so both
            // must hold their items in the same order. With no selection both records are null and
            // no tip is shown.
            const BYTE* edited = GetListItemRecord(window, kWatermarkList, sel);
            if (!admin && item && edited && edited[kWatermarkShareByte] == 0 && FirstLong(item) != 0) {
                tip.Show({151});
            }
            break;
        }
        case 2218: {
            const BYTE* sel = GetListItemRecord(window, kWatermarkList, ListSelection(window, kWatermarkList));
            // A zero share byte matters only to a user without administrator rights in the
            // matching edit state. A nonzero byte gives entry 185 to both kinds of user.
            if (!admin && editBits == kEditWatermarkBit && sel && sel[kWatermarkShareByte] == 0) {
                tip.Show({184});
            } else if (sel && sel[kWatermarkShareByte] != 0) {
                tip.Show({185});
            }
            break;
        }
        case 2219:
            // For an administrator a selection is required, but the record examined comes from the
            // position stored in "Watermark_op", not from that selection. If the position is
            // unreadable or has no record, the second counter is tested instead.
            if (admin && ListSelection(window, kWatermarkList) >= 0) {
                LONG pos = -1;
                const BYTE* item =
                    BoundSetting("Watermark_op", &pos) ? GetListItemRecord(window, kWatermarkList, pos) : nullptr;
                if (editBits == kEditWatermarkBit && item && FirstLong(item) == 1) {
                    if (item[kWatermarkShareByte] != 0) {
                        tip.Show({186});
                    } else if (counters.nFirst == 20) {
                        tip.Show({21});
                    }
                } else if (counters.nSecond == 30) {
                    tip.Show({22});
                }
            } else if (!admin) {
                tip.Show({20});
            }
            break;
        case 2220:
            if (mi->aFeature[MF_2Color] && SettingIsNot("SelectColor", 2)) {
                tip.Show({250});
            }
            break;
        case 2221:
            if (SettingIs("ColAdj_Object", 1) && SettingIs("ColAdj_EachObject_op", 0)) {
                tip.Show({270});
            }
            break;
        case 2222:
            // An empty device address matters only while this device option is 0, and only if the
            // sheet work is there to hold the address.
            if (dev && dev->Marvisto == 0 && work && !work->szDevAddress[0]) {
                tip.Show({282});
            }
            break;
        case 2223:
        case 2224:
            if (!NupHasBooklet() && SettingIs("DoubleSides", kBookletPrintType) && driverBooklet) {
                // The two controls share one condition and differ in the entry: 2223 shows 73,
                // 2224 shows 74.
                tip.Show({s->nCtrlID == 2223 ? 73 : 74});
            }
            break;
        case 2260:
            if (excelJob) {
                tip.Show({41});
            }
            break;
        case 2262:
            // This slot and the 2264 slot depend on nothing but the control being in the window.
            tip.Show({303});
            break;
        case 2264:
            tip.Show({302});
            break;
        case 2288:
            if (uiCore && mi->aFeature[MF_EMFSpool] && IsAuthOptionSelected(window, GetDevOptionDefs())) {
                // The header comes before entry 304. Unlike the 2214 slot, this one follows the
                // option selected in the list, not the state of the spool option.
                tip.Show({304}, true);
            }
            break;
        case 2289:
            if (uiCore && mi->aFeature[MF_EMFSpool] && AuthenticationInUse(dev)) {
                // Adds four lines under one header, in the order given.
                tip.Show({305, 306, 307, 308}, true);
            }
            break;
        default:
            break;
        }
    }
    return TRUE;
}

// The media dialogs of the Basic page, opened in the real document sheet through their launchers
// (and the page's buttons) and driven as the user drives them: the paper source by tray (130) and
// the media for automatic tray selection (164). What they leave in the settings, what the rules
// decline, what a model without weight or of media dialog type 3 offers, and the job printed with
// the media chosen for a tray.
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/dialogs/paper/media_type_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/combo_items.h"
#include "platctl/control.h"
#include "testkit/pictures.h"
#include "testsupport/device_options.h"
#include "testsupport/layout_check.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"
#include "vpdc/vpdc.h"
#include "winplat/commctrl.h"

namespace {

using dproctest::ComboIndexOf;

// The sample model's media ids.
constexpr SHORT kPlain = 256;
constexpr SHORT kRecycled = 257;
constexpr SHORT kThick1 = 265;
constexpr SHORT kThick2 = 268;
constexpr SHORT kOhp = 270;
// The number 259 also stands for kBlue and kTray3, as 257 does for kRecycled and kTray1. Type,
// weight, colour and tray are numbered separately, so an id means something only together with the
// field or combo it is used with.
constexpr SHORT kWeight3 = 259;
constexpr SHORT kBlue = 259;
constexpr SHORT kTray1 = 257;
constexpr SHORT kTray2 = 258;
constexpr SHORT kTray3 = 259;
// A source that names no single tray. The by-tray dialog has no row for it and is expected to
// start on row 0, with kTray1 as the job's source for as long as it is open.
constexpr SHORT kAutoTray = 7;
// A staple mode other than off. Together with transparencies in the tray in use it makes the rules
// ask "Staple will be set to Off.", which is how the tests below provoke a question.
constexpr BYTE kOneStapleLeftTop = 3;

// IsWindowVisible also needs the parent windows to be visible, so the answer means something only
// while the dialog is on the screen, that is, inside a drive callback.
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The search starts after row -1, so row 0 is included. The result is the zero-based row, or -1
// when no row is selected.
int SelectedRow(HWND dialog)
{
    return static_cast<int>(
        SendDlgItemMessageW(dialog, IDC_MT_DOC_LIST, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Asks for the widths of columns 0, 1, 2 and so on until one is not positive: four columns with a
// width give 4. A column shrunk to width 0 would end the count early.
int Columns(HWND dialog, int id)
{
    int n = 0;
    while (SendDlgItemMessageW(dialog, id, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(n), 0) > 0) {
        ++n;
    }
    return n;
}

// Column 0 is the row's own text, the tray name in these lists, and higher `sub` values are the
// cells to its right. Text beyond 127 characters is cut, and the buffer starts empty, so a cell
// that yields nothing compares as an empty string.
std::u16string Cell(HWND dialog, int id, int row, int sub)
{
    WCHAR text[128] = {};
    LVITEMW item{};
    item.iSubItem = sub;
    item.pszText = text;
    item.cchTextMax = 128;
    SendDlgItemMessageW(dialog, id, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Turns the selected index into the id at the same position: index 2 in a combo of 256, 257, 265
// gives 265. No selection (CB_ERR, which is -1) and an index beyond the ids both give -1, so a
// test that must tell an empty combo for certain asks for CB_GETCURSEL itself.
LONG ComboSelId(HWND dialog, int id)
{
    const LRESULT sel = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    const std::vector<LONG> ids = dproctest::ComboItemIds(dialog, id);
    return sel >= 0 && sel < static_cast<LRESULT>(ids.size()) ? ids[static_cast<size_t>(sel)] : -1;
}

// Clicks row `row` of list `id` (scrolled into view first), as the user picks a row.
bool ClickListRow(testkit::UiScript& ui, HWND dialog, int id, int row)
{
    HWND list = GetDlgItem(dialog, id);
    // A row that is scrolled out has a rectangle outside the list's client area, and a click at
    // that place would miss it. FALSE asks for the whole row to be visible, not just a part of it.
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    RECT r{};
    // The message reads from `left` which part of the row is wanted and then overwrites it with a
    // coordinate, so this must be set before the call.
    r.left = LVIR_BOUNDS;
    if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r))) {
        return false;
    }
    // The click lands 30 pixels in from the row's left edge and halfway down: a row from 40 to 58
    // is clicked at y 49.
    return ui.ClickAt(list, r.left + 30, (r.top + r.bottom) / 2);
}

// The base of all fixtures in this document that open a media or tray dialog. A derived fixture
// changes the printer model by overriding ModelEdits, or SetUp when edits of the model text are
// not enough.
class MediaTypeDialogTest : public sheettest::SheetSessionTest {
protected:
    // The model's edits for the fixture's printer; none: the sample model as built.
    virtual sampletest::Edits ModelEdits() const { return {}; }
    // With edits, the sheet session's printer is on a driver folder whose model file is the sample
    // compiled with them.
    void SetUp() override
    {
        // Asked here and not in a constructor, because a virtual call from a base constructor
        // would not reach the derived fixture's override.
        const sampletest::Edits edits = ModelEdits();
        if (edits.empty()) {
            sheettest::SheetSessionTest::SetUp();
            return;
        }
        // The callback receives the path at which the model file must be written. It holds `edits`
        // by reference, so it can be used only while this call runs.
        SetUpOnModel("media_model_driver", [&](const std::string& vpd) { sampletest::WriteSampleModel(edits, vpd); });
    }

    // Opens the document sheet on the Basic page, lets `prepare` set the live settings (and the
    // device option block), presses the page's button of the dialog (1287: by tray, 1898: the
    // automatic tray) and runs `drive` while the dialog is up; `after` sees the settings once the
    // page has taken the dialog's result. The sheet is cancelled. The dialog's result.
    INT_PTR Run(UINT templateId, const std::function<void(OEMDEV&, DEVOPTION&)>& prepare,
                const std::function<void(HWND, OEMDEV&)>& drive, const std::function<void(const OEMDEV&)>& after)
    {
        // Neither IDOK (1) nor IDCANCEL (2). An ASSERT inside the callbacks leaves only its own
        // lambda, so a run that stops early comes back with -1 and the caller's check of the
        // result fails as well.
        INT_PTR result = -1;
        RunSheet(sheettest::SheetKind::Document, [&](sheettest::SheetSession& s) {
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_NE(page, nullptr);
            // The page keeps its context in DWLP_USER. The settings and the device block reached
            // through it belong to the sheet, so the pointers are used only inside this callback.
            auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
            OEMDEV* oem = GetSheetOEMDev(ctx);
            DEVOPTION* dev = GetSheetDevOption(ctx);
            ASSERT_NE(oem, nullptr);
            ASSERT_NE(dev, nullptr);
            if (ACQDEVINFO* acquired = GetSheetAcquiredDevInfo(ctx)) {
                acquired->bValid = 0;  // the device list shows the block as prepared
            }
            // Must come before the click, since the dialog takes its starting tray and values from
            // these settings when it opens. A null `prepare` leaves them as the sheet loaded them.
            if (prepare) {
                prepare(*oem, *dev);
            }
            // The answer is registered before the button is pressed because the dialog is modal:
            // nothing after the press runs until it has ended. For the same reason `drive` has to
            // close the dialog itself, with OK, Cancel or WM_CLOSE.
            s.Ui().AnswerDialog(templateId, [&](HWND d) { drive(d, *oem); });
            // The button as the page receives its click (it may be hidden for the current source).
            const int button = templateId == IDD_MEDIA_TYPE ? IDC_BASIC_TRAY_SETTING : IDC_BASIC_MEDIA_DETAIL;
            // Returns once the dialog has ended and the page has handled its result, so the checks
            // below see the final state.
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(page, button)));
            const auto dialogs = s.Ui().Dialogs();
            // Guards back() below, which may not be called on an empty list. If the button opened
            // nothing, the run stops here and `after` is not called.
            ASSERT_FALSE(dialogs.empty());
            EXPECT_EQ(dialogs.back().templateId, templateId);
            result = dialogs.back().result;
            // Still inside the sheet, before it is cancelled, while `oem` points to the live
            // settings.
            if (after) {
                after(*oem);
            }
        });
        return result;
    }
    INT_PTR RunByTray(const std::function<void(OEMDEV&, DEVOPTION&)>& prepare,
                      const std::function<void(HWND, OEMDEV&)>& drive, const std::function<void(const OEMDEV&)>& after)
    {
        // The template id also decides which button Run presses: IDD_MEDIA_TYPE gives
        // IDC_BASIC_TRAY_SETTING, any other id gives IDC_BASIC_MEDIA_DETAIL.
        return Run(IDD_MEDIA_TYPE, prepare, drive, after);
    }
    INT_PTR RunAuto(const std::function<void(OEMDEV&, DEVOPTION&)>& prepare,
                    const std::function<void(HWND, OEMDEV&)>& drive, const std::function<void(const OEMDEV&)>& after)
    {
        return Run(IDD_MEDIA_TYPE_AUTO, prepare, drive, after);
    }

    // Clicks row `row` of the document's tray list, as the user picks a tray.
    bool ClickRow(HWND dialog, int row) { return ClickListRow(*ui_, dialog, IDC_MT_DOC_LIST, row); }
    // An id the combo does not hold gives a negative index and false, and nothing is chosen.
    // ASSERT_TRUE on this call therefore also proves that the dialog offers the value.
    bool ChooseId(HWND dialog, int combo, LONG id)
    {
        const int index = ComboIndexOf(dialog, combo, id);
        return index >= 0 && ui().Choose(dialog, combo, index);
    }
    testkit::UiScript& ui() { return *ui_; }
};

// ---------------------------------------------------------------- paper source by tray (130)

TEST_F(MediaTypeDialogTest, StartsOnTheJobsTrayAndOkKeepsOnlyTheTrayMedia)
{
    struct Case {
        const char* what;
        SHORT source;
        int startRow;
        SHORT sourceWhileOpen;
    };
    // startRow counts from 0, as PTInfoEach does. The automatic source 7 has no row, so it starts
    // on row 0 and becomes kTray1 (257) while the dialog is open; Tray 3 (259) is already row 2
    // and keeps its source. Both must get their own source back after OK.
    const Case cases[] = {
        {"automatic source: the first tray", kAutoTray, 0, kTray1},
        {"Tray 3", kTray3, 2, kTray3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const INT_PTR result = RunByTray(
            [&](OEMDEV& oem, DEVOPTION&) {
                oem.nDefaultSource = c.source;
                oem.nMediaType = kPlain;
                oem.PTInfoEach[1].nPaperType2 = kPlain;
                oem.PTInfoEach[2].nPaperType2 = kPlain;
            },
            [&](HWND d, OEMDEV& oem) {
                EXPECT_EQ(SelectedRow(d), c.startRow);
                // The unary plus makes a copy of the field's value. The gtest macros take their
                // arguments by reference, and the copy keeps them from binding to a field inside
                // the settings record.
                EXPECT_EQ(+oem.nDefaultSource, c.sourceWhileOpen);
                // Tray 2, then Thick Paper 1 for it: the tray is the job's source while open and
                // the type is also the document's media type.
                ASSERT_TRUE(ClickRow(d, 1));
                EXPECT_EQ(SelectedRow(d), 1);
                EXPECT_EQ(+oem.nDefaultSource, kTray2);
                ASSERT_TRUE(ChooseId(d, IDC_MT_TYPE, kThick1));
                EXPECT_EQ(+oem.PTInfoEach[1].nPaperType2, kThick1);
                EXPECT_EQ(+oem.nMediaType, kThick1);
                // Column 1 is the media type, so this shows that the list follows the combo at
                // once, before OK. The superscript in the text matches only if the source file is
                // read as UTF-8.
                EXPECT_EQ(Cell(d, IDC_MT_DOC_LIST, 1, 1), u"Thick Paper 1 (106-163 g/m²)");
                // Both cases would save under the same picture name, so only the automatic source
                // does.
                if (c.source == kAutoTray) {
                    testkit::SaveWindowPicture(d, "dialogs", "media-type-by-tray");
                }
                ui().Click(d, IDOK);
            },
            [&](const OEMDEV& oem) {
                EXPECT_EQ(+oem.nDefaultSource, c.source) << "the job's tray is put back";
                EXPECT_EQ(+oem.nMediaType, kPlain) << "the document's media type is put back";
                EXPECT_EQ(+oem.PTInfoEach[1].nPaperType2, kThick1) << "the tray's media stays";
            });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(ui().MessageBoxes().empty());
    }
}

// Cancel and closing the window must have the same effect: the result IDCANCEL and settings that
// match the start byte for byte. Comparing the whole record also catches a change in a field the
// test does not name.
TEST_F(MediaTypeDialogTest, CancelAndClosePutEverythingBack)
{
    for (const bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose ? "closed" : "Cancel");
        std::vector<BYTE> before;
        const INT_PTR result = RunByTray(
            [&](OEMDEV& oem, DEVOPTION&) {
                oem.nDefaultSource = kTray1;
                // Taken after the source is set, so the copy holds kTray1 and the comparison shows
                // only what the dialog left behind.
                before.assign(reinterpret_cast<const BYTE*>(&oem), reinterpret_cast<const BYTE*>(&oem) + sizeof oem);
            },
            [&](HWND d, OEMDEV&) {
                // The click alone already changes the job's source to Tray 3. The three choices
                // then change that tray's type, weight and colour, so Cancel has several fields to
                // put back.
                ASSERT_TRUE(ClickRow(d, 2));
                ASSERT_TRUE(ChooseId(d, IDC_MT_TYPE, kRecycled));
                ASSERT_TRUE(ChooseId(d, IDC_MT_WEIGHT, kWeight3));
                ASSERT_TRUE(ChooseId(d, IDC_MT_COLOR, kBlue));
                if (viaClose) {
                    SendMessageW(d, WM_CLOSE, 0, 0);
                } else {
                    ui().Click(d, IDCANCEL);
                }
            },
            [&](const OEMDEV& oem) { EXPECT_EQ(std::memcmp(before.data(), &oem, sizeof oem), 0); });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(MediaTypeDialogTest, OkWithoutATrayAsksForOneAndStaysOpen)
{
    // Set inside the dialog and checked after it has ended. It starts false, so the test also
    // fails if the drive callback does not run.
    bool stayed = false;
    ui().AnswerMessageBox(u"Select one tray.", IDOK);
    const INT_PTR result = RunByTray(
        nullptr,
        [&](HWND d, OEMDEV&) {
            // No tray selected (the user cleared the selection).
            LVITEMW none{};
            // Only the selected bit is in the mask and `state` stays 0, so the message clears the
            // selection. The index -1 in the call below applies it to all rows.
            none.stateMask = LVIS_SELECTED;
            SendDlgItemMessageW(d, IDC_MT_DOC_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(&none));
            ui().Click(d, IDOK);
            // Read between the refused OK and the Cancel. Without that Cancel the modal dialog
            // would stay up and the run would not return.
            stayed = IsWindow(d) && IsWindowVisible(d);
            ui().Click(d, IDCANCEL);
        },
        nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDCANCEL);
    const auto boxes = ui().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Select one tray.");
    EXPECT_EQ(boxes[0].caption, u"VORANTHEX QLM720 Series") << "the driver's caption";
    EXPECT_NE(boxes[0].owner, nullptr) << "owned by the dialog";
}

TEST_F(MediaTypeDialogTest, CopyTakesThePrintersMediaButNotItsUnknownValues)
{
    const INT_PTR result = RunByTray(
        [&](OEMDEV& oem, DEVOPTION& dev) {
            oem.nDefaultSource = kTray1;
            // All three trays start with 256, 257, 257 and 1, values that differ from those the
            // device block gets below, so a field that was copied can be told from one that was
            // left alone.
            for (int i = 0; i < 3; ++i) {
                oem.PTInfoEach[i].nPaperType2 = kPlain;
                oem.PTInfoEach[i].nPaperWeight = 257;
                oem.PTInfoEach[i].nPaperColor = 257;
                oem.PTInfoEach[i].nPaperPrePunched = 1;
            }
            // Tray 1 reports an unknown colour (-1) and pre-punched kind (255); Tray 2 reports
            // all; Tray 3 a media type no list holds.
            dev.SourceTray[0] = {};
            dev.SourceTray[0].PaperType = kThick2;
            dev.SourceTray[0].PaperWeight = kWeight3;
            dev.SourceTray[0].PaperColor = -1;
            dev.SourceTray[0].PaperPrePunched = 255;
            // Cleared first, so that the fields not set here are zero and not left over from the
            // sheet's own device block.
            dev.SourceTray[1] = {};
            dev.SourceTray[1].PaperType = kRecycled;
            dev.SourceTray[1].PaperColor = kBlue;
            dev.SourceTray[1].PaperPrePunched = 3;
            dev.SourceTray[1].PaperWeight = 258;
            dev.SourceTray[2] = {};
            dev.SourceTray[2].PaperType = 999;
            dev.SourceTray[2].PaperWeight = 258;
        },
        [&](HWND d, OEMDEV& oem) {
            ui().Click(d, IDC_MT_COPY);
            EXPECT_EQ(ComboSelId(d, IDC_MT_TYPE), kThick2) << "the combos follow the selected tray";
            EXPECT_EQ(Cell(d, IDC_MT_DOC_LIST, 0, 1), u"Thick Paper 2 (164-220 g/m²)");
            EXPECT_TRUE(ui().MessageBoxes().empty()) << "no rules run";
            (void)oem;
            ui().Click(d, IDOK);
        },
        [&](const OEMDEV& oem) {
            EXPECT_EQ(+oem.PTInfoEach[0].nPaperType2, kThick2);
            EXPECT_EQ(+oem.PTInfoEach[0].nPaperWeight, kWeight3);
            EXPECT_EQ(+oem.PTInfoEach[0].nPaperColor, 257) << "-1 is not copied";
            EXPECT_EQ(+oem.PTInfoEach[0].nPaperPrePunched, 1) << "255 is not copied";
            EXPECT_EQ(+oem.PTInfoEach[1].nPaperType2, kRecycled);
            EXPECT_EQ(+oem.PTInfoEach[1].nPaperColor, kBlue);
            EXPECT_EQ(+oem.PTInfoEach[1].nPaperPrePunched, 3);
            // Fields are judged one by one, not tray by tray: type 999 is dropped and Tray 3 keeps
            // 256, while its weight 258 still replaces 257.
            EXPECT_EQ(+oem.PTInfoEach[2].nPaperType2, kPlain) << "an unknown type is not copied";
            EXPECT_EQ(+oem.PTInfoEach[2].nPaperWeight, 258);
        });
    EXPECT_EQ(result, IDOK);
}

TEST_F(MediaTypeDialogTest, ADeclinedTrayIsNotSelectedAndItsReselectionIsNotAChoice)
{
    // Stapling is on and Tray 2 holds transparencies: picking Tray 2 asks to switch stapling off;
    // No declines the tray. Putting Tray 1 back is the dialog's own doing: it asks nothing more.
    ui().AnswerMessageBox(u"Staple will be set to Off.", IDNO);
    const INT_PTR result = RunByTray(
        [&](OEMDEV& oem, DEVOPTION& dev) {
            sampletest::SelectDeviceOptions(dev, sampletest::FullFinisher());  // stapling installed
            oem.nDefaultSource = kTray1;
            // Stapling conflicts with Tray 2 only, because Tray 1 holds plain paper. The dialog
            // therefore opens without a question, and the conflict arises when Tray 2 becomes the
            // job's source.
            oem.nStapleMode = kOneStapleLeftTop;
            oem.PTInfoEach[0].nPaperType2 = kPlain;
            oem.PTInfoEach[1].nPaperType2 = kOhp;
        },
        [&](HWND d, OEMDEV& oem) {
            ASSERT_EQ(SelectedRow(d), 0);
            ClickRow(d, 1);
            EXPECT_EQ(SelectedRow(d), 0) << "the declined tray is not selected";
            // The source and the staple mode are checked along with the row, because a refusal has
            // to undo the source change and must leave stapling as it was.
            EXPECT_EQ(+oem.nDefaultSource, kTray1);
            EXPECT_EQ(+oem.nStapleMode, kOneStapleLeftTop);
            EXPECT_EQ(ComboSelId(d, IDC_MT_TYPE), kPlain) << "the combos show Tray 1 again";
            EXPECT_TRUE(Enabled(d, IDC_MT_TYPE));
            ui().Click(d, IDCANCEL);
        },
        nullptr);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ui().MessageBoxes().size(), 1u) << "one question, for the user's click only";
}

TEST_F(MediaTypeDialogTest, WithoutPermissionTheChoicesAreLockedInBothDialogs)
{
    // The application opens the sheet with DM_NOPERMISSION: the media choices, Copy and the groups
    // are disabled (Default too in the automatic tray's dialog); OK and Cancel still work.
    int checked = 0;
    // Registered before DocumentPropertiesW is called further down, since that call shows the
    // sheet and returns only after it has been closed.
    ui().AnswerPropertySheet([&](HWND sheet) {
        HWND page = platctl::PickPage(sheet, IDD_BASIC_PAGE);
        ASSERT_NE(page, nullptr);
        auto open = [&](UINT templateId, int button, std::vector<int> locked) {
            // The callback holds `templateId` and `locked` by reference. That works because the
            // button press below runs the whole dialog before this lambda returns.
            ui().AnswerDialog(templateId, [&](HWND d) {
                for (int id : locked) {
                    EXPECT_FALSE(Enabled(d, id)) << templateId << " " << id;
                }
                EXPECT_TRUE(Enabled(d, IDOK));
                ++checked;
                ui().Click(d, IDOK);
            });
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(page, button)));
            ASSERT_FALSE(ui().Dialogs().empty());
            EXPECT_EQ(ui().Dialogs().back().result, IDOK) << templateId;
        };
        open(IDD_MEDIA_TYPE, IDC_BASIC_TRAY_SETTING,
             {IDC_MT_DOC_GROUP, IDC_MT_DEV_GROUP, IDC_MT_TYPE, IDC_MT_WEIGHT, IDC_MT_COLOR, IDC_MT_HOLE, IDC_MT_COPY});
        open(IDD_MEDIA_TYPE_AUTO, IDC_BASIC_MEDIA_DETAIL,
             {IDC_MT_DEV_GROUP, IDC_MT_TYPE, IDC_MT_WEIGHT, IDC_MT_COLOR, IDC_MT_HOLE, IDC_MT_DEFAULT});
        // Ends the sheet. Without it DocumentPropertiesW would go on waiting.
        platctl::PressSheetButton(sheet, PSBTN_CANCEL);
    });
    // A copy, because the function takes a pointer to a string that is not const.
    std::u16string name = kPrinter;
    // With mode 0 the call shows nothing and returns the number of bytes the printer's DEVMODE
    // needs, the driver's private part included. A negative result is an error and leaves the
    // buffer below empty.
    const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
    std::vector<BYTE> out(static_cast<size_t>(size > 0 ? size : 0));
    DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                        DM_IN_PROMPT | DM_OUT_BUFFER | DM_NOPERMISSION);
    // Counts the dialogs whose callback ran. Without it the test could pass with no dialog opened,
    // since the checks sit inside the callbacks.
    EXPECT_EQ(checked, 2);
}

class NoWeightModelTest : public MediaTypeDialogTest {
protected:
    sampletest::Edits ModelEdits() const override
    {
        // Each pair holds a piece of the sample model's source and the text that takes its place.
        // The spacing is part of the text, so a change to that line in the sample has to be
        // repeated here.
        return {{"    MediaWeight             \"Enable\"", "    MediaWeight             \"Disable\""}};
    }
};

TEST_F(NoWeightModelTest, AModelWithoutWeightHasNoWeightColumnOrCombo)
{
    const INT_PTR result = RunByTray(
        nullptr,
        [&](HWND d, OEMDEV&) {
            // Tray, Type, Color, Hole.
            EXPECT_EQ(Columns(d, IDC_MT_DOC_LIST), 4);
            EXPECT_FALSE(Visible(d, IDC_MT_WEIGHT));
            EXPECT_FALSE(Visible(d, IDC_MT_WEIGHT_LABEL));
            // Shows that the dialog itself is up. Without a control that must be visible, the two
            // checks above would also pass on a dialog that is hidden altogether.
            EXPECT_TRUE(Visible(d, IDC_MT_COLOR));
            ui().Click(d, IDCANCEL);
        },
        nullptr);
    EXPECT_EQ(result, IDCANCEL);
}

// ---------------------------------------------------------------- automatic tray selection (164)

TEST_F(MediaTypeDialogTest, AutoDialogChoosesTheAutomaticTraysMedia)
{
    const INT_PTR result = RunAuto(
        [&](OEMDEV& oem, DEVOPTION&) {
            // The job's source is Tray 1 and not the automatic tray, and both hold plain paper. If
            // the dialog edited the job's tray by mistake, PTInfoEach[0] would change and the
            // check below would show it.
            oem.nDefaultSource = kTray1;
            oem.PTInfoAuto.nPaperType2 = kPlain;
            oem.PTInfoEach[0].nPaperType2 = kPlain;
        },
        [&](HWND d, OEMDEV& oem) {
            EXPECT_EQ(ComboSelId(d, IDC_MT_TYPE), kPlain);
            for (int id : {IDC_MT_TYPE, IDC_MT_WEIGHT, IDC_MT_COLOR, IDC_MT_HOLE}) {
                EXPECT_TRUE(Visible(d, id)) << id;
            }
            ASSERT_TRUE(ChooseId(d, IDC_MT_TYPE, kThick1));
            ASSERT_TRUE(ChooseId(d, IDC_MT_COLOR, kBlue));
            EXPECT_EQ(+oem.PTInfoAuto.nPaperType2, kThick1);
            EXPECT_EQ(+oem.PTInfoEach[0].nPaperType2, kPlain) << "the job's own tray is not the one edited";
            testkit::SaveWindowPicture(d, "dialogs", "media-type-auto");
            ui().Click(d, IDOK);
        },
        [&](const OEMDEV& oem) {
            EXPECT_EQ(+oem.PTInfoAuto.nPaperType2, kThick1);
            EXPECT_EQ(+oem.PTInfoAuto.nPaperColor, kBlue);
        });
    EXPECT_EQ(result, IDOK);
}

TEST_F(MediaTypeDialogTest, AutoDialogKeepsARefusedTypeAndDefaultAsksNothing)
{
    ui().AnswerMessageBox(u"Staple will be set to Off.", IDNO);
    const INT_PTR result = RunAuto(
        [&](OEMDEV& oem, DEVOPTION& dev) {
            sampletest::SelectDeviceOptions(dev, sampletest::FullFinisher());  // stapling installed
            oem.nDefaultSource = kAutoTray;
            oem.nStapleMode = kOneStapleLeftTop;
            oem.nMediaType = kRecycled;
            // All four media fields start away from the model's defaults of 256, 257, 257 and 1.
            // That lets one set-up show both that a refusal keeps them and that Default resets
            // them.
            oem.PTInfoAuto.nPaperType2 = kRecycled;
            oem.PTInfoAuto.nPaperWeight = kWeight3;
            oem.PTInfoAuto.nPaperColor = kBlue;
            oem.PTInfoAuto.nPaperPrePunched = 3;
        },
        [&](HWND d, OEMDEV& oem) {
            ChooseId(d, IDC_MT_TYPE, kOhp);
            EXPECT_EQ(+oem.PTInfoAuto.nPaperType2, kRecycled) << "declined";
            EXPECT_EQ(+oem.nMediaType, kRecycled);
            EXPECT_EQ(ComboSelId(d, IDC_MT_TYPE), kRecycled);
            // One box so far, from the refused transparencies. The same count after Default shows
            // that Default asked nothing, although stapling is still on.
            EXPECT_EQ(ui().MessageBoxes().size(), 1u);
            // Default: the model's defaults, no rules run.
            ui().Click(d, IDC_MT_DEFAULT);
            EXPECT_EQ(+oem.PTInfoAuto.nPaperType2, kPlain);
            EXPECT_EQ(+oem.PTInfoAuto.nPaperWeight, 257);
            EXPECT_EQ(+oem.PTInfoAuto.nPaperColor, 257);
            EXPECT_EQ(+oem.PTInfoAuto.nPaperPrePunched, 1);
            EXPECT_EQ(ComboSelId(d, IDC_MT_HOLE), 1);
            EXPECT_EQ(ui().MessageBoxes().size(), 1u);
            ui().Click(d, IDOK);
        },
        nullptr);
    EXPECT_EQ(result, IDOK);
}

// Default puts the model's media back for the selected tray only, shows them in the combos and the
// tray's cells, and runs no rules (stapling on and transparencies would otherwise ask).
TEST_F(MediaTypeDialogTest, DefaultResetsOnlyTheSelectedTrayAndAsksNothing)
{
    const INT_PTR result = RunByTray(
        [&](OEMDEV& oem, DEVOPTION& dev) {
            sampletest::SelectDeviceOptions(dev, sampletest::FullFinisher());  // stapling installed
            oem.nDefaultSource = kTray2;
            oem.nStapleMode = kOneStapleLeftTop;
            // Both trays start with the same media, so their cells read alike. Any difference seen
            // later comes from Default.
            for (int row : {0, 1}) {
                oem.PTInfoEach[row].nPaperType2 = kRecycled;
                oem.PTInfoEach[row].nPaperWeight = kWeight3;
                oem.PTInfoEach[row].nPaperColor = kBlue;
                oem.PTInfoEach[row].nPaperPrePunched = 3;
            }
        },
        [&](HWND d, OEMDEV& oem) {
            ASSERT_EQ(SelectedRow(d), 1);
            ui().Forget();
            EXPECT_TRUE(ui().Click(d, IDC_MT_DEFAULT));
            EXPECT_TRUE(ui().MessageBoxes().empty()) << "no rules run";
            EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_MT_DEFAULT));
            EXPECT_EQ(+oem.PTInfoEach[1].nPaperType2, kPlain);
            EXPECT_EQ(+oem.PTInfoEach[1].nPaperWeight, 257);
            EXPECT_EQ(+oem.PTInfoEach[1].nPaperColor, 257);
            EXPECT_EQ(+oem.PTInfoEach[1].nPaperPrePunched, 1);
            EXPECT_EQ(ComboSelId(d, IDC_MT_TYPE), kPlain);
            EXPECT_EQ(ComboSelId(d, IDC_MT_HOLE), 1);
            // The two type cells were equal at the start. They differ only if the selected row was
            // rewritten and the other was not.
            EXPECT_NE(Cell(d, IDC_MT_DOC_LIST, 1, 1), Cell(d, IDC_MT_DOC_LIST, 0, 1)) << "the tray's cells follow";
            EXPECT_EQ(+oem.PTInfoEach[0].nPaperType2, kRecycled) << "another tray keeps its media";
            EXPECT_EQ(+oem.PTInfoEach[0].nPaperPrePunched, 3);
            ui().Click(d, IDOK);
        },
        [&](const OEMDEV& oem) {
            EXPECT_EQ(+oem.PTInfoEach[1].nPaperType2, kPlain);
            EXPECT_EQ(+oem.PTInfoEach[0].nPaperType2, kRecycled);
        });
    EXPECT_EQ(result, IDOK);
}

class DialogType3ModelTest : public MediaTypeDialogTest {
protected:
    sampletest::Edits ModelEdits() const override
    {
        return {{"    Dlg_MediaType           \"TYPE1\"", "    Dlg_MediaType           \"TYPE3\""}};
    }
};

TEST_F(DialogType3ModelTest, AutoDialogOfMediaDialogTypeThreeOffersOnlyTheType)
{
    const INT_PTR result = RunAuto(
        nullptr,
        [&](HWND d, OEMDEV&) {
            EXPECT_TRUE(Visible(d, IDC_MT_TYPE));
            EXPECT_TRUE(Visible(d, IDC_MT_TYPE_LABEL));
            // The labels are checked with their combos, since a label left visible would stand
            // beside an empty place.
            for (int id : {IDC_MT_WEIGHT, IDC_MT_COLOR, IDC_MT_HOLE, IDC_MT_WEIGHT_LABEL, IDC_MT_COLOR_LABEL,
                           IDC_MT_HOLE_LABEL}) {
                EXPECT_FALSE(Visible(d, id)) << id;
            }
            ui().Click(d, IDCANCEL);
        },
        nullptr);
    EXPECT_EQ(result, IDCANCEL);
}

// ---------------------------------------------------------------- the printed job

TEST_F(MediaTypeDialogTest, TheMediaChosenForTray2ReachesTheJobPrintedFromTray2)
{
    // The user picks Tray 2 on the Basic page, opens the tray settings (1287), sets Tray 2 to thick
    // paper and confirms; the job printed on the sheet's DEVMODE asks for thick paper.
    const sheettest::SheetResult r = RunSheet(
        sheettest::SheetKind::Document,
        [&](sheettest::SheetSession& s) {
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_NE(page, nullptr);
            // ChooseId works on any window that holds the combo, here the page itself. The choice
            // makes Tray 2 the job's source, which is why the dialog below opens on row 1.
            ASSERT_TRUE(ChooseId(page, IDC_BASIC_PAPER_SOURCE, kTray2));
            s.Ui().AnswerDialog(IDD_MEDIA_TYPE, [&](HWND d) {
                EXPECT_EQ(SelectedRow(d), 1);
                EXPECT_TRUE(ChooseId(d, IDC_MT_TYPE, kThick1));
                ui().Click(d, IDOK);
            });
            ASSERT_TRUE(s.Ui().Click(page, IDC_BASIC_TRAY_SETTING));
            // The prepared answer must have been used up. If the dialog had not opened, its checks
            // would simply have been skipped.
            EXPECT_EQ(s.Ui().PendingAnswers(), 0u);
        },
        PSBTN_OK);
    ASSERT_EQ(r.result, IDOK);
    // The buffer must hold the driver's whole record before it is read as a DOCDMODE.
    ASSERT_GE(r.devMode.size(), sizeof(DOCDMODE));
    const auto* dm = reinterpret_cast<const DOCDMODE*>(r.devMode.data());
    EXPECT_EQ(+dm->oemDev.PTInfoEach[1].nPaperType2, kThick1);
    EXPECT_EQ(+dm->oemDev.nDefaultSource, kTray2);
    const std::string listing = PrintText(r.devMode, "thick paper\n", "tray2_thick", ZUNTAR_EXE, PXLDUMP_EXE);
    // The page asks for the thick paper of the model's PCL XL media names.
    const size_t page = listing.find("BeginPage ");
    ASSERT_NE(page, std::string::npos) << listing;
    // Only the BeginPage line is searched, so a media name elsewhere in the listing cannot satisfy
    // the check. If no line break follows, substr takes the rest of the listing.
    const std::string beginPage = listing.substr(page, listing.find('\n', page) - page);
    EXPECT_NE(beginPage.find("MediaType=ubyte_array(\"Thick\")"), std::string::npos) << beginPage;
}

}  // namespace

// ---------------------------------------------------------------- the device's tray setting (ZUNTAR_D)

namespace {

constexpr int kDeviceOptionsPage = 156;
constexpr int kTraySettingButton = 1847;
constexpr int kTrayList = 1844;
// The tray dialogs 155, 165 and 166 share these control ids. A variant that does not offer a field
// has no control with that id, so the tests look for a null handle there and not for a hidden
// window.
constexpr int kTrayType = 1003;
constexpr int kTrayWeight = 1086;
constexpr int kTrayColor = 1091;
constexpr int kTraySize = 1860;

// Reads the tray settings back as they were stored, not from the sheet's memory. The device's
// DEVMODE is kept in two pieces, which are joined before the option block is cut out at its
// offset.
DEVOPTION StoredDevOption(const sheettest::SheetResult& r)
{
    const std::string bytes = r.devMode01 + r.devMode02;
    DEVOPTION dev{};
    // Data too short to hold the whole block leaves `dev` zeroed. The tests then compare against a
    // media type of 0 and fail, and nothing is read past the end.
    if (bytes.size() >= offsetof(DEVDMODE, DevOption) + sizeof dev) {
        std::memcpy(&dev, bytes.data() + offsetof(DEVDMODE, DevOption), sizeof dev);
    }
    return dev;
}

int Rows(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, LVM_GETITEMCOUNT, 0, 0)); }

class TraySettingTest : public MediaTypeDialogTest {
protected:
    // Opens the device sheet on the Device Options page, lets `prepare` set the device option block,
    // presses 1847 and lets `drive` work the dialog of template `templateId`; the sheet is then
    // ended with `end`.
    sheettest::SheetResult RunTrayDialog(UINT templateId, const std::function<void(HWND, DEVOPTION&)>& drive,
                                         int end = PSBTN_OK, const std::function<void(DEVOPTION&)>& prepare = nullptr)
    {
        // Unlike Run, this returns the result of the whole sheet. With PSBTN_OK the sheet stores
        // the device options, which StoredDevOption can then read; tests that look only at the
        // open dialog pass PSBTN_CANCEL.
        return RunSheet(
            sheettest::SheetKind::Device,
            [&](sheettest::SheetSession& s) {
                HWND page = s.Page(kDeviceOptionsPage);
                ASSERT_NE(page, nullptr);
                auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
                DEVOPTION* dev = GetSheetDevOption(ctx);
                ASSERT_NE(dev, nullptr);
                if (prepare) {
                    prepare(*dev);
                }
                // An answer for the wrong template would never run `drive`, and the checks in it
                // would be lost without notice. The flag turns that into a failure that names the
                // template.
                bool shown = false;
                s.Ui().AnswerDialog(templateId, [&](HWND d) {
                    shown = true;
                    drive(d, *dev);
                });
                if (IsWindowEnabled(GetDlgItem(page, kTraySettingButton))) {
                    ASSERT_TRUE(s.Ui().Click(page, kTraySettingButton));
                } else {
                    // Without permission the page locks its button; the hook still opens the
                    // dialog for the click the page receives.
                    SendMessageW(page, WM_COMMAND, kTraySettingButton,
                                 reinterpret_cast<LPARAM>(GetDlgItem(page, kTraySettingButton)));
                }
                EXPECT_TRUE(shown) << "template " << templateId;
            },
            end);
    }
};

TEST_F(TraySettingTest, Type1ListsEveryTrayAndTheChosenMediaReachPrinterData)
{
    const auto r = RunTrayDialog(155, [&](HWND d, DEVOPTION& dev) {
        EXPECT_EQ(Rows(d, kTrayList), 6) << "Tray 1 to 4, bypass, large capacity";
        EXPECT_EQ(Columns(d, kTrayList), 7);
        EXPECT_EQ(Cell(d, kTrayList, 2, 0), u"Tray 3");
        ASSERT_TRUE(ClickListRow(ui(), d, kTrayList, 2));
        ASSERT_TRUE(ChooseId(d, kTrayType, kThick1));
        // The list row is also the index into SourceTray: row 2 is Tray 3. The choice reaches the
        // block at once, before OK.
        EXPECT_EQ(+dev.SourceTray[2].PaperType, kThick1);
        EXPECT_EQ(Cell(d, kTrayList, 2, 3), u"Thick Paper 1 (106-163 g/m²)");
        // Another tray: the combos show its media.
        dev.SourceTray[0].PaperType = kRecycled;
        // The block was changed behind the dialog's back just above, so the combos can show
        // Recycled only if a click on a row reads the tray's values from the block again.
        ASSERT_TRUE(ClickListRow(ui(), d, kTrayList, 0));
        EXPECT_EQ(ComboSelId(d, kTrayType), kRecycled);
        dev.SourceTray[1].PaperType = 999;  // in no list
        ASSERT_TRUE(ClickListRow(ui(), d, kTrayList, 1));
        // No item has the id 999, so the combo must show no selection instead of keeping the
        // previous tray's type.
        EXPECT_EQ(SendDlgItemMessageW(d, kTrayType, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_TRUE(uilayout::WholeLayout(d));
        testkit::SaveWindowPicture(d, "dialogs", "tray-setting-type1");
        ui().Click(d, IDOK);
    });
    ASSERT_TRUE(r.shown);
    const DEVOPTION dev = StoredDevOption(r);
    // szKey is a field of 32 characters that may lack a terminator. strnlen stops at its end, and
    // the copy gives the comparison a terminated string.
    EXPECT_STREQ(std::string(dev.SourceTray[2].szKey, strnlen(dev.SourceTray[2].szKey, 32)).c_str(), "InTray3");
    EXPECT_EQ(+dev.SourceTray[2].PaperType, kThick1);
}

TEST_F(TraySettingTest, WithoutPermissionTheListAndCombosAreLockedAndOkStillWorks)
{
    // The printer opened for use only: the device sheet opens without the right to change it.
    HANDLE admin = printer_;
    printer_ = testkit::OpenTestPrinter(kPrinter, PRINTER_ACCESS_USE);
    ASSERT_NE(printer_, nullptr);
    bool seen = false;
    RunTrayDialog(
        155,
        [&](HWND d, DEVOPTION&) {
            seen = true;
            for (int id : {kTrayList, kTraySize, kTrayType, kTrayWeight, kTrayColor}) {
                EXPECT_FALSE(Enabled(d, id)) << id;
            }
            EXPECT_TRUE(Enabled(d, IDOK));
            EXPECT_TRUE(Enabled(d, IDCANCEL));
            ui().Click(d, IDOK);
        },
        PSBTN_CANCEL);
    // The handle opened for use only is closed first, then the fixture gets its own one back, so
    // that the code which ends the test finds the handle it started with.
    ClosePrinter(printer_);
    printer_ = admin;
    EXPECT_TRUE(seen);
}

class TraySettingType2Test : public TraySettingTest {
protected:
    sampletest::Edits ModelEdits() const override
    {
        return {{"    Dlg_MediaType           \"TYPE1\"", "    Dlg_MediaType           \"TYPE2\""}};
    }
};

TEST_F(TraySettingType2Test, Type2HasNoWeightAndItsMediaReachPrinterData)
{
    const auto r = RunTrayDialog(165, [&](HWND d, DEVOPTION& dev) {
        EXPECT_EQ(Columns(d, kTrayList), 6) << "no weight column";
        // This template has no weight control at all, whereas the by-tray dialog of the Basic page
        // keeps its weight combo in the template and hides it.
        EXPECT_EQ(GetDlgItem(d, kTrayWeight), nullptr);
        ASSERT_TRUE(ClickListRow(ui(), d, kTrayList, 2));
        ASSERT_TRUE(ChooseId(d, kTrayType, kThick2));
        ASSERT_TRUE(ChooseId(d, kTrayColor, kBlue));
        EXPECT_EQ(+dev.SourceTray[2].PaperColor, kBlue);
        testkit::SaveWindowPicture(d, "dialogs", "tray-setting-type2");
        ui().Click(d, IDOK);
    });
    const DEVOPTION dev = StoredDevOption(r);
    EXPECT_EQ(+dev.SourceTray[2].PaperType, kThick2);
    EXPECT_EQ(+dev.SourceTray[2].PaperColor, kBlue);
}

TEST_F(TraySettingType2Test, CancelPutsBackTheOfferedFieldsOfEveryTrayButNotWeight)
{
    std::vector<SOURCETRAY> before;
    const auto r = RunTrayDialog(
        165,
        [&](HWND d, DEVOPTION& dev) {
            // All rows are copied as the dialog opens. Rows 0, 1 and 3 are edited and row 2 is
            // not, yet the loop after Cancel checks every row, so damage to an untouched tray
            // shows too.
            before.assign(std::begin(dev.SourceTray), std::end(dev.SourceTray));
            for (int row : {0, 1, 3}) {
                ASSERT_TRUE(ClickListRow(ui(), d, kTrayList, row));
                ASSERT_TRUE(ChooseId(d, kTrayType, kOhp));
                // Chosen by position and not by id: the test needs some size set through the
                // combo, whichever it is.
                ASSERT_TRUE(ui().Choose(d, kTraySize, 0));
                ASSERT_TRUE(ChooseId(d, kTrayColor, kBlue));
            }
            dev.SourceTray[1].PaperWeight = 4242;  // not offered by this variant: Cancel leaves it
            // The dialog is gone after this click, but `dev` belongs to the sheet, which is still
            // open, so the rows can be checked right here.
            ui().Click(d, IDCANCEL);
            for (int row = 0; row < kSourceTrayRows; ++row) {
                SCOPED_TRACE(row);
                EXPECT_EQ(+dev.SourceTray[row].PaperType, before[row].PaperType);
                EXPECT_EQ(+dev.SourceTray[row].PaperSize, before[row].PaperSize);
                EXPECT_EQ(+dev.SourceTray[row].PaperColor, before[row].PaperColor);
            }
            EXPECT_EQ(+dev.SourceTray[1].PaperWeight, 4242);
        },
        PSBTN_CANCEL);
    EXPECT_TRUE(r.shown);
}

class TraySettingType3Test : public TraySettingTest {
protected:
    sampletest::Edits ModelEdits() const override
    {
        return {{"    Dlg_MediaType           \"TYPE1\"", "    Dlg_MediaType           \"TYPE3\""}};
    }
};

TEST_F(TraySettingType3Test, Type3OffersSizeOrientationAndTypeWithTypeLast)
{
    RunTrayDialog(
        166,
        [&](HWND d, DEVOPTION& dev) {
            // An ASSERT, because the heading of column 3 is read next and would mean nothing with
            // fewer columns.
            ASSERT_EQ(Columns(d, kTrayList), 4);
            WCHAR heading[48] = {};
            LVCOLUMNW col{};
            // LVM_GETCOLUMN fills only the members named in the mask. Without LVCF_TEXT the
            // heading would stay empty.
            col.mask = LVCF_TEXT;
            col.pszText = heading;
            col.cchTextMax = 48;
            SendDlgItemMessageW(d, kTrayList, LVM_GETCOLUMNW, 3, reinterpret_cast<LPARAM>(&col));
            EXPECT_EQ(std::u16string(heading), u"Media Type");
            // The last column takes the rest of the list's width.
            RECT client{};
            GetClientRect(GetDlgItem(d, kTrayList), &client);
            int sum = 0;
            for (int c = 0; c < 4; ++c) {
                sum += static_cast<int>(SendDlgItemMessageW(d, kTrayList, LVM_GETCOLUMNWIDTH, c, 0));
            }
            // The widths must add up exactly: a smaller sum would leave a gap at the right, a
            // larger one would bring up a horizontal scroll bar.
            EXPECT_EQ(sum, client.right - client.left);
            for (int id : {kTrayWeight, kTrayColor, 1094}) {
                EXPECT_EQ(GetDlgItem(d, id), nullptr) << id;
            }
            // This variant has no colour control, so the tray's colour must come through both the
            // choice and Cancel unchanged.
            const SHORT colour = dev.SourceTray[0].PaperColor;
            // No row is clicked first. That SourceTray[0] changes shows that the dialog opens with
            // the first tray selected.
            ASSERT_TRUE(ChooseId(d, kTrayType, kOhp));
            EXPECT_EQ(+dev.SourceTray[0].PaperType, kOhp);
            ui().Click(d, IDCANCEL);
            EXPECT_NE(+dev.SourceTray[0].PaperType, kOhp);
            EXPECT_EQ(+dev.SourceTray[0].PaperColor, colour);
        },
        PSBTN_CANCEL);
}

class TwelveTrayModelTest : public TraySettingTest {
protected:
    sampletest::Edits ModelEdits() const override
    {
        const std::string lct =
            "    InTrayLCT       \"Large Capacity Tray\"   id=1000 info=\"Large capacity tray (2,500 sheets)\"\n";
        std::string more = lct;
        // Adds Tray 5 to Tray 10 with the ids 305 to 310 after the large capacity tray. With the
        // six trays of the sample model that makes twelve.
        for (int i = 5; i <= 10; ++i) {
            more += "    InTray" + std::to_string(i) + "         \"Tray " + std::to_string(i) +
                    "\"                id=" + std::to_string(300 + i) + "  info=\"Tray\"\n";
        }
        return {{lct, more}};
    }
};

TEST_F(TwelveTrayModelTest, AModelOfTwelveTraysListsTen)
{
    RunTrayDialog(
        155,
        [&](HWND d, DEVOPTION& dev) {
            EXPECT_EQ(Rows(d, kTrayList), 10);
            // Tray 1 to 4, bypass and large capacity fill rows 0 to 5, so Tray 5 is row 6 and Tray
            // 8 is row 9, the last one. Tray 9 and Tray 10 are left out.
            EXPECT_EQ(Cell(d, kTrayList, 9, 0), u"Tray 8");
            EXPECT_STREQ(std::string(dev.SourceTray[9].szKey, strnlen(dev.SourceTray[9].szKey, 32)).c_str(), "InTray8");
            // The last row must be usable and not only listed: the choice has to land in
            // SourceTray[9].
            ASSERT_TRUE(ClickListRow(ui(), d, kTrayList, 9));
            ASSERT_TRUE(ChooseId(d, kTrayType, kThick1));
            EXPECT_EQ(+dev.SourceTray[9].PaperType, kThick1);
            ui().Click(d, IDCANCEL);
        },
        PSBTN_CANCEL);
}

// A model whose rules keep transparencies out of a tray loaded with A5: the media type is refused
// there with a warning, and its stop icon shows while the selected tray holds A5.
class TraySettingRuleTest : public TraySettingTest {
protected:
    // Replaces SetUp and not ModelEdits, because this model needs a second file, the compiled
    // rules, beside the model file.
    void SetUp() override
    {
        // Adds message 73 after message 72. The rule below refuses with "constraint 73", and the
        // test looks for this text in the warning.
        const sampletest::Edits edits = {{"    Cst72   \"Manual zoom (set Zoom to Auto to print a booklet)\"\n",
                                          "    Cst72   \"Manual zoom (set Zoom to Auto to print a booklet)\"\n"
                                          "    Cst73   \"A5 paper in the same tray\"\n"}};
        // The first rule refuses transparencies for a tray that holds A5 and gives message 73. The
        // second is tied to the media type as a whole under the same condition, so it applies
        // whichever type is selected; the stop icon therefore stays up for thick paper on A5.
        const vpdc::CompileResult rules = vpdc::CompileText("container rules\nversion \"7\"\n"
                                                            "rule option\n"
                                                            "    target MediaType_Paper MediaOHP\n"
                                                            "    value MediaType_Paper MediaOHP\n"
                                                            "    if MediaType_Size A5 eq\n"
                                                            "    expr 0 end\n"
                                                            "    action constraint 73\n"
                                                            "rule control\n"
                                                            "    target MediaType_Paper\n"
                                                            "    if MediaType_Size A5 eq\n"
                                                            "    expr 0 end\n"
                                                            "    action guard\n"
                                                            "    action tip 1\n",
                                                            "rules.vpds");
        // The message after << is built only when the check fails, so errors[0] is not touched
        // while the list is empty.
        ASSERT_TRUE(rules.errors.empty()) << rules.errors[0].Text();
        SetUpOnModel("tray_rule_driver", [&](const std::string& vpd) {
            sampletest::WriteSampleModel(edits, vpd);
            // Cuts the path at its last slash, so "folder/model.vpd" gives "folder". The folder is
            // known only inside this callback, which is why the rules are written here.
            const std::string dir = vpd.substr(0, vpd.rfind('/'));
            testkit::WriteFileBytes(dir + "/ZUNTAR_C.VPD", std::string(rules.bytes.begin(), rules.bytes.end()));
        });
    }
};

// The standard Windows paper numbers, DMPAPER_A4 and DMPAPER_A5.
constexpr SHORT kA4 = 9;
constexpr SHORT kA5 = 11;
constexpr int kTrayTypeStop = 1108;

// The constraint pass shows a stop icon by giving it its place and enabling it, and hides it by
// shrinking it to nothing.
bool IconShown(HWND dialog, int id)
{
    // The rectangle is tested, not the visible flag: an icon shrunk to nothing has `right` equal
    // to `left` and counts as not shown, even if its window is still marked visible.
    RECT r{};
    HWND icon = GetDlgItem(dialog, id);
    return icon && GetWindowRect(icon, &r) && r.right > r.left && IsWindowEnabled(icon);
}

TEST_F(TraySettingRuleTest, ARefusedMediaTypeKeepsTheTraysValueAndAnAllowedOneStands)
{
    std::vector<SOURCETRAY> before;
    const auto r = RunTrayDialog(
        155,
        [&](HWND d, DEVOPTION& dev) {
            // Taken after the prepare step at the end of this call has run, so it holds plain
            // paper for both trays, on A5 and on A4.
            before.assign(std::begin(dev.SourceTray), std::end(dev.SourceTray));
            // Tray 1 holds A5: the media type's stop icon is up from the opening on.
            EXPECT_TRUE(IconShown(d, kTrayTypeStop));
            ui().AnswerMessageBox(u"", IDOK);
            ASSERT_TRUE(ChooseId(d, kTrayType, kOhp));
            EXPECT_EQ(ui().PendingAnswers(), 0u) << "the refusal was shown";
            ASSERT_EQ(ui().MessageBoxes().size(), 1u);
            // The warning must carry the text added to the model in SetUp, which ties the refusal
            // to this rule and not to some other check.
            EXPECT_NE(ui().MessageBoxes()[0].text.find(u"A5 paper in the same tray"), std::u16string::npos);
            // A refusal has to be undone in three places: the device block, the combo and the list
            // cell. Column 3 is the media type.
            EXPECT_EQ(+dev.SourceTray[0].PaperType, kPlain) << "the tray keeps its media type";
            EXPECT_EQ(ComboSelId(d, kTrayType), kPlain);
            EXPECT_EQ(Cell(d, kTrayList, 0, 3), u"Plain Paper");
            // Another media type for the same tray stands; the icon stays while the tray holds A5.
            ASSERT_TRUE(ChooseId(d, kTrayType, kThick1));
            EXPECT_EQ(+dev.SourceTray[0].PaperType, kThick1);
            EXPECT_TRUE(IconShown(d, kTrayTypeStop));
            testkit::SaveWindowPicture(d, "dialogs", "tray-setting-refused-type");
            // Tray 2 holds A4: transparencies stand there, and the icon goes.
            ASSERT_TRUE(ClickListRow(ui(), d, kTrayList, 1));
            // The same choice that Tray 1 refused. Only the paper size differs, 9 in place of 11,
            // so the rule's condition is false and the type stands.
            ASSERT_TRUE(ChooseId(d, kTrayType, kOhp));
            EXPECT_EQ(+dev.SourceTray[1].PaperType, kOhp);
            EXPECT_FALSE(IconShown(d, kTrayTypeStop));
            // The total is still the one box from Tray 1, so neither thick paper on A5 nor
            // transparencies on A4 raised a warning.
            EXPECT_EQ(ui().MessageBoxes().size(), 1u) << "no second refusal";
            // Cancel puts back both trays.
            ui().Click(d, IDCANCEL);
            // Tray 1 was left on thick paper and Tray 2 on transparencies, so both differ from the
            // copy until Cancel restores them.
            for (int row = 0; row < 2; ++row) {
                EXPECT_EQ(+dev.SourceTray[row].PaperType, before[row].PaperType) << row;
            }
        },
        PSBTN_CANCEL,
        [](DEVOPTION& dev) {
            // Runs before the button is pressed, so the dialog opens with the conflict already
            // possible: A5 in the first tray, A4 in the second, and an allowed type in both.
            dev.SourceTray[0].PaperSize = kA5;
            dev.SourceTray[0].PaperType = kPlain;
            dev.SourceTray[1].PaperSize = kA4;
            dev.SourceTray[1].PaperType = kPlain;
        });
    EXPECT_TRUE(r.shown);
}

}  // namespace

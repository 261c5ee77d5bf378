// The colour matching page as the user meets it: made in a small host window through
// CreateChildDlg as the colour adjustment dialog makes its tab pages, filled by the refresh
// message, then driven one user action per step (each case a table of steps: the action, then what
// must hold), with the save message as the dialog sends it on OK, tab and mode changes.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/model/option_rows.h"
#include "dproc/dialogs/colour/col_adj_matching_ids.h"
#include "dproc/dialogs/colour/col_adj_matching_page.h"
#include "dproc/dialogs/colour/col_adj_protocol.h"
#include "dproc/dialogs/colour/col_adj_sample.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/pictures.h"
#include "testkit/ui.h"
#include "winplat/commctrl.h"

namespace {

// Reads at most 63 characters and the terminator; longer text is cut. The buffer starts zeroed, so
// an empty control gives an empty string.
std::u16string Text(HWND page, int id)
{
    WCHAR buf[64] = {};
    GetDlgItemTextW(page, id, buf, 64);
    return buf;
}
LRESULT Bar(HWND page, int id) { return SendDlgItemMessageW(page, id, TBM_GETPOS, 0, 0); }
// The 32-bit query returns the signed position itself, so -9 comes back as -9 with no word to
// unpack. The null last argument means that no error flag is asked for.
LRESULT Spin(HWND page, int id) { return SendDlgItemMessageW(page, id, UDM_GETPOS32, 0, 0); }
// Reads the control's own style bit instead of IsWindowVisible, so the answer doesn't depend on
// whether the page or its host window is showing.
bool Visible(HWND page, int id) { return (GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0; }
// Whether control `id` waits to be painted (its sample was invalidated since the last paint).
bool Invalid(HWND page, int id)
{
    RECT r{};
    // FALSE asks for the update region without erasing the background, so the question itself
    // leaves the pending paint as it was.
    return GetUpdateRect(GetDlgItem(page, id), &r, FALSE) != FALSE;
}
// Without RDW_INVALIDATE this paints just what is already invalid, the child controls included.
// Afterwards nothing waits to be painted, so a later Invalid() reports what happened since this
// call.
void PaintAll(HWND page) { RedrawWindow(page, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// One row of a Play table. Either function may be left empty, and Play then skips that half of the
// step.
struct Step {
    const char* what;
    std::function<void(HWND)> act;
    std::function<void(HWND)> check;
};

// Each test gets settings whose three number sets differ, so a page that read or wrote the wrong
// object would show it. Tests that need another mode or object set it before Open or Play, because
// the refresh inside Open reads the settings at that moment.
class ColAdjMatchingPageTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        StartPages();
        // Zeroing everything first leaves mode 0 (all objects) and object 0 (text) as the starting
        // point, and gives the figure object no values of its own.
        Oem().ColorAdjustMFP = {};
        // The values stand in the order type, brightness, contrast, saturation: here type 2,
        // brightness 3, contrast -2, saturation 0.
        Oem().ColorAdjustMFP.MatchAll = {2, 3, -2, 0};
        Oem().ColorAdjustMFP.EachText.Match = {1, -4, 5, 6};
        Oem().ColorAdjustMFP.EachPhoto.Match = {3, 7, -7, -1};
        // Starts with a named preset in force, so a test can see an edit turn the kind into
        // kEasySetUntitled, or see it stay 1 when nothing changed.
        Oem().byEasySetKind = 1;
        lstrcpynW(Oem().szEasySetName, u"Mine", 32);
    }
    void TearDown() override
    {
        // The page is null when a test never opened it or its creation failed. It is a child of
        // the host window, so it goes before the base class takes its own things down.
        if (page_) {
            DestroyWindow(page_);
        }
        PageTest::TearDown();
    }
    // The page in the host, filled as the dialog fills a page it shows.
    HWND Open()
    {
        page_ = CreateChildDlg(sheet_, IDD_COLOR_ADJUST_MATCHING, Prc_DlgColAdjMatchingProc,
                               reinterpret_cast<LPARAM>(&ctx_));
        if (page_) {
            // Creation alone doesn't fill the controls here; the refresh message does, as it does
            // for the dialog.
            SendMessageW(page_, WM_COLADJ_REFRESH, 0, 0);
            ShowWindow(page_, SW_SHOW);
            // Clears the paint requests left by creating, filling and showing the page, so that
            // the first step starts with no control invalid.
            PaintAll(page_);
        }
        return page_;
    }
    // The dialog's save: the answer and DWLP_MSGRESULT, which must agree.
    LRESULT Save()
    {
        // 1 means the page accepted its numbers, 0 that it refused them. A refusal opens a message
        // box, so a test must queue the answer with AnswerMessageBox before it calls this.
        const LRESULT answer = SendMessageW(page_, WM_COLADJ_SAVE, 0, 0);
        EXPECT_EQ(GetWindowLongPtrW(page_, DWLP_MSGRESULT), answer);
        return answer;
    }
    // For each step: forget what was recorded, act, check, then paint. The check has to come
    // before the paint, because painting would wipe out the invalid state that Invalid() looks
    // for. The paint then gives the next step a clean start.
    void Play(const std::vector<Step>& steps)
    {
        ASSERT_NE(Open(), nullptr);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            // Drops the message boxes of earlier steps, so a check that expects exactly one box,
            // or none, counts those of its own step.
            ui_->Forget();
            if (s.act) {
                s.act(page_);
            }
            if (s.check) {
                s.check(page_);
            }
            PaintAll(page_);
        }
    }
    // Edit, trackbar, up-down and the field agree on `v`.
    void Agree(HWND page, int edit, int bar, int spin, int8_t field, int v)
    {
        const std::string text = std::to_string(v);
        // Copying char by char into UTF-16 is enough, since the text holds just ASCII digits and
        // perhaps a minus. Zero must read "0" and positive numbers have no plus sign.
        EXPECT_EQ(Text(page, edit), std::u16string(text.begin(), text.end()));
        EXPECT_EQ(Bar(page, bar), v);
        EXPECT_EQ(Spin(page, spin), v);
        EXPECT_EQ(field, v);
    }
    // A reference into the live settings, so a check that calls this sees the value as it is when
    // the step runs, not when the table was built.
    COLORMATCHADJ& All() { return Oem().ColorAdjustMFP.MatchAll; }
    HWND page_ = nullptr;
};

TEST_F(ColAdjMatchingPageTest, TheRefreshShowsTheFieldsOfTheModeAndObject)
{
    // The expected type is a list index, and b, c and s are the texts of brightness, contrast and
    // saturation. A null b skips the three texts: the figure case checks just that no type is
    // selected.
    const struct {
        const char* what;
        BYTE mode, object;
        LRESULT type;
        const char16_t *b, *c, *s;
    } cases[] = {
        {"all objects", 0, 0, 2, u"3", u"-2", u"0"},
        {"each object, text", 1, 0, 1, u"-4", u"5", u"6"},
        {"each object, photo", 1, 1, 3, u"7", u"-7", u"-1"},
        {"each object, figure: no type", 1, 2, CB_ERR, nullptr, nullptr, nullptr},
    };
    ASSERT_NE(Open(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Oem().ColorAdjustMFP.nMatchSettings = c.mode;
        Oem().ColorAdjustMFP.nMatchType = c.object;
        // Copied after the mode and object are set, so the comparison below covers what the
        // refresh alone might change.
        const COLORADJUSTMFP before = Oem().ColorAdjustMFP;
        SendMessageW(page_, WM_COLADJ_REFRESH, 0, 0);
        EXPECT_EQ(SendDlgItemMessageW(page_, IDC_COLADJ_MATCH_TYPE, CB_GETCURSEL, 0, 0), c.type);
        if (c.b) {
            EXPECT_EQ(Text(page_, IDC_COLADJ_BRIGHTNESS), c.b);
            EXPECT_EQ(Text(page_, IDC_COLADJ_CONTRAST), c.c);
            EXPECT_EQ(Text(page_, IDC_COLADJ_SATURATION), c.s);
        }
        EXPECT_EQ(std::memcmp(&before, &Oem().ColorAdjustMFP, sizeof before), 0) << "a refresh stores nothing";
    }
    EXPECT_EQ(Text(page_, IDC_COLADJ_BRIGHTNESS_MIN), u"-9");
    EXPECT_EQ(Text(page_, IDC_COLADJ_SATURATION_MAX), u"+9");
    EXPECT_EQ(Text(page_, IDC_COLADJ_BRIGHTNESS_LABEL), u"Brightness:");
    // The trackbar must work in the signed range itself, since Agree() compares its position with
    // the field without any offset.
    EXPECT_EQ(SendDlgItemMessageW(page_, IDC_COLADJ_CONTRAST_BAR, TBM_GETRANGEMIN, 0, 0), -9);
    EXPECT_EQ(SendDlgItemMessageW(page_, IDC_COLADJ_CONTRAST_BAR, TBM_GETRANGEMAX, 0, 0), 9);
    WCHAR item[48] = {};
    SendDlgItemMessageW(page_, IDC_COLADJ_MATCH_TYPE, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(std::u16string(item), u"Vivid");
}

// Brightness through its three controls: each agrees with the others and the field, and only the
// brightness sample is redrawn.
TEST_F(ColAdjMatchingPageTest, BrightnessEditTrackbarAndUpDownAgree)
{
    auto agree = [&](int v) {
        // The value is captured by copy because the returned function runs later, inside Play,
        // when the parameter v no longer exists.
        return [&, v](HWND p) {
            Agree(p, IDC_COLADJ_BRIGHTNESS, IDC_COLADJ_BRIGHTNESS_BAR, IDC_COLADJ_BRIGHTNESS_SPIN, All().nBrightness,
                  v);
            EXPECT_TRUE(Invalid(p, IDC_COLADJ_BRIGHTNESS_SAMPLE)) << "the brightness sample redrawn";
            // This holds because Play painted the whole page after the previous step; an invalid
            // contrast or saturation sample could come just from this step's action.
            EXPECT_FALSE(Invalid(p, IDC_COLADJ_CONTRAST_SAMPLE));
            EXPECT_FALSE(Invalid(p, IDC_COLADJ_SATURATION_SAMPLE));
            EXPECT_EQ(All().nContrast, -2);
        };
    };
    // The steps build on each other: 5 typed, End gives 9, Left gives 8, Down in the edit gives 7,
    // then -9 is typed and one more Down leaves it there. A step moved or removed changes what the
    // later ones must expect.
    Play({
        {"typed 5", [&](HWND p) { EXPECT_TRUE(ui_->Type(p, IDC_COLADJ_BRIGHTNESS, u"5")); }, agree(5)},
        {"the trackbar to its end",
         [&](HWND p) {
             // Press names no window, so the focus decides which control gets the key. The same
             // holds for the steps below that press an arrow.
             SetFocus(GetDlgItem(p, IDC_COLADJ_BRIGHTNESS_BAR));
             ui_->Press(VK_END);
         },
         agree(9)},
        {"the trackbar one step left",
         [&](HWND p) {
             SetFocus(GetDlgItem(p, IDC_COLADJ_BRIGHTNESS_BAR));
             ui_->Press(VK_LEFT);
         },
         agree(8)},
        {"the up-down one step down (arrow key in the edit)",
         [&](HWND p) {
             SetFocus(GetDlgItem(p, IDC_COLADJ_BRIGHTNESS));
             ui_->Press(VK_DOWN);
         },
         agree(7)},
        {"typed -9", [&](HWND p) { EXPECT_TRUE(ui_->Type(p, IDC_COLADJ_BRIGHTNESS, u"-9")); }, agree(-9)},
        {"the up-down cannot go below -9",
         [&](HWND p) {
             SetFocus(GetDlgItem(p, IDC_COLADJ_BRIGHTNESS));
             ui_->Press(VK_DOWN);
         },
         [&](HWND p) {
             EXPECT_EQ(All().nBrightness, -9);
             EXPECT_EQ(Text(p, IDC_COLADJ_BRIGHTNESS), u"-9");
         }},
    });
    // The last value sits exactly on the lower limit, so this also shows that the save counts -9
    // as inside the range.
    EXPECT_EQ(Save(), 1);
    EXPECT_EQ(All().nBrightness, -9);
}

// Text that is no number in the range is not stored while typing and is refused at save with the
// number's warning and the focus on its edit; a valid number then saves.
TEST_F(ColAdjMatchingPageTest, SaveRefusesWhatTypingDidNotStore)
{
    const std::u16string warning = u"The value is out of range. \nEnter a brightness from -9 to 9.";
    Play({
        {"a lone minus stores nothing", [&](HWND p) { EXPECT_TRUE(ui_->Type(p, IDC_COLADJ_BRIGHTNESS, u"-")); },
         [&](HWND) { EXPECT_EQ(All().nBrightness, 3); }},
        {"saved: the brightness warning, the focus on its edit",
         [&](HWND) {
             // The answer is queued before the save, because the warning comes up while Save() is
             // still running.
             ui_->AnswerMessageBox(u"", IDOK);
             EXPECT_EQ(Save(), 0);
         },
         [&](HWND p) {
             // Stops this check before element 0 is read when no box was recorded.
             ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
             EXPECT_EQ(ui_->MessageBoxes()[0].caption, u"Warning");
             EXPECT_EQ(ui_->MessageBoxes()[0].text, warning);
             EXPECT_NE(ui_->MessageBoxes()[0].type & MB_ICONWARNING, 0u);
             EXPECT_EQ(GetFocus(), GetDlgItem(p, IDC_COLADJ_BRIGHTNESS));
             EXPECT_EQ(All().nBrightness, 3);
         }},
        {"twelve fits the edit but not the range: its first keystroke, 1, is the last stored",
         [&](HWND p) { EXPECT_TRUE(ui_->Type(p, IDC_COLADJ_BRIGHTNESS, u"12")); },
         [&](HWND p) {
             EXPECT_EQ(Text(p, IDC_COLADJ_BRIGHTNESS), u"12");
             EXPECT_EQ(All().nBrightness, 1);
             // The trackbar follows the stored number and not the text, so after "12" the edit
             // shows 12 while the bar and the field stay at 1.
             EXPECT_EQ(Bar(p, IDC_COLADJ_BRIGHTNESS_BAR), 1);
         }},
        {"saved again: refused",
         [&](HWND) {
             ui_->AnswerMessageBox(u"", IDOK);
             // The field holds 1, which is in range, yet the save refuses: it judges the text in
             // the edit, not the last stored number.
             EXPECT_EQ(Save(), 0);
         },
         [&](HWND) {
             ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
             EXPECT_EQ(ui_->MessageBoxes()[0].text, warning);
             EXPECT_EQ(All().nBrightness, 1);
         }},
        {"letters are cut off", [&](HWND p) { EXPECT_TRUE(ui_->Type(p, IDC_COLADJ_BRIGHTNESS, u"4x")); },
         [&](HWND p) {
             EXPECT_EQ(Text(p, IDC_COLADJ_BRIGHTNESS), u"4");
             EXPECT_EQ(All().nBrightness, 4);
         }},
        {"a lone minus in the contrast: saved, the contrast warning",
         [&](HWND p) {
             // The brightness is a valid 4 by now, so the one warning must name the contrast, and
             // the focus must go to that edit.
             EXPECT_TRUE(ui_->Type(p, IDC_COLADJ_CONTRAST, u"-"));
             ui_->AnswerMessageBox(u"", IDOK);
             EXPECT_EQ(Save(), 0);
         },
         [&](HWND p) {
             ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
             EXPECT_EQ(ui_->MessageBoxes()[0].text, u"The value is out of range. \nEnter a contrast from -9 to 9.");
             EXPECT_EQ(GetFocus(), GetDlgItem(p, IDC_COLADJ_CONTRAST));
         }},
        {"a valid contrast: saved and accepted with the type",
         [&](HWND p) {
             EXPECT_TRUE(ui_->Type(p, IDC_COLADJ_CONTRAST, u"-8"));
             EXPECT_TRUE(ui_->Choose(p, IDC_COLADJ_MATCH_TYPE, 0));
             EXPECT_EQ(Save(), 1);
         },
         [&](HWND) {
             EXPECT_TRUE(ui_->MessageBoxes().empty());
             EXPECT_EQ(All().nBrightness, 4);
             EXPECT_EQ(All().nContrast, -8);
             EXPECT_EQ(All().nType, 0);
         }},
    });
}

// A type choice in each-object mode stores the object's type; the all-objects type is the same
// after, and the preset mark is cleared.
TEST_F(ColAdjMatchingPageTest, TypeChoicesStoreTheObjectsTypeAndKeepTheAllObjectsType)
{
    // Mode 1 with object 1 selects the photo fields, whose type starts at 3. Both are set before
    // Play so that the page opens on them.
    Oem().ColorAdjustMFP.nMatchSettings = 1;
    Oem().ColorAdjustMFP.nMatchType = 1;
    Play({
        {"vivid for the photo object", [&](HWND p) { EXPECT_TRUE(ui_->Choose(p, IDC_COLADJ_MATCH_TYPE, 1)); },
         [&](HWND) {
             EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Match.nType, 1);
             EXPECT_EQ(All().nType, 2) << "the all-objects type put back";
             EXPECT_EQ(Oem().ColorAdjustMFP.EachText.Match.nType, 1);
             EXPECT_EQ(Oem().byEasySetKind, kEasySetUntitled);
         }},
        {"the same type again changes nothing",
         [&](HWND p) {
             // Sets the preset kind back to 1 by hand, since the step before cleared it; otherwise
             // a second clearing would go unseen.
             Oem().byEasySetKind = 1;
             EXPECT_TRUE(ui_->Choose(p, IDC_COLADJ_MATCH_TYPE, 1));
         },
         [&](HWND) { EXPECT_EQ(Oem().byEasySetKind, 1); }},
        {"a type chosen while a number is bad: refused, the type put back",
         [&](HWND p) {
             // The lone minus leaves the saturation unusable. The answer is queued before the
             // choice because here the warning is raised by choosing a type, with no save message
             // sent.
             EXPECT_TRUE(ui_->Type(p, IDC_COLADJ_SATURATION, u"-"));
             ui_->AnswerMessageBox(u"", IDOK);
             EXPECT_TRUE(ui_->Choose(p, IDC_COLADJ_MATCH_TYPE, 3));
         },
         [&](HWND p) {
             ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
             EXPECT_EQ(ui_->MessageBoxes()[0].text, u"The value is out of range. \nEnter a saturation from -9 to 9.");
             EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Match.nType, 1);
             // The list must return from 3 to 1, the stored type, so that the page doesn't show a
             // choice it refused.
             EXPECT_EQ(SendDlgItemMessageW(p, IDC_COLADJ_MATCH_TYPE, CB_GETCURSEL, 0, 0), 1);
         }},
    });
}

// With the figure object the page shows and stores nothing, and its save accepts.
TEST_F(ColAdjMatchingPageTest, TheFigureObjectStoresNothing)
{
    Oem().ColorAdjustMFP.nMatchSettings = 1;
    Oem().ColorAdjustMFP.nMatchType = 2;
    // A copy of the whole structure, so a value stored under any of the objects would be caught,
    // not just one under the figure.
    const COLORADJUSTMFP before = Oem().ColorAdjustMFP;
    Play({
        {"typed and chosen",
         [&](HWND p) {
             EXPECT_TRUE(ui_->Type(p, IDC_COLADJ_BRIGHTNESS, u"5"));
             EXPECT_TRUE(ui_->Choose(p, IDC_COLADJ_MATCH_TYPE, 3));
             // The save accepts because this object has no numbers to check.
             EXPECT_EQ(Save(), 1);
         },
         [&](HWND) { EXPECT_EQ(std::memcmp(&before, &Oem().ColorAdjustMFP, sizeof before), 0); }},
    });
}

// Default takes the four all-objects fields from the printer's defaults and shows them.
TEST_F(ColAdjMatchingPageTest, DefaultRestoresTheFieldsOfTheMode)
{
    Play({
        {"Default", [&](HWND p) { EXPECT_TRUE(ui_->Click(p, IDC_COLADJ_MATCHING_DEFAULT)); },
         [&](HWND p) {
             EXPECT_EQ(All().nType, 0);
             EXPECT_EQ(All().nBrightness, 0);
             EXPECT_EQ(All().nContrast, 0);
             EXPECT_EQ(All().nSaturation, 0);
             EXPECT_EQ(Oem().ColorAdjustMFP.EachText.Match.nBrightness, -4) << "another object's fields stay";
             EXPECT_EQ(Text(p, IDC_COLADJ_BRIGHTNESS), u"0");
             EXPECT_EQ(Bar(p, IDC_COLADJ_CONTRAST_BAR), 0);
             EXPECT_EQ(SendDlgItemMessageW(p, IDC_COLADJ_MATCH_TYPE, CB_GETCURSEL, 0, 0), 0);
             EXPECT_EQ(Oem().byEasySetKind, kEasySetUntitled);
             // The saturation was 0 before and is 0 after, so this shows that Default redraws the
             // sample even when its number doesn't change.
             EXPECT_TRUE(Invalid(p, IDC_COLADJ_SATURATION_SAMPLE));
         }},
    });
}

// In each-object mode Default takes the fields of the object chosen in the dialog's list, and puts
// the dialog's mode buttons and list back in line with the settings.
TEST_F(ColAdjMatchingPageTest, DefaultInEachObjectModeTakesTheDialogsObject)
{
    // The settings name the photo object while the list made below has the text object selected.
    // The disagreement is deliberate: it shows which of the two Default goes by.
    Oem().ColorAdjustMFP.nMatchSettings = 1;
    Oem().ColorAdjustMFP.nMatchType = 1;
    // The host window has none of the dialog's own controls, so the test makes the two mode
    // buttons and the object list there, under the ids the dialog uses. Both buttons start
    // unchecked.
    HWND each = CreateWindowExW(0, u"Button", u"", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 10, 10, sheet_,
                                reinterpret_cast<HMENU>(IDC_COLADJ_EACH_OBJECT), nullptr, nullptr);
    CreateWindowExW(0, u"Button", u"", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 10, 10, sheet_,
                    reinterpret_cast<HMENU>(IDC_COLADJ_ALL_OBJECTS), nullptr, nullptr);
    HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD, 0, 0, 50, 50, sheet_,
                                reinterpret_cast<HMENU>(IDC_COLADJ_OBJECT_LIST), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    // The list box keeps bare pointers to these rows as item data, so they have static storage and
    // outlast the list.
    static OPTIONROW objects[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The row's id is the object's number. The list isn't sorted, so index and id agree: 0
        // text, 1 photo, 2 figure.
        objects[i].hd.nId = i;
        const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"object"));
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&objects[i]));
    }
    SendMessageW(list, LB_SETCURSEL, 0, 0);  // the text object chosen in the dialog
    Play({
        {"Default with the text object chosen",
         [&](HWND p) { EXPECT_TRUE(ui_->Click(p, IDC_COLADJ_MATCHING_DEFAULT)); },
         [&](HWND) {
             const COLORMATCHADJ& text = Oem().ColorAdjustMFP.EachText.Match;
             EXPECT_EQ(text.nType, 0);
             EXPECT_EQ(text.nBrightness, 0);
             EXPECT_EQ(text.nSaturation, 0);
             EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Match.nBrightness, 7) << "the photo fields stay";
             EXPECT_EQ(All().nBrightness, 3);
             EXPECT_EQ(IsDlgButtonChecked(sheet_, IDC_COLADJ_EACH_OBJECT), BST_CHECKED);
             // Default reset the text fields, because the list stood at 0, and then moved the list
             // to 1, because nMatchType is still the photo object.
             EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1) << "the list follows the settings' object";
         }},
    });
    (void)each;
}

// The enabling step: stop icons with the show flag; a hosted sheet keeps only the matching type.
TEST_F(ColAdjMatchingPageTest, EnablingStepShowsStopIconsAndHostedSheetsKeepOnlyTheType)
{
    ASSERT_NE(Open(), nullptr);
    // Called directly, without Play, since this step is a function the page's owner calls and not
    // a user action.
    EnableColAdjMatchingPage(page_, FALSE);
    EXPECT_FALSE(Visible(page_, IDC_COLADJ_BRIGHTNESS_STOP));
    EnableColAdjMatchingPage(page_, TRUE);
    EXPECT_TRUE(Visible(page_, IDC_COLADJ_CONTRAST_STOP));
    EXPECT_TRUE(Visible(page_, IDC_COLADJ_BRIGHTNESS_BAR));
    EXPECT_TRUE(Visible(page_, IDC_COLADJ_SATURATION_SAMPLE));
    // The page's picture with its three samples.
    Oem().ColorAdjustMFP.MatchAll = {0, 6, 6, 6};
    // The numbers were written straight into the settings, so the controls and samples need a
    // refresh before the picture is taken.
    SendMessageW(page_, WM_COLADJ_REFRESH, 0, 0);
    EXPECT_FALSE(testkit::SaveWindowPicture(page_, "colour", "col_adj_matching").empty());
    // The same strength in the other direction, so the two pictures show the samples at +6 and at
    // -6.
    Oem().ColorAdjustMFP.MatchAll = {0, -6, -6, -6};
    SendMessageW(page_, WM_COLADJ_REFRESH, 0, 0);
    EXPECT_FALSE(testkit::SaveWindowPicture(page_, "colour", "col_adj_matching_minus").empty());

    session_->byForm = 1;  // a hosted sheet's record
    EnableColAdjMatchingPage(page_, TRUE);
    // Put back at once, so the checks below and the teardown run with the ordinary record; the
    // controls keep the state the call gave them.
    session_->byForm = 0;
    for (int id : {IDC_COLADJ_BRIGHTNESS_BAR, IDC_COLADJ_CONTRAST, IDC_COLADJ_SATURATION_SAMPLE,
                   IDC_COLADJ_BRIGHTNESS_STOP, IDC_COLADJ_SATURATION_LABEL}) {
        // The show flag was TRUE, yet the stop icon is hidden too: the hosted sheet's rule goes
        // before the flag.
        EXPECT_FALSE(Visible(page_, id)) << id;
    }
    for (int id : {IDC_COLADJ_MATCH_TYPE, IDC_COLADJ_MATCH_TYPE_LABEL, IDC_COLADJ_MATCHING_DEFAULT}) {
        EXPECT_TRUE(Visible(page_, id)) << id;
    }
}

// The samples of the library drawn by id: 8-bit pictures with a colour table; a missing mask draws
// nothing.
TEST_F(ColAdjMatchingPageTest, TheLibrarysSamplesAreEightBitAndDraw)
{
    for (UINT id : {IDB_COLADJ_BRIGHTNESS_SAMPLE, IDB_COLADJ_SATURATION_SAMPLE, IDB_COLADJ_CONTRAST_SAMPLE}) {
        SCOPED_TRACE(id);
        HINSTANCE lib = GetImgResInst();
        HRSRC res = FindResourceW(lib, MAKEINTRESOURCEW(id), RT_BITMAP);
        ASSERT_NE(res, nullptr);
        // The pointer leads into the loaded library's own memory, so nothing is freed here.
        const void* data = LockResource(LoadResource(lib, res));
        // Has to pass before the next line reads the header, because it checks the data against
        // the size of the resource.
        ASSERT_GT(CheckColAdjDib(data, SizeofResource(lib, res)), 0u);
        EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(data)->biBitCount, 8);
        testkit::Canvas canvas(80, 60);
        const testkit::Picture before = canvas.Pixels();
        // Each sample's mask has the id that follows the sample's own, hence id + 1.
        DrawColAdjSample(canvas.dc(), RECT{0, 0, 80, 60}, id, id + 1, 0, 0, 0);
        EXPECT_FALSE(canvas.Pixels() == before);
        testkit::Canvas none(80, 60);
        DrawColAdjSample(none.dc(), RECT{0, 0, 80, 60}, id, 60000, 0, 0, 0);
        // The picture taken from the first canvas serves here as well, because both canvases have
        // the same size and start out alike.
        EXPECT_TRUE(none.Pixels() == before) << "a missing mask draws nothing";
    }
}

}  // namespace

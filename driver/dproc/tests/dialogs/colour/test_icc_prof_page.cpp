// The colour adjustment dialog's ICC profile page (template 189): what the stores of a choice make
// of built-in, resident and out-of-range ids; the text of a resident entry in both forms and cut to
// its buffer; and the page itself, made as the colour adjustment dialog makes it (CreateChildDlg in
// a small host dialog of a hosted sheet), driven one user action at a time: a choice, a save, a
// refresh, mode 0, and the printer interface's own sheet, which lists no resident profiles.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/system/field_text.h"
#include "dproc/dialogs/colour/col_adj_protocol.h"
#include "dproc/dialogs/colour/icc_prof_ids.h"
#include "dproc/dialogs/colour/icc_prof_page.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/dialogs/colour/res_profile_entry.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"

namespace {

using colourtest::Entry;

// The field's size is passed in bytes, while the output size of 41 counts characters: 40 of text
// plus the terminator. A name that fills its field without a terminator therefore still comes back
// as a bounded string.
std::u16string Name(const RESPROFILE& e)
{
    WCHAR out[41] = {};
    GetFieldTextW(e.szProfileName, sizeof e.szProfileName, out, 41);
    return out;
}

// Compares raw bytes, so the characters after a name's terminator count too. A store that writes
// the right text but leaves old characters behind it fails this comparison, which is why expected
// records start zeroed.
bool Same(const RESPROFILE& a, const RESPROFILE& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The model's locations: 0 "Hard Disk", 1 "Flash Memory", 2 "Memory".
class IccProfPageTest : public dproctest::PageTest {
protected:
    // The order matters: the base class prepares the printer and the settings that the hosted
    // context is built on, and the resident lists go into that context's work record, so it has to
    // exist before the first SetList.
    void SetUp() override
    {
        PageTest::SetUp();
        StartPages(nullptr);
        hosted_ = std::make_unique<dproctest::HostedContext>(printer_, &Oem(), &Dm());
        // Resident lists of the hosted sheet: 2 RGB source, 3 destination, 1 simulation profile.
        SetList(ProfKindRGBSrc, {Entry(u"office.icc", u"Office", 0), Entry(u"photo.icc", u"", 2)});
        // The tests rely on these positions. A resident destination or simulation profile has the
        // id 128 plus its index, a resident RGB source 256 plus its index, so "Dest 2" at index 2
        // is id 130 and "photo.icc" at index 1 is id 257.
        SetList(ProfKindDest,
                {Entry(u"d0.icc", u"Dest 0", 0), Entry(u"d1.icc", u"Dest 1", 1), Entry(u"d2.icc", u"Dest 2", 0)});
        SetList(ProfKindSim, {Entry(u"press.icc", u"Press", 1)});
    }
    // Takes things down in reverse order of use. The window goes first because its page was given
    // a pointer to the context; the lists are freed while hosted_ still exists, since HostedWork()
    // reads through it; the base class, whose objects the context was built on, comes last.
    void TearDown() override
    {
        if (host_) {
            DestroyWindow(host_);
        }
        FreeSheetProfLists(&HostedWork());
        hosted_.reset();
        PageTest::TearDown();
    }
    // The reference points into hosted_ and is valid until TearDown resets it.
    SHEETWORK& HostedWork() { return hosted_->session.record.work; }
    const UICONTEXT* Hosted() { return &hosted_->ctx; }

    // A 2,016-byte block holding `entries`, with `count` stated (the number of entries by default).
    void SetList(ProfKind kind, const std::vector<RESPROFILE>& entries, LONG count = -1)
    {
        SetListOf(HostedWork(), kind, entries, count);
    }
    // The block belongs to the sheet once it is set, and FreeSheetProfLists releases it at the
    // end. `count` may be stated higher than the number of entries copied, which is how a test
    // forges a list that claims more than its block holds.
    static void SetListOf(SHEETWORK& work, ProfKind kind, const std::vector<RESPROFILE>& entries, LONG count = -1)
    {
        // LPTR zeroes the block, so slots without an entry read as empty records. With 12 entries
        // in 2,016 bytes, one record takes 168 bytes.
        auto* block = static_cast<RESPROFILE*>(LocalAlloc(LPTR, kProfListBytes));
        ASSERT_NE(block, nullptr);
        // The second bound keeps the copy inside the block when a test passes more entries than it
        // can hold.
        for (size_t i = 0; i < entries.size() && i < kProfListEntries; ++i) {
            block[i] = entries[i];
        }
        // The sheet's earlier block is released before its pointer is replaced, or it would leak;
        // on the first call for a list without a block, LocalFree accepts null. References
        // obtained from Listed() for this kind dangle from here on.
        LocalFree(GetSheetProfList(&work, kind).pItems);
        SetSheetProfList(&work, kind, {block, count < 0 ? static_cast<LONG>(entries.size()) : count});
    }
    // Returns a reference into the sheet's own block without a range check, so `k` must lie within
    // the block. Take it after the last SetList of that kind, because SetList frees the block it
    // points into.
    const RESPROFILE& Listed(ProfKind kind, int k) { return GetSheetProfList(&HostedWork(), kind).pItems[k]; }

    // The page in a small host dialog, as the colour adjustment dialog makes it, filled.
    HWND OpenPage(const UICONTEXT* ctx)
    {
        // "#32770" is the system's dialog class, which gives a host without a template or a dialog
        // procedure of the test's own. WS_EX_CONTROLPARENT lets keyboard navigation reach the
        // controls of the child page.
        host_ = CreateWindowExW(WS_EX_CONTROLPARENT, u"#32770", u"Colour Adjustment",
                                WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 420, 280, nullptr, nullptr, nullptr, nullptr);
        // The context travels as the creation parameter and the page keeps using it for later
        // messages, so `ctx` must outlive the window.
        HWND page = CreateChildDlg(host_, IDD_COLOR_ADJUST_ICC_PROFILE, Prc_DlgColAdjIccProfProc,
                                   reinterpret_cast<LPARAM>(ctx));
        EXPECT_NE(page, nullptr);
        if (page) {
            // The host does not send the page's private messages, so the refresh that puts the
            // stored settings into the controls is sent here, before the page becomes visible.
            SendMessageW(page, WM_COLADJ_REFRESH, 0, 0);
            ShowWindow(page, SW_SHOW);
        }
        return page;
    }
    static LRESULT Count(HWND page, int id) { return SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0); }
    static LRESULT Sel(HWND page, int id) { return SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0); }
    // CB_GETLBTEXT takes no buffer size, so the length is asked for first and the text fetched if
    // it fits in 199 characters plus the terminator. A longer text gives an empty string, and so
    // does an invalid index: its length is CB_ERR, and the fetch then copies nothing.
    static std::u16string ItemText(HWND page, int id, LRESULT index)
    {
        WCHAR text[200] = {};
        if (SendDlgItemMessageW(page, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < 200) {
            SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        }
        return text;
    }
    // Puts the settings into mode 1, in which the page edits the profiles of one object at a time:
    // 0 is text, 1 photos, 2 figures. Call it before OpenPage, whose refresh reads the mode.
    void EachObject(BYTE object)
    {
        Oem().ColorAdjustMFP.nMatchSettings = 1;
        Oem().ColorAdjustMFP.nMatchType = object;
    }

    std::unique_ptr<dproctest::HostedContext> hosted_;
    // Null while no host window is open. A test that destroys the window itself must clear this,
    // because TearDown destroys whatever is left here.
    HWND host_ = nullptr;
};

// The stores of a choice, one call per case: the id and the record each leaves.
TEST_F(IccProfPageTest, SetSelStoresBuiltinAndResidentChoices)
{
    // A forged simulation count past the block: only its 12 entries count.
    std::vector<RESPROFILE> many;
    // Twelve distinct names, "sa" to "sl", fill the block exactly. Being distinct, they let the
    // test tell entry 11 from its neighbours.
    for (int i = 0; i < 12; ++i) {
        many.push_back(Entry((u"s" + std::u16string(1, char16_t(u'a' + i))).c_str(), u"S", 0));
    }
    // An entry whose names fill their fields without a terminator.
    RESPROFILE unterminated;
    for (WCHAR& c : unterminated.szProfileName) {
        c = u'N';
    }
    for (WCHAR& c : unterminated.szDownloadName) {
        c = u'F';
    }
    unterminated.dwSrcType = 1;
    SetList(ProfKindSim, many, 40);
    SetList(ProfKindRGBSrc, {Entry(u"office.icc", u"Office", 0), Entry(u"photo.icc", u"", 2), unterminated});
    // The expected result of storing the unterminated entry: the 41st character of both names
    // becomes the terminator, the 40 before it and the source type stay as they were.
    RESPROFILE cut = unterminated;
    cut.szProfileName[40] = 0;
    cut.szDownloadName[40] = 0;
    const RESPROFILE zero = {};
    enum Which { Rgb, Dest, Sim };
    // For a resident choice the index is the id minus its base. RGB id 257 is entry 1, and 259
    // would be entry 3 of a list of three, so id 0 and a zeroed record are stored instead.
    // Simulation id 139 is entry 11, the last in the block; 140 is entry 12 and is refused
    // although the list states 40. RGB sources start at 256 because 128 and 141 are built-in ids
    // there. The record pointers lead into the live lists, so the table has to be built after the
    // SetList calls above.
    struct Case {
        const char* name;
        Which which;
        int object;
        LONG id;
        SHORT storedId;
        const char16_t* text;      // a built-in row's text in szProfileName (null: see record)
        const RESPROFILE* record;  // the whole record (null: zeros but for the text)
    } const cases[] = {
        {"sRGB for photos: the row's text", Rgb, 1, 1, 1, u"sRGB", nullptr},
        {"Adobe RGB for figures", Rgb, 2, 128, 128, u"Adobe RGB (1998)", nullptr},
        {"Device RGB for text", Rgb, 0, 0, 0, u"Device RGB", nullptr},
        {"an unknown object is text", Rgb, 7, 141, 141, u"Blue Adjustment", nullptr},
        {"a built-in id without a row: zeros", Rgb, 0, 77, 77, u"", nullptr},
        {"a download slot is no built-in profile", Rgb, 0, 200, 200, u"", nullptr},
        {"resident RGB source 1 copied", Rgb, 1, 257, 257, nullptr, &Listed(ProfKindRGBSrc, 1)},
        {"resident names terminated in their fields", Rgb, 0, 258, 258, nullptr, &cut},
        {"resident RGB source past the list: entry 0, zeros", Rgb, 2, 259, 0, nullptr, &zero},
        {"far past the block", Rgb, 2, 32000, 0, nullptr, &zero},
        {"automatic destination", Dest, 0, 0, 0, u"Auto", nullptr},
        {"resident destination 2 for photos", Dest, 1, 130, 130, nullptr, &Listed(ProfKindDest, 2)},
        {"resident destination past the list", Dest, 2, 131, 0, nullptr, &zero},
        {"simulation DIC", Sim, 0, 5, 5, u"DIC", nullptr},
        {"resident simulation 11: the block's last", Sim, 0, 139, 139, nullptr, &Listed(ProfKindSim, 11)},
        {"resident simulation 12: past the block", Sim, 0, 140, 0, nullptr, &zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ids and records are filled with values that no RGB case expects, so a setter that
        // returned without storing, or left part of a record untouched, would be noticed.
        Oem().nImageRGBColor = Oem().nCharRGBColor = Oem().nGraphicsRGBColor = -5;
        std::memset(&Oem().CharRGBSc, 0x77, sizeof(RESPROFILE));
        std::memset(&Oem().ImageRGBSc, 0x77, sizeof(RESPROFILE));
        std::memset(&Oem().GraphRGBSc, 0x77, sizeof(RESPROFILE));
        SHORT id = 0;
        RESPROFILE record;
        switch (c.which) {
        case Rgb:
            SetRGBSrcProfSel(Hosted(), c.object, c.id);
            // Reads back with the rule the setter must follow: 1 is photos, 2 figures, and any
            // other number text. That is why the case with object 7 is looked for in the text
            // fields.
            id = c.object == 1 ? Oem().nImageRGBColor : c.object == 2 ? Oem().nGraphicsRGBColor : Oem().nCharRGBColor;
            record = c.object == 1 ? Oem().ImageRGBSc : c.object == 2 ? Oem().GraphRGBSc : Oem().CharRGBSc;
            break;
        case Dest:
            SetDestProfSel(Hosted(), c.object, c.id);
            id = c.object == 1 ? Oem().nImageDestColor : c.object == 2 ? Oem().nGraphDestColor : Oem().nCharDestColor;
            record = c.object == 1 ? Oem().ImageDestSc : c.object == 2 ? Oem().GraphDestSc : Oem().CharDestSc;
            break;
        case Sim:
            SetSimProfSel(Hosted(), c.id);
            id = Oem().nSimProfileMode;
            record = Oem().SimProfile;
            break;
        }
        EXPECT_EQ(id, c.storedId);
        if (c.record) {
            EXPECT_TRUE(Same(record, *c.record));
        } else {
            // A built-in choice leaves a name and nothing else, so the download name and source
            // type must be zero. For an id without a row the text is empty and the whole record
            // must be zero.
            RESPROFILE expected = {};
            SetFieldTextW(expected.szProfileName, sizeof expected.szProfileName, c.text);
            EXPECT_TRUE(Same(record, expected)) << std::string(Name(record).begin(), Name(record).end());
        }
    }
}

// `cch` counts characters including the terminator: with 10, the nine of "press.icc" fit and the
// rest is dropped, and with 1 there is room for the terminator alone. Cutting is no failure, so
// the function still returns 1. For a location the model lacks, the space before the location
// stays at the end of the text.
TEST_F(IccProfPageTest, EntryTextBothFormsAndCut)
{
    struct Case {
        const char* name;
        RESPROFILE entry;
        DWORD cch;
        std::u16string text;
    } const cases[] = {
        {"with a profile name", Entry(u"press.icc", u"Press", 1), 100, u"press.icc (Press) Flash Memory"},
        {"without one", Entry(u"photo.icc", u"", 2), 100, u"photo.icc Memory"},
        {"a location the model lacks", Entry(u"x.icc", u"X", 9), 100, u"x.icc (X) "},
        {"cut to the buffer", Entry(u"press.icc", u"Press", 1), 10, u"press.icc"},
        {"a buffer of one", Entry(u"press.icc", u"Press", 1), 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer is four characters longer than the function is told and filled with '#'. The
        // text can end correctly only if the function writes its own terminator, and out[cch] is
        // the first character it must not touch.
        std::vector<WCHAR> out(c.cch + 4, u'#');
        EXPECT_EQ(FormatProfileEntryText(&c.entry, out.data(), c.cch), 1);
        EXPECT_EQ(std::u16string(out.data()), c.text);
        EXPECT_EQ(out[c.cch], u'#') << "nothing written past the buffer";
    }
    // Names that fill their fields unterminated are read as 40 characters each.
    RESPROFILE full;
    std::memset(&full, 0, sizeof full);
    // All 41 characters of both fields are filled, leaving no terminator. The zeroed source type
    // is location 0, "Hard Disk", and the result is 40 + 2 + 40 + 11 = 93 characters, well within
    // the buffer, so the limit seen here comes from the fields.
    for (int i = 0; i < 41; ++i) {
        full.szDownloadName[i] = u'F';
        full.szProfileName[i] = u'N';
    }
    WCHAR out[200] = {};
    EXPECT_EQ(FormatProfileEntryText(&full, out, 200), 1);
    EXPECT_EQ(std::u16string(out), std::u16string(40, u'F') + u" (" + std::u16string(40, u'N') + u") Hard Disk");
    // A null entry is the case that reports failure.
    EXPECT_EQ(FormatProfileEntryText(nullptr, out, 200), 0);
}

// The lists as the page fills them in a hosted sheet: the built-in rows, then the resident
// entries; the stored choices selected.
TEST_F(IccProfPageTest, FilledAndSelected)
{
    EachObject(1);
    // Resident rows follow the built-in ones. RGB id 257 is resident entry 1 after six built-in
    // rows, hence row 7; destination 129 is entry 1 after the single "Auto" row, hence row 2.
    // Simulation id 3 is built in and stands at row 3.
    Oem().nImageRGBColor = 257;
    Oem().nImageDestColor = 129;
    Oem().nSimProfileMode = 3;
    Oem().nSimCMYKGray = 2;
    Oem().bMatchPaperColor = 1;
    HWND page = OpenPage(Hosted());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Count(page, IDC_COLADJ_RGB_PROFILE), 8);
    // Row 3 is the profile stored as id 128, so a row number is not an id, even among the built-in
    // rows; the page has to translate between the two.
    EXPECT_EQ(ItemText(page, IDC_COLADJ_RGB_PROFILE, 3), u"Adobe RGB (1998)");
    EXPECT_EQ(ItemText(page, IDC_COLADJ_RGB_PROFILE, 6), u"office.icc (Office) Hard Disk");
    EXPECT_EQ(ItemText(page, IDC_COLADJ_RGB_PROFILE, 7), u"photo.icc Memory");
    EXPECT_EQ(Sel(page, IDC_COLADJ_RGB_PROFILE), 7);
    EXPECT_EQ(Count(page, IDC_COLADJ_DESTINATION_PROFILE), 4);
    EXPECT_EQ(Sel(page, IDC_COLADJ_DESTINATION_PROFILE), 2);
    EXPECT_EQ(Count(page, IDC_COLADJ_SIMULATION_PROFILE), 7);
    EXPECT_EQ(Sel(page, IDC_COLADJ_SIMULATION_PROFILE), 3);
    EXPECT_EQ(Sel(page, IDC_COLADJ_SIMULATION_CMYK_GRAY), 2);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_COLADJ_MATCH_PAPER_COLOR), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_COLADJ_RGB_PROFILE)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_COLADJ_ICC_DEFAULT)));
    testkit::SaveWindowPicture(page, "dialogs", "coladj_icc_profile_page");
    // The list is opened for its picture and then left through CancelChoice, so that no choice is
    // made.
    ASSERT_TRUE(ui_->OpenList(GetDlgItem(page, IDC_COLADJ_RGB_PROFILE)));
    HWND dropped = ui_->DroppedList(GetDlgItem(page, IDC_COLADJ_RGB_PROFILE));
    ASSERT_NE(dropped, nullptr);
    testkit::SaveWindowPicture(dropped, "dialogs", "coladj_icc_profile_page_list");
    ui_->CancelChoice(GetDlgItem(page, IDC_COLADJ_RGB_PROFILE));
}

// One user action per case on a page in mode 1 (photo object): what the settings hold afterwards.
TEST_F(IccProfPageTest, UserActions)
{
    // `act` works on the open page, and `check` then reads the settings while the page is still
    // open. Rows passed to Choose are list positions: RGB row 6 is the first resident entry, id
    // 256.
    struct Case {
        const char* name;
        std::function<void(testkit::UiScript&, HWND)> act;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"a resident RGB source chosen", [](testkit::UiScript& ui, HWND p) { ui.Choose(p, IDC_COLADJ_RGB_PROFILE, 6); },
         [this] {
             EXPECT_EQ(Oem().nImageRGBColor, 256);
             EXPECT_TRUE(Same(Oem().ImageRGBSc, Listed(ProfKindRGBSrc, 0)));
         }},
        {"a built-in RGB source chosen", [](testkit::UiScript& ui, HWND p) { ui.Choose(p, IDC_COLADJ_RGB_PROFILE, 1); },
         [this] {
             EXPECT_EQ(Oem().nImageRGBColor, 1);
             EXPECT_EQ(Name(Oem().ImageRGBSc), u"sRGB");
         }},
        {"a resident destination chosen",
         [](testkit::UiScript& ui, HWND p) { ui.Choose(p, IDC_COLADJ_DESTINATION_PROFILE, 3); },
         [this] {
             EXPECT_EQ(Oem().nImageDestColor, 130);
             EXPECT_TRUE(Same(Oem().ImageDestSc, Listed(ProfKindDest, 2)));
             EXPECT_EQ(Oem().nCharDestColor, 0) << "other objects keep theirs";
         }},
        {"the resident simulation profile chosen",
         [](testkit::UiScript& ui, HWND p) { ui.Choose(p, IDC_COLADJ_SIMULATION_PROFILE, 6); },
         [this] {
             EXPECT_EQ(Oem().nSimProfileMode, 128);
             EXPECT_TRUE(Same(Oem().SimProfile, Listed(ProfKindSim, 0)));
         }},
        {"CMYK grey: black only",
         [](testkit::UiScript& ui, HWND p) { ui.Choose(p, IDC_COLADJ_SIMULATION_CMYK_GRAY, 2); },
         [this] { EXPECT_EQ(Oem().nSimCMYKGray, 2); }},
        {"paper colour matching switched on",
         [](testkit::UiScript& ui, HWND p) { ui.Click(p, IDC_COLADJ_MATCH_PAPER_COLOR); },
         [this] { EXPECT_EQ(Oem().bMatchPaperColor, 1); }},
        {"save stores what the lists show and is accepted",
         [](testkit::UiScript&, HWND p) {
             // Setting a selection or a check mark by message sends the page no notification,
             // unlike a user's action. The settings therefore still hold the old values here, and
             // the save alone has to read the controls and store them.
             SendDlgItemMessageW(p, IDC_COLADJ_RGB_PROFILE, CB_SETCURSEL, 7, 0);
             SendDlgItemMessageW(p, IDC_COLADJ_SIMULATION_PROFILE, CB_SETCURSEL, 2, 0);
             CheckDlgButton(p, IDC_COLADJ_MATCH_PAPER_COLOR, BST_CHECKED);
             // A dialog procedure answers through DWLP_MSGRESULT, and SendMessageW hands that
             // value back when the message was handled, so both must show the acceptance.
             EXPECT_EQ(SendMessageW(p, WM_COLADJ_SAVE, 0, 0), 1);
             EXPECT_EQ(GetWindowLongPtrW(p, DWLP_MSGRESULT), 1);
         },
         [this] {
             EXPECT_EQ(Oem().nImageRGBColor, 257);
             EXPECT_EQ(Oem().nSimProfileMode, 2);
             EXPECT_EQ(Name(Oem().SimProfile), u"Euroscale");
             EXPECT_EQ(Oem().bMatchPaperColor, 1);
         }},
        {"Default: the photo object's profiles, the simulation, paper colour and grey of the defaults",
         [](testkit::UiScript& ui, HWND p) {
             // The settings are changed behind the page's back and then refreshed, so the Default
             // button starts from a page that shows them. The text object's id 131 is there to
             // prove that the button changes the selected photo object and leaves the others.
             OEMDEV& oem = *GetSheetOEMDev(GetDlgUIContext(p));
             oem.nImageRGBColor = 257;
             oem.nImageDestColor = 130;
             oem.nSimProfileMode = 128;
             oem.bMatchPaperColor = 2;
             oem.nSimCMYKGray = 7;
             oem.nCharRGBColor = 131;
             SendMessageW(p, WM_COLADJ_REFRESH, 0, 0);
             ui.Click(p, IDC_COLADJ_ICC_DEFAULT);
         },
         [this] {
             OEMDEV d{};
             ASSERT_TRUE(GetSheetDefaultOEMDev(Hosted(), &d));
             EXPECT_EQ(Oem().nImageRGBColor, d.nImageRGBColor);
             EXPECT_EQ(Oem().nImageDestColor, d.nImageDestColor);
             EXPECT_EQ(Oem().nSimProfileMode, d.nSimProfileMode);
             EXPECT_EQ(Oem().bMatchPaperColor, d.bMatchPaperColor);
             EXPECT_EQ(Oem().nSimCMYKGray, d.nSimCMYKGray);
             EXPECT_EQ(Oem().nCharRGBColor, 131) << "the other objects keep theirs";
             // Ids from 256 on are resident RGB sources, whose records carry a download name and a
             // location. The two checks hold for a built-in default, where both fields must be
             // zero. The braces copy the field, so the macro does not bind a reference to it.
             if (d.nImageRGBColor < 256) {
                 EXPECT_EQ(DWORD{Oem().ImageRGBSc.dwSrcType}, 0u);
                 EXPECT_EQ(WCHAR{Oem().ImageRGBSc.szDownloadName[0]}, 0);
             }
         }},
        {"refresh after the settings changed: an id past the list falls back to entry 0",
         [](testkit::UiScript&, HWND p) {
             OEMDEV& oem = *GetSheetOEMDev(GetDlgUIContext(p));
             // Id 265 means resident entry 9, but the list has two. The refresh must select row 0
             // and also write the correction back, id and record, while the valid destination 129
             // keeps its id and shows as row 2.
             oem.nImageRGBColor = 256 + 9;
             oem.nImageDestColor = 129;
             SendMessageW(p, WM_COLADJ_REFRESH, 0, 0);
             EXPECT_EQ(SendDlgItemMessageW(p, IDC_COLADJ_RGB_PROFILE, CB_GETCURSEL, 0, 0), 0);
             EXPECT_EQ(SendDlgItemMessageW(p, IDC_COLADJ_DESTINATION_PROFILE, CB_GETCURSEL, 0, 0), 2);
         },
         [this] {
             EXPECT_EQ(Oem().nImageRGBColor, 0);
             EXPECT_EQ(Name(Oem().ImageRGBSc), u"Device RGB");
             EXPECT_EQ(Oem().nImageDestColor, 129);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings outlive the window, so each case puts back the mode, object and ids that an
        // earlier case may have changed before it opens its page.
        EachObject(1);
        Oem().nImageRGBColor = 0;
        Oem().nImageDestColor = Oem().nCharDestColor = 0;
        Oem().nSimProfileMode = 0;
        Oem().nSimCMYKGray = 0;
        Oem().bMatchPaperColor = 0;
        HWND page = OpenPage(Hosted());
        ASSERT_NE(page, nullptr);
        c.act(*ui_, page);
        c.check();
        // Destroying the host destroys its child page as well. Clearing the handle keeps TearDown
        // from destroying the window a second time.
        DestroyWindow(host_);
        host_ = nullptr;
    }
}

// Mode 0: every list shows its first entry, disabled, and nothing is stored, a save included.
TEST_F(IccProfPageTest, AllObjectsModeShowsFirstEntriesAndStoresNothing)
{
    Oem().ColorAdjustMFP.nMatchSettings = 0;
    // Both ids belong to rows other than the first, so showing row 0 proves that the page ignores
    // the stored choice in this mode instead of happening to match it.
    Oem().nCharRGBColor = 257;
    Oem().nSimProfileMode = 3;
    // The copy is taken before the page opens, so the final comparison covers the filling and the
    // refresh as well as the save.
    const OEMDEV before = Oem();
    HWND page = OpenPage(Hosted());
    ASSERT_NE(page, nullptr);
    for (int id : {IDC_COLADJ_RGB_PROFILE, IDC_COLADJ_DESTINATION_PROFILE, IDC_COLADJ_SIMULATION_PROFILE,
                   IDC_COLADJ_SIMULATION_CMYK_GRAY}) {
        EXPECT_EQ(Sel(page, id), 0) << id;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
    }
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_COLADJ_ICC_DEFAULT)));
    // A user cannot choose from a disabled list, so the notification is sent by hand: the handler
    // itself must leave the settings alone in mode 0.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_COLADJ_RGB_PROFILE, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_COLADJ_RGB_PROFILE)));
    // Saving nothing still counts as accepted; a different answer would report a refusal.
    EXPECT_EQ(SendMessageW(page, WM_COLADJ_SAVE, 0, 0), 1);
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
}

// The printer interface's own sheet never lists resident profiles; a stored resident id there
// falls back to the first entry.
TEST_F(IccProfPageTest, OwnSheetListsOnlyBuiltinProfiles)
{
    // The own sheet is given resident lists on purpose. Their absence from the page then follows
    // from the kind of sheet and not from there being nothing to list.
    SetListOf(Work(), ProfKindRGBSrc, {Entry(u"office.icc", u"Office", 0)});
    SetListOf(Work(), ProfKindDest, {Entry(u"d0.icc", u"Dest 0", 0)});
    SetListOf(Work(), ProfKindSim, {Entry(u"press.icc", u"Press", 1)});
    EachObject(0);
    // Id 256 would be entry 0 of the list just set, so it is a valid index, and it is still
    // replaced by 0 when the page is filled.
    Oem().nCharRGBColor = 256;
    HWND page = OpenPage(&ctx_);
    ASSERT_NE(page, nullptr);
    // These are the built-in rows alone: the hosted sheet's 8, 4 and 7 less its 2, 3 and 1
    // resident entries.
    EXPECT_EQ(Count(page, IDC_COLADJ_RGB_PROFILE), 6);
    EXPECT_EQ(Count(page, IDC_COLADJ_DESTINATION_PROFILE), 1);
    EXPECT_EQ(Count(page, IDC_COLADJ_SIMULATION_PROFILE), 6);
    EXPECT_EQ(Oem().nCharRGBColor, 0);
    // The fixture's TearDown frees the lists of the hosted sheet, so those set on this sheet are
    // released here.
    FreeSheetProfLists(&Work());
}

}  // namespace

// The preset area and the preset dialogs in the real document sheet (DocumentPropertiesW through
// the spooler, the driver folder's modules): what the user does on a page or in a dialog, one
// action at a time, and what the sheet hands back, what the stores hold and what a job prints.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/sheet/common_ids.h"
#include "dproc/dialogs/presets/easyset_file_dlg.h"
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/store/driver_facts.h"
#include "dproc/tests/attached_sheet.h"
#include "dproc/tests/combo_items.h"
#include "dproc/tests/dialogs/overlay/ovl_test_files.h"
#include "dproc/tests/presets/easyset_test_kit.h"
#include "platctl/control.h"
#include "testkit/hostile_files.h"
#include "testkit/pictures.h"
#include "testsupport/layout_check.h"
#include "testsupport/sheet_session.h"

namespace {

using namespace presettest;
using dproctest::ComboIndexOf;
using sheettest::SheetKind;
using sheettest::SheetSession;

constexpr char16_t kDraft[] = u"Draft 2-up";
// The model's factory preset that the printer's default settings are.
constexpr char16_t kStandard[] = u"Standard";

class EasySetSheetTest : public dproctest::AttachedSheetTest {
protected:
    static const OEMDEV& Oem(const std::vector<BYTE>& dm)
    {
        return reinterpret_cast<const DOCDMODE*>(dm.data())->oemDev;
    }

    // The combo's shown item: its text and whether it is the "Untitled" item (null item data).
    static std::u16string ComboText(HWND page)
    {
        HWND combo = GetDlgItem(page, IDC_EASYSET_COMBO);
        const LRESULT cur = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        WCHAR text[64] = {};
        if (cur >= 0 && SendMessageW(combo, CB_GETLBTEXTLEN, cur, 0) < 64) {
            SendMessageW(combo, CB_GETLBTEXT, cur, reinterpret_cast<LPARAM>(text));
        }
        return text;
    }
    static bool ShowsUntitled(HWND page)
    {
        HWND combo = GetDlgItem(page, IDC_EASYSET_COMBO);
        const LRESULT cur = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        return cur >= 0 && SendMessageW(combo, CB_GETITEMDATA, cur, 0) == 0;
    }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }

    static std::u16string Windows(const std::string& path)
    {
        WCHAR wide[1024];
        const DWORD n = ZPlat_ToWindowsPath(path.c_str(), wide, 1024);
        return std::u16string(wide, n);
    }
    std::u16string Driver() { return GetPrinterDriverName(printer_); }
    // The user's personal presets as the store holds them.
    std::vector<Row> Personal()
    {
        ListHolder list;
        ReadPrivateEasySets(GetVendorName(), kPrinter, Driver().c_str(), list);
        return Rows(list);
    }
    // Every value of the stores: the shared chunks and count, the personal ones and the order.
    std::string Stores()
    {
        std::string all = Data(printer_, u"EasySetDataCnt");
        for (int n = 1; n <= 4; ++n) {
            all += "|" + Data(printer_, ChunkName(n));
        }
        for (const Row& r : Personal()) {
            all += "|" + std::string(r.name.begin(), r.name.end()) + ":" + r.text;
        }
        EASYSETORDER order{};
        ReadEasySetOrder(GetVendorName(), kPrinter, Driver().c_str(), &order);
        for (LONG i = 0; i < order.nCount; ++i) {
            const std::u16string name = order.aEntry[i].szName;
            all += "|" + std::to_string(order.aEntry[i].bPersonal) + std::string(name.begin(), name.end());
        }
        return all;
    }

    // Personal presets `names` made of the printer's settings, stored as the current user's (or,
    // with `shared`, as the printer's shared presets after the ones it has).
    void SeedPersonal(const std::vector<std::u16string>& names, bool shared = false)
    {
        std::vector<BYTE> dm(sizeof(DOCDMODE));
        std::u16string printerName = kPrinter;
        ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, printerName.data(), reinterpret_cast<DEVMODEW*>(dm.data()),
                                      nullptr, DM_OUT_BUFFER),
                  IDOK);
        ListHolder list;
        if (shared) {
            ReadPublicEasySets(printer_, list);
        }
        for (const auto& name : names) {
            EASYSETNODE* node = BuildEasySetFromSettings(name.c_str(), u"", nullptr, 0, 0, 0, printer_,
                                                         &reinterpret_cast<DOCDMODE*>(dm.data())->oemDev, nullptr);
            ASSERT_NE(node, nullptr);
            ASSERT_TRUE(AddEasySet(list, node, shared ? 0 : 1));
        }
        if (shared) {
            ASSERT_TRUE(SavePublicEasySets(list, printer_));
        } else {
            ASSERT_TRUE(SavePrivateEasySets(list, GetVendorName(), kPrinter, Driver().c_str()));
        }
    }
    // The personal preset "Mine" in `list`, exported as good.vsf: the good file of `set`, which the
    // hostile-file table is made of (the preset reader's cap).
    void PresetForHostileFiles(ListHolder& list, testkit::HostileFileSet& set)
    {
        SeedPersonal({u"Mine"});
        ReadPrivateEasySets(GetVendorName(), kPrinter, Driver().c_str(), list);
        ASSERT_TRUE(WriteEasySetFile(GetFirstEasySet(list), Windows(StateDir() + "/good.vsf").c_str()));
        set.good = testkit::ReadFileBytes(StateDir() + "/good.vsf");
        set.cap = 1 << 20;
    }

    // `n` names: `stem` followed by A, B, ...
    static std::vector<std::u16string> Names(const char16_t* stem, int n)
    {
        std::vector<std::u16string> v;
        for (int i = 0; i < n; ++i) {
            v.push_back(stem + std::u16string(1, static_cast<char16_t>(u'A' + i)));
        }
        return v;
    }
    // The pages of a job's listing.
    static size_t PagesOf(const std::string& listing)
    {
        size_t pages = 0;
        for (size_t at = listing.find("BeginPage"); at != std::string::npos; at = listing.find("BeginPage", at + 1)) {
            ++pages;
        }
        return pages;
    }
    // The edit dialog's entry named `name`, selected as the user clicks it.
    static HWND PickEntry(SheetSession& s, HWND dlg, const std::u16string& name)
    {
        HWND list = GetDlgItem(dlg, IDC_EDIT_EASYSET_LIST);
        const LRESULT at =
            SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
        EXPECT_GE(at, 0) << std::string(name.begin(), name.end());
        s.Ui().Select(list, static_cast<int>(at));
        s.Ui().Pump();
        return list;
    }
    static std::vector<std::u16string> Entries(HWND dlg)
    {
        HWND list = GetDlgItem(dlg, IDC_EDIT_EASYSET_LIST);
        std::vector<std::u16string> names;
        for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
            WCHAR text[64] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            names.push_back(text);
        }
        return names;
    }
    // Opens the edit dialog from the Basic page and lets `drive` work in it.
    void InEditDialog(SheetSession& s, const std::function<void(HWND)>& drive)
    {
        HWND page = s.Page(IDD_BASIC_PAGE);
        ASSERT_NE(page, nullptr);
        s.Ui().AnswerDialog(IDD_EDIT_EASYSET, drive);
        ASSERT_TRUE(s.Ui().Click(page, IDC_EASYSET_EDIT));
    }
    std::vector<std::u16string> StoredOrder()
    {
        EASYSETORDER order{};
        ReadEasySetOrder(GetVendorName(), kPrinter, Driver().c_str(), &order);
        std::vector<std::u16string> names;
        for (LONG i = 0; i < order.nCount; ++i) {
            names.push_back(order.aEntry[i].szName);
        }
        return names;
    }

    // On the Layout page: 2-up on, then the add dialog saves the settings as the personal `name`.
    void SaveTwoUpAs(SheetSession& s, const std::u16string& name)
    {
        HWND page = s.Page(IDD_LAYOUT_PAGE);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(s.Ui().Click(page, IDC_LAYOUT_NUP));
        ASSERT_TRUE(s.Ui().Choose(page, IDC_LAYOUT_NUP_TYPE, ComboIndexOf(page, IDC_LAYOUT_NUP_TYPE, 1)));
        EXPECT_TRUE(ShowsUntitled(page));
        EXPECT_EQ(ComboText(page), u"Untitled");
        EXPECT_TRUE(Enabled(page, IDC_EASYSET_ADD));
        testkit::SaveWindowPicture(s.Sheet(), "presets", "layout-untitled");
        s.Ui().AnswerDialog(IDD_SAVE_EASYSET, [&](HWND dlg) {
            EXPECT_TRUE(s.Ui().Type(dlg, IDC_EDIT_EASYSET_NAME, name));
            EXPECT_TRUE(s.Ui().Type(dlg, IDC_EASYSET_COMMENT, u"Two pages on a sheet"));
            EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_EASYSET_SHARE), BST_CHECKED) << "an administrator shares by default";
            s.Ui().Click(dlg, IDC_EASYSET_SHARE);  // personal
            testkit::SaveWindowPicture(dlg, "presets", "save-dialog");
            s.Ui().Click(dlg, IDOK);
        });
        ASSERT_TRUE(s.Ui().Click(page, IDC_EASYSET_ADD));
        EXPECT_EQ(ComboText(page), name);
        EXPECT_FALSE(ShowsUntitled(page));
        EXPECT_FALSE(Enabled(page, IDC_EASYSET_ADD)) << "a preset is shown: nothing to add";
    }
};

// OK on an unchanged sheet hands back the settings it opened with, and every later sheet opened
// from them (as an application opens it, with the DEVMODE it was handed) still shows the preset
// they are; so does a sheet opened from a preset the user picked.
TEST_F(EasySetSheetTest, TheRememberedPresetSurvivesOk)
{
    std::vector<BYTE> dm;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::u16string shown;
        const auto r = RunSheet(
            SheetKind::Document,
            [&](SheetSession& s) {
                HWND page = s.Page(IDD_BASIC_PAGE);
                ASSERT_NE(page, nullptr);
                shown = ComboText(page);
            },
            PSBTN_OK, dm.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(dm.data()));
        ASSERT_EQ(r.result, IDOK);
        EXPECT_EQ(shown, kStandard);
        EXPECT_EQ(Oem(r.devMode).byEasySetKind, kEasySetKindShared);
        EXPECT_EQ(std::u16string(Oem(r.devMode).szEasySetName), kStandard);
        if (!dm.empty()) {
            EXPECT_EQ(std::memcmp(&Oem(r.devMode), &Oem(dm), sizeof(OEMDEV)), 0) << "OK changed nothing";
        }
        dm = r.devMode;
    }
}

// A preset holds the overlay list of the sheet it was made in, and applying it (with its overlay
// flag) makes that the sheet's overlay list again, stored with the sheet: a form file that is gone
// meanwhile is left out, and the overlay position is held to the list.
TEST_F(EasySetSheetTest, PresetsCarryTheOverlayList)
{
    const std::string a = StateDir() + "/letterhead.vfo";
    const std::string b = StateDir() + "/invoice.vfo";
    testkit::WriteFileBytes(a, ovltest::FormBytes("Letterhead"));
    testkit::WriteFileBytes(b, ovltest::FormBytes("Invoice"));
    const std::u16string key = ovltest::UserFormsKey(printer_, kPrinter);
    ASSERT_TRUE(ovltest::StoreForms(key, {Windows(a), Windows(b)}));

    const auto saved = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND forms = s.Page(IDD_WATERMARKS_FORMS_PAGE);
            ASSERT_NE(forms, nullptr);
            ASSERT_TRUE(s.Ui().Click(forms, IDC_WO_OVERLAY));
            ASSERT_TRUE(s.Ui().Select(GetDlgItem(forms, IDC_WO_FORM_LIST), 1));
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_NE(page, nullptr);
            s.Ui().AnswerDialog(IDD_SAVE_EASYSET, [&](HWND dlg) {
                EXPECT_TRUE(s.Ui().Type(dlg, IDC_EDIT_EASYSET_NAME, u"Forms"));
                s.Ui().Click(dlg, IDC_EASYSET_SHARE);  // personal
                s.Ui().Click(dlg, IDOK);
            });
            ASSERT_TRUE(s.Ui().Click(page, IDC_EASYSET_ADD));
            InEditDialog(s, [&](HWND dlg) {
                PickEntry(s, dlg, u"Forms");
                s.Ui().AnswerDialog(IDD_EASYSET_OPT, [&](HWND opt) {
                    s.Ui().Click(opt, IDC_EASYSET_OPT_FIRST + CONTENT_Overlays);
                    s.Ui().Click(opt, IDOK);
                });
                s.Ui().Click(dlg, IDC_EDIT_EASYSET_OPTION);
                s.Ui().Click(dlg, IDOK);
            });
        },
        PSBTN_OK);
    ASSERT_EQ(saved.result, IDOK);
    EXPECT_EQ(Oem(saved.devMode).nFormListPos, 1);

    // The overlay list emptied meanwhile, and the second form's file gone.
    ASSERT_TRUE(ovltest::StoreForms(key, {}));
    ASSERT_EQ(std::remove(b.c_str()), 0);
    std::vector<std::u16string> listed;
    const auto picked = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(s.Ui().ChooseText(GetDlgItem(page, IDC_EASYSET_COMBO), u"Forms"));
            HWND forms = s.Page(IDD_WATERMARKS_FORMS_PAGE);
            ASSERT_NE(forms, nullptr);
            HWND list = GetDlgItem(forms, IDC_WO_FORM_LIST);
            for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
                WCHAR text[128] = {};
                if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < 128) {
                    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                }
                listed.emplace_back(text);
            }
            testkit::SaveWindowPicture(s.Sheet(), "presets", "overlays-applied");
        },
        PSBTN_OK);
    ASSERT_EQ(picked.result, IDOK);
    EXPECT_EQ(listed, std::vector<std::u16string>{u"letterhead.vfo (Letterhead)"});
    EXPECT_EQ(ovltest::StoredForms(key), std::vector<std::u16string>{Windows(a)});
    EXPECT_EQ(Oem(picked.devMode).bOverlay, 1);
    EXPECT_EQ(Oem(picked.devMode).nFormListPos, 0) << "held to the one form left";
}

// Deliver 5: 2-up on the Layout page shows "Untitled"; saved as "Draft 2-up"; the per-user store
// holds it; a fresh sheet picks it on the Basic page; the DEVMODE is the preset's and the job
// prints 2-up. Then it is exported through the edit dialog and imported on a second printer.
TEST_F(EasySetSheetTest, SavedPresetPickedOnAnotherPageReachesTheJob)
{
    const auto saved = RunSheet(
        SheetKind::Document, [&](SheetSession& s) { SaveTwoUpAs(s, kDraft); }, PSBTN_OK);
    ASSERT_EQ(saved.result, IDOK);
    ASSERT_EQ(Personal().size(), 1u);
    EXPECT_EQ(Personal()[0].name, kDraft);
    EXPECT_EQ(Oem(saved.devMode).byEasySetKind, kEasySetKindPersonal);
    EXPECT_EQ(std::u16string(Oem(saved.devMode).szEasySetName), kDraft);

    // A fresh sheet from the printer's settings: 1-up, then the preset is picked on the Basic page.
    const auto picked = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(ComboText(page), kStandard) << "the preset the printer's settings are";
            ASSERT_TRUE(s.Ui().ChooseText(GetDlgItem(page, IDC_EASYSET_COMBO), kDraft));
            EXPECT_EQ(ComboText(page), kDraft);
            EXPECT_FALSE(Enabled(page, IDC_EASYSET_ADD));
            testkit::SaveWindowPicture(s.Sheet(), "presets", "basic-picked");
        },
        PSBTN_OK);
    ASSERT_EQ(picked.result, IDOK);
    const OEMDEV& oem = Oem(picked.devMode);
    EXPECT_EQ(oem.bNup, Oem(saved.devMode).bNup);
    EXPECT_EQ(oem.nNup, Oem(saved.devMode).nNup);
    EXPECT_EQ(oem.bNup, 1);
    EXPECT_EQ(oem.byEasySetKind, kEasySetKindPersonal);
    const std::string listing = PrintText(picked.devMode, "one\ftwo\fthree\ffour\n", "picked", ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_EQ(PagesOf(listing), 2u) << "four pages, two to a sheet\n" << listing;

    // Export it, then import the file on a second printer.
    const std::string file = StateDir() + "/draft.vsf";
    WCHAR wide[1024];
    const DWORD n = ZPlat_ToWindowsPath(file.c_str(), wide, 1024);
    const std::u16string path(wide, n);
    RunSheet(SheetKind::Document, [&](SheetSession& s) {
        HWND page = s.Page(IDD_BASIC_PAGE);
        s.Ui().AnswerDialog(IDD_EDIT_EASYSET, [&](HWND dlg) {
            HWND list = GetDlgItem(dlg, IDC_EDIT_EASYSET_LIST);
            const LRESULT at =
                SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(kDraft));
            ASSERT_GE(at, 0);
            s.Ui().Select(list, static_cast<int>(at));
            s.Ui().Pump();
            testkit::SaveWindowPicture(dlg, "presets", "edit-dialog");
            s.Ui().AnswerFileDialog(path);
            s.Ui().Click(dlg, IDC_EDIT_EASYSET_EXPORT);
            s.Ui().Click(dlg, IDCANCEL);
        });
        ASSERT_TRUE(s.Ui().Click(page, IDC_EASYSET_EDIT));
    });
    const std::string exported = testkit::ReadFileBytes(file);
    ASSERT_FALSE(exported.empty());
    EXPECT_NE(exported.find("Draft 2-up"), std::string::npos);
    EXPECT_EQ(exported.find("szVXUserName=x"), std::string::npos);

    // A second printer of the same state: the file imported in its edit dialog under a new name,
    // stored at OK, picked on its Basic page, printed 2-up there.
    const std::u16string second = u"Second QLM";
    ASSERT_FALSE(testkit::MakeSamplePrinter(second, true).empty());
    HANDLE first = printer_;
    printer_ = testkit::OpenTestPrinter(second, PRINTER_ALL_ACCESS);
    ASSERT_NE(printer_, nullptr);
    printerName_ = second;
    constexpr char16_t kImported[] = u"Imported 2-up";
    const auto imported = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            InEditDialog(s, [&](HWND dlg) {
                s.Ui().AnswerFileDialog([&](HWND fd) {
                    s.Ui().Type(fd, ZPLAT_FILEDLG_NAME, path);
                    s.Ui().Type(HWND(testkit::UiScript::FileDialogChildItem(fd, IDC_EDIT_EASYSET_NAME)), kImported);
                    s.Ui().Click(fd, IDOK);
                });
                s.Ui().Click(dlg, IDC_EDIT_EASYSET_IMPORT);
                EXPECT_EQ(Entries(dlg).back(), kImported);
                s.Ui().Click(dlg, IDOK);
            });
            HWND page = s.Page(IDD_BASIC_PAGE);
            ASSERT_TRUE(s.Ui().ChooseText(GetDlgItem(page, IDC_EASYSET_COMBO), kImported));
            EXPECT_EQ(ComboText(page), kImported);
        },
        PSBTN_OK);
    ASSERT_EQ(imported.result, IDOK);
    EXPECT_EQ(Oem(imported.devMode).bNup, 1);
    EXPECT_EQ(Oem(imported.devMode).nNup, Oem(saved.devMode).nNup);
    EXPECT_EQ(std::u16string(Oem(imported.devMode).szEasySetName), kImported);
    {
        ListHolder list;
        ReadPrivateEasySets(GetVendorName(), second.c_str(), Driver().c_str(), list);
        const std::vector<Row> rows = Rows(list);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].name, kImported);
    }
    const std::string secondJob =
        PrintText(imported.devMode, "one\ftwo\fthree\ffour\n", "imported", ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_EQ(PagesOf(secondJob), 2u) << "four pages, two to a sheet, on the second printer\n" << secondJob;
    ClosePrinter(printer_);
    printer_ = first;
    printerName_ = kPrinter;
}

// Cancel after a delete, a rename and a move leaves the stores and the settings as they were; the
// same moves with OK are stored, in the user's order. The protected built-in Default only moves.
TEST_F(EasySetSheetTest, EditCancelChangesNothingAndOkStoresTheOrder)
{
    SeedPersonal({u"Alpha", u"Beta"});
    const auto baseline = RunSheet(SheetKind::Document, nullptr, PSBTN_OK);
    ASSERT_EQ(baseline.result, IDOK);
    const std::string before = Stores();

    const auto cancelled = RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            InEditDialog(s, [&](HWND dlg) {
                PickEntry(s, dlg, u"Alpha");
                s.Ui().AnswerMessageBox(u"Alpha", IDYES);
                s.Ui().Click(dlg, IDC_EDIT_EASYSET_DELETE);
                // The question: the shared caption and lead of delete questions, then the preset's.
                const auto asked = s.Ui().MessageBoxes();
                ASSERT_FALSE(asked.empty());
                EXPECT_EQ(asked.back().caption, u"Confirm");
                EXPECT_EQ(asked.back().text.find(u"The selected item will be removed."), 0u)
                    << testkit::U8(asked.back().text);
                EXPECT_NE(asked.back().text.find(u"Delete the favorite \"Alpha\"?"), std::u16string::npos);
                EXPECT_EQ(SendMessageW(GetDlgItem(dlg, IDC_EDIT_EASYSET_LIST), LB_FINDSTRINGEXACT,
                                       static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Alpha")),
                          LB_ERR);
                PickEntry(s, dlg, u"Beta");
                s.Ui().Type(dlg, IDC_EDIT_EASYSET_NAME, u"Beta 2");
                s.Ui().Click(dlg, IDC_EDIT_EASYSET_UP);
                s.Ui().Click(dlg, IDCANCEL);
            });
        },
        PSBTN_OK);
    ASSERT_EQ(cancelled.result, IDOK);
    EXPECT_EQ(Stores(), before);
    EXPECT_EQ(cancelled.devMode, baseline.devMode) << "the preview left the settings as they were";

    RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            InEditDialog(s, [&](HWND dlg) {
                const std::vector<std::u16string> start = Entries(dlg);
                ASSERT_GE(start.size(), 3u);
                // The built-in Default: nothing of it can be edited, but it moves.
                PickEntry(s, dlg, start[0]);
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_EDIT_EASYSET_NAME)));
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_EDIT_EASYSET_DELETE)));
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_EDIT_EASYSET_UP)));
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_EDIT_EASYSET_DOWN)));
                s.Ui().Click(dlg, IDC_EDIT_EASYSET_DOWN);
                PickEntry(s, dlg, u"Beta");
                s.Ui().Click(dlg, IDC_EDIT_EASYSET_UP);
                EXPECT_EQ(Entries(dlg)[start.size() - 2], u"Beta");
                // The settings of the current entry, shown below.
                s.Ui().Click(dlg, IDC_EDIT_EASYSET_SHOW);
                EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_EDIT_EASYSET_SUMMARY)));
                EXPECT_GT(SendMessageW(GetDlgItem(dlg, IDC_EDIT_EASYSET_SUMMARY), LVM_GETITEMCOUNT, 0, 0), 0);
                EXPECT_TRUE(uilayout::WholeLayout(dlg));
                testkit::SaveWindowPicture(dlg, "presets", "edit-dialog-settings");
                s.Ui().Click(dlg, IDOK);
            });
        },
        PSBTN_OK);
    const std::vector<std::u16string> order = StoredOrder();
    ASSERT_GE(order.size(), 3u);
    EXPECT_NE(order[1], order[0]);
    const auto beta = std::find(order.begin(), order.end(), u"Beta");
    const auto alpha = std::find(order.begin(), order.end(), u"Alpha");
    ASSERT_NE(beta, order.end());
    ASSERT_NE(alpha, order.end());
    EXPECT_LT(beta, alpha) << "Beta moved above Alpha";
}

// The option dialog: a user who may not administer the printer cannot set the shared watermarks
// (flag 6), not even with Select All; flag 7 never changes; Cancel changes nothing.
TEST_F(EasySetSheetTest, OptionDialogKeepsTheSharedWatermarkFlagFromUsers)
{
    ASSERT_TRUE(testkit::SwitchUser("bob", false));
    SeedPersonal({u"Mine"});
    RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            InEditDialog(s, [&](HWND dlg) {
                PickEntry(s, dlg, u"Mine");
                s.Ui().AnswerDialog(IDD_EASYSET_OPT, [&](HWND opt) {
                    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(opt, IDC_EASYSET_OPT_WMPUB)));
                    EXPECT_FALSE(IsWindowVisible(GetDlgItem(opt, IDC_EASYSET_OPT_PROFILE)));
                    s.Ui().Click(opt, IDC_EASYSET_OPT_ALL);
                    EXPECT_EQ(IsDlgButtonChecked(opt, IDC_EASYSET_OPT_WMPUB), BST_UNCHECKED);
                    EXPECT_EQ(IsDlgButtonChecked(opt, IDC_EASYSET_OPT_FIRST), BST_CHECKED);
                    testkit::SaveWindowPicture(opt, "presets", "option-dialog");
                    s.Ui().Click(opt, IDOK);
                });
                s.Ui().Click(dlg, IDC_EDIT_EASYSET_OPTION);
                s.Ui().Click(dlg, IDOK);
            });
        },
        PSBTN_OK);
    ListHolder list;
    ReadPrivateEasySets(GetVendorName(), kPrinter, Driver().c_str(), list);
    const EASYSETNODE* mine = FindEasySet(list, u"Mine", 1);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(std::vector<int>(mine->hdr.byContent, mine->hdr.byContent + 8),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0}));
}

// The import checks, in their order, one refusal each; a refused file adds nothing, an accepted
// one becomes a personal preset with the typed name. The question of another driver version is
// answered No by default. The file is read once: one replaced or removed after OK is imported as
// it was when the checks passed.
TEST_F(EasySetSheetTest, ImportChecksRefuseInOrderAndAddNothing)
{
    SeedPersonal({u"Mine"});
    // A good file: the preset "Mine" as exported.
    std::string good;
    {
        ListHolder list;
        ReadPrivateEasySets(GetVendorName(), kPrinter, Driver().c_str(), list);
        ASSERT_TRUE(WriteEasySetFile(GetFirstEasySet(list), Windows(StateDir() + "/good.vsf").c_str()));
        good = testkit::ReadFileBytes(StateDir() + "/good.vsf");
        ASSERT_NE(good.find("versionnum="), std::string::npos) << good;
    }
    // `good` with the value of `key` (its first line "key=...") replaced.
    auto with = [&](const std::string& key, const std::string& value) {
        std::string text = good;
        const size_t at = text.find("\n" + key + "=");
        EXPECT_NE(at, std::string::npos) << key;
        const size_t end = text.find_first_of("\r\n", at + 1);
        return text.replace(at + 1, end - at - 1, key + "=" + value);
    };
    struct Case {
        const char* what;
        std::string bytes;         // the file's content
        std::u16string name;       // typed into the child dialog
        std::u16string message;    // a part of the refusal's text; empty: accepted
        int answer;                // the question's answer (0: its default)
        std::string afterOk = {};  // what the file becomes once OK was pressed ("-": removed)
    };
    const std::string lang = [] {
        std::u16string t = GetUILangTag();
        std::string a(t.begin(), t.end());
        for (char& c : a) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return a;
    }();
    const Case cases[] = {
        {"empty file", "", u"A", u"cannot be read", 0},
        {"too large", std::string((1u << 20) + 16, 'x'), u"A", u"cannot be read", 0},
        {"no name", good, u"", u"Enter a name for the imported", 0},
        {"personal name taken", good, u"Mine", u"personal favorite of that name", 0},
        {"record version", with("versionnum", "2"), u"A", u"cannot be read", 0},
        {"language", with("language", "XX"), u"A", u"cannot be read", 0},
        {"driver", with("model", "Other Driver"), u"A", u"another driver (Other Driver", 0},
        {"system", with("system", "Windows 95"), u"A", u"another system (Windows 95", 0},
        {"driver version, No", with("version", "9.9.9"), u"A", u"another driver version (9.9.9", 0},
        {"no settings", good.substr(0, good.find("[OEMDEV]")), u"B", u"cannot be read", 0},
        {"cut short", good.substr(0, good.size() / 2), u"B", u"cannot be read", 0},
        {"a null inside", good.substr(0, 200) + std::string(1, '\0') + good.substr(200), u"B", u"cannot be read", 0},
        {"driver version, Yes", with("version", "9.9.9"), u"Newer", u"", IDYES},
        {"language in other case", with("language", lang), u"Lower", u"", 0},
        {"removed once accepted", good, u"Gone", u"", 0, "-"},
        {"another driver's once accepted", good, u"Swapped", u"", 0, with("model", "Other Driver")},
    };
    RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            InEditDialog(s, [&](HWND dlg) {
                int k = 0;
                for (const Case& c : cases) {
                    SCOPED_TRACE(c.what);
                    const std::string file = StateDir() + "/case" + std::to_string(k++) + ".vsf";
                    testkit::WriteFileBytes(file, c.bytes);
                    const size_t boxes = s.Ui().MessageBoxes().size();
                    const size_t entries = Entries(dlg).size();
                    if (c.answer) {
                        s.Ui().AnswerMessageBox(u"", c.answer);
                    }
                    s.Ui().AnswerFileDialog([&](HWND fd) {
                        s.Ui().Type(HWND(testkit::UiScript::FileDialogChildItem(fd, IDC_EDIT_EASYSET_NAME)), c.name);
                        if (k == 1) {
                            testkit::SaveWindowPicture(fd, "presets", "import-dialog");
                        }
                        s.Ui().Type(fd, ZPLAT_FILEDLG_NAME, Windows(file));
                        s.Ui().Click(fd, IDOK);
                        if (c.afterOk == "-") {
                            EXPECT_TRUE(std::filesystem::remove(file));
                        } else if (!c.afterOk.empty()) {
                            testkit::WriteFileBytes(file, c.afterOk);
                        }
                    });
                    s.Ui().Click(dlg, IDC_EDIT_EASYSET_IMPORT);
                    const auto shown = s.Ui().MessageBoxes();
                    if (c.message.empty()) {
                        EXPECT_EQ(Entries(dlg).size(), entries + 1);
                        EXPECT_EQ(Entries(dlg).back(), c.name);
                    } else {
                        ASSERT_GT(shown.size(), boxes);
                        EXPECT_NE(shown[boxes].text.find(c.message), std::u16string::npos)
                            << std::string(shown[boxes].text.begin(), shown[boxes].text.end());
                        EXPECT_EQ(Entries(dlg).size(), entries) << "nothing added";
                    }
                }
                s.Ui().Click(dlg, IDOK);
            });
        },
        PSBTN_OK);
    std::vector<std::u16string> names;
    for (const Row& r : Personal()) {
        names.push_back(r.name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Mine", u"Newer", u"Lower", u"Gone", u"Swapped"}));
    ListHolder list;
    ReadPrivateEasySets(GetVendorName(), kPrinter, Driver().c_str(), list);
    const EASYSETNODE* swapped = FindEasySet(list, u"Swapped", 1);
    ASSERT_NE(swapped, nullptr);
    EXPECT_EQ(std::u16string(swapped->hdr.szModel), Driver()) << "the file as the checks read it";
}

// Export: a file that cannot be written is reported as a failure (the edit dialog then warns); an
// existing file is replaced whole, without the carried-only user values.
TEST_F(EasySetSheetTest, ExportFailsClosedAndReplacesWhole)
{
    SeedPersonal({u"Mine"});
    ListHolder list;
    ReadPrivateEasySets(GetVendorName(), kPrinter, Driver().c_str(), list);
    EXPECT_FALSE(WriteEasySetFile(GetFirstEasySet(list), Windows(StateDir() + "/missing/x.vsf").c_str()));
    const std::string file = StateDir() + "/kept.vsf";
    testkit::WriteFileBytes(file, "old contents");
    ASSERT_TRUE(WriteEasySetFile(GetFirstEasySet(list), Windows(file).c_str()));
    const std::string written = testkit::ReadFileBytes(file);
    EXPECT_EQ(written.find("old contents"), std::string::npos);
    EXPECT_NE(written.find("[OEMDEV]"), std::string::npos);
}

// The table of hostile files (testkit/hostile_files.h): a preset file read for the import dialog
// (its header when selected, the preset when accepted) is refused at once and makes no preset; a
// preset file exported over one is refused; each is left as it was.
TEST_F(EasySetSheetTest, HostilePresetFilesAreRefused)
{
    ListHolder list;
    testkit::HostileFileSet in;
    ASSERT_NO_FATAL_FAILURE(PresetForHostileFiles(list, in));
    ASSERT_TRUE(std::filesystem::create_directory(StateDir() + "/in"));
    for (const testkit::HostileFile& f : testkit::MakeHostileFiles(StateDir() + "/in", in)) {
        SCOPED_TRACE(f.what);
        const std::string before = testkit::FileSnapshot(f.path);
        EASYSETHDR hdr{};
        EXPECT_EQ(ReadEasySetFileHeader(Windows(f.path).c_str(), &hdr), 0);
        EXPECT_EQ(LoadEasySetFile(Windows(f.path).c_str(), u"A", u""), nullptr);
        EXPECT_EQ(testkit::FileSnapshot(f.path), before);
    }
    EASYSETNODE* good = LoadEasySetFile(Windows(StateDir() + "/good.vsf").c_str(), u"A", u"");
    EXPECT_NE(good, nullptr) << "the good file makes a preset";
    FreeEasySetNode(good);

    testkit::HostileFileSet out = in;
    out.forWriter = true;
    ASSERT_TRUE(std::filesystem::create_directory(StateDir() + "/out"));
    for (const testkit::HostileFile& f : testkit::MakeHostileFiles(StateDir() + "/out", out)) {
        if (f.usersRegularFile) {
            continue;  // a file of the user's: replaced after the file dialog asked
        }
        SCOPED_TRACE(f.what);
        const std::string before = testkit::FileSnapshot(f.path);
        EXPECT_FALSE(WriteEasySetFile(GetFirstEasySet(list), Windows(f.path).c_str()));
        EXPECT_EQ(testkit::FileSnapshot(f.path), before);
    }
    EXPECT_EQ(testkit::ReadFileBytes(StateDir() + "/out/victim"), "precious");
}

// The same table through the edit dialog's Import and Export buttons and the real file dialog, as a
// user picks the file: each hostile file is refused (by the file dialog, which opens a folder
// rather than take it, or by the preset dialog's checks with a message), no preset is added, no
// file is written, the file is left as it was and the presets' stores hold what they held.
TEST_F(EasySetSheetTest, HostilePresetFilesThroughTheFileDialog)
{
    ListHolder list;
    testkit::HostileFileSet in;
    ASSERT_NO_FATAL_FAILURE(PresetForHostileFiles(list, in));
    in.fixedName = "preset.vsf";  // the file dialog adds the extension to a name without one
    ASSERT_TRUE(std::filesystem::create_directory(StateDir() + "/in"));
    const std::vector<testkit::HostileFile> readerFiles = testkit::MakeHostileFiles(StateDir() + "/in", in);
    testkit::HostileFileSet out = in;
    out.forWriter = true;
    ASSERT_TRUE(std::filesystem::create_directory(StateDir() + "/out"));
    const std::vector<testkit::HostileFile> writerFiles = testkit::MakeHostileFiles(StateDir() + "/out", out);
    const std::string stores = Stores();
    const std::string data = Data(printer_, u"EasySetDataCnt");

    // Types `path` (and, importing, a name) into the file dialog and presses its OK button; a
    // dialog still open after it (a folder was opened, or the checks refused the file) is
    // cancelled. Whether it was still open.
    const auto pick = [](SheetSession& s, HWND fd, const std::string& path, bool import) {
        if (import) {
            s.Ui().Type(HWND(testkit::UiScript::FileDialogChildItem(fd, IDC_EDIT_EASYSET_NAME)), u"Hostile");
        }
        s.Ui().Type(fd, ZPLAT_FILEDLG_NAME, Windows(path));
        s.Ui().Click(fd, IDOK);

        if (IsWindow(fd)) {
            s.Ui().Click(fd, IDCANCEL);
            return true;
        }
        return false;
    };
    RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            InEditDialog(s, [&](HWND dlg) {
                const std::vector<std::u16string> entries = Entries(dlg);
                for (const testkit::HostileFile& f : readerFiles) {
                    SCOPED_TRACE("import of " + f.what);
                    const std::string before = testkit::FileSnapshot(f.path);
                    const size_t boxes = s.Ui().MessageBoxes().size();
                    bool stayed = false;
                    s.Ui().AnswerFileDialog([&](HWND fd) { stayed = pick(s, fd, f.path, true); });
                    s.Ui().Click(dlg, IDC_EDIT_EASYSET_IMPORT);
                    const auto shown = s.Ui().MessageBoxes();
                    if (f.kind == testkit::HostileKind::Folder) {
                        EXPECT_TRUE(stayed) << "the folder opened";
                    } else {
                        ASSERT_EQ(shown.size(), boxes + 1) << "a message says why";
                        EXPECT_NE(shown.back().text.find(u"cannot be read"), std::u16string::npos);
                    }
                    EXPECT_EQ(Entries(dlg), entries) << "no preset added";
                    EXPECT_EQ(testkit::FileSnapshot(f.path), before);
                    EXPECT_EQ(s.Ui().PendingAnswers(), 0u);
                }
                PickEntry(s, dlg, u"Mine");
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_EDIT_EASYSET_EXPORT)));
                for (const testkit::HostileFile& f : writerFiles) {
                    if (f.usersRegularFile) {
                        continue;  // a file of the user's: replaced once the dialog asked
                    }
                    SCOPED_TRACE("export over " + f.what);
                    const std::string before = testkit::FileSnapshot(f.path);
                    const size_t boxes = s.Ui().MessageBoxes().size();
                    const bool folder = f.kind == testkit::HostileKind::Folder;
                    if (!folder) {
                        s.Ui().AnswerMessageBox(u"already exists", IDYES);  // the user says replace
                    }
                    bool stayed = false;
                    s.Ui().AnswerFileDialog([&](HWND fd) { stayed = pick(s, fd, f.path, false); });
                    EXPECT_TRUE(s.Ui().Click(dlg, IDC_EDIT_EASYSET_EXPORT)) << "the export button takes the click";
                    const auto shown = s.Ui().MessageBoxes();
                    std::string texts;
                    for (size_t i = boxes; i < shown.size(); ++i) {
                        texts += std::string(shown[i].text.begin(), shown[i].text.end()) + " | ";
                    }
                    if (folder) {
                        EXPECT_TRUE(stayed) << "the folder opened";
                    } else {
                        EXPECT_EQ(shown.size(), boxes + 2) << "asked to replace, then told it failed: " << texts;
                    }
                    EXPECT_EQ(testkit::FileSnapshot(f.path), before);
                    EXPECT_EQ(s.Ui().PendingAnswers(), 0u);
                }
                EXPECT_EQ(testkit::ReadFileBytes(StateDir() + "/out/victim"), "precious");
                // Cancel: OK would store the list's order, which is no effect of the files.
                s.Ui().Click(dlg, IDCANCEL);
            });
        },
        PSBTN_CANCEL);
    EXPECT_EQ(Stores(), stores);
    EXPECT_EQ(Data(printer_, u"EasySetDataCnt"), data);
}

// The add button after a setting change, within the limits: an administrator adds while the sheet
// has fewer than 50 presets, other users while they have fewer than 20 personal ones.
TEST_F(EasySetSheetTest, AddButtonFollowsTheLimits)
{
    // The printer has the built-in Default and two factory presets: 27 more make 30 shared.
    SeedPersonal(Names(u"Shared ", 27), true);
    struct Case {
        const char* what;
        bool admin;
        int personal;
        bool enabled;
    };
    const Case cases[] = {
        {"administrator, 49 presets", true, 19, true},
        {"administrator, 50 presets", true, 20, false},
        {"user, 19 personal", false, 19, true},
        {"user, 20 personal", false, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::SwitchUser(c.admin ? "ann" : "bob", c.admin));
        SeedPersonal(Names(u"Mine ", c.personal));
        RunSheet(SheetKind::Document, [&](SheetSession& s) {
            HWND page = s.Page(IDD_LAYOUT_PAGE);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(s.Ui().Click(page, IDC_LAYOUT_NUP));
            EXPECT_TRUE(ShowsUntitled(page));
            EXPECT_EQ(Enabled(page, IDC_EASYSET_ADD), c.enabled);
            EXPECT_TRUE(Enabled(page, IDC_EASYSET_EDIT));
        });
    }
}

// The order is written once per apply, by the first page that applies: a later page's PSN_APPLY
// of the same sheet leaves what the store holds.
TEST_F(EasySetSheetTest, OrderIsWrittenOncePerApply)
{
    SeedPersonal({u"Alpha"});
    // Another writer's order, stored between the two pages' applies.
    ListHolder other;
    {
        std::vector<BYTE> dm(sizeof(DOCDMODE));
        std::u16string name = kPrinter;
        ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                                      DM_OUT_BUFFER),
                  IDOK);
        EASYSETNODE* node = BuildEasySetFromSettings(u"Other", u"", nullptr, 0, 0, 0, printer_,
                                                     &reinterpret_cast<DOCDMODE*>(dm.data())->oemDev, nullptr);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(AddEasySet(other, node, 1));
    }
    RunSheet(
        SheetKind::Document,
        [&](SheetSession& s) {
            HWND basic = s.Page(IDD_BASIC_PAGE);
            HWND layout = s.Page(IDD_LAYOUT_PAGE);
            ASSERT_NE(basic, nullptr);
            ASSERT_NE(layout, nullptr);
            PSHNOTIFY apply{};
            apply.hdr.hwndFrom = s.Sheet();
            apply.hdr.code = PSN_APPLY;
            SendMessageW(basic, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
            const std::vector<std::u16string> written = StoredOrder();
            EXPECT_NE(std::find(written.begin(), written.end(), u"Alpha"), written.end());
            ASSERT_TRUE(SaveEasySetOrder(other, GetVendorName(), kPrinter, Driver().c_str()));
            SendMessageW(layout, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
            EXPECT_EQ(StoredOrder(), (std::vector<std::u16string>{u"Other"})) << "written by the first page only";
        },
        PSBTN_CANCEL);
}

// The edit dialog's stop icons, one selection per case: 1927 for an entry whose sharing cannot
// change (a user's own preset; an administrator's shared one while the user has 20 personal), 1929
// while 20 personal presets are listed.
TEST_F(EasySetSheetTest, EditDialogStopIconsFollowTheSelection)
{
    SeedPersonal({u"Team"}, true);
    struct Case {
        const char* what;
        const char* user;
        bool admin;
        int personal;
        std::u16string pick;
        bool personalStop;  // 1927
        bool sharedStop;    // 1929
    };
    const Case cases[] = {
        {"user, own preset", "bob", false, 1, u"Mine A", true, false},
        {"user, shared preset", "bob", false, 1, u"Team", false, false},
        {"administrator, shared, room", "ann", true, 1, u"Team", false, false},
        {"administrator, shared, 20 personal", "dan", true, 20, u"Team", true, true},
        {"user, 20 personal", "cat", false, 20, u"Mine A", true, true},
    };
    auto shown = [](HWND dlg, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg, id), &r);
        return r.right > r.left && r.bottom > r.top;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::SwitchUser(c.user, c.admin));
        if (Personal().empty()) {
            SeedPersonal(Names(u"Mine ", c.personal));
        }
        RunSheet(SheetKind::Document, [&](SheetSession& s) {
            InEditDialog(s, [&](HWND dlg) {
                PickEntry(s, dlg, c.pick);
                s.Ui().Pump();
                EXPECT_EQ(shown(dlg, IDC_EDIT_EASYSET_STOP_PERSONAL), c.personalStop);
                EXPECT_EQ(shown(dlg, IDC_EDIT_EASYSET_STOP_SHARED), c.sharedStop);
                if (c.personal == 20 && c.admin) {
                    testkit::SaveWindowPicture(dlg, "presets", "edit-dialog-stop-icons");
                }
                s.Ui().Click(dlg, IDCANCEL);
            });
        });
    }
}

// The file dialog on its own (no owner): shown, it is made the foreground window; the older
// systems' short OPENFILENAME works the same; the import child filters the typed name by the
// model's input rule.
TEST_F(EasySetSheetTest, FileDialogWithoutOwnerComesToTheFront)
{
    struct Case {
        const char* what;
        DWORD major, minor;
    };
    const Case cases[] = {{"current system", 10, 0}, {"Windows NT 4: the short structure", 4, 0}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZPlat_SetOsVersion(c.major, c.minor, 1381, VER_PLATFORM_WIN32_NT);
        EASYSETFILEDLG dlg{};
        dlg.bImport = 0;
        lstrcpynW(dlg.szName, u"Mine", kEasySetNameChars);
        const std::u16string path = Windows(StateDir() + "/front" + std::to_string(k++) + ".vsf");
        HWND foreground = nullptr;
        HWND frame = nullptr;
        ui_->AnswerFileDialog([&](HWND fd) {
            ui_->Pump();
            frame = fd;
            foreground = GetForegroundWindow();
            HWND name = HWND(testkit::UiScript::FileDialogChildItem(fd, IDC_EDIT_EASYSET_NAME));
            WCHAR shown[64] = {};
            GetWindowTextW(name, shown, 64);
            EXPECT_EQ(std::u16string(shown), u"Mine");
            ui_->Type(fd, ZPLAT_FILEDLG_NAME, path);
            ui_->Click(fd, IDOK);
        });
        EXPECT_TRUE(RunEasySetFileDialog(&dlg));
        EXPECT_NE(frame, nullptr);
        EXPECT_EQ(foreground, frame);
        EXPECT_EQ(std::u16string(dlg.szPath).substr(0, path.size()), path);
    }
    ZPlat_SetOsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT);
}

// The current entry follows the list's selection however it moved: a click or the arrow keys, and
// a selection set without a notification (the entry drawn as newly selected changes it).
TEST_F(EasySetSheetTest, EditEntryFollowsTheDrawnSelection)
{
    SeedPersonal({u"Alpha", u"Beta"});
    RunSheet(SheetKind::Document, [&](SheetSession& s) {
        InEditDialog(s, [&](HWND dlg) {
            auto name = [&] {
                WCHAR text[64] = {};
                GetDlgItemTextW(dlg, IDC_EDIT_EASYSET_NAME, text, 64);
                return std::u16string(text);
            };
            HWND list = PickEntry(s, dlg, u"Alpha");
            EXPECT_EQ(name(), u"Alpha") << "a click";
            s.Ui().Press(VK_DOWN);
            s.Ui().Pump();
            EXPECT_EQ(name(), u"Beta") << "the arrow key";
            const LRESULT alpha =
                SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Alpha"));
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(alpha), 0);
            UpdateWindow(list);
            s.Ui().Pump();
            EXPECT_EQ(name(), u"Alpha") << "set without a notification";
            s.Ui().Click(dlg, IDCANCEL);
        });
    });
}

// A key and everything below it.
LONG DeleteKeyTree(HKEY root, const std::u16string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        std::vector<std::u16string> children;
        WCHAR name[256];
        for (DWORD i = 0;; ++i) {
            DWORD cch = 256;
            if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
                break;
            }
            children.emplace_back(name, cch);
        }
        RegCloseKey(key);
        for (const auto& child : children) {
            DeleteKeyTree(root, path + u"\\" + child);
        }
    }
    return RegDeleteKeyW(root, path.c_str());
}

// A document sheet of a printer connection (a printer this machine does not keep: no key of its
// own under the print keys): a setting change shows "Untitled", but neither the add nor the edit
// button can be used.
TEST_F(EasySetSheetTest, PrinterConnectionOffersNoAddOrEdit)
{
    ASSERT_EQ(DeleteKeyTree(HKEY_LOCAL_MACHINE,
                            std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Printers\\") + kPrinter),
              ERROR_SUCCESS);
    ASSERT_TRUE(IsPrinterConnection(printer_));
    RunSheet(SheetKind::Document, [&](SheetSession& s) {
        HWND page = s.Page(IDD_LAYOUT_PAGE);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(s.Ui().Click(page, IDC_LAYOUT_NUP));
        EXPECT_TRUE(ShowsUntitled(page));
        EXPECT_FALSE(Enabled(page, IDC_EASYSET_ADD));
        EXPECT_FALSE(Enabled(page, IDC_EASYSET_EDIT));
    });
}

}  // namespace

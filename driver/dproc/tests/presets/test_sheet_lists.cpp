// The sheet's per-page lists and credentials: loaded into empty slots only (a list changed in the
// sheet is not read again), written back as the user's lists, freed; the user's credentials copied
// into the settings once per sheet; and the preset mark a change leaves.
#include <memory>
#include <string>

#include "common/settings/per_page_store.h"
#include "common/system/printer_info.h"
#include "dproc/auth/user_credentials.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_page.h"
#include "dproc/presets/sheet_lists.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/tests/page_fixture.h"

namespace {

class SheetListsTest : public dproctest::PageTest {
protected:
    std::u16string PrinterName()
    {
        WCHAR name[MAX_PATH] = {};
        GetPrinterNameByHandle(printer_, name, MAX_PATH);
        return name;
    }
    // The user's stored list `number`, read afresh.
    std::u16string StoredName(int number)
    {
        INTERSHEETLIST* list =
            ReadInterSheetList(GetVendorName(), PrinterName().c_str(), GetPrinterDriverName(printer_), number, FALSE);
        const std::u16string name = list ? list->szListName : u"(none)";
        FreeInterSheetList(list);
        return name;
    }
};

TEST_F(SheetListsTest, LoadSaveAndFree)
{
    StartPages(nullptr);
    INTERSHEETLIST stored{};
    lstrcpynW(stored.szListName, u"Reports", kInterSheetListNameChars);
    ASSERT_TRUE(
        WriteInterSheetList(GetVendorName(), PrinterName().c_str(), GetPrinterDriverName(printer_), 2, &stored));
    lstrcpynW(Oem().szUserName, u"someone", 81);
    Oem().nServerSetting = 5;

    LoadSheetLists(&ctx_);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(Work().apPerPageLists[n - 1], nullptr);
        // A list stored without a name takes the model's default name.
        const std::u16string unnamed = u"Setting List " + std::u16string(n == 10 ? u"10" : std::u16string(1, u'0' + n));
        EXPECT_EQ(std::u16string(Work().apPerPageLists[n - 1]->szListName), n == 2 ? u"Reports" : unnamed);
    }
    // Nothing stored for this user: the public user, the first server, empty fields.
    EXPECT_EQ(LONG{Work().bCredLoaded}, 1);
    EXPECT_EQ(std::u16string(Oem().szUserName), u"");
    EXPECT_EQ(Oem().nServerSetting, 1);

    // A second page's load keeps what the sheet changed, lists and credentials alike.
    lstrcpynW(Work().apPerPageLists[1]->szListName, u"Renamed", kInterSheetListNameChars);
    INTERSHEETLIST* kept = Work().apPerPageLists[1];
    lstrcpynW(Oem().szUserName, u"typed", 81);
    LoadSheetLists(&ctx_);
    EXPECT_EQ(Work().apPerPageLists[1], kept);
    EXPECT_EQ(std::u16string(Oem().szUserName), u"typed");

    // Applying writes the lists and the user's credentials back.
    EXPECT_TRUE(SaveSheetLists(&ctx_));
    EXPECT_EQ(StoredName(2), u"Renamed");
    auto reread = std::make_unique<OEMDEV>();
    EXPECT_TRUE(LoadUserCredentials(printer_, GetVendorName(), reread.get()));
    EXPECT_EQ(std::u16string(reread->szUserName), u"typed");

    FreeSheetLists(&ctx_);
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(Work().apPerPageLists[n], nullptr) << n;
    }
    EXPECT_EQ(LONG{Work().bCredLoaded}, 1);
    LoadSheetLists(nullptr);
    FreeSheetLists(nullptr);
}

TEST_F(SheetListsTest, ChangeMarksThePresetUntitled)
{
    StartPages(nullptr);
    Oem().byEasySetKind = 1;
    lstrcpynW(Oem().szEasySetName, u"Mine", 32);
    SetEasySetUntitled(sheet_, &Oem());
    EXPECT_EQ(Oem().byEasySetKind, kEasySetUntitled);
    for (WCHAR c : Oem().szEasySetName) {
        EXPECT_EQ(c, 0);
    }
    SetEasySetUntitled(sheet_, nullptr);
}

}  // namespace

// A sheet session (testsupport/sheet_session.h) in which this test program's own copy of the UI
// library is attached on the driver folder's files, so that the test can call the library's
// functions (launchers, stores) on the same model the sheet's modules use.
#pragma once

#include <string>

#include "dproc/startup/ui_startup.h"
#include "testsupport/sheet_session.h"

namespace dproctest {

class AttachedSheetTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override
    {
        SheetSessionTest::SetUp();
        const std::string path = testkit::DriverDir() + "/ZUNTAR_U.DLL";
        WCHAR wide[1024];
        const DWORD n = ZPlat_ToWindowsPath(path.c_str(), wide, 1024);
        anchor_ = LoadLibraryExW(std::u16string(wide, n).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(anchor_, nullptr);
        ASSERT_TRUE(UiProcDllMain(anchor_, DLL_PROCESS_ATTACH, nullptr));
    }
    void TearDown() override
    {
        if (anchor_) {
            UiProcDllMain(anchor_, DLL_PROCESS_DETACH, nullptr);
            FreeLibrary(anchor_);
        }
        SheetSessionTest::TearDown();
    }

    HMODULE anchor_ = nullptr;
};

}  // namespace dproctest

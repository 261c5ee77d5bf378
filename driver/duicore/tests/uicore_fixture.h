// A driver folder of its own (the built modules and model files, the sample model's source
// compiled with edits when a test asks) with ZUNTAR_C loaded from it, and a printer on the sample
// driver.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/settings/devmode_records.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"
#include "vpdc/vpdc.h"
#include "winplat/windows.h"

namespace uicoretest {

using Edits = sampletest::Edits;

inline const char* const kDriverFiles[] = {
    "ZUNTAR_C.DLL", "ZUNTAR_U.DLL", "ZUNTAR_R.DLL", "ZUNTAR_S.DLL", "ZUNTAR_F.DLL",
    "ZUNTAR_K.KEY", "ZUNTAR_D.VPD", "ZUNTAR_C.VPD", "ZUNTAR_M.VPD", "ZUNTAR__.VPD",
};

constexpr WCHAR kPrinter[] = ZPLAT_SAMPLE_PRINTER_NAME;

using PfnConvertDevMode = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
using PfnDeviceCapabilities = DWORD(WINAPI*)(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);
using PfnPrinterEvent = BOOL(WINAPI*)(LPWSTR, int, DWORD, LPARAM);
using PfnDocumentProperties = LONG(WINAPI*)(HWND, HANDLE, PWSTR, PDEVMODEW, PDEVMODEW, DWORD);

class UiCoreTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("duicore");
        ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
        printer_ = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override
    {
        if (module_) {
            FreeLibrary(module_);
        }
        if (printer_) {
            ClosePrinter(printer_);
        }
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }

    // Copies the driver files but those in `omit` and loads ZUNTAR_C from the copy; `edits` change
    // the sample model's source before it is compiled into ZUNTAR_D.VPD.
    void Load(const Edits& edits = {}, const std::vector<std::string>& omit = {})
    {
        for (const char* name : kDriverFiles) {
            bool skip = false;
            for (const auto& o : omit) {
                skip = skip || o == name;
            }
            if (!skip) {
                testkit::LinkOrCopyFile(testkit::DriverDir() + "/" + name, dir_ + "/" + name);
            }
        }
        if (!edits.empty()) {
            ASSERT_NO_FATAL_FAILURE(sampletest::WriteSampleModel(edits, dir_ + "/ZUNTAR_D.VPD"));
        }
        module_ = LoadLibraryW(testkit::W(dir_ + "/ZUNTAR_C.DLL").c_str());
        ASSERT_NE(module_, nullptr);
        convert_ = Bind<PfnConvertDevMode>("DrvConvertDevMode");
        caps_ = Bind<PfnDeviceCapabilities>("DrvDeviceCapabilities");
        event_ = Bind<PfnPrinterEvent>("DrvPrinterEvent");
        docProps_ = Bind<PfnDocumentProperties>("DrvDocumentProperties");
    }
    template <class Fn>
    Fn Bind(const char* name)
    {
        auto fn = reinterpret_cast<Fn>(GetProcAddress(module_, name));
        EXPECT_NE(fn, nullptr) << name;
        return fn;
    }

    // The printer's default DEVMODE through CDM_DRIVER_DEFAULT.
    DOCDMODE DriverDefault()
    {
        DOCDMODE dm{};
        LONG size = sizeof dm;
        std::u16string name = kPrinter;
        EXPECT_TRUE(convert_(name.data(), nullptr, &dm.dmPublic, &size, CDM_DRIVER_DEFAULT));
        return dm;
    }

    DWORD SetData(const WCHAR* value, DWORD type, const void* data, DWORD size)
    {
        std::u16string v = value;
        return SetPrinterDataW(printer_, v.data(), type, static_cast<BYTE*>(const_cast<void*>(data)), size);
    }
    // The bytes of a printer data value; empty when it cannot be read.
    std::string GetData(const WCHAR* value) { return sheettest::PrinterDataBytes(printer_, value); }
    // Gives the printer `dm` as its own DEVMODE (PRINTER_INFO_2 pDevMode).
    void SetPrinterDevMode(DOCDMODE& dm)
    {
        DWORD needed = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        ASSERT_TRUE(GetPrinterW(printer_, 2, buf.data(), needed, &needed));
        auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
        info->pDevMode = &dm.dmPublic;
        ASSERT_TRUE(SetPrinterW(printer_, 2, buf.data(), 0));
    }

    std::string dir_;
    HANDLE printer_ = nullptr;
    HMODULE module_ = nullptr;
    PfnConvertDevMode convert_ = nullptr;
    PfnDeviceCapabilities caps_ = nullptr;
    PfnPrinterEvent event_ = nullptr;
    PfnDocumentProperties docProps_ = nullptr;
};

// The same with the test script, for the property sheets.
class UiCoreSheetTest : public UiCoreTest {
protected:
    void SetUp() override
    {
        UiCoreTest::SetUp();
        ui_ = std::make_unique<testkit::UiScript>();
    }
    void TearDown() override
    {
        ui_.reset();
        UiCoreTest::TearDown();
    }

    std::unique_ptr<testkit::UiScript> ui_;
};

// ZUNTAR_C beside the stand-in ZUNTAR_U of fake_pages.cpp, whose exports record what they hear.
class FakeUiProcTest : public UiCoreSheetTest {
protected:
    // ZUNTAR_C beside the stand-in ZUNTAR_U of the page procedures.
    void LoadWithFakePages()
    {
        Load({}, {"ZUNTAR_U.DLL"});
        testkit::LinkOrCopyFile(std::string(FAKEPAGES_DIR) + "/ZUNTAR_U.DLL", dir_ + "/ZUNTAR_U.DLL");
        pages_ = LoadLibraryW(testkit::W(dir_ + "/ZUNTAR_U.DLL").c_str());
        ASSERT_NE(pages_, nullptr);
        count_ = reinterpret_cast<ULONG(WINAPI*)()>(GetProcAddress(pages_, "FakePages_Count"));
        line_ = reinterpret_cast<const char*(WINAPI*)(ULONG)>(GetProcAddress(pages_, "FakePages_Line"));
        clear_ = reinterpret_cast<void(WINAPI*)()>(GetProcAddress(pages_, "FakePages_Clear"));
        ASSERT_TRUE(count_ && line_ && clear_);
    }
    std::vector<std::string> Heard()
    {
        std::vector<std::string> v;
        for (ULONG i = 0; i < count_(); ++i) {
            v.push_back(line_(i));
        }
        return v;
    }
    void CloseFakePages()
    {
        if (pages_) {
            FreeLibrary(pages_);
            pages_ = nullptr;
        }
    }

    HMODULE pages_ = nullptr;
    ULONG(WINAPI* count_)() = nullptr;
    const char*(WINAPI* line_)(ULONG) = nullptr;
    void(WINAPI* clear_)() = nullptr;
};

}  // namespace uicoretest

// A test-side application: prints through a printer DC on a printer of the sample model, the way a
// program would (CreateDCW, StartDocW, StartPage, GDI drawing, EndPage, EndDoc), and hands back
// the job's bytes from the printer's port file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/settings/devmode_records.h"
#include "pxl/pxl_reader.h"
#include "testkit/testkit.h"
#include "winplat/windows.h"

namespace printapp {

// Draws one page on a started page of the DC: page is 0 for the first.
using PageDrawer = std::function<void(HDC dc, int page)>;

class PrintAppTest : public testkit::PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A DC on the test printer with the given DEVMODE (or the printer's own).
    HDC OpenDc(const DEVMODEW* devmode = nullptr);
    // Prints `pages` pages, each drawn by `draw`, in one document named `name`; returns the bytes
    // the port file holds afterwards (empty, with a test failure, when a call failed).
    std::string Print(int pages, const PageDrawer& draw, const DEVMODEW* devmode = nullptr,
                      const char16_t* name = u"Test document");
    // The port file's bytes now.
    std::string PortBytes() const;
    // The printer's DEVMODE with the driver's private part (DocumentPropertiesW), for editing.
    std::vector<BYTE> DriverDevMode();
    // The same with the driver's private settings changed by `edit` (a callable taking DOCDMODE&).
    template <typename Edit>
    std::vector<BYTE> EditedDevMode(Edit&& edit)
    {
        std::vector<BYTE> dm = DriverDevMode();
        EXPECT_GE(dm.size(), sizeof(DOCDMODE));
        if (dm.size() >= sizeof(DOCDMODE)) {
            edit(*reinterpret_cast<DOCDMODE*>(dm.data()));
        }
        return dm;
    }
    // The same, set to send colour images as JPEG (compression mode 4, quality 90, sampling 0).
    std::vector<BYTE> JpegDevMode();
    // A job read by the stream reader; a job it refuses is a test failure.
    pxl::Job Parse(const std::string& bytes);

    std::string portFile;
    static constexpr const char16_t* kPrinter = u"Sample printer";
};

// pxldump's listing of the job file at `path` (its output and errors); its exit status in *status.
std::string PxldumpListing(const std::string& path, int* status);

// Draws `count` rectangles of 100 x 50 dots from (100, 100) down the page, 60 dots apart.
void DrawRectangles(HDC dc, int count);

}  // namespace printapp

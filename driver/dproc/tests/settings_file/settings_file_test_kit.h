// Helpers of the settings-file tests: documents from UTF-8 text and back, a document's shape as
// text, and the committed fixtures.
#pragma once

#include <memory>
#include <string>

#include "common/settings/per_page_list.h"
#include "common/system/heap_block.h"
#include "dproc/settings_file/ini_doc.h"
#include "testkit/testkit.h"

namespace settingsfiletest {

struct DocDeleter {
    void operator()(INIDOC* doc) const { Ini_Free(doc); }
};
using Doc = std::unique_ptr<INIDOC, DocDeleter>;

// A document parsed from UTF-8 text as a file holds it (null when it does not parse).
inline Doc Parse(const std::string& utf8) { return Doc(Ini_ParseUtf8(utf8.data(), utf8.size())); }

// The rendered document as UTF-8.
inline std::string Render(const INIDOC* doc)
{
    DWORD bytes = 0;
    GlobalBlock<WCHAR> text;
    text.Adopt(Ini_BuildText(doc, &bytes));
    if (!text.Get()) {
        return "<no text>";
    }
    return testkit::U8(std::u16string(text.Get(), bytes / sizeof(WCHAR)));
}

// The sections and lines of a document: "[name]" for each section ("[]" for the nameless one), then
// each line as K<key>=<value>, B<raw> or C<raw>, joined by spaces.
inline std::string Shape(const INIDOC* doc)
{
    std::string out;
    for (const INISECTION* s = doc->pFirst; s; s = s->pNext) {
        out += (out.empty() ? "[" : " [") + testkit::U8(s->pszName) + "]";
        for (const INILINE* l = s->pFirst; l; l = l->pNext) {
            switch (l->nKind) {
            case INILINE_KEY:
                out += " K" + testkit::U8(l->pszKey) + "=" + testkit::U8(l->pszValue);
                break;
            case INILINE_BLANK:
                out += " B" + testkit::U8(l->pszRaw);
                break;
            default:
                out += " C" + testkit::U8(l->pszRaw);
                break;
            }
        }
    }
    return out;
}

// A field of a packed record by value (gtest takes its arguments by reference, which a packed
// field may not be bound to).
template <class T>
T Copy(T value)
{
    return value;
}

// A fresh platform and a temporary folder of the test's own (`dir_`).
class TempDirTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dir_ = testkit::MakeTempDir("settingsfile");
    }
    void TearDown() override
    {
        testkit::RemoveTree(dir_);
        testkit::PlatformTest::TearDown();
    }

    std::string dir_;
};

// A per-page list's row count and rows, read out of the packed list by value.
inline DWORD RowCount(const INTERSHEETLIST* list) { return list->dwCount; }
inline const ISPERPAGE* Rows(const INTERSHEETLIST* list) { return list->pPages; }

// The POSIX path of a committed fixture.
inline std::string FixturePath(const std::string& name)
{
    return testkit::SourceDir() + "/driver/dproc/tests/settings_file/fixtures/" + name;
}
inline std::string Fixture(const std::string& name) { return testkit::ReadFileBytes(FixturePath(name)); }

// A Windows-form path for a POSIX one.
inline std::u16string WindowsPath(const std::string& posix)
{
    WCHAR out[MAX_PATH * 4];
    return ZPlat_ToWindowsPath(posix.c_str(), out, MAX_PATH * 4) ? std::u16string(out) : std::u16string();
}

}  // namespace settingsfiletest

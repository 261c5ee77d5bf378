#include <string>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/settings/settings_value.h"
#include "common/settings/text_carry.h"
#include "platctl/control.h"
#include "testkit/testkit.h"

namespace {

class TextCarryTest : public testkit::PlatformTest {};

// What each rule takes and what it names first; the texts of every script a user may type, and
// each character a job cannot carry where its rule says so.
TEST_F(TextCarryTest, EachRuleTakesEveryScriptAndNamesTheFirstCharacterItRefuses)
{
    struct Case {
        std::u16string text;
        std::string pjl, device, drawn, lines;  // "" taken, else the refusal
    };
    const std::string quote = "a quotation mark (\")";
    // clang-format off
    const Case cases[] = {
        {u"alice", "", "", "", ""},
        {u"d\u00E9pt \u00C5ngstr\u00F6m", "", "", "", ""},
        {u"\u03B1\u03B2\u03B3", "", "", "", ""},
        {u"\u65E5\u672C\u8A9E", "", "", "", ""},
        {u"\u05E9\u05DC\u05D5\u05DD", "", "", "", ""},
        {u"\u0645\u0631\u062D\u0628\u0627", "", "", "", ""},
        {u"\U0001F600 ok", "", "", "", ""},
        {u"it's", "", "", "", ""},
        {u"al\"ice", quote, "", "", ""},
        {u"d\"@PJL", quote, "", "", ""},
        {u"a\tb", "the control character U+0009", "the control character U+0009", "the control character U+0009",
         "the control character U+0009"},
        {u"a\x7F", "the control character U+007F", "the control character U+007F", "the control character U+007F",
         "the control character U+007F"},
        {u"a\u0085b", "the control character U+0085", "the control character U+0085",
         "the control character U+0085", "the control character U+0085"},
        {u"a\u2028b", "the line separator U+2028", "the line separator U+2028", "the line separator U+2028",
         "the line separator U+2028"},
        {u"a\u2029b", "the paragraph separator U+2029", "the paragraph separator U+2029",
         "the paragraph separator U+2029", "the paragraph separator U+2029"},
        {u"one\r\ntwo", "the control character U+000D", "the control character U+000D",
         "the control character U+000D", ""},
        {u"one\ntwo", "the control character U+000A", "the control character U+000A", "the control character U+000A",
         "the control character U+000A"},
        {u"one\r", "the control character U+000D", "the control character U+000D", "the control character U+000D",
         "the control character U+000D"},
        {std::u16string(u"a\0b", 3), "the control character U+0000", "the control character U+0000",
         "the control character U+0000", "the control character U+0000"},
        {u"x\xD800y", "an unpaired surrogate (U+D800)", "an unpaired surrogate (U+D800)",
         "an unpaired surrogate (U+D800)", "an unpaired surrogate (U+D800)"},
        {u"x\xDC00", "an unpaired surrogate (U+DC00)", "an unpaired surrogate (U+DC00)",
         "an unpaired surrogate (U+DC00)", "an unpaired surrogate (U+DC00)"},
        // The first character refused is named, whichever it is.
        {u"\"\t", quote, "the control character U+0009", "the control character U+0009",
         "the control character U+0009"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pjl) + " / " + testing::PrintToString(c.lines));
        EXPECT_EQ(RefusedTextCharacter(c.text, TextCarry::PjlString), c.pjl);
        EXPECT_EQ(RefusedTextCharacter(c.text, TextCarry::Device), c.device);
        EXPECT_EQ(RefusedTextCharacter(c.text, TextCarry::Drawn), c.drawn);
        EXPECT_EQ(RefusedTextCharacter(c.text, TextCarry::DrawnLines), c.lines);
        EXPECT_EQ(RefusedTextCharacter(c.text, TextCarry::None), "");
    }
}

TEST_F(TextCarryTest, TheAnsiStepKeepsOnlyTheCodePagesCharacters)
{
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(1252));
    EXPECT_TRUE(FitsAnsiCodePage(u""));
    EXPECT_TRUE(FitsAnsiCodePage(u"d\u00E9pt \u20AC"));
    EXPECT_FALSE(FitsAnsiCodePage(u"\u0101lice"));
    EXPECT_FALSE(FitsAnsiCodePage(u"\u65E5\u672C"));
    EXPECT_FALSE(FitsAnsiCodePage(u"\U0001F600"));
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(932));
    EXPECT_TRUE(FitsAnsiCodePage(u"\u65E5\u672C"));
    EXPECT_FALSE(FitsAnsiCodePage(u"\u05E9"));
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(1252));
}

// A private setting's text is held to its way to the job as its rule in the field table gives it (a
// PJL string, a drawn text, none), and to the code page where the device's login takes it (an
// 8-bit field's own code page is its rule's, as StoreSettingsText takes a text); passwords and
// texts that reach no job take anything.
TEST_F(TextCarryTest, EachSettingsTextIsHeldToItsWayToTheJob)
{
    ASSERT_TRUE(ZPlat_SetAnsiCodePage(1252));
    const std::string quote = "holds a quotation mark (\"), which its PJL line cannot carry";
    const std::string cp = "holds characters that the system's code page (1252) lacks, ";
    const std::string field = "a text of the system code page (1252)";
    const struct {
        const char* field;
        std::u16string text;
        std::string refusal;
    } cases[] = {
        {"szBoxFileName", u"Q3 \"final\"", quote},
        {"szBoxFileName", u"Bericht \u00E4", ""},
        {"szBoxFileName", u"\u65E5\u672C", field},
        {"SimProfile.szDownloadName", u"Prof\"ile", quote},
        {"SimProfile.szDownloadName", u"\u65E5\u672C", ""},
        {"szUserName", u"J\u00F6rg", ""},
        {"szUserName", u"\u0101lice", cp + "which the device's login cannot take"},
        {"szUserName", u"al\u2028ice", "holds the line separator U+2028, which its PJL line cannot carry"},
        {"szDepartmentName", u"d\"@PJL", quote},
        {"WmkInfo.szWmkStr", u"\"\u05D8\u05D9\u05D5\u05D8\u05D4\" \U0001F600", ""},
        {"WmkInfo.szWmkStr", u"a\r\nb", "holds the control character U+000D, which the page cannot carry"},
        // Shown in lists only: any text of its field.
        {"WmkInfo.szWmkTitle", u"a\tb \"c\"", ""},
        {"SubTTFontName[0]", u"\uAD74\uB9BC", field},
        // A password in its stored form is no text of the user's.
        {"szVXUserKey", u"\"\t", ""},
        {"nCopies", u"\"", ""},
    };
    for (const auto& c : cases) {
        const SettingsField* f = FindSettingsField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        std::string refusal = RefusedSettingsCarry(*f, c.text);
        if (refusal.empty() && f->rule.values == SettingValues::Text) {
            std::vector<BYTE> block(sizeof(OEMDEV));
            refusal = StoreSettingsText(*f, c.text, block.data());
        }
        EXPECT_EQ(refusal, c.refusal) << c.field;
    }
}

// Printer names that `printer list` would show alike are refused; others in any script are taken.
TEST_F(TextCarryTest, PrinterNamesThatLookAlikeAreRefused)
{
    const std::pair<std::u16string, std::string> cases[] = {
        {u"Office", ""},
        {u"Office 2", ""},
        {u"\u05DE\u05D3\u05E4\u05E1\u05EA", ""},
        {u"\u4E8B\u52D9\u6240", ""},
        {u" Office", "a blank at its start"},
        {u"Office ", "a blank at its end"},
        {u"Office\u3000", "a blank at its end"},
        {u"\u00A0Office", "a blank at its start"},
        {u"Off\u200Bice", "the zero-width character U+200B"},
        {u"Office\uFEFF", "the zero-width character U+FEFF"},
        {u"Office\u202E", "the direction control U+202E"},
        {u"\u200FOffice", "the direction control U+200F"},
        {u"Off\u2066ice", "the direction control U+2066"},
        {u"Off\tice", "the control character U+0009"},
        {u"Off\u2028ice", "the line separator U+2028"},
    };
    for (const auto& [name, refusal] : cases) {
        EXPECT_EQ(RefusedPrinterNameCharacter(name), refusal) << refusal;
    }
}

}  // namespace

// The dialog-template reader: golden bytes of both forms made by hand from the format, damaged
// and cut templates, and the templates the resource compiler writes.
#include <cstring>

#include "testkit/testkit.h"
#include "user/dlg_template.h"

namespace {

using zplat::user::DlgTemplate;
using zplat::user::ParseDlgTemplate;

// Little-endian bytes written field by field.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& W(uint16_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Bytes& D(uint32_t v) { return W(static_cast<uint16_t>(v)).W(static_cast<uint16_t>(v >> 16)); }
    Bytes& S(const std::u16string& s)
    {
        for (char16_t c : s) {
            W(c);
        }
        return W(0);
    }
    Bytes& B(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    Bytes& Align()
    {
        while (b.size() % 4) {
            b.push_back(0);
        }
        return *this;
    }
};

// A plain DLGTEMPLATE: DS_SETFONT, two items; the first with an ordinal class and creation data,
// the second with a class name and an ordinal title.
std::vector<uint8_t> PlainTemplate()
{
    Bytes t;
    t.D(0x40 | 0x80000000u).D(0x200).W(2).W(1).W(2).W(100).W(50);
    t.W(0).W(0).S(u"Hi").W(9).S(u"Tahoma");
    t.Align().D(0x50010000).D(0).W(5).W(6).W(40).W(14).W(1).W(0xFFFF).W(0x0080).S(u"OK").W(4).W(0xABCD);
    t.Align().D(0x50000003).D(0).W(5).W(26).W(20).W(20).W(1015).S(u"Static").W(0xFFFF).W(32515).W(0);
    return t.b;
}

// A DLGTEMPLATEEX: help id, a menu by ordinal, a class name, DS_SETFONT with weight, italic and
// character set; one item with a 32-bit id and 3 bytes of creation data.
std::vector<uint8_t> ExtendedTemplate()
{
    Bytes t;
    t.W(1).W(0xFFFF).D(77).D(0x10000).D(0x40 | 0x40000000u).W(1).W(3).W(4).W(200).W(150);
    t.W(0xFFFF).W(9).S(u"MyClass").S(u"Title").W(10).W(700).B(1).B(0x80).S(u"MS Shell Dlg");
    t.Align().D(123).D(0x200).D(0x50010003).W(1).W(2).W(3).W(4).D(0x12345).S(u"BUTTON").S(u"Check").W(3);
    t.B(7).B(8).B(9);
    return t.b;
}

TEST(DlgTemplateTest, PlainTemplateFieldsFromGoldenBytes)
{
    auto bytes = PlainTemplate();
    DlgTemplate t;
    ASSERT_TRUE(ParseDlgTemplate(bytes.data(), bytes.size(), t));
    EXPECT_FALSE(t.extended);
    EXPECT_EQ(t.style, 0x80000040u);
    EXPECT_EQ(t.exStyle, 0x200u);
    EXPECT_EQ(t.x, 1);
    EXPECT_EQ(t.cy, 50);
    EXPECT_FALSE(t.menu.present);
    EXPECT_FALSE(t.cls.present);
    EXPECT_EQ(t.title.text, u"Hi");
    EXPECT_TRUE(t.hasFont);
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.face, u"Tahoma");
    ASSERT_EQ(t.items.size(), 2u);
    const auto& ok = t.items[0];
    EXPECT_EQ(ok.style, 0x50010000u);
    EXPECT_EQ(ok.id, 1u);
    EXPECT_TRUE(ok.cls.isOrdinal);
    EXPECT_EQ(ok.cls.ordinal, 0x80);
    EXPECT_EQ(ok.title.text, u"OK");
    EXPECT_EQ(ok.data, (std::vector<uint8_t>{4, 0, 0xCD, 0xAB})) << "the size word counts itself";
    const auto& icon = t.items[1];
    EXPECT_EQ(icon.cls.text, u"Static");
    EXPECT_TRUE(icon.title.isOrdinal);
    EXPECT_EQ(icon.title.ordinal, 32515);
    EXPECT_EQ(icon.id, 1015u);
    EXPECT_TRUE(icon.data.empty());
}

TEST(DlgTemplateTest, ExtendedTemplateFieldsFromGoldenBytes)
{
    auto bytes = ExtendedTemplate();
    DlgTemplate t;
    ASSERT_TRUE(ParseDlgTemplate(bytes.data(), bytes.size(), t));
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.helpId, 77u);
    EXPECT_EQ(t.exStyle, 0x10000u);
    EXPECT_EQ(t.style, 0x40000040u);
    EXPECT_TRUE(t.menu.isOrdinal);
    EXPECT_EQ(t.menu.ordinal, 9);
    EXPECT_EQ(t.cls.text, u"MyClass");
    EXPECT_EQ(t.title.text, u"Title");
    EXPECT_EQ(t.pointSize, 10);
    EXPECT_EQ(t.weight, 700);
    EXPECT_EQ(t.italic, 1);
    EXPECT_EQ(t.charset, 0x80);
    EXPECT_EQ(t.face, u"MS Shell Dlg");
    ASSERT_EQ(t.items.size(), 1u);
    EXPECT_EQ(t.items[0].helpId, 123u);
    EXPECT_EQ(t.items[0].exStyle, 0x200u);
    EXPECT_EQ(t.items[0].id, 0x12345u);
    EXPECT_EQ(t.items[0].cls.text, u"BUTTON");
    EXPECT_EQ(t.items[0].data, (std::vector<uint8_t>{3, 0, 7, 8, 9})) << "the size word counts only the data";
}

TEST(DlgTemplateTest, CutAndDamagedTemplatesAreRefused)
{
    for (const auto& bytes : {PlainTemplate(), ExtendedTemplate()}) {
        // Every shorter prefix that ends inside the last item is refused, never over-read.
        DlgTemplate t;
        for (size_t n = 0; n + 1 < bytes.size(); ++n) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
            EXPECT_FALSE(ParseDlgTemplate(cut.data(), cut.size(), t)) << n;
        }
    }
    auto plain = PlainTemplate();
    plain[8] = 0xFF;  // item count 0xFF02: more items than the bytes can hold
    plain[9] = 0xFF;
    DlgTemplate t;
    EXPECT_FALSE(ParseDlgTemplate(plain.data(), plain.size(), t));
    EXPECT_FALSE(ParseDlgTemplate(nullptr, 100, t));

    // An item without a class.
    Bytes noClass;
    noClass.D(0).D(0).W(1).W(0).W(0).W(10).W(10).W(0).W(0).S(u"");
    noClass.Align().D(0).D(0).W(0).W(0).W(1).W(1).W(1).W(0).S(u"").W(0);
    EXPECT_FALSE(ParseDlgTemplate(noClass.b.data(), noClass.b.size(), t));
}

TEST(DlgTemplateTest, PredefinedClassOrdinals)
{
    const std::vector<std::pair<WORD, const char16_t*>> table = {{0x80, u"Button"},    {0x81, u"Edit"},
                                                                 {0x82, u"Static"},    {0x83, u"ListBox"},
                                                                 {0x84, u"ScrollBar"}, {0x85, u"ComboBox"}};
    for (const auto& [ordinal, name] : table) {
        EXPECT_EQ(std::u16string(zplat::user::DlgOrdinalClass(ordinal)), name);
    }
    EXPECT_EQ(zplat::user::DlgOrdinalClass(0x86), nullptr);
    EXPECT_EQ(zplat::user::DlgOrdinalClass(0x7F), nullptr);
}

class CompiledTemplateTest : public testkit::PlatformTest {};

// The resource compiler writes predefined controls as ordinals and CONTROL statements with their
// class names in capitals.
TEST_F(CompiledTemplateTest, BasicPageTemplateOfTheTemplateLibrary)
{
    HMODULE mod = testkit::LoadDriverModule(u"ZUNTAR_S.DLL");
    ASSERT_NE(mod, nullptr);
    HRSRC r = FindResourceW(mod, MAKEINTRESOURCEW(100), RT_DIALOG);
    ASSERT_NE(r, nullptr);
    DlgTemplate t;
    ASSERT_TRUE(ParseDlgTemplate(LockResource(LoadResource(mod, r)), SizeofResource(mod, r), t));
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.title.text, u"Basic");
    EXPECT_EQ(t.face, u"MS Shell Dlg");
    std::map<DWORD, const zplat::user::DlgItem*> byId;
    for (const auto& it : t.items) {
        byId[it.id] = &it;
    }
    for (DWORD id :
         {1000u, 1003u, 1005u, 1006u, 1008u, 1011u, 1012u, 1014u, 1018u, 1020u, 1023u, 1032u, 1033u, 1206u, 1227u,
          1228u, 1040u, 1138u, 1193u, 1194u, 1285u, 1287u, 1898u, 2170u, 1108u, 1110u, 1111u, 1115u, 1140u, 2260u,
          2242u, 1195u, 1196u, 1015u, 1016u, 1123u, 1235u, 1130u, 1201u, 1126u, 1141u, 1145u, 1203u, 1211u}) {
        EXPECT_TRUE(byId.count(id)) << id;
    }
    EXPECT_TRUE(byId[1000]->cls.isOrdinal);
    EXPECT_EQ(byId[1000]->cls.ordinal, 0x85);
    EXPECT_EQ(byId[1012]->cls.text, u"MSCTLS_UPDOWN32");
    EXPECT_EQ(byId[1020]->cls.text, u"BUTTON");
    EXPECT_EQ(byId[1138]->style & (CBS_OWNERDRAWFIXED | CBS_HASSTRINGS), DWORD(CBS_OWNERDRAWFIXED | CBS_HASSTRINGS));
    FreeLibrary(mod);
}

}  // namespace

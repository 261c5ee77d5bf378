// Small shared services: the width of a number's text, bitmap sizes, the font-face list and the
// resource texts of ZUNTAR_R.
#include <string>

#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/library/module_handles.h"
#include "dproc/sheet/font_name_list.h"
#include "dproc/sheet/res_texts.h"
#include "testkit/testkit.h"

namespace {

using testkit::U8;

TEST(NumTextLimitTest, LongerOfTheTwo)
{
    const struct {
        LONG a, b;
        int chars;
    } cases[] = {{-5, 100, 3}, {-100, 5, 4}, {0, 0, 1}, {25, 400, 3}, {1, 9999, 4}, {-2147483647 - 1, 0, 11}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetNumTextLimit(c.a, c.b), c.chars) << c.a << " " << c.b;
    }
}

class LimitsTest : public testkit::PlatformTest {};

TEST_F(LimitsTest, BitmapSize)
{
    HBITMAP bmp = CreateBitmap(37, 11, 1, 1, nullptr);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(GetBitmapSize(bmp), (11ull << 32) | 37ull);
    DeleteObject(bmp);
    HPEN pen = CreatePen(0, 1, 0);
    EXPECT_EQ(GetBitmapSize(reinterpret_cast<HBITMAP>(pen)), 0u);
    DeleteObject(pen);
    EXPECT_EQ(GetBitmapSize(nullptr), 0u);
}

// Without ZUNTAR_R (nothing attached) the duplex texts are empty.
TEST_F(LimitsTest, DuplexTextsWithoutPictureLibrary)
{
    WCHAR buf[32] = u"old";
    EXPECT_EQ(LoadDuplexSimplexText(nullptr, buf, 32), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(LoadDuplexHorizontalText(nullptr, nullptr, 32), 0);
}

// The EasySet edit list holds the top, middle and bottom thirds of ZUNTAR_R's list bitmap and its
// mask as images 0, 1 and 2: each image drawn over white shows its band of the image bitmap where
// the mask bitmap is 0, and white where it is 1.
TEST_F(LimitsTest, EditEasyImageListCutsThreeBands)
{
    HMODULE res = testkit::LoadDriverModule(u"ZUNTAR_R.DLL");
    ASSERT_NE(res, nullptr);
    SetImgResInst(res);
    HIMAGELIST list = CreateEditEasyImageList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 15);
    EXPECT_EQ(cy, 15);

    HBITMAP images = LoadBitmapW(res, MAKEINTRESOURCEW(IDB_EDIT_EASYSET_LIST));
    HBITMAP masks = LoadBitmapW(res, MAKEINTRESOURCEW(IDB_EDIT_EASYSET_LIST_MASK));
    ASSERT_EQ(GetBitmapSize(images), (45ull << 32) | 15ull);
    HDC src = CreateCompatibleDC(nullptr);
    HDC msk = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(15, 15, 1, 32, nullptr);
    HGDIOBJ oldSrc = SelectObject(src, images);
    HGDIOBJ oldMsk = SelectObject(msk, masks);
    HGDIOBJ oldDst = SelectObject(dst, canvas);
    int opaque = 0;
    for (int i = 0; i < 3; ++i) {
        PatBlt(dst, 0, 0, 15, 15, WHITENESS);
        ASSERT_TRUE(ImageList_Draw(list, i, dst, 0, 0, ILD_TRANSPARENT));
        int wrong = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 15; ++x) {
                const bool transparent = GetPixel(msk, x, i * 15 + y) == RGB(255, 255, 255);
                opaque += transparent ? 0 : 1;
                const COLORREF want = transparent ? RGB(255, 255, 255) : GetPixel(src, x, i * 15 + y);
                wrong += GetPixel(dst, x, y) == want ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "image " << i;
    }
    EXPECT_GT(opaque, 0);
    SelectObject(src, oldSrc);
    SelectObject(msk, oldMsk);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(msk);
    DeleteDC(dst);
    DeleteObject(canvas);
    DeleteObject(images);
    DeleteObject(masks);
    ImageList_Destroy(list);
    SetImgResInst(nullptr);
    FreeLibrary(res);
}

// Without ZUNTAR_R the list is still made, empty.
TEST_F(LimitsTest, EditEasyImageListWithoutPictureLibrary)
{
    HIMAGELIST list = CreateEditEasyImageList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    ImageList_Destroy(list);
}

std::vector<std::string> Faces(const FONTNAMELIST* list)
{
    std::vector<std::string> out;
    for (const FONTNAMENODE* n = list->pFirst; n; n = n->pNext) {
        out.push_back(U8(n->szFace));
    }
    return out;
}

// The same face twice keeps one node (in its first place); faces that differ only in case are
// both kept; a face is cut to 64 characters, and two faces equal in those 64 are one.
TEST(FontNameListTest, DistinctFaces)
{
    FONTNAMELIST* list = FontNameList_Create();
    ASSERT_NE(list, nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    FontNameList_Add(list, u"Arial", &lf);
    FontNameList_Add(list, u"Courier New", &lf);
    FontNameList_Add(list, u"Arial", nullptr);
    FontNameList_Add(list, u"ARIAL", &lf);
    const std::u16string long1 = std::u16string(64, u'F') + u"one";
    const std::u16string long2 = std::u16string(64, u'F') + u"two";
    FontNameList_Add(list, long1.c_str(), &lf);
    FontNameList_Add(list, long2.c_str(), &lf);
    const std::vector<std::string> want = {"Arial", "Courier New", "ARIAL", std::string(64, 'F')};
    EXPECT_EQ(Faces(list), want);
    EXPECT_EQ(list->pFirst->lf.lfHeight, -12);
    FontNameList_Clear(list);
    EXPECT_EQ(list->pFirst, nullptr);
    FontNameList_Add(list, u"Symbol", &lf);
    FontNameList_Destroy(list, 1);  // frees the node and the list (the sanitizers see a leak otherwise)

    FONTNAMELIST onStack;
    FontNameList_Init(&onStack);
    FontNameList_Add(&onStack, u"Wingdings", &lf);
    FontNameList_Destroy(&onStack, 0);
    EXPECT_EQ(onStack.pFirst, nullptr);
}

}  // namespace

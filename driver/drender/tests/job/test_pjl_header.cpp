// The PJL job header and trailer from the model's templates, and the credentials enciphered for
// the device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/crypto/password_protect.h"
#include "common/system/field_text.h"
#include "drender/ddi/render_model.h"
#include "drender/job/page_ops.h"
#include "drender/job/pjl_crypt.h"
#include "drender/job/pjl_header.h"
#include "drender/job/pjl_templates.h"
#include "drender/tests/job/pjl_test_kit.h"
#include "pxl/pxl_reader.h"
#include "winplat/spooler.h"

namespace {

using Lines = std::vector<std::string>;

// The raw string keeps \r\n and \" as typed characters, so they are turned into bytes when the
// template is read and not by C++. Some rows are there to be passed over: collate and trailer in
// lower case, Unknown, Embeded and its numbered forms give no line in the tests below. NonUI2
// stands at both ends to show that rows go out in file order and that a repeated name is written
// again. Inside a row the text's order does not decide: UserName stands before StartJob, yet START
// comes out before USER.
const char kHeaderTemplates[] = R"(
section PJL_StartCommand records PjlCommand
    NonUI2
        + EnterLang         '"ENTER\r\n"'
    NonUI1
        + UserName          '"USER\r\n"'
        + StartJob          '"START\r\n"'
    collate
        + CollateON         '"lower case\r\n"'
        + CollateOFF        '"lower case\r\n"'
    Embeded_0
        + PerPageSet        '"E0\r\n"'
    Embeded_11
        + PerPageSet        '"E11\r\n"'
    Embeded
        + PerPageSet        '"E\r\n"'
    Unknown
        + Unknown           '"UNKNOWN\r\n"'
    Collate
        + CollateON         '"QTY=%s{Copies(Copies),4,,}\r\n"'
        + CollateOFF        '"QTY=1\r\n"'
    JobRetention
        + NormalPrint       '"RETENTION NORMAL\r\n"'
        + SecurePrint       '"RETENTION SECURE\r\n"'
    OutputMethod
        + NormalPrint       '"METHOD NORMAL\r\n"'
        + SecurePrint       '"METHOD SECURE\r\n"'
        + SecurePrintId     '"ID=%s{SecurePrintId(SecurePrintId),16,,}\r\n"'
        + SecPassword       '"KEY=%s{SecPassword(SecPassword),166,,AES}\r\n"/OMIT'
        + WaitMode          '"METHOD WAIT\r\n"'
    UserAuthentication
        + UserAuthenticationOFF '"AUTH OFF\r\n"'
        + PublicUser        '"AUTH PUBLIC\r\n"'
        + UserAuthSVType_None '"SERVER NONE\r\n"'
        + RecipientUser     '"AUTH USER\r\n"'
        + RecipientUserName '"AUTH NAME=%s{RecipientUserName(RecipientUserName),80,,}\r\n"'
        + Interim_SelectType_Flex '"FLEX\r\n"'
        + Interim_ControlCount '"COUNT=%s{InpControlCount(InpControlCount),4,,}\r\n"'
        + Interim_ControlID '"ID=%s{InpControlID(InpControlID),32,UTF8,}\r\n"'
        + Interim_ControlType '"TYPE=%s{InpControlType(InpControlType),16,,}\r\n"'
        + Interim_String    '"STR=%s{InpStringValue(InpStringValue),64,,}\r\n"'
        + Interim_Hour      '"HOUR=%s{InpDateTimeHour(InpDateTimeHour),4,,}\r\n"'
        + Interim_Minute    '"MIN=%s{InpDateTimeMinute(InpDateTimeMinute),4,,}\r\n"'
        + Interim_ScreenID  '"SCREEN=%s{InterimScreenID(InterimScreenID),32,,}\r\n"'
    Img_RGBProf
        + Img_sRGB          '"IMG SRGB\r\n"'
        + Img_DeviceRGB     '"IMG DEVICE\r\n"'
    Text_RGBProf
        + Text_sRGB         '"TEXT SRGB\r\n"'
        + Text_DeviceRGB    '"TEXT DEVICE\r\n"'
    DestinationProf
        + DestProf_Resident '"DEST=\"%s{Value(DestProfile),120,UTF8,}\"\r\n"'
    SimulationProf
        + SimProf_Resident  '"SIM=\"%s{Value(SimProfile),120,UTF8,}\"\r\n"'
    Graph_Destination
        + Graph_DestResident '"GDEST=\"%s{Value(GraphDestProfile),120,UTF8,}\"\r\n"'
    ColAdj_Brightness
        + ColAdj_Brightness '"B=%s{ColAdj_Brightness(ColAdj_Brightness),4,,}\r\n"'
        + ColAdj_BrightnessText '"BT=%s{ColAdj_BrightnessText(ColAdj_BrightnessText),4,,}\r\n"'
        + ColAdj_BrightnessPhoto '"BP=%s{ColAdj_BrightnessPhoto(ColAdj_BrightnessPhoto),4,,}\r\n"'
    NonUI2
        + EnterLang         '"ENTER AGAIN\r\n"'

section PJL_EndCommand records PjlCommand
    Trailer
        + EndJob            '"EOJ 1\r\n"'
    trailer
        + EndJob            '"lower case\r\n"'
    Other
        + EndJob            '"OTHER\r\n"'
    Trailer
        + Comment           '"NOT THE END JOB ITEM\r\n"'
        + EndJob            '"EOJ 2\r\n"'
)";

// A machine whose list row names its engine.
const pjltest::Edits kModelEdits = {
    {"    Color_Photo\n        + ColorSetting      item=Color_Photo\n",
     "    Color_Photo\n        + ColorSetting      item=Color_Photo\n        + Img_RGBProf       item=Img_DeviceRGB\n"},
};

// The fixtures derived from this class call pjltest::PjlTest::SetUp directly and load a model of
// their own, so the baseline settings made here hold only for the tests that run on PjlHeader
// itself. What the derived fixtures share is SetDeviceOption and Header.
class PjlHeader : public pjltest::PjlTest {
protected:
    void SetUp() override
    {
        pjltest::PjlTest::SetUp();
        UseModel(kHeaderTemplates, kModelEdits);
        // These values pin the baseline that gives the eight lines of the defaults case below. A
        // test changes only what it is about, and any other line that appears or goes missing is
        // then a real difference.
        settings->nOutputMethod = 0;
        settings->bCollate = 0;
        settings->nColorMatch = 0;
        settings->ColorAdjustMFP.nMatchSettings = 0;
        SetDeviceOption("DevUserAuthentication", "DevUserAuthentic_Dis");
    }
    // Chooses a device option by name. The option's index in the model's table is also its index
    // in OptionValue, and what is stored there is the position of the value in the option's own
    // list, not the value itself. Call it after UseModel, because the positions belong to the
    // model that is loaded.
    void SetDeviceOption(const char* option, const char* value)
    {
        const DEVOPTIONDEF* defs = GetRenderDevOptions();
        // Both the option table and each value list end with an entry whose key is empty, so no
        // count is needed.
        for (DWORD i = 0; defs && defs[i].hd.szKey[0]; ++i) {
            if (std::strcmp(defs[i].hd.szKey, option) != 0) {
                continue;
            }
            for (DWORD v = 0; defs[i].pValues && defs[i].pValues[v].hd.szKey[0]; ++v) {
                if (std::strcmp(defs[i].pValues[v].hd.szKey, value) == 0) {
                    pdev->selfDMode.devDMode.DevOption.OptionValue[i] = v;
                    return;
                }
            }
        }
        // Reached when the option or the value is not in the model. ADD_FAILURE does not stop the
        // test, but it names the pair, so a misspelt name is not mistaken for a wrong header.
        ADD_FAILURE() << option << " " << value;
    }
    Lines Header()
    {
        // What earlier calls printed is taken and thrown away, so the lines returned are those of
        // this one header. That lets a test call Header several times in a loop.
        TakePrinted();
        Pjl_SendJobHeader(pdev);
        return pxl::PjlLines(TakePrinted());
    }
};

// Each case edits a fresh copy of the settings and compares the whole header, so a line too many
// fails as surely as a missing one. The copy count left in the PDEV is checked as well, because
// the page code relies on it to know whether the device makes the copies.
TEST_F(PjlHeader, TheFileOrderAndTheSettingsChooseTheLines)
{
    struct Case {
        const char* what;
        void (*edit)(OEMDEV&);
        Lines lines;
        WORD pjlCopies;
    };
    const Case cases[] = {
        {"defaults",
         [](OEMDEV&) {},
         {"ENTER", "START", "USER", "QTY=1", "RETENTION NORMAL", "METHOD NORMAL", "AUTH OFF", "ENTER AGAIN"},
         0},
        {"collated copies",
         [](OEMDEV& s) {
             // With collation on, the CollateON item asks the device for the 3 copies, and
             // wPjlCopies becomes 3. In the cases without collation the line is QTY=1 and
             // wPjlCopies becomes 0.
             s.bCollate = 1;
             s.nCopies = 3;
         },
         {"ENTER", "START", "USER", "QTY=3", "RETENTION NORMAL", "METHOD NORMAL", "AUTH OFF", "ENTER AGAIN"},
         3},
        {"secure print: no password set, so no key line",
         [](OEMDEV& s) {
             // Output method 3 takes the SecurePrint item in both the JobRetention and the
             // OutputMethod row, and the AUTH OFF line of a normal job is not written. In the next
             // case, method 9 finds its WaitMode item only under OutputMethod, so there the
             // RETENTION line is missing too.
             s.nOutputMethod = 3;
             std::strcpy(s.szSecurePrintID, "42");
         },
         {"ENTER", "START", "USER", "QTY=1", "RETENTION SECURE", "METHOD SECURE", "ID=42", "ENTER AGAIN"},
         0},
        {"wait mode with authentication disabled: no authentication line",
         [](OEMDEV& s) { s.nOutputMethod = 9; },
         {"ENTER", "START", "USER", "QTY=1", "METHOD WAIT", "ENTER AGAIN"},
         0},
        {"photo colour: the colour-setting row names the image item",
         [](OEMDEV& s) { s.nColorMatch = 2; },
         {"ENTER", "START", "USER", "QTY=1", "RETENTION NORMAL", "METHOD NORMAL", "AUTH OFF", "IMG DEVICE",
          "ENTER AGAIN"},
         0},
        {"custom colour: the settings name the items",
         [](OEMDEV& s) {
             // Setting 8 is the custom colour match, where the image and text fields choose the
             // items one by one: 0 gives the DeviceRGB item and 1 the sRGB item. The case before
             // it, setting 2, gets IMG DEVICE from the model's list row that kModelEdits adds.
             s.nColorMatch = 8;
             s.nImageRGBColor = 0;
             s.nCharRGBColor = 1;
         },
         {"ENTER", "START", "USER", "QTY=1", "RETENTION NORMAL", "METHOD NORMAL", "AUTH OFF", "IMG DEVICE", "TEXT SRGB",
          "ENTER AGAIN"},
         0},
        {"custom colour with printer-resident profiles: their names on the device, kept inside the line",
         [](OEMDEV& s) {
             s.nColorMatch = 8;
             s.nImageRGBColor = 0;
             s.nCharRGBColor = 1;
             s.nDestProfileMode = 128;
             // The name holds characters that could end the quoted value or the line. The quote
             // becomes an apostrophe, and CR and LF become one space each, so the text stays one
             // value: dest'2, two spaces, then @PJL X.
             SetFieldTextW(s.DestProfile.szDownloadName, sizeof s.DestProfile.szDownloadName, u"dest\"2\r\n@PJL X");
             s.nSimProfileMode = 128;  // no download name: no line
             s.nGraphDestColor = 128;
             SetFieldTextW(s.GraphDestSc.szDownloadName, sizeof s.GraphDestSc.szDownloadName, u"gr.icc");
         },
         {"ENTER", "START", "USER", "QTY=1", "RETENTION NORMAL", "METHOD NORMAL", "AUTH OFF", "IMG DEVICE", "TEXT SRGB",
          "DEST=\"dest'2  @PJL X\"", "GDEST=\"gr.icc\"", "ENTER AGAIN"},
         0},
        {"printer-resident destination without the custom colour setting: no line",
         [](OEMDEV& s) {
             // Mode 128 alone is not enough: nColorMatch is still 0 from SetUp, and the profile
             // lines go out only with the custom colour match of the case above.
             s.nDestProfileMode = 128;
             SetFieldTextW(s.DestProfile.szDownloadName, sizeof s.DestProfile.szDownloadName, u"dest.icc");
         },
         {"ENTER", "START", "USER", "QTY=1", "RETENTION NORMAL", "METHOD NORMAL", "AUTH OFF", "ENTER AGAIN"},
         0},
        {"all objects brightened; a brightness of 0 (the cases above) writes no line",
         [](OEMDEV& s) { s.ColorAdjustMFP.MatchAll.nBrightness = 4; },
         {"ENTER", "START", "USER", "QTY=1", "RETENTION NORMAL", "METHOD NORMAL", "AUTH OFF", "B=4", "ENTER AGAIN"},
         0},
        {"text and photo adjusted apart",
         [](OEMDEV& s) {
             // With nMatchSettings at 1 the text and photo values are read instead of MatchAll,
             // and each writes its own line. Negative values keep their sign, so -2 gives BT=-2.
             s.ColorAdjustMFP.nMatchSettings = 1;
             s.ColorAdjustMFP.EachText.Match.nBrightness = -2;
             s.ColorAdjustMFP.EachPhoto.Match.nBrightness = 3;
         },
         {"ENTER", "START", "USER", "QTY=1", "RETENTION NORMAL", "METHOD NORMAL", "AUTH OFF", "BT=-2", "BP=3",
          "ENTER AGAIN"},
         0},
    };
    // Every case starts again from this copy, so an edit made by one case cannot reach the next.
    const OEMDEV original = *settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *settings = original;
        c.edit(*settings);
        // 77 is a value no case expects. It shows that the header sets the count each time, also
        // to 0 when the device is asked for no copies, and does not leave the number of an earlier
        // job.
        pdev->wPjlCopies = 77;
        EXPECT_EQ(Header(), c.lines);
        EXPECT_EQ(pdev->wPjlCopies, c.pjlCopies);
    }
}

TEST_F(PjlHeader, UserAuthenticationFollowsTheDevice)
{
    SetDeviceOption("DevUserAuthentication", "DevUserAuthentic_Engin");
    settings->byUserType = 0;
    Lines lines = Header();
    // The slice drops the six lines from ENTER to METHOD NORMAL at the front and ENTER AGAIN at
    // the end, which leaves the lines of the UserAuthentication row.
    EXPECT_EQ(Lines(lines.begin() + 6, lines.end() - 1), (Lines{"AUTH PUBLIC", "SERVER NONE"}));
    settings->byUserType = 1;
    // User type 1 adds the name line. CR and LF in the name become two spaces, so the @PJL after
    // them stays part of the name and cannot begin a command of its own.
    const char16_t name[] = u"ann\r\n@PJL";
    std::memcpy(settings->szUserName, name, sizeof name);
    lines = Header();
    EXPECT_EQ(Lines(lines.begin() + 6, lines.end() - 1), (Lines{"AUTH USER", "AUTH NAME=ann  @PJL", "SERVER NONE"}));
}

// Middle-server authentication: each control the device asked for, with its value, in turn.
class PjlInterim : public PjlHeader {
protected:
    void SetUp() override
    {
        // PjlHeader::SetUp is passed over on purpose: it would load the model a first time and
        // switch authentication off.
        pjltest::PjlTest::SetUp();
        UseModel(kHeaderTemplates, kModelEdits);  // the sample model has middle-server authentication
        ASSERT_FALSE(testkit::MakeSamplePrinter(u"PJL printer").empty());
        // The handle is needed on both sides. Store enciphers the values with it, and the header
        // has to get the plain values back to write them.
        pdev->hSpoolPrinter = testkit::OpenTestPrinter(u"PJL printer");
        ASSERT_NE(pdev->hSpoolPrinter, nullptr);
        SetDeviceOption("DevUserAuthentication", "DevUserAuthentic_InterSV");
    }
    void TearDown() override
    {
        // Google Test runs TearDown even when an ASSERT ended SetUp early, so the handle may not
        // have been opened. It is closed before the base class tears down the PDEV that holds it.
        if (pdev && pdev->hSpoolPrinter) {
            ClosePrinter(pdev->hSpoolPrinter);
            pdev->hSpoolPrinter = nullptr;
        }
        PjlHeader::TearDown();
    }
    // Stores a value enciphered as the authentication dialogs do.
    void Store(BYTE* control, int at, int size, int lengthAt, const char* value)
    {
        std::vector<char> buf(static_cast<size_t>(size), 0);
        std::strcpy(buf.data(), value);
        const int n = EncryptRegPassword(pdev->hSpoolPrinter, buf.data(), static_cast<UINT>(size));
        ASSERT_GT(n, 0);
        std::memcpy(control + at, buf.data(), static_cast<size_t>(size));
        const SHORT length = static_cast<SHORT>(n);
        std::memcpy(control + lengthAt, &length, sizeof length);
    }
};

TEST_F(PjlInterim, ControlsInTurn)
{
    settings->byUserType = 1;
    settings->nInterimCtrlCount = 12;  // at most ten are used
    for (int i = 0; i < kInterimControls; ++i) {
        BYTE* c = settings->InterimCtrl[i];
        // A control is laid out as bytes: its ID fills the first 32, and byte 32 holds the kind.
        // Kind 5 writes an ID line and neither a type nor a value.
        std::snprintf(reinterpret_cast<char*>(c), 32, "c%d", i);
        c[32] = 5;  // a kind without a value
    }
    BYTE* text = settings->InterimCtrl[0];
    // The device's key of an item goes back byte for byte as the device gave it (UTF-8).
    std::strcpy(reinterpret_cast<char*>(text), "r\xC3\xA4um");
    text[32] = 1;
    // The 113-byte field runs from offset 34 to 146, and its length follows at 148. The quotes in
    // the value come out as apostrophes, like those in a profile name.
    Store(text, 34, 113, 148, "room \"7\"");
    BYTE* time = settings->InterimCtrl[1];
    time[32] = 4;
    // For the date and time kind this byte becomes the digit at the end of the type, DATEANDTIME3,
    // and with 3 only the hour and the minute are written. Their fields are 17 bytes each: the
    // hour at 94 with its length at 112, the minute at 114 with its length at 132.
    time[34] = 3;  // time only
    Store(time, 94, 17, 112, "10");
    Store(time, 114, 17, 132, "30");
    std::strcpy(settings->szInterimScreenID, "S1");
    const Lines lines = Header();
    // FLEX and COUNT come once, ahead of the controls. COUNT is 10 although the settings say 12,
    // so the device is told the number of controls that really follow.
    Lines expected = {"AUTH USER",    "FLEX",  "COUNT=10",          "ID=r\xC3\xA4um", "TYPE=STRING",
                      "STR=room '7'", "ID=c1", "TYPE=DATEANDTIME3", "HOUR=10",        "MIN=30"};
    for (int i = 2; i < kInterimControls; ++i) {
        expected.push_back("ID=c" + std::to_string(i));
    }
    // The screen ID closes the block, after the last control.
    expected.push_back("SCREEN=S1");
    // Guards the slice below: with too few lines its iterators would pass each other.
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(Lines(lines.begin() + 6, lines.end() - 1), expected);
}

const char kPaperTemplates[] = R"(
section PJL_StartCommand records PjlCommand
    PrintPositionSetting
        + PrnPos_Center     '"CENTER\r\n"'
        + PrnPos_TopEdge    '"TOP\r\n"'
    MediaType_cb
        + MediaPlain        '"PLAIN\r\n"'
        + MediaLetterhead   '"LETTERHEAD\r\n"'
    MediaPrepunched
        + Punch_ON          '"PUNCHED\r\n"'
        + Punch_OFF         '"NOT PUNCHED\r\n"'
)";

class PjlPaperCommands : public PjlHeader {
protected:
    // The added PrintPosition entry enables the setting in this model. The template has no other
    // rows, so a header consists of just the lines the cases list.
    void SetUp() override
    {
        pjltest::PjlTest::SetUp();
        UseModel(kPaperTemplates, {{"    MediaTypeDetail         \"Enable\"\n",
                                    "    MediaTypeDetail         \"Enable\"\n    PrintPosition \"Enable\"\n"}});
    }
};

TEST_F(PjlPaperCommands, PaperAndMediaChooseTheirItems)
{
    struct Case {
        const char* what;
        void (*edit)(OEMDEV&);
        Lines lines;
    };
    const Case cases[] = {
        {"a custom paper takes a print position; a tray without media record names no media and is not punched",
         [](OEMDEV& s) {
             s.nPaperSize = 256;
             s.nOutPaperSize = 256;
             s.nPrintPosition = 1;
             // No record carries tray 258, so no media item can be chosen and the MediaType_cb row
             // stays silent. MediaPrepunched still writes a line, NOT PUNCHED.
             s.nDefaultSource = 258;
         },
         {"CENTER", "NOT PUNCHED"}},
        {"the tray's media names the item, pre-punched",
         [](OEMDEV& s) {
             s.nPaperSize = 256;
             s.nOutPaperSize = 256;
             s.nPrintPosition = 0;
             s.nDefaultSource = 257;
             // The record is found by its nValue, which must equal the tray in nDefaultSource. Its
             // nPaperType2 of 259 then picks MediaLetterhead.
             s.PTInfoEach[0].nValue = 257;
             s.PTInfoEach[0].nPaperType2 = 259;
             s.PTInfoEach[0].nPaperPrePunched = 2;  // "Hole2" (1 is "HoleNone", the paper without holes)
         },
         {"TOP", "LETTERHEAD", "PUNCHED"}},
    };
    const OEMDEV original = *settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *settings = original;
        // Clears the tray number of every record, so a case finds media only for a tray it sets up
        // itself.
        for (PTINFO& info : settings->PTInfoEach) {
            info.nValue = 0;
        }
        c.edit(*settings);
        Lines lines = Header();
        EXPECT_EQ(lines, c.lines);
    }
}

const char kOverlayTemplates[] = R"(
section PJL_StartCommand records PjlCommand
    Overlay
        + DeviceOverlay     '"FORM %s{Value(OverlayFormName),16,,} %s{Value(OverlayLocation),16,,} %s{Value(OverlayPages),8,,} %s{Value(OverlayPlacement),8,,}\r\n"'
)";

class PjlDeviceOverlay : public PjlHeader {
protected:
    // The edit moves the model from SoftOverlay to DeviceOverlay. With that value the chosen form
    // is named in a PJL line, as the tests of this fixture expect.
    void SetUp() override
    {
        pjltest::PjlTest::SetUp();
        UseModel(kOverlayTemplates, {{"    Overlay                 \"SoftOverlay\"\n",
                                      "    Overlay                 \"DeviceOverlay\"\n"}});
    }
};

// A model that keeps its overlays on the device names the chosen one in the job (the sample model
// keeps form files, which go with the pages: its table row of szOvlFname_PS).
TEST_F(PjlDeviceOverlay, TheChosenOverlayIsNamedInTheJob)
{
    struct Case {
        const char* what;
        BYTE on;
        const char* id;
        Lines lines;
    };
    const Case cases[] = {
        {"the first page, in front", 1, "FORM7", {"FORM FORM7 DEVICE FIRST FRONT"}},
        {"overlay off", 0, "FORM7", {}},
        {"no overlay chosen", 1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->bOverlay = c.on;
        // The whole field is cleared first, so an empty id leaves no rest of FORM7 from an earlier
        // case. The id is copied as single-byte characters.
        std::memset(settings->szOvlFname_PS, 0, sizeof settings->szOvlFname_PS);
        std::memcpy(settings->szOvlFname_PS, c.id, std::strlen(c.id));
        // These three are the same in every case and supply the words DEVICE FIRST FRONT. Only the
        // switch and the form name decide whether the line goes out at all.
        settings->dwOvlSrcType = 1;
        settings->nOverlay = 3;
        settings->nFormLaying = 1;
        EXPECT_EQ(Header(), c.lines);
    }
}

// Both rows named Trailer give their EndJob line, in file order. The lower-case row, the row with
// another name and the Comment item inside the second Trailer row give none.
TEST_F(PjlHeader, TrailerWritesEveryTrailerRow)
{
    TakePrinted();
    Pjl_WriteJobTrailer(pdev);
    EXPECT_EQ(pxl::PjlLines(TakePrinted()), (Lines{"EOJ 1", "EOJ 2"}));
}

TEST_F(PjlHeader, NothingWithoutTemplates)
{
    Pjl_FreeTemplates(pdev);
    // The test has freed the templates itself, so the fixture's flag is cleared to match.
    templatesLoaded = false;
    TakePrinted();
    Pjl_SendJobHeader(pdev);
    Pjl_WriteJobTrailer(pdev);
    EXPECT_EQ(TakePrinted(), "");
}

// ---------------------------------------------------------------- credentials

const char kCredentialTemplates[] = R"(
section PJL_StartCommand records PjlCommand
    OutputMethod
        + SecurePrint       '"SECURE\r\n"'
        + SecPassword       '"KEY=%s{SecPassword(SecPassword),166,,AES}\r\n"'
section PJL_Encryption table PjlKeyValueTable
    EncKeyID        "3"
    ModelID         "0"
)";

class PjlCredentials : public PjlHeader {
protected:
    // Loads no model: each test picks its own through Use, which must come before any call that
    // needs the model, the printer handle or a stored password.
    void SetUp() override { pjltest::PjlTest::SetUp(); }
    void TearDown() override
    {
        if (pdev && pdev->hSpoolPrinter) {
            ClosePrinter(pdev->hSpoolPrinter);
            // Clearing the handle matters because tests call TearDown and SetUp between cases, and
            // Google Test calls TearDown once more at the end.
            pdev->hSpoolPrinter = nullptr;
        }
        PjlHeader::TearDown();
    }
    // The job's printer: its key material keys the stored passwords.
    void Use(const pjltest::Edits& edits)
    {
        // The test's edits are added behind the common ones, so both sets reach the model.
        pjltest::Edits all = kModelEdits;
        all.insert(all.end(), edits.begin(), edits.end());
        UseModel(kCredentialTemplates, all);
        settings->nOutputMethod = 3;
        ASSERT_FALSE(testkit::MakeSamplePrinter(u"PJL printer").empty());
        pdev->hSpoolPrinter = testkit::OpenTestPrinter(u"PJL printer");
        ASSERT_NE(pdev->hSpoolPrinter, nullptr);
    }
    // Stores a password in the settings the way the printer interface does.
    void SetSecurePin(const char* pin)
    {
        char buf[73] = {};
        std::strcpy(buf, pin);
        const int n = EncryptDModePassword(pdev->hSpoolPrinter, buf, sizeof buf);
        ASSERT_GT(n, 0);
        std::memcpy(settings->szSecurePrintKey, buf, sizeof settings->szSecurePrintKey);
        settings->wSecurePrintKeyLen = static_cast<WORD>(n);
    }
    // Turns two hex digits into one byte, so 31 becomes the character 1. A single digit left at
    // the end is ignored.
    static std::string FromHex(const std::string& hex)
    {
        std::string out;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        return out;
    }
    void KeyIds(LONG* keyId, LONG* modelId)
    {
        Pjl_AesMachineKeyIds(&pdev->selfDMode.devDMode.DevOption, GetRenderDevOptions(), GetRenderModel(), keyId,
                             modelId);
    }
};

// Each case loads a different model, hence the full TearDown and SetUp in the loop. Ids 8 and 9
// come from the engine names, and 3 is the EncKeyID of the template's PJL_Encryption table, used
// whenever the name is not matched in full.
TEST_F(PjlCredentials, EngineCodeNamesSelectTheKeyIds)
{
    struct Case {
        const char* what;
        const char* pair;  // the OpMachine2 row's EncryptionKey pair, if any
        LONG keyId;
    };
    const Case cases[] = {
        {"a named engine", "        + EncryptionKey     \"Orvane1Gen\"\n", 8},
        {"names compare without regard to case", "        + EncryptionKey     \"ORVANE2OWN\"\n", 9},
        {"a prefix of a name is no name: the defaults of PJL_Encryption", "        + EncryptionKey     \"Orvane1\"\n",
         3},
        {"no pair: the machine's own name, not in the table", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Use({{"    OpMachine2\n        + PrintRate         \"35\"\n",
              std::string("    OpMachine2\n") + c.pair + "        + PrintRate         \"35\"\n"}});
        SetDeviceOption("OpMachine", "OpMachine2");
        // Starting at -1 shows an id that was not written at all, since 0 is a valid answer for
        // the model id.
        LONG keyId = -1;
        LONG modelId = -1;
        KeyIds(&keyId, &modelId);
        EXPECT_EQ(keyId, c.keyId);
        EXPECT_EQ(modelId, 0);
    }
}

// Follows the PIN the whole way: stored under the printer's key, enciphered again for the device,
// written as hex, and deciphered here as the device would. 1234 fills one AES block of 16 bytes,
// which gives 32 hex digits after KEY=.
TEST_F(PjlCredentials, AesPinGoesOutAsHexOfTheCipher)
{
    Use({});
    SetSecurePin("1234");
    TakePrinted();
    Pjl_SendJobHeader(pdev);
    const Lines lines = pxl::PjlLines(TakePrinted());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "SECURE");
    ASSERT_EQ(lines[1].substr(0, 4), "KEY=");
    const std::string hex = lines[1].substr(4);
    EXPECT_EQ(hex.size(), 32u) << "one AES block, two characters a byte";
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    std::string cipher = FromHex(hex);
    char buf[64] = {};
    std::memcpy(buf, cipher.data(), cipher.size());
    // The machine names no engine: the default key id of PJL_Encryption.
    EXPECT_EQ(DecryptPassAES(buf, static_cast<UINT>(cipher.size()), sizeof buf, nullptr, 3, 0), 4);
    EXPECT_STREQ(buf, "1234");
}

TEST_F(PjlCredentials, DevicePassphraseKeysAes)
{
    Use({});
    char stored[73] = {};
    std::strcpy(stored, "open sesame");
    const int n = EncryptDModePassword(pdev->hSpoolPrinter, stored, sizeof stored);
    ASSERT_GT(n, 0);
    DEVOPTION& dev = pdev->selfDMode.devDMode.DevOption;
    std::memcpy(dev.szDevPassphrase, stored, sizeof dev.szDevPassphrase);
    dev.wDevPassphraseLen = static_cast<WORD>(n);
    // Selects the passphrase as the key. It is stored enciphered, yet the result below opens with
    // the plain text open sesame, so it must be deciphered before it is used as a key. The key ids
    // then play no part and are passed as 0.
    dev.EncryptionKey = 1;
    char value[80] = "1234";
    const DWORD length = Pjl_EncryptValue(pdev, value, 64);
    ASSERT_EQ(length, 16u);
    EXPECT_EQ(DecryptPassAES(value, length, sizeof value, "open sesame", 0, 0), 4);
    EXPECT_STREQ(value, "1234");
}

// A key line that is incomplete or in the clear must not go out. One AES block needs 32 hex
// digits, so a template length of 31 drops the line instead of cutting it.
TEST_F(PjlCredentials, CipherTextsThatCannotGoOutDropTheirLine)
{
    struct Case {
        const char* what;
        pjltest::Edits edits;
        const char* pin;
        const char* templateText;
        Lines lines;
    };
    const Case cases[] = {
        {"cut by the template's length", {}, "1234", "\"KEY=%s{SecPassword(SecPassword),31,,AES}\\r\\n\"", {}},
        {"a model without a device cipher",
         {{"    MachineEncryption   \"AES\"\n", ""}},
         "1234",
         "\"KEY=%s{SecPassword(SecPassword),166,,AES}\\r\\n\"",
         {}},
        // A password is never sent in the clear.
        {"a template that names no cipher",
         {{"    MachineEncryption   \"AES\"\n", ""}},
         "1234",
         "\"KEY=%s{SecPassword(SecPassword),166,,}\\r\\n\"",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Use(c.edits);
        SetSecurePin(c.pin);
        // Starts as TRUE, the opposite of what these cases expect, so Expand has to report the
        // dropped line itself.
        BOOL ok = TRUE;
        EXPECT_EQ(pxl::PjlLines(Expand(c.templateText, &ok)), c.lines);
        EXPECT_EQ(ok, c.lines.empty() ? FALSE : TRUE);
    }
}

TEST_F(PjlCredentials, DesGivesSeventyTwoBytes)
{
    Use({{"    MachineEncryption   \"AES\"\n", "    MachineEncryption   \"DES\"\n"}});
    char value[80] = "0123456789";
    // DES needs exactly the 72 bytes of room given here. With 71, in the call below, the result is
    // 0 and nothing may be sent.
    EXPECT_EQ(Pjl_EncryptValueFor(nullptr, nullptr, nullptr, GetRenderModel(), value, 72), 72u);
    EXPECT_NE(std::string(value, 10), "0123456789");
    char small[80] = "0123456789";
    EXPECT_EQ(Pjl_EncryptValueFor(nullptr, nullptr, nullptr, GetRenderModel(), small, 71), 0u);
    // A DES placeholder takes 72 bytes whatever its length says; its bytes go out only when none
    // of them would end the line.
    SetSecurePin("0123456789");
    BOOL ok = FALSE;
    // The text is the two characters of K= and the 72 raw cipher bytes, 74 in all, although the
    // template says 10. Whether those bytes include a CR, LF, quote, ESC or NUL depends on the
    // key, so the test accepts either outcome: the full text without such a byte, or no text at
    // all.
    const std::string out = Expand("\"K=%s{SecPassword(SecPassword),10,,DES}\"", &ok);
    if (ok) {
        ASSERT_EQ(out.size(), 74u);
        EXPECT_EQ(out.substr(2).find_first_of(std::string("\r\n\"\x1B", 4) + std::string(1, '\0')), std::string::npos);
    } else {
        EXPECT_EQ(out, "");
    }
}

// A model whose collate line does not go out (here its placeholder is malformed) asks the device
// for no job count: the copies then stay on the pages, so none is lost.
class PjlCollateDropped : public pjltest::PjlTest {
protected:
    void SetUp() override
    {
        pjltest::PjlTest::SetUp();
        // The placeholder lacks the last two commas that the other templates have, which makes it
        // malformed.
        UseModel(R"(
section PJL_StartCommand records PjlCommand
    Collate
        + CollateON         '"QTY=%s{Copies(Copies),4}\r\n"'
)");
    }
};

TEST_F(PjlCollateDropped, CopiesStayOnThePages)
{
    settings->bCollate = 1;
    settings->nCopies = 3;
    TakePrinted();
    Pjl_SendJobHeader(pdev);
    EXPECT_EQ(TakePrinted(), "");
    // The counterpart of the collated case above, where QTY=3 goes out and the count is 3. Here 0
    // tells the page code that the device was asked for nothing, so Job_PageCopies gives the 3
    // copies to the pages.
    EXPECT_EQ(pdev->wPjlCopies, 0);
    EXPECT_EQ(Job_PageCopies(pdev), 3);
}

}  // namespace

// The records of middle-server authentication: the setting the device describes its login items
// with (MSSETTING, laid out by ZUNTAR_O), the per-user cache of it in the registry (CONTROLINFO,
// every text enciphered) and the values a user entered for it (MSLOGINVALUES, inside OEMDEV).
//
// Every offset is part of a format that crosses a boundary (the device library, the registry, the
// private settings) and is pinned by a static_assert. Texts are UTF-8; the device's texts need not
// be terminated: read them with their field's size. A ciphertext field is the registry form of
// password_protect.h (EncryptRegPassword with the field's buffer size), with its length in the u16
// that follows it.
#pragma once

#include <cstddef>

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// Item kinds.
enum MsItemKind : BYTE {
    MSK_Text = 1,      // a text (edit style 1 plain, 2 password)
    MSK_Number = 2,    // a 32-bit number
    MSK_YesNo = 3,     // two choices, values 1 and 0
    MSK_Date = 4,      // date and time fields
    MSK_Fixed = 5,     // a fixed text, shown as a label
    MSK_List = 6,      // a choice of a list
    MSK_Carried7 = 7,  // carried, neither shown nor sent
    MSK_None8 = 8,     // no data
    MSK_Text9 = 9,     // a text
    MSK_Text10 = 10,   // a text
};

constexpr int kMsMaxItems = 100;    // item records of MSSETTING
constexpr int kMsCachedItems = 10;  // items the cache and the values block hold
constexpr BYTE kMsMaxChoices = 20;  // choices of a list

#pragma pack(push, 1)

// ---------------------------------------------------------------- MSSETTING (from the device)

struct MSCHOICE {
    CHAR szKey[32];
    CHAR szText[128];
    BYTE byReserved[8];  // not read
};

struct MSCHOICES {
    BYTE byCount;  // as the device states it: read at most kMsMaxChoices
    MSCHOICE Choices[kMsMaxChoices];
};

struct MSTEXTDATA {  // kind 1
    CHAR szDefault[128];
    BYTE byEditStyle;  // 1 plain, 2 password; other values give no input field
    BYTE byCharClass;  // 2 printable ASCII, 3 letters and digits, other any
    BYTE byMinLen;
    BYTE byMaxLen;  // 0 means 64
};

struct MSNUMBERDATA {  // kind 2
    LONG nDefault;
    BYTE byEditStyle;
    BYTE byCarried;
    BYTE byReserved[2];
    LONG nMin;
    LONG nMax;  // the range applies only when nMin < nMax
};

struct MSYESNODATA {  // kind 3
    BYTE byDefault;
    CHAR szLabel1[32];  // the first choice, value 1
    CHAR szLabel0[32];  // the second choice, value 0
};

struct MSDATEDATA {  // kind 4
    SHORT nYear;
    CHAR szMonth[8];
    CHAR szDay[8];
    CHAR szHour[8];
    CHAR szMinute[8];
    CHAR szTzHour[8];
    CHAR szTzMinute[8];
    BYTE byFormat;    // 1 Y-M-D-h-m, 2 Y-M-D, 3 h-m, other all seven fields
    BYTE byPrevious;  // 1: an empty field takes the value entered last time
};

struct MSLISTDATA {  // kind 6
    CHAR szDefaultKey[32];
    BYTE byCarried;
    MSCHOICES Choices;
};

struct MSKIND7DATA {  // kind 7: carried
    BYTE byFirst;
    CHAR szTexts[20][32];
    BYTE bySecond;
    MSCHOICES Choices;
};

struct MSTEXT2DATA {  // kinds 9 and 10
    CHAR szDefault[128];
    BYTE byAfter;
    CHAR szText32[32];
    CHAR szText16[16];
    BYTE byCharClass;
    BYTE byMinLen;
    BYTE byMaxLen;  // 0 means 64
};

// One item (8,516 bytes): a data area per kind; only the area of the item's kind is meaningful.
struct MSITEM {
    BYTE byNumber;
    CHAR szTitle[64];
    CHAR szDescription[256];
    CHAR szKey[32];   // identifies the item; compared over all 32 bytes
    BYTE byDisplay;   // 2 hidden
    BYTE byInput;     // 1 optional, 2 hidden, 3 required, 4 shown but not editable
    CHAR szShort[8];  // carried
    BYTE byKind;      // MsItemKind
    MSTEXTDATA Text;  // kind 1
    MSNUMBERDATA Number;
    MSYESNODATA YesNo;
    BYTE byReserved577;
    MSDATEDATA Date;
    CHAR szFixed[128];  // kind 5
    MSLISTDATA List;
    MSKIND7DATA Kind7;
    MSTEXT2DATA Text9;
    MSTEXT2DATA Text10;
    BYTE byReserved8515;
};

// The middle-server setting (852,572 bytes).
struct MSSETTING {
    CHAR szHead[32];  // sent with the login as the middle-server text
    SHORT nCount;     // as the device states it: at most kMsMaxItems items are there
    BYTE byReserved34[2];
    MSITEM Items[kMsMaxItems];
    CHAR szTail[32];  // the text of the login item list
    BYTE byReserved851668[904];
};

// ---------------------------------------------------------------- CONTROLINFO (the cache)

struct CICHOICE {
    BYTE Key[50];  // buffer 49
    WORD wKeyLen;
    BYTE Text[146];  // buffer 145
    WORD wTextLen;
};

struct CICHOICES {
    BYTE byCount;
    BYTE byZero;
    CICHOICE Choices[kMsMaxChoices];
};

struct CITEXTDATA {  // kind 1
    BYTE Default[146];
    WORD wDefaultLen;
    BYTE byEditStyle;
    BYTE byCharClass;
    BYTE byMinLen;
    BYTE byMaxLen;
};

struct CINUMBERDATA {  // kind 2
    BYTE Default[34];  // "%ld"
    WORD wDefaultLen;
    BYTE byEditStyle;
    BYTE byCarried;
    BYTE byZero[2];
    LONG nMin;
    LONG nMax;
};

struct CIYESNODATA {   // kind 3
    BYTE Default[18];  // "%d"
    WORD wDefaultLen;
    BYTE Label1[50];
    WORD wLabel1Len;
    BYTE Label0[50];
    WORD wLabel0Len;
};

struct CIDATEFIELD {
    BYTE Text[18];  // buffer 17
    WORD wLen;
};

struct CIDATEDATA {  // kind 4: year ("%d"), month, day, hour, minute, time-zone hour and minute
    CIDATEFIELD Fields[7];
    BYTE byFormat;
    BYTE byPrevious;
};

struct CIFIXEDDATA {  // kind 5
    BYTE Text[146];
    WORD wTextLen;
};

struct CILISTDATA {  // kind 6
    BYTE DefaultKey[50];
    WORD wDefaultKeyLen;
    BYTE byCarried;
    BYTE byZero;
    CICHOICES Choices;
};

struct CIKIND7DATA {  // kind 7
    BYTE byFirst;
    BYTE Texts[20][49];  // buffer 49
    BYTE byZero981;
    WORD wTextLens[20];
    BYTE bySecond;
    BYTE byZero1023;
    CICHOICES Choices;
};

struct CITEXT2DATA {  // kinds 9 and 10
    BYTE Default[146];
    WORD wDefaultLen;
    BYTE byAfter;
    BYTE byZero149;
    BYTE Text32[50];
    WORD wText32Len;
    BYTE Text16[34];
    WORD wText16Len;
    BYTE byCharClass;
    BYTE byMinLen;
    BYTE byMaxLen;
    BYTE byZero241;
};

constexpr size_t kCiKindDataBytes = 5026;

// One cached item (5,464 bytes).
struct CIITEM {
    BYTE byNumber;
    BYTE Title[81];  // buffer 81
    WORD wTitleLen;
    BYTE Description[274];  // buffer 273
    WORD wDescriptionLen;
    BYTE Key[50];  // buffer 49
    WORD wKeyLen;
    BYTE byDisplay;
    BYTE byInput;
    BYTE Short[18];  // buffer 17
    WORD wShortLen;
    BYTE byKind;
    BYTE byZero435;
    BYTE Data[kCiKindDataBytes];  // the CI*DATA of the item's kind, the rest zero
    BYTE byZero5462[2];
};

constexpr char kControlInfoMagic[4] = {'V', 'X', 'C', 'I'};
constexpr double kControlInfoVersion = 31.06;

// The registry value "ControlInfo" (54,752 bytes).
struct CONTROLINFO {
    CHAR Magic[4];  // "VXCI"
    BYTE byZero4[4];
    double dVersion;  // 31.06 exactly
    DWORD dwSettingId;
    CHAR szHead[32];  // plain, at most 31 characters
    SHORT nCount;     // as delivered (may exceed kMsCachedItems)
    BYTE byZero54[2];
    CIITEM Items[kMsCachedItems];
    BYTE Tail[50];  // buffer 49
    WORD wTailLen;
    BYTE byZero54748[4];
};

// ---------------------------------------------------------------- MSLOGINVALUES (in OEMDEV)

// One value the user entered (174 bytes): the item's key and kind, then the value's ciphertext
// fields at the offsets of kMsValueFields (ms_login_values.h).
struct MSLOGINVALUE {
    CHAR szKey[32];  // all 32 bytes of the MSITEM key
    BYTE byKind;
    BYTE byZero33;
    BYTE Value[140];
};

// The values block (1,812 bytes, OEMDEV offsets 5884 to 7695).
struct MSLOGINVALUES {
    DWORD dwSettingId;  // the setting id the values were entered for
    CHAR szHead[32];    // that setting's head text
    SHORT nCount;       // number of values
    MSLOGINVALUE Values[kMsCachedItems];
    CHAR Tail[34];  // that setting's tail text (32 bytes copied)
};

#pragma pack(pop)

static_assert(sizeof(MSCHOICE) == 168 && sizeof(MSCHOICES) == 3361);
static_assert(sizeof(MSTEXTDATA) == 132 && sizeof(MSNUMBERDATA) == 16 && sizeof(MSYESNODATA) == 65 &&
              sizeof(MSDATEDATA) == 52 && sizeof(MSLISTDATA) == 3394 && sizeof(MSKIND7DATA) == 4003 &&
              sizeof(MSTEXT2DATA) == 180);
static_assert(offsetof(MSNUMBERDATA, nMin) == 8 && offsetof(MSDATEDATA, byFormat) == 50 &&
              offsetof(MSKIND7DATA, bySecond) == 641 && offsetof(MSTEXT2DATA, byCharClass) == 177);
static_assert(sizeof(MSITEM) == 8516 && offsetof(MSITEM, szTitle) == 1 && offsetof(MSITEM, szDescription) == 65 &&
              offsetof(MSITEM, szKey) == 321 && offsetof(MSITEM, byDisplay) == 353 &&
              offsetof(MSITEM, byInput) == 354 && offsetof(MSITEM, szShort) == 355 && offsetof(MSITEM, byKind) == 363 &&
              offsetof(MSITEM, Text) == 364 && offsetof(MSITEM, Number) == 496 && offsetof(MSITEM, YesNo) == 512 &&
              offsetof(MSITEM, Date) == 578 && offsetof(MSITEM, szFixed) == 630 && offsetof(MSITEM, List) == 758 &&
              offsetof(MSITEM, Kind7) == 4152 && offsetof(MSITEM, Text9) == 8155 && offsetof(MSITEM, Text10) == 8335);
static_assert(sizeof(MSSETTING) == 852572 && offsetof(MSSETTING, nCount) == 32 && offsetof(MSSETTING, Items) == 36 &&
              offsetof(MSSETTING, szTail) == 851636 && offsetof(MSSETTING, byReserved851668) == 851668);

static_assert(sizeof(CICHOICE) == 200 && offsetof(CICHOICE, wKeyLen) == 50 && offsetof(CICHOICE, Text) == 52 &&
              offsetof(CICHOICE, wTextLen) == 198 && sizeof(CICHOICES) == 4002 && offsetof(CICHOICES, Choices) == 2);
static_assert(sizeof(CITEXTDATA) == 152 && offsetof(CITEXTDATA, wDefaultLen) == 146 &&
              offsetof(CITEXTDATA, byEditStyle) == 148 && offsetof(CITEXTDATA, byMaxLen) == 151);
static_assert(offsetof(CINUMBERDATA, wDefaultLen) == 34 && offsetof(CINUMBERDATA, byEditStyle) == 36 &&
              offsetof(CINUMBERDATA, byCarried) == 37 && offsetof(CINUMBERDATA, nMin) == 40 &&
              offsetof(CINUMBERDATA, nMax) == 44);
static_assert(offsetof(CIYESNODATA, wDefaultLen) == 18 && offsetof(CIYESNODATA, Label1) == 20 &&
              offsetof(CIYESNODATA, wLabel1Len) == 70 && offsetof(CIYESNODATA, Label0) == 72 &&
              offsetof(CIYESNODATA, wLabel0Len) == 122);
static_assert(sizeof(CIDATEFIELD) == 20 && offsetof(CIDATEDATA, byFormat) == 140 &&
              offsetof(CIDATEDATA, byPrevious) == 141);
static_assert(offsetof(CIFIXEDDATA, wTextLen) == 146);
static_assert(offsetof(CILISTDATA, wDefaultKeyLen) == 50 && offsetof(CILISTDATA, byCarried) == 52 &&
              offsetof(CILISTDATA, Choices) == 54);
static_assert(offsetof(CIKIND7DATA, Texts) == 1 && offsetof(CIKIND7DATA, byZero981) == 981 &&
              offsetof(CIKIND7DATA, wTextLens) == 982 && offsetof(CIKIND7DATA, bySecond) == 1022 &&
              offsetof(CIKIND7DATA, Choices) == 1024 && sizeof(CIKIND7DATA) == kCiKindDataBytes);
static_assert(offsetof(CITEXT2DATA, wDefaultLen) == 146 && offsetof(CITEXT2DATA, byAfter) == 148 &&
              offsetof(CITEXT2DATA, Text32) == 150 && offsetof(CITEXT2DATA, wText32Len) == 200 &&
              offsetof(CITEXT2DATA, Text16) == 202 && offsetof(CITEXT2DATA, wText16Len) == 236 &&
              offsetof(CITEXT2DATA, byCharClass) == 238 && offsetof(CITEXT2DATA, byMaxLen) == 240);
static_assert(sizeof(CIITEM) == 5464 && offsetof(CIITEM, Title) == 1 && offsetof(CIITEM, wTitleLen) == 82 &&
              offsetof(CIITEM, Description) == 84 && offsetof(CIITEM, wDescriptionLen) == 358 &&
              offsetof(CIITEM, Key) == 360 && offsetof(CIITEM, wKeyLen) == 410 && offsetof(CIITEM, byDisplay) == 412 &&
              offsetof(CIITEM, byInput) == 413 && offsetof(CIITEM, Short) == 414 &&
              offsetof(CIITEM, wShortLen) == 432 && offsetof(CIITEM, byKind) == 434 && offsetof(CIITEM, Data) == 436 &&
              offsetof(CIITEM, byZero5462) == 5462);
static_assert(sizeof(CONTROLINFO) == 54752 && offsetof(CONTROLINFO, dVersion) == 8 &&
              offsetof(CONTROLINFO, dwSettingId) == 16 && offsetof(CONTROLINFO, szHead) == 20 &&
              offsetof(CONTROLINFO, nCount) == 52 && offsetof(CONTROLINFO, Items) == 56 &&
              offsetof(CONTROLINFO, Tail) == 54696 && offsetof(CONTROLINFO, wTailLen) == 54746);

static_assert(sizeof(MSLOGINVALUE) == 174 && offsetof(MSLOGINVALUE, byKind) == 32 &&
              offsetof(MSLOGINVALUE, Value) == 34);
static_assert(sizeof(MSLOGINVALUES) == 1812 && offsetof(MSLOGINVALUES, szHead) == 4 &&
              offsetof(MSLOGINVALUES, nCount) == 36 && offsetof(MSLOGINVALUES, Values) == 38 &&
              offsetof(MSLOGINVALUES, Tail) == 1778);
// The block lies over these fields of the private settings.
static_assert(offsetof(OEMDEV, nInterimAuthValue) == 5884 && offsetof(OEMDEV, szInterimAuthText) == 5884 + 4 &&
              offsetof(OEMDEV, nInterimCtrlCount) == 5884 + offsetof(MSLOGINVALUES, nCount) &&
              offsetof(OEMDEV, InterimCtrl) == 5884 + offsetof(MSLOGINVALUES, Values) &&
              offsetof(OEMDEV, szInterimScreenID) == 5884 + offsetof(MSLOGINVALUES, Tail) &&
              offsetof(OEMDEV, bDraftPrint) == 5884 + sizeof(MSLOGINVALUES) &&
              kInterimControlSize == sizeof(MSLOGINVALUE) && kInterimControls == kMsCachedItems);

// The values block of the private settings.
inline MSLOGINVALUES* MsLoginValuesOf(OEMDEV* oem)
{
    return reinterpret_cast<MSLOGINVALUES*>(reinterpret_cast<BYTE*>(oem) + offsetof(OEMDEV, nInterimAuthValue));
}
inline const MSLOGINVALUES* MsLoginValuesOf(const OEMDEV* oem)
{
    return reinterpret_cast<const MSLOGINVALUES*>(reinterpret_cast<const BYTE*>(oem) +
                                                  offsetof(OEMDEV, nInterimAuthValue));
}

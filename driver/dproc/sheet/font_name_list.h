// A list of distinct font faces with the LOGFONTW each was found with, for the font pickers.
#pragma once

#include "winplat/windows.h"

constexpr int kFontFaceChars = 64;  // a face is cut to 64 characters

struct FONTNAMENODE {
    WCHAR szFace[kFontFaceChars + 1];
    LOGFONTW lf;
    FONTNAMENODE* pNext;
};

struct FONTNAMELIST;
struct SHEETWORK;

// The list's one operation: free every node, and the list itself when bit 0 of `flags` is set.
struct FONTNAMELISTOPS {
    void (*destroy)(FONTNAMELIST* list, UINT flags);
};

struct FONTNAMELIST {
    const FONTNAMELISTOPS* ops;
    FONTNAMENODE* pFirst;
};

// A new empty list (LocalAlloc), or null when memory is short.
FONTNAMELIST* FontNameList_Create();
// Makes the list empty (without freeing: for a list that holds no nodes yet).
void FontNameList_Init(FONTNAMELIST* list);
// Appends a node for `face` unless a node with exactly that face (with regard to case) exists;
// the face is cut to 64 characters; a failed allocation adds nothing.
void FontNameList_Add(FONTNAMELIST* list, LPCWSTR face, const LOGFONTW* lf);
// Frees every node; the list is empty afterwards.
void FontNameList_Clear(FONTNAMELIST* list);
// Frees every node, and the list itself when bit 0 of `flags` is set (through the list's
// operation).
void FontNameList_Destroy(FONTNAMELIST* list, UINT flags);

// Whether an enumerated font family enters the font pickers' face lists: a TrueType font that is not a device
// font and whose face name does not begin with "&", "$" or "@" (vertical writing).
bool IsListedTrueTypeFace(const LOGFONTW& font, DWORD type);

// The enumeration step of EnumFontFamiliesW for the font pickers: adds the face (its full name, with
// its LOGFONTW) to the FONTNAMELIST in `list` when it is a TrueType face, not one of the device's, and
// its name begins with none of "@", "&" and "$". Always goes on.
int CALLBACK EnumTTFontProc(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, LPARAM list);
// Adds the faces of the font families of `window`'s DC that EnumTTFontProc takes.
void AddTTFontFaces(FONTNAMELIST* list, HWND window);
// The sheet's font list: made and filled from the font families of `window`'s DC when the sheet has
// none yet. Null without a work area or when memory is short.
FONTNAMELIST* GetSheetFontList(SHEETWORK* work, HWND window);
// Destroys the sheet's font list (nodes and list) and clears its pointer.
void FreeSheetFontList(SHEETWORK* work);

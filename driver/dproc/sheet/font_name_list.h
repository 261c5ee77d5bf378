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

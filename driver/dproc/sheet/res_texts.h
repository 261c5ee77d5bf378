// Small resource texts of ZUNTAR_R, the width of a number's text and the size of a bitmap, which the
// pages and dialogs show.
#pragma once

#include "winplat/commctrl.h"
#include "winplat/windows.h"

// String `id` of ZUNTAR_R into `buf` (cut to cch - 1 characters, terminated): the length; 0 and
// an empty text without ZUNTAR_R or the string.
int LoadImgResString(UINT id, LPWSTR buf, int cch);

// Strings 9015 (one-sided), 9016 (duplex, long edge) and 9017 (duplex, short edge) of ZUNTAR_R into
// `buf` (cut to cch - 1 characters, terminated): the length; 0 and an empty text without ZUNTAR_R
// or the string. The context is not used.
int LoadDuplexSimplexText(const void* context, LPWSTR buf, int cch);
int LoadDuplexVerticalText(const void* context, LPWSTR buf, int cch);
int LoadDuplexHorizontalText(const void* context, LPWSTR buf, int cch);

// Characters of the longer of the two numbers written in decimal (a minus sign counts).
int GetNumTextLimit(LONG a, LONG b);

// Width in the low 32 bits, height in the high 32 bits; 0 when the handle is not a bitmap.
ULONGLONG GetBitmapSize(HBITMAP bitmap);

// The 15 x 15 masked image list of the EasySet edit list: the top, middle and bottom thirds of
// bitmaps IDB_EDIT_EASYSET_LIST (images) and IDB_EDIT_EASYSET_LIST_MASK (masks) of ZUNTAR_R
// (dialogs/presets/edit_easyset_ids.h) as images 0, 1 and 2. A bitmap that cannot be read leaves
// the list with fewer images; null only when the list cannot be created.
HIMAGELIST CreateEditEasyImageList();

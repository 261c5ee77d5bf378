// Window procedures of the standard controls (ctl_*.cpp), registered as system classes.
#pragma once

#include "user/control_messages.h"
#include "user/user_internal.h"

namespace zplat::user {

LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);

// The id of the edit control a CBS_DROPDOWN or CBS_SIMPLE combo box makes for its text.
constexpr int kComboEditId = 1001;
// For the edit control of a combo box: hands the combo box the keys it takes (F4 and the up and
// down arrows; Enter, Esc, Page Up and Page Down while its list is open) and gives true; false for
// the keys the edit keeps and for edits of no combo box.
bool PassKeyToCombo(const Window& edit, WPARAM vk, LPARAM lp);
// What the combo box of an edit adds to the edit's WM_GETDLGCODE (Enter and Esc while its list is
// open); 0 for edits of no combo box.
LRESULT ComboDlgCode(const Window& edit, WPARAM wp, LPARAM lp);

}  // namespace zplat::user

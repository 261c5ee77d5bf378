#include "dproc/auth/auth_check.h"

void AuthCheckPageHook(HWND, UINT, WPARAM, LPARAM) {}

// What the tests tell the stand-in ZUNTAR_U of fake_auth.cpp (FAKEAUTH.DLL's exports FakeAuth_*).
#pragma once

#include "winplat/windows.h"

struct FAKEAUTH_CONFIG {
    int dialogDefault;          // what the dialogs answer (1 OK) when no answer is queued
    int authType;               // VLNT_GetAuthType's answer
    BOOL unreachable;           // VLNT_StartupAndGetAuth gives no connection record
    char acceptUser[81];        // the user name the device accepts (empty: none)
    char typedUser[81];         // what the user types in the user dialog (empty: nothing changes)
    LONG refusalCode;           // the result of a refused login
    const char* refusalDetail;  // and its detail text (may be null; must stay valid)
    DWORD authDevOptionIndex;   // VLNT_GetAuthDevOption sets this option (0: none) ...
    DWORD authDevOptionValue;   // ... to this value
};

using PfnFakeAuthReset = void(WINAPI*)();
using PfnFakeAuthConfigure = void(WINAPI*)(const FAKEAUTH_CONFIG*);
using PfnFakeAuthQueueDialogAnswer = void(WINAPI*)(int);
using PfnFakeAuthCount = ULONG(WINAPI*)();
using PfnFakeAuthLine = const char*(WINAPI*)(ULONG);

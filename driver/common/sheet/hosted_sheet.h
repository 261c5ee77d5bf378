// The two kinds of session a page context leads to, and the one dispatch between them that every
// module's pages and dialogs use: the printer interface's own session (SHEETINSTANCE, first byte
// 0) and a hosted session (HostedSheet), where an outside core driver host owns the settings and
// option items and the user-interface library runs as its plug-in (OEMCUIPPARAM,
// IPrintOemDriverUI; winplat/printoem.h). ZUNTAR_U builds and serves hosted sessions; ZUNTAR_D's
// dialogs read both kinds through the functions below.
#pragma once

#include "common/settings/devmode_records.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The kind byte of a hosted session.
constexpr BYTE kHostPlugIn = 1;   // the session record holds the host's record
constexpr BYTE kHostWrapped = 2;  // the session points to the wrapped host's record

// What the library keeps of a hosted sheet: the host's parameter block (printer handle, private
// settings, mode flags, public DEVMODE, option items, callback) and helper interface, and the same
// library areas as the printer interface's session.
struct HostedRecord {
    OEMCUIPPARAM* pParam;
    IPrintOemDriverUI* pDriverUI;
    DEVOPTION devOption;
    DEVUSERINFO devUserInfo;  // a wrapped host's copy
    OEMDEV oemCopy;           // a wrapped host's copy of its private settings
    OEMDEV backup;
    OEMDEV defaultOEMDev;
    DEVOPTION defaultDevOption;
    SHEETWORK work;
    ACQDEVINFO acqDevInfo;
    LONG nHostFlag;
    LONG nChanged;
};

// The session a hosted page context's lParam leads to; its first two bytes are read like those of
// SHEETINSTANCE.
struct HostedSheet {
    BYTE byForm;  // nonzero
    BYTE byKind;  // kHostPlugIn or kHostWrapped
    HostedRecord* pWrapped;
    HostedRecord record;
};

// The printer interface's own session of a context, or null (no context, no session, or a hosted
// one).
inline SHEETINSTANCE* OwnSheetSession(const UICONTEXT* ctx)
{
    if (!ctx || !ctx->lParam) {
        return nullptr;
    }
    auto* session = reinterpret_cast<SHEETINSTANCE*>(ctx->lParam);
    return session->byForm == 0 ? session : nullptr;
}

// The record of a hosted session (null for the printer interface's own sessions, for null and
// for an unknown kind).
inline HostedRecord* GetHostedRecord(const UICONTEXT* ctx)
{
    if (!ctx || !ctx->lParam) {
        return nullptr;
    }
    auto* session = reinterpret_cast<HostedSheet*>(ctx->lParam);
    if (session->byForm == 0) {
        return nullptr;
    }
    switch (session->byKind) {
    case kHostPlugIn:
        return &session->record;
    case kHostWrapped:
        return session->pWrapped;
    default:
        return nullptr;
    }
}

// The private settings the sheet edits: the own session's current document settings, a wrapped
// host's copy, or the plug-in host's block. Null without a session.
inline OEMDEV* SessionOEMDev(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        return own->pCurBundle ? &own->pCurBundle->docDMode.oemDev : nullptr;
    }
    HostedRecord* rec = GetHostedRecord(ctx);
    if (!rec) {
        return nullptr;
    }
    if (reinterpret_cast<const HostedSheet*>(ctx->lParam)->byKind == kHostWrapped) {
        return &rec->oemCopy;
    }
    return rec->pParam ? static_cast<OEMDEV*>(rec->pParam->pOEMDM) : nullptr;
}

// The own session's work area, or the hosted record's. Null without a session.
inline SHEETWORK* SessionWork(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        return &own->Work;
    }
    HostedRecord* rec = GetHostedRecord(ctx);
    return rec ? &rec->work : nullptr;
}

// Whether the session lets the user change settings: the own session's permission word, or, in a
// hosted one, the host's flag `noPermission` (DM_NOPERMISSION for the document settings) clear.
// Without a session, yes.
inline BOOL SessionChangeAllowed(const UICONTEXT* ctx, DWORD noPermission)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        return own->dwPermission != 0;
    }
    if (HostedRecord* rec = GetHostedRecord(ctx)) {
        return !rec->pParam || (rec->pParam->dwFlags & noPermission) == 0;
    }
    return TRUE;
}

// The backup of the private settings taken when the sheet opened: the own session's block, or the
// hosted record's. Null without a session.
inline void* SessionOEMDevBackup(const UICONTEXT* ctx)
{
    if (SHEETINSTANCE* own = OwnSheetSession(ctx)) {
        return own->abBackupOEMDev;
    }
    HostedRecord* rec = GetHostedRecord(ctx);
    return rec ? &rec->backup : nullptr;
}

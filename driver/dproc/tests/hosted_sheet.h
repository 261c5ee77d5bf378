// A hosted sheet (a plug-in host's session) around a printer, private settings and public DEVMODE
// that the test owns, for pages opened with its context.
#pragma once

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/sheet/sheet_host.h"

namespace dproctest {

struct HostedContext {
    HostedContext(HANDLE printer, OEMDEV* oem, DEVMODEW* dm)
    {
        param.hPrinter = printer;
        param.pOEMDM = oem;
        param.pPublicDM = dm;
        session.byForm = 1;
        session.byKind = kHostPlugIn;
        session.record.pParam = &param;
        ctx.dwSize = kUiContextSize;
        ctx.lParam = reinterpret_cast<LPARAM>(&session);
    }
    HostedContext(const HostedContext&) = delete;
    HostedContext& operator=(const HostedContext&) = delete;

    OEMCUIPPARAM param{};
    HostedSheet session{};
    UICONTEXT ctx{};
};

}  // namespace dproctest

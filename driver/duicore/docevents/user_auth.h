// The user's authentication for a job, asked in the application's process at the start of the
// document: the stored or typed credentials are tried against the device through ZUNTAR_U's
// device-authentication exports. The check is advisory: the device enforces its own login.
#pragma once

#include "common/auth/auth_verify.h"
#include "common/auth/vlnt_records.h"
#include "common/model/model_info.h"
#include "common/model/option_rows.h"
#include "common/settings/devmode_records.h"
#include "dproc/exports.h"
#include "winplat/windows.h"

// Results of AuthenticateUserForJob and VerifyUserForJob.
constexpr int kAuthGoOn = 1;
constexpr int kAuthCancel = 2;
constexpr int kAuthNoUiLibrary = 5;
constexpr int kAuthNoPdev = -1;

// Decides whether the job may go on: 1 go on, 2 cancel. The model's user-authentication and
// account-track features and the device options "DevUserAuthentication" and "DevAccountTrack"
// decide whether anything is asked at all; then, by the device options VerifyAuthentic and
// PopupAuthenticDlg, the user's (or middle server's) dialog of ZUNTAR_U is shown, the device is
// asked for its authentication type and the credentials are checked against the device, with
// message boxes that explain a refusal. `oem` receives what the dialog takes.
int AuthenticateUserForJob(const MODELINFO* model, DEVOPTION* devOption, const DEVOPTIONDEF* options, HMODULE zuntarU,
                           HANDLE printer, OEMDEV* oem);

// The authentication step of the start of a document: reads the renderer's PDEV; with ZUNTAR_U
// (a reference of its own for the call) brings the device options up to date from the device
// when verification or automatic acquisition is on, runs AuthenticateUserForJob and, when the job
// goes on, hands the renderer the settings (ESC_SETOEMDEV); then always hands it the device option
// block (ESC_SETDEVBLOCK). 1 go on, 2 cancel, 5 without ZUNTAR_U, -1 without a PDEV (nothing sent).
int VerifyUserForJob(HANDLE printer, HDC hdc);

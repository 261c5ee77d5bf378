// Security services of the platform: access masks, SIDs, access tokens, impersonation and the
// name of the calling user.
//
// Users live in the platform's state (see platctl/store_control.h). Every process runs as the
// state's current user; a thread may impersonate another user with a token, and then access
// checks, GetUserNameW and OpenThreadToken answer for that user.
#pragma once

#include "winplat/errors.h"
#include "winplat/types.h"

typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK* PACCESS_MASK;

// Standard and generic access rights (DELETE is in winplat/kernel.h).
#define READ_CONTROL 0x00020000u
#define WRITE_DAC 0x00040000u
#define WRITE_OWNER 0x00080000u
#define SYNCHRONIZE 0x00100000u
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000u
#define MAXIMUM_ALLOWED 0x02000000u

// ---------------------------------------------------------------- SIDs

typedef PVOID PSID;

typedef struct _SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
} SID_IDENTIFIER_AUTHORITY, *PSID_IDENTIFIER_AUTHORITY;

// A SID as it lies in memory: 8 bytes of header, then SubAuthorityCount DWORDs.
typedef struct _SID {
    BYTE Revision;
    BYTE SubAuthorityCount;
    SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
    DWORD SubAuthority[1];
} SID;

#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15
#define SECURITY_MAX_SID_SIZE 68

typedef enum _SID_NAME_USE {
    SidTypeUser = 1,
    SidTypeGroup,
    SidTypeDomain,
    SidTypeAlias,
    SidTypeWellKnownGroup,
    SidTypeDeletedAccount,
    SidTypeInvalid,
    SidTypeUnknown,
    SidTypeComputer,
    SidTypeLabel,
} SID_NAME_USE,
    *PSID_NAME_USE;

typedef struct _SID_AND_ATTRIBUTES {
    PSID Sid;
    DWORD Attributes;
} SID_AND_ATTRIBUTES, *PSID_AND_ATTRIBUTES;

typedef struct _TOKEN_USER {
    SID_AND_ATTRIBUTES User;
} TOKEN_USER, *PTOKEN_USER;

static_assert(sizeof(SID_AND_ATTRIBUTES) == 16 && sizeof(TOKEN_USER) == 16);
static_assert(sizeof(SID) == 12);

// ---------------------------------------------------------------- tokens

#define TOKEN_ASSIGN_PRIMARY 0x0001
#define TOKEN_DUPLICATE 0x0002
#define TOKEN_IMPERSONATE 0x0004
#define TOKEN_QUERY 0x0008
#define TOKEN_QUERY_SOURCE 0x0010
#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define TOKEN_ADJUST_GROUPS 0x0040
#define TOKEN_ADJUST_DEFAULT 0x0080
#define TOKEN_ADJUST_SESSIONID 0x0100
#define TOKEN_READ (STANDARD_RIGHTS_READ | TOKEN_QUERY)
#define TOKEN_ALL_ACCESS 0x000F01FFu

typedef enum _TOKEN_INFORMATION_CLASS {
    TokenUser = 1,
    TokenGroups,
    TokenPrivileges,
    TokenOwner,
    TokenPrimaryGroup,
    TokenDefaultDacl,
    TokenSource,
    TokenType,
    TokenImpersonationLevel,
    TokenStatistics,
} TOKEN_INFORMATION_CLASS,
    *PTOKEN_INFORMATION_CLASS;

// Pseudo-handles of the calling process and thread (not closed).
WINBASEAPI HANDLE GetCurrentProcess();
WINBASEAPI HANDLE GetCurrentThread();

// The process token names the state's current user. A thread token exists only while the
// thread impersonates; otherwise OpenThreadToken fails with ERROR_NO_TOKEN. Tokens are closed
// with CloseHandle.
WINBASEAPI BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);
WINBASEAPI BOOL OpenThreadToken(HANDLE ThreadHandle, DWORD DesiredAccess, BOOL OpenAsSelf, PHANDLE TokenHandle);
// TokenUser only: a TOKEN_USER followed by the SID it points to.
WINBASEAPI BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                    LPVOID TokenInformation, DWORD TokenInformationLength, PDWORD ReturnLength);

// Impersonation of the calling thread.
WINBASEAPI BOOL ImpersonateLoggedOnUser(HANDLE hToken);
WINBASEAPI BOOL RevertToSelf();
// The spooler-side pair: RevertToPrinterSelf stops the thread's impersonation and returns a
// token that ImpersonatePrinterClient takes back (and closes), resuming it.
WINBASEAPI HANDLE RevertToPrinterSelf();
WINBASEAPI BOOL ImpersonatePrinterClient(HANDLE hToken);

// SIDs.
WINBASEAPI BOOL IsValidSid(PSID pSid);
WINBASEAPI DWORD GetLengthSid(PSID pSid);
WINBASEAPI BOOL EqualSid(PSID pSid1, PSID pSid2);
// *StringSid is LocalAlloc'd ("S-1-5-21-..."); free it with LocalFree.
WINBASEAPI BOOL ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid);
// *Sid is LocalAlloc'd; free it with LocalFree.
WINBASEAPI BOOL ConvertStringSidToSidW(LPCWSTR StringSid, PSID* Sid);

// Accounts of the local machine. lpSystemName must be NULL or this machine's name; the account
// name may be "MACHINE\user". Sizes follow the usual protocol: too small a buffer gives FALSE
// with ERROR_INSUFFICIENT_BUFFER and the sizes needed (the domain count includes the
// terminator).
WINBASEAPI BOOL LookupAccountNameW(LPCWSTR lpSystemName, LPCWSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                                   LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse);

// The calling thread's user name; *pcbBuffer is in characters and includes the terminator, on
// input and on output. Too small: FALSE, ERROR_INSUFFICIENT_BUFFER, *pcbBuffer = needed.
WINBASEAPI BOOL GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer);

// ---------------------------------------------------------------- security of files

// Who owns a file and who may do what with it, as a security descriptor. On this platform a
// file's owner and access list come from its POSIX owner and mode: the owner is the state's
// current user for a file of the process's own POSIX user, BUILTIN\Administrators (S-1-5-32-544)
// for a file of root, and "S-1-22-1-<uid>" for any other POSIX user; the access list allows the
// owner the rights of the owner bits (and WRITE_DAC, WRITE_OWNER, READ_CONTROL), the group
// "S-1-22-2-<gid>" those of the group bits and Everyone (S-1-1-0) those of the other bits, each
// only when it has any.
typedef PVOID PSECURITY_DESCRIPTOR;
typedef DWORD SECURITY_INFORMATION;
#define OWNER_SECURITY_INFORMATION 0x00000001u
#define GROUP_SECURITY_INFORMATION 0x00000002u
#define DACL_SECURITY_INFORMATION 0x00000004u

typedef enum _SE_OBJECT_TYPE {
    SE_UNKNOWN_OBJECT_TYPE = 0,
    SE_FILE_OBJECT = 1,
} SE_OBJECT_TYPE;

typedef struct _ACL {
    BYTE AclRevision;
    BYTE Sbz1;
    WORD AclSize;
    WORD AceCount;
    WORD Sbz2;
} ACL, *PACL;

typedef struct _ACE_HEADER {
    BYTE AceType;
    BYTE AceFlags;
    WORD AceSize;
} ACE_HEADER, *PACE_HEADER;

// An allow entry: the header, the rights, then the SID from SidStart on.
typedef struct _ACCESS_ALLOWED_ACE {
    ACE_HEADER Header;
    ACCESS_MASK Mask;
    DWORD SidStart;
} ACCESS_ALLOWED_ACE, *PACCESS_ALLOWED_ACE;

#define ACL_REVISION 2
#define ACCESS_ALLOWED_ACE_TYPE 0x0

// File rights as an access list grants them (with FILE_READ_DATA .. of winplat/kernel.h).
#define FILE_GENERIC_READ 0x00120089u
#define FILE_GENERIC_WRITE 0x00120116u
#define FILE_GENERIC_EXECUTE 0x001200A0u

static_assert(sizeof(ACL) == 8 && sizeof(ACE_HEADER) == 4 && sizeof(ACCESS_ALLOWED_ACE) == 12);

// The owner, group and access list of a file (SE_FILE_OBJECT only), as asked by SecurityInfo.
// The pointers given lead into one descriptor that *ppSecurityDescriptor receives; free it with
// LocalFree. Returns ERROR_SUCCESS or the error (the file's, or ERROR_INVALID_PARAMETER).
WINBASEAPI DWORD GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                                       SECURITY_INFORMATION SecurityInfo, PSID* ppsidOwner, PSID* ppsidGroup,
                                       PACL* ppDacl, PACL* ppSacl, PSECURITY_DESCRIPTOR* ppSecurityDescriptor);
// The entry at an index of an access list.
WINBASEAPI BOOL GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce);

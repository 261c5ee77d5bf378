// The security descriptors of files: owner, group and access list made from the file's POSIX owner
// and mode (winplat/security.h says how), in one self-relative block.
#include <sys/stat.h>
#include <unistd.h>

#include "store/store.h"

namespace zstore {
namespace {

// The header of a self-relative descriptor: offsets of its parts from its start (0: absent).
struct RelativeDescriptor {
    BYTE Revision;
    BYTE Sbz1;
    WORD Control;
    DWORD Owner;
    DWORD Group;
    DWORD Sacl;
    DWORD Dacl;
};
// The struct is copied byte for byte to the front of the descriptor, so padding would shift the
// offsets: 1 + 1 + 2 + 4 * 4 = 20.
static_assert(sizeof(RelativeDescriptor) == 20);

constexpr WORD kSelfRelative = 0x8000;
constexpr WORD kDaclPresent = 0x0004;
constexpr char16_t kAdministrators[] = u"S-1-5-32-544";
constexpr char16_t kEveryone[] = u"S-1-1-0";

// The bytes of a SID given as text; empty when it is not one.
std::string SidOf(const std::u16string& text)
{
    PSID sid = nullptr;
    if (!ConvertStringSidToSidW(text.c_str(), &sid)) {
        return {};
    }
    // ConvertStringSidToSidW allocates the SID, so its bytes are copied before LocalFree gives it
    // back. S-1-1-0 takes 8 + 4 = 12 bytes.
    std::string bytes(static_cast<const char*>(sid), GetLengthSid(sid));
    LocalFree(sid);
    return bytes;
}

std::u16string NumberedSid(const char16_t* prefix, unsigned id)
{
    return prefix + zplat::Utf8ToUtf16(std::to_string(id));
}

// The owner of a file of POSIX user `uid`.
std::u16string OwnerSid(uid_t uid)
{
    // A file of the running user gets the SID that CurrentUser reports; if that fails or is empty,
    // the uid rules below apply. Because this test comes first, a process running as root sees its
    // own files under Administrators only in that fallback.
    if (uid == geteuid()) {
        std::u16string sid;
        if (Run(false, [&] { sid = CurrentUser().sid; }) == ERROR_SUCCESS && !sid.empty()) {
            return sid;
        }
    }
    if (uid == 0) {
        return kAdministrators;
    }
    return NumberedSid(u"S-1-22-1-", static_cast<unsigned>(uid));
}

// The rights of three permission bits (read 4, write 2, execute 1).
ACCESS_MASK Rights(unsigned bits)
{
    ACCESS_MASK m = 0;
    m |= (bits & 4) ? FILE_GENERIC_READ : 0;
    m |= (bits & 2) ? FILE_GENERIC_WRITE | DELETE : 0;
    m |= (bits & 1) ? FILE_GENERIC_EXECUTE : 0;
    return m;
}

void AppendAce(std::string& acl, ACCESS_MASK mask, const std::string& sid)
{
    ACCESS_ALLOWED_ACE ace{};
    ace.Header.AceType = ACCESS_ALLOWED_ACE_TYPE;
    // SidStart only marks where the SID begins, so the fixed part is 8 bytes and a 12-byte SID
    // gives an AceSize of 20. GetAce steps by this size, so it must match the bytes appended here.
    ace.Header.AceSize = static_cast<WORD>(offsetof(ACCESS_ALLOWED_ACE, SidStart) + sid.size());
    ace.Mask = mask;
    acl.append(reinterpret_cast<const char*>(&ace), offsetof(ACCESS_ALLOWED_ACE, SidStart));
    acl += sid;
}

}  // namespace
}  // namespace zstore

using namespace zstore;

DWORD GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                            PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                            PSECURITY_DESCRIPTOR* ppSecurityDescriptor)
{
    if (!pObjectName || ObjectType != SE_FILE_OBJECT || !ppSecurityDescriptor ||
        ((SecurityInfo & OWNER_SECURITY_INFORMATION) && !ppsidOwner) ||
        ((SecurityInfo & GROUP_SECURITY_INFORMATION) && !ppsidGroup) ||
        ((SecurityInfo & DACL_SECURITY_INFORMATION) && !ppDacl)) {
        return ERROR_INVALID_PARAMETER;
    }
    *ppSecurityDescriptor = nullptr;
    auto path = zplat::ToPosix(WideArg(pObjectName));
    if (!path) {
        return GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_INVALID_NAME;
    }
    struct stat st {};
    // stat follows symbolic links, so a link is described by its target's owner and mode.
    if (stat(path->c_str(), &st) != 0) {
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : zplat::ErrnoToWin(errno);
    }
    const std::string owner = SidOf(OwnerSid(st.st_uid));
    const std::string group = SidOf(NumberedSid(u"S-1-22-2-", static_cast<unsigned>(st.st_gid)));
    const std::string everyone = SidOf(kEveryone);
    std::string aces;
    WORD aceCount = 0;
    const unsigned mode = st.st_mode & 0777;
    // The owner's entry is written even for mode 000, and it holds the rights to read and change
    // the descriptor whatever the mode says.
    AppendAce(aces, Rights(mode >> 6) | READ_CONTROL | WRITE_DAC | WRITE_OWNER, owner);
    ++aceCount;
    // A class with no bits gets no entry: 0640 gives one for the owner and one for the group, and
    // none for everyone.
    for (const auto& [bits, sid] : {std::pair<unsigned, const std::string*>{(mode >> 3) & 7, &group},
                                    std::pair<unsigned, const std::string*>{mode & 7, &everyone}}) {
        if (bits) {
            AppendAce(aces, Rights(bits), *sid);
            ++aceCount;
        }
    }
    ACL acl{};
    acl.AclRevision = ACL_REVISION;
    acl.AclSize = static_cast<WORD>(sizeof(ACL) + aces.size());
    acl.AceCount = aceCount;

    RelativeDescriptor head{};
    head.Revision = 1;
    head.Control = kSelfRelative | kDaclPresent;
    // Room for the header comes first, so that block.size() is the offset of the part appended
    // next; the header is filled in along the way and copied over the front at the end. With two
    // 16-byte SIDs the owner is at 20, the group at 36 and the access list at 52.
    std::string block(sizeof head, '\0');
    head.Owner = static_cast<DWORD>(block.size());
    block += owner;
    head.Group = static_cast<DWORD>(block.size());
    block += group;
    // The access list has to start on a 4-byte boundary.
    while (block.size() % 4) {
        block += '\0';
    }
    head.Dacl = static_cast<DWORD>(block.size());
    block.append(reinterpret_cast<const char*>(&acl), sizeof acl);
    block += aces;
    std::memcpy(block.data(), &head, sizeof head);

    // The caller owns this block and frees it with LocalFree. The owner, group and list pointers
    // set below point into it, so they are good only as long as it lives.
    auto* sd = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, block.size()));
    if (!sd) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    std::memcpy(sd, block.data(), block.size());
    *ppSecurityDescriptor = sd;
    if (SecurityInfo & OWNER_SECURITY_INFORMATION) {
        *ppsidOwner = sd + head.Owner;
    }
    if (SecurityInfo & GROUP_SECURITY_INFORMATION) {
        *ppsidGroup = sd + head.Group;
    }
    if (SecurityInfo & DACL_SECURITY_INFORMATION) {
        *ppDacl = reinterpret_cast<PACL>(sd + head.Dacl);
    }
    if (ppSacl) {
        *ppSacl = nullptr;
    }
    return ERROR_SUCCESS;
}

BOOL GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce)
{
    if (!pAcl || !pAce || dwAceIndex >= pAcl->AceCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BYTE* at = reinterpret_cast<BYTE*>(pAcl) + sizeof(ACL);
    BYTE* end = reinterpret_cast<BYTE*>(pAcl) + pAcl->AclSize;
    // Entries vary in length, so the wanted one is reached by stepping over those before it. The
    // walk stops when no further header fits within AclSize, and the test below then reports a bad
    // parameter.
    for (DWORD i = 0; i < dwAceIndex && at + sizeof(ACE_HEADER) <= end; ++i) {
        at += reinterpret_cast<ACE_HEADER*>(at)->AceSize;
    }
    if (at + sizeof(ACE_HEADER) > end) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pAce = at;
    return TRUE;
}

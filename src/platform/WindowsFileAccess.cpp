#include "platform/FileAccess.h"

#include <QDir>

#include <windows.h>

#include <aclapi.h>
#include <memory>

namespace {

struct LocalDeleter
{
    void operator()(void* p) const { LocalFree(p); }
};

// The current user's SID, in a buffer that lives as long as the returned one.
std::unique_ptr<BYTE[]> CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<BYTE[]> buffer(size ? new BYTE[size] : nullptr);
    const bool ok = buffer && GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    CloseHandle(token);
    return ok ? std::move(buffer) : nullptr;
}

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    return IsWellKnownSid(sid, type) != FALSE;
}

} // namespace

bool OthersMayReadFile(const QString& path)
{
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION, nullptr,
                              nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    std::unique_ptr<void, LocalDeleter> descriptorOwner(descriptor);
    if (!acl) // no access list at all: everyone may do everything
        return true;
    const std::unique_ptr<BYTE[]> user = CurrentUserSid();
    if (!user)
        return true;
    const PSID userSid = reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid;
    const ACCESS_MASK reading = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(acl, i, &entry))
            return true;
        const auto* header = static_cast<ACE_HEADER*>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue; // applies to the folder's children, not to this file
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue; // a denial takes nothing away from what this looks for
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if (!(allowed->Mask & reading))
            continue;
        const PSID sid = PSID(const_cast<DWORD*>(&allowed->SidStart));
        if (EqualSid(sid, userSid) || IsWellKnown(sid, WinLocalSystemSid) ||
            IsWellKnown(sid, WinBuiltinAdministratorsSid) || IsWellKnown(sid, WinCreatorOwnerSid))
            continue;
        return true;
    }
    return false;
}

bool ReplaceFileAtomically(const QString& source, const QString& target, QString* error)
{
    const std::wstring from = QDir::toNativeSeparators(source).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    *error = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return false;
}

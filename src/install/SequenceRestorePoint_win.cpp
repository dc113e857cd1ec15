/*
 * Begins and commits a System Restore point through SRSetRestorePointW, which is looked up at run
 * time so that a system without it yields a reason for the log. The begin call first sets COM
 * security for the whole process, then returns the sequence number that ties the two calls
 * together. The commit call needs that number, so it belongs only after a successful begin.
 */
#include "install/SequenceRestorePoint.h"

#include <windows.h>

#include <aclapi.h>
#include <objbase.h>
#include <srrestoreptapi.h>

#include <algorithm>

#include "lib/system/ErrorText.h"
#include "lib/system/Owned.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

// Execute and execute-local, the rights COM checks for calls into the process.
inline constexpr DWORD kComRightsExecute = 1;
inline constexpr DWORD kComRightsExecuteLocal = 2;
// The same value as ERROR_SERVICE_DISABLED in the Windows headers.
inline constexpr DWORD kServiceDisabled = 1058;

// The pointer refers to the object's own buffer, so nothing has to be freed, but a copy would
// still point into the original. It stays null until Create succeeds.
struct OwnedSid {
  PSID sid = nullptr;
  BYTE buffer[SECURITY_MAX_SID_SIZE] = {};
  bool Create(WELL_KNOWN_SID_TYPE type) {
    DWORD size = sizeof(buffer);
    if (!CreateWellKnownSid(type, nullptr, buffer, &size)) return false;
    sid = buffer;
    return true;
  }
};

// The descriptor that lets the system's services and the process itself call
// in: owner and group Administrators, execute rights for Administrators,
// Local Service, Network Service, Self and Local System.
bool InitializeComSecurity(String& reason) {
  struct Group {
    WELL_KNOWN_SID_TYPE type;
    const char* failure;
  };
  // Administrators must stay first, because sids[0] becomes the descriptor's owner and group
  // below.
  static const Group kGroups[] = {
      {WinBuiltinAdministratorsSid, "Unable to create admin SID."},
      {WinLocalServiceSid, "Unable to create local service SID."},
      {WinNetworkServiceSid, "Unable to create network service SID."},
      {WinSelfSid, "Unable to create self SID."},
      {WinLocalSystemSid, "Unable to create local system SID."},
  };
  constexpr size_t kGroupCount = sizeof(kGroups) / sizeof(kGroups[0]);
  OwnedSid sids[kGroupCount];
  EXPLICIT_ACCESSW access[kGroupCount] = {};
  for (size_t i = 0; i < kGroupCount; ++i) {
    if (!sids[i].Create(kGroups[i].type)) {
      reason = kGroups[i].failure;
      return false;
    }
    access[i].grfAccessPermissions = kComRightsExecute | kComRightsExecuteLocal;
    access[i].grfAccessMode = SET_ACCESS;
    access[i].grfInheritance = NO_INHERITANCE;
    access[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access[i].Trustee.TrusteeType = TRUSTEE_IS_GROUP;
    // With TRUSTEE_IS_SID this field holds a SID pointer instead of a name, hence the cast.
    access[i].Trustee.ptstrName = static_cast<LPWSTR>(sids[i].sid);
  }
  OwnedLocal<PACL> acl;
  // The null old list means the new one holds just these five entries. The descriptor below stores
  // pointers to this list and to sids[0], so both must live until CoInitializeSecurity has
  // returned.
  if (SetEntriesInAclW(kGroupCount, access, nullptr, acl.Put()) != ERROR_SUCCESS) {
    reason = "Unable to create ACL.";
    return false;
  }
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) {
    reason = "Unable to create security descriptor.";
    return false;
  }
  // CoInitializeSecurity rejects a descriptor that lacks an owner or a group, so both are set
  // explicitly.
  if (!SetSecurityDescriptorOwner(&descriptor, sids[0].sid, FALSE)) {
    reason = "Unable to set owner.";
    return false;
  }
  if (!SetSecurityDescriptorGroup(&descriptor, sids[0].sid, FALSE)) {
    reason = "Unable to set group.";
    return false;
  }
  if (!SetSecurityDescriptorDacl(&descriptor, TRUE, acl.Get(), FALSE)) {
    reason = "Unable to set ACL.";
    return false;
  }
  // COM accepts this once per process. If security was already set, explicitly or by COM itself,
  // the call returns RPC_E_TOO_LATE and no restore point is begun. The -1 lets COM choose the
  // authentication services.
  const HRESULT result = CoInitializeSecurity(&descriptor, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                              RPC_C_IMP_LEVEL_IDENTIFY, nullptr,
                                              EOAC_DISABLE_AAA | EOAC_NO_CUSTOM_MARSHAL, nullptr);
  if (FAILED(result)) {
    reason.AppendFormat("Error 0x%08X: %s", static_cast<unsigned>(result),
                        SystemErrorText(static_cast<uint32_t>(result)).c_str());
    return false;
  }
  return true;
}

}  // namespace

bool BeginSystemRestorePoint(const String& descriptionW, int64_t& sequence, String& reason) {
  // The last failure path appends to the reason, so old text has to go first.
  reason.Clear();
  String securityFailure;
  if (!InitializeComSecurity(securityFailure)) {
    reason = "Failed to initialize COM security: ";
    reason.Append(securityFailure);
    return false;
  }
  // The function table loads the library once per process, from the system
  // folder only.
  static HMODULE library = LoadSystemLibrary(L"srclient.dll");
  // The handle is static, so a failed load is remembered and not tried again.
  if (!library) {
    reason = "System Restore is not present.";
    return false;
  }
  auto setRestorePoint = SystemFunction<SystemFn::kSRSetRestorePointW>();
  if (!SystemFunctionAvailable(SystemFn::kSRSetRestorePointW) || !setRestorePoint) {
    reason = "SRSetRestorePointW is not present.";
    return false;
  }
  // Zeroing matters for the description: from 300 characters the copy below takes 255, and the
  // untouched last element of the 256 ends the text.
  RESTOREPOINTINFOW info{};
  info.dwEventType = BEGIN_SYSTEM_CHANGE;
  info.dwRestorePtType = APPLICATION_INSTALL;
  info.llSequenceNumber = 0;
  // The zeroed field terminates what is copied.
  wcsncpy(info.szDescription, WideChars(descriptionW), std::min<size_t>(descriptionW.Chars(), MAX_DESC_W - 1));
  STATEMGRSTATUS status{};
  if (setRestorePoint(&info, &status)) {
    // Written on success only; after a failure the caller's number is unchanged.
    sequence = status.llSequenceNumber;
    return true;
  }
  if (status.nStatus == kServiceDisabled) {
    reason = "System Restore is turned off.";
  } else {
    reason.AppendFormat("Failed, code %u: %s", static_cast<unsigned>(status.nStatus),
                        SystemErrorText(status.nStatus).c_str());
  }
  return false;
}

// The status details are dropped here, so the caller learns only that the commit failed.
bool CommitSystemRestorePoint(int64_t sequence) {
  auto setRestorePoint = SystemFunction<SystemFn::kSRSetRestorePointW>();
  if (!SystemFunctionAvailable(SystemFn::kSRSetRestorePointW) || !setRestorePoint) return false;
  RESTOREPOINTINFOW info{};
  info.dwEventType = END_SYSTEM_CHANGE;
  info.dwRestorePtType = APPLICATION_INSTALL;
  info.llSequenceNumber = sequence;
  STATEMGRSTATUS status{};
  return setRestorePoint(&info, &status) != FALSE;
}

}  // namespace tv

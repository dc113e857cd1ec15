/*
 * Grants the access by reading the current access list, merging one entry into it and writing the
 * result back. GrantFolderRights is the logged front that checks the script option and widens the
 * path; GrantEveryoneFullAccessW does the work and reports through its return code.
 */
#include "install/FolderRights.h"

#include <windows.h>
#include <aclapi.h>

#include "lib/file/PathEncoding.h"
#include "lib/file/SystemMessage.h"
#include "lib/system/Owned.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"

namespace tv {
namespace {

// A SID from AllocateAndInitializeSid has to be released with FreeSid, hence an owner of its own
// beside OwnedLocal.
struct Sid {
  PSID sid = nullptr;
  ~Sid() {
    if (sid) FreeSid(sid);
  }
};

}  // namespace

uint32_t GrantEveryoneFullAccessW(const String& pathW, bool inherit) {
  wchar_t* path = const_cast<wchar_t*>(reinterpret_cast<const wchar_t*>(pathW.w_str()));
  // Points into the descriptor's memory: it is not freed separately, and descriptor must live
  // until the lists are merged.
  PACL oldAcl = nullptr;
  OwnedLocal<PSECURITY_DESCRIPTOR> descriptor;
  DWORD result = GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &oldAcl,
                                       nullptr, descriptor.Put());
  if (result != ERROR_SUCCESS) return result;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  Sid everyone;
  // One sub-authority under the world authority gives S-1-1-0, which does not depend on the
  // group's localized name.
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone.sid))
    return GetLastError();
  EXPLICIT_ACCESSW access = {};
  access.grfAccessPermissions = GENERIC_ALL;
  // GRANT_ACCESS adds to the rights already listed; SET_ACCESS would replace those the group has.
  access.grfAccessMode = GRANT_ACCESS;
  access.grfInheritance = inherit ? SUB_CONTAINERS_AND_OBJECTS_INHERIT : NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  // With TRUSTEE_IS_SID this field is read as a SID pointer, not as text.
  access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone.sid);
  OwnedLocal<PACL> newAcl;
  result = SetEntriesInAclW(1, &access, oldAcl, newAcl.Put());
  if (result != ERROR_SUCCESS) return result;
  return SetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, newAcl.Get(),
                               nullptr);
}

bool GrantFolderRights(const String& folder, uint64_t scriptOptions, ActionLog& actionLog) {
  // False therefore also means that the option is off, in which case nothing is logged.
  if (!(scriptOptions & ScriptOptionMask(ScriptOption::kGrantFolderRights))) return false;
  actionLog.LogText("Granting rights to directory \"", folder, "\"...");
  const uint32_t code = GrantEveryoneFullAccessW(WidePath(folder), true);
  if (code == 0) {
    actionLog.LogText("OK\r\n");
    return true;
  }
  actionLog.LogFormat("FAILED code %d: %s\r\n\r\n", static_cast<int>(code), FileSystemErrorText(code).c_str());
  return false;
}

}  // namespace tv

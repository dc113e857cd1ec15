// The registry cursor over the W registry functions.
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "lib/registry/AllUsers.h"
#include "lib/registry/KeyTree.h"
#include "lib/registry/OwnedKey.h"
#include "lib/registry/RegistryChangeHook.h"
#include "lib/registry/RegistryKey.h"
#include "lib/registry/RegistryRoots.h"
#include "lib/system/ErrorBox.h"
#include "lib/system/ErrorCodes.h"
#include "lib/system/ErrorText.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/Fatal.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

std::atomic<KeySecurityProvider> gSecurityProvider{nullptr};

// Registry key names are at most 255 characters.
constexpr DWORD kMaxKeyName = 256;

// The error is set before the box opens because ShowRegistryError takes its text from the last
// error. The result is always false.
bool Fail(DWORD error, bool showBox) {
  SetLastError(error);
  if (showBox) ShowRegistryError();
  return false;
}

// Predefined keys are sign-extended on 64-bit Windows: HKEY_LOCAL_MACHINE is 0xFFFFFFFF80000002
// there, and the cast brings it back to 0x80000002 for the root lookup.
uint32_t RootValue(HKEY key) { return static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(key)); }

// "\Software\X\" becomes "Software\X", and a path of backslashes alone becomes empty, which
// DeleteKeyUnder relies on to refuse it.
String TrimBackslashes(const String& pathW) {
  String sub = pathW;
  while (sub.AtW(0) == '\\') sub.DeleteFirstW(1);
  while (sub.Chars() > 0 && sub.LastCharW() == '\\') sub.DeleteLastW(1);
  return sub;
}

// Removes a single key. The system refuses a key that still has subkeys, so DeleteKeyUnder has to
// empty it first.
LONG DeleteOneKey(HKEY parent, const String& subkeyW, uint32_t view) {
  if (auto deleteEx = SystemFunction<SystemFn::kRegDeleteKeyExW>()) {
    return deleteEx(parent, subkeyW.w_str(), view & kRegViewMask, 0);
  }
  // Before Vista (and on 32-bit XP) there is no second view to choose.
  return RegDeleteKeyW(parent, subkeyW.w_str());
}

// Collects the whole list before the caller acts on it: deleting keys during the enumeration would
// shift the indexes and skip names. After an error the names read so far stay in the list.
bool ListNames(HKEY key, Array& out) {
  out.Clear();
  wchar_t name[kMaxKeyName];
  for (DWORD index = 0;; ++index) {
    // Set anew in each round, since the call takes the buffer size here and returns the name's
    // length without its zero. A short name would otherwise shrink the room for the next one.
    DWORD length = kMaxKeyName;
    LONG r = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) return true;
    if (r != ERROR_SUCCESS) {
      SetLastError(r);
      return false;
    }
    out.Append(String::Wide(name, static_cast<int32_t>(length)));
  }
}

// Both counts are zero after a failure as well, so callers must look at the result before trusting
// them.
bool KeyCounts(HKEY key, DWORD& subkeys, DWORD& values) {
  subkeys = values = 0;
  LONG r = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr);
  if (r != ERROR_SUCCESS) SetLastError(r);
  return r == ERROR_SUCCESS;
}

}  // namespace

// ---- Shared helpers ------------------------------------------------------

int DeleteAllSubkeys(HKEY key, uint32_t view) {
  Array names;
  if (!ListNames(key, names)) return kRegDeleteFailed;
  if (names.Count() == 0) return kRegAbsent;
  int result = kRegDeleted;
  for (const String& name : names) {
    // One failure does not stop the loop, so as much as possible goes. A subkey that vanished
    // since the listing gives kRegAbsent and does not count as a failure.
    if (DeleteKeyUnder(key, name, 0, view) == kRegDeleteFailed) result = kRegDeleteFailed;
  }
  return result;
}

// Works in mutual recursion with DeleteAllSubkeys: for A\B\C, deleting A removes C, then B, then
// A. The nested calls get no options, so kRegShowError brings at most one box, from the outermost
// call.
int DeleteKeyUnder(HKEY parent, const String& subkeyW, uint32_t options, uint32_t view) {
  const bool showBox = (options & kRegShowError) != 0;
  String sub = TrimBackslashes(subkeyW);
  if (sub.Chars() == 0) {
    Fail(ERROR_INVALID_PARAMETER, showBox);
    return kRegDeleteFailed;
  }
  {
    // The block closes this handle before the key itself is deleted below.
    OwnedKey key;
    LONG r = RegOpenKeyExW(parent, sub.w_str(), 0, kRegAccessRead | (view & kRegViewMask), key.Put());
    // A missing key is a normal outcome: the error code is set, but no box appears even with
    // kRegShowError.
    if (r == ERROR_FILE_NOT_FOUND) {
      SetLastError(r);
      return kRegAbsent;
    }
    if (r != ERROR_SUCCESS) {
      Fail(r, showBox);
      return kRegDeleteFailed;
    }
    if (options & kRegOnlyIfEmpty) {
      DWORD subkeys = 0, values = 0;
      if (!KeyCounts(key.Get(), subkeys, values)) {
        Fail(GetLastError(), showBox);
        return kRegDeleteFailed;
      }
      // Values count as content too. Like a missing key, a filled one is reported through the
      // result and not with a box.
      if (subkeys > 0 || values > 0) {
        SetLastError(ERROR_DIR_NOT_EMPTY);
        return kRegNotEmpty;
      }
    } else {
      DeleteAllSubkeys(key.Get(), view);  // what stays makes the deletion below fail
    }
  }
  LONG r = DeleteOneKey(parent, sub, view);
  if (r == ERROR_SUCCESS) return kRegDeleted;
  // The key was there when it was opened above, so another process may have removed it in between;
  // that counts as absent.
  if (r == ERROR_FILE_NOT_FOUND) {
    SetLastError(r);
    return kRegAbsent;
  }
  Fail(r, showBox);
  return kRegDeleteFailed;
}

// ---- Opening ---------------------------------------------------------------

RegistryKey::~RegistryKey() { CloseAll(); }

// Moves the current level onto the stack. Clearing current_ afterwards matters: a Level is a plain
// record, and a handle left in both places would be closed twice.
void RegistryKey::Push() {
  Level& saved = parents_.Append();
  saved = current_;
  current_ = Level{};
}

int RegistryKey::Open(HKEY root, const String& subkey, uint32_t options, uint32_t access) {
  return OpenW(root, Utf16FromAnsi(subkey), options, access);
}

int RegistryKey::OpenW(HKEY root, const String& subkeyW, uint32_t options, uint32_t access) {
  const bool showBox = (options & kRegShowError) != 0;
  // Decides where the full name comes from: a key opened below the current one extends the current
  // name, otherwise the name starts from the root's entry in the root table.
  const bool relative = root == nullptr || root == current_.handle;
  if (!root) root = current_.handle;
  if (!root) {
    Fail(ERROR_INVALID_PARAMETER, showBox);
    return kRegOpenFailed;
  }
  String sub = TrimBackslashes(subkeyW);
  HKEY opened = nullptr;
  // Only RegCreateKeyExW writes this, so the start value makes the kRegOpenExisting branch report
  // kRegOpened.
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  if (options & kRegOpenExisting) {
    LONG r = RegOpenKeyExW(root, sub.w_str(), 0, access, &opened);
    if (r != ERROR_SUCCESS) {
      Fail(r, showBox);
      return kRegOpenFailed;
    }
  } else {
    // Starts as an error so that the plain creation below runs when there is no descriptor. It
    // also runs when the creation with a descriptor failed, so a rejected descriptor falls back to
    // the default security.
    LONG r = ERROR_INVALID_FUNCTION;
    KeySecurityProvider provider = gSecurityProvider.load();
    void* descriptor = (!(options & kRegDefaultSecurity) && provider) ? provider() : nullptr;
    if (descriptor) {
      SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
      r = RegCreateKeyExW(root, sub.w_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, &attributes, &opened,
                          &disposition);
    }
    if (r != ERROR_SUCCESS) {
      r = RegCreateKeyExW(root, sub.w_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &opened,
                          &disposition);
    }
    if (r != ERROR_SUCCESS) {
      Fail(r, showBox);
      return kRegOpenFailed;
    }
  }
  // The name must be built before Push, which clears current_ and with it the parent's name.
  String parentName = relative ? current_.fullNameW : RegistryRootFullNameW(FindRegistryRoot(RootValue(root)));
  // The view bits are kept with the level because later deletions through this cursor must work in
  // the same view.
  Level next{opened, RegistryFullNameW(parentName, sub), access & kRegViewMask};
  // With kRegNoPush the new key takes the place of the current one and the parent stack stays as
  // it is. The old handle is closed only now because it may have been the root of the opening
  // above. When nothing was open there is nothing to push.
  if (options & kRegNoPush) {
    if (current_.handle) RegCloseKey(current_.handle);
  } else if (current_.handle) {
    Push();
  }
  current_ = std::move(next);
  // Reported only after current_ is in place, since the watcher gets its full name.
  if (disposition == REG_CREATED_NEW_KEY) {
    ReportRegistryChange(RegistryChange::kKeyCreated, current_.fullNameW, String());
  }
  // Clears what a failed first creation or the watcher may have left in the last error.
  SetLastError(ERROR_SUCCESS);
  return disposition == REG_CREATED_NEW_KEY ? kRegCreated : kRegOpened;
}

int RegistryKey::OpenPath(const String& path, uint32_t options, uint32_t access) {
  return OpenPathW(Utf16FromAnsi(path), options, access);
}

int RegistryKey::OpenPathW(const String& pathW, uint32_t options, uint32_t access) {
  RegistryPath parsed;
  // An all-users path stands for many hives, so no single handle could represent it; it fails with
  // the same error as an unknown root.
  if (!ParseRegistryPathW(pathW, parsed) || parsed.allUsers) {
    Fail(sys::kBadPathName, (options & kRegShowError) != 0);
    return kRegOpenFailed;
  }
  HKEY root = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(parsed.root->handleValue));
  if (parsed.subkey.Chars() == 0) {
    // The root itself: a predefined key stays valid and is never closed, so
    // it is opened once more to give the cursor a handle of its own.
    options |= kRegOpenExisting;
  }
  return OpenW(root, parsed.subkey, options, access);
}

// Name and view come back together with the parent's handle. Without a parent the cursor ends up
// closed, and a further call does nothing.
void RegistryKey::Close() {
  if (current_.handle) RegCloseKey(current_.handle);
  current_ = Level{};
  if (parents_.Count() > 0) {
    current_ = std::move(parents_.Last());
    parents_.RemoveLast();
  }
}

void RegistryKey::CloseAll() {
  while (current_.handle || parents_.Count() > 0) Close();
}

String RegistryKey::FullName() const { return FromUtf16(current_.fullNameW, kCodePageAnsi); }

// ---- Values ------------------------------------------------------------------

bool RegistryKey::QueryInto(const String& nameW, RegistryValue& value) {
  // Earlier content is dropped first, so a failed read leaves no old data behind. The W functions
  // deliver UTF-16 text, hence the wide mark.
  value = RegistryValue{};
  value.wide = true;
  if (!current_.handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // A null name addresses the key's default value.
  const wchar_t* name = nameW.Chars() > 0 ? nameW.w_str() : nullptr;
  // Small values fit at the first attempt. A 100-byte value returns ERROR_MORE_DATA with size set
  // to 100, and the loop below asks again with a buffer of that size.
  value.data.SetLength(32);
  DWORD type = 0;
  DWORD size = 32;
  LONG r = RegQueryValueExW(current_.handle, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data.Buffer()), &size);
  // The value may grow between the calls; a few rounds are enough.
  for (int round = 0; r == ERROR_MORE_DATA && round < 4; ++round) {
    // Leaves r at ERROR_MORE_DATA, so an oversized value fails with that code and no buffer of its
    // size is ever allocated.
    if (size > kRegMaxValueSize) break;
    value.data.SetLength(static_cast<int32_t>(size));
    r = RegQueryValueExW(current_.handle, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data.Buffer()), &size);
  }
  if (r == ERROR_SUCCESS && size > kRegMaxValueSize) r = ERROR_MORE_DATA;
  if (r != ERROR_SUCCESS) {
    value.data.Clear();
    SetLastError(r);
    return false;
  }
  value.type = type;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_BINARY:
    case REG_MULTI_SZ:
      // Cuts the buffer to the stored size: a 10-byte value read into the first 32 bytes keeps 10.
      value.data.SetLength(static_cast<int32_t>(size));
      return true;
    case REG_DWORD:
      // A double-word of another size falls through to ERROR_INVALID_DATA below, as do types
      // without a case here, such as REG_QWORD.
      if (size == 4) {
        // The number is copied out before the buffer that holds it is cleared.
        value.number = *reinterpret_cast<const uint32_t*>(value.data.c_str());
        value.data.Clear();
        return true;
      }
      break;
    default:
      break;
  }
  value = RegistryValue{};
  SetLastError(ERROR_INVALID_DATA);
  return false;
}

bool RegistryKey::ReadW(const String& nameW, RegistryValue& value, uint32_t options) {
  if (!QueryInto(nameW, value)) {
    DWORD error = GetLastError();
    // Only a missing value or a cursor without an open key counts as a missing requirement. Other
    // errors, such as denied access, return false even with kRegRequired.
    if ((options & kRegRequired) && (error == ERROR_FILE_NOT_FOUND || error == ERROR_INVALID_HANDLE)) {
      String message = RequiredKeyMessage(ApplicationTitle(), FullName(), FromUtf16(nameW, kCodePageAnsi));
      FatalExit("%s", message.c_str());
    }
    return false;
  }
  // Takes off one terminating zero at most: "ab" stored with its zero shrinks from 6 bytes to 4.
  // Text stored without a zero stays whole, and kRegRaw keeps the data as stored.
  if (value.IsText() && !(options & kRegRaw) && value.data.Chars() > 0 && value.data.LastCharW() == 0) {
    value.data.DeleteLastW(1);
  }
  return true;
}

bool RegistryKey::Read(const String& name, RegistryValue& value, uint32_t options) {
  if (!ReadW(Utf16FromAnsi(name), value, options)) return false;
  // Bytes and numbers have no code page, so only the wide mark changes.
  if (value.type == kRegBinary || value.type == kRegDword) {
    value.wide = false;
    return true;
  }
  // Text data in the ANSI code page; a UTF-16 block of odd length keeps its
  // whole characters.
  String narrow;
  FromUtf16(narrow, value.data.w_str(), value.data.Chars(), kCodePageAnsi);
  value.data = std::move(narrow);
  value.wide = false;
  return true;
}

int32_t RegistryKey::ReadInteger(const String& name, int32_t fallback, uint32_t options) {
  RegistryValue value;
  // The fallback serves twice: for a failed read, and inside ToInteger for a value that was read.
  return Read(name, value, options) ? value.ToInteger(fallback) : fallback;
}

double RegistryKey::ReadDouble(const String& name, double fallback, uint32_t options) {
  RegistryValue value;
  return Read(name, value, options) ? value.ToDouble(fallback) : fallback;
}

String RegistryKey::ReadText(const String& name, const String& fallback, uint32_t options) {
  RegistryValue value;
  return Read(name, value, options) ? value.ToText() : fallback;
}

String RegistryKey::ReadTextW(const String& nameW, const String& fallbackW, uint32_t options) {
  RegistryValue value;
  return ReadW(nameW, value, options) ? value.ToTextW() : fallbackW;
}

bool RegistryKey::ReadList(const String& name, Array& out, bool unquote) {
  RegistryValue value;
  // Cleared before the read, so a missing value does not leave the caller with old items.
  out.Clear();
  return Read(name, value) && value.ToList(out, unquote);
}

bool RegistryKey::ReadListW(const String& nameW, Array& out, bool unquote) {
  RegistryValue value;
  out.Clear();
  return ReadW(nameW, value) && value.ToListW(out, unquote);
}

bool RegistryKey::ValueExistsW(const String& nameW) {
  if (!current_.handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Asks for neither type nor data, so values of types that QueryInto rejects are found as well.
  LONG r = RegQueryValueExW(current_.handle, nameW.Chars() > 0 ? nameW.w_str() : nullptr, nullptr, nullptr, nullptr,
                            nullptr);
  SetLastError(r);
  return r == ERROR_SUCCESS;
}

bool RegistryKey::ValueExists(const String& name) { return ValueExistsW(Utf16FromAnsi(name)); }

// The other write methods end here, so this is the one place where written values are reported.
// The last error is set after the report, so calls made by the watcher cannot disturb it.
bool RegistryKey::WriteRawW(const String& nameW, uint32_t type, const void* data, uint32_t size) {
  if (!current_.handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  LONG r = RegSetValueExW(current_.handle, nameW.Chars() > 0 ? nameW.w_str() : nullptr, 0, type,
                          static_cast<const BYTE*>(data), size);
  if (r == ERROR_SUCCESS) ReportRegistryChange(RegistryChange::kValueWritten, current_.fullNameW, nameW);
  SetLastError(r);
  return r == ERROR_SUCCESS;
}

// Lengths are in bytes: "ab" is 4 bytes long and is stored with its two-byte zero as 6. As
// REG_BINARY it is stored as the bare 4 bytes. With kRegDeleteIfEmpty an already absent value is a
// success.
bool RegistryKey::WriteTextW(const String& nameW, const String& textW, uint32_t options) {
  if ((options & kRegDeleteIfEmpty) && textW.IsEmpty()) return DeleteValueW(nameW) != kRegDeleteFailed;
  if (options & kRegAsBinary) return WriteRawW(nameW, REG_BINARY, textW.RawData(), textW.Length());
  // String data are written with their terminating zero, as the system
  // expects of string types: readers that rely on it would run past the end.
  return WriteRawW(nameW, (options & kRegAsExpandable) ? REG_EXPAND_SZ : REG_SZ, textW.w_str(),
                   static_cast<uint32_t>(textW.Length() + 2));
}

bool RegistryKey::WriteText(const String& name, const String& text, uint32_t options) {
  if ((options & kRegDeleteIfEmpty) && text.IsEmpty()) return DeleteValue(name) != kRegDeleteFailed;
  // Must come before the conversion: the caller's 8-bit bytes are stored unchanged, while
  // WriteTextW would store their UTF-16 form.
  if (options & kRegAsBinary) return WriteRawW(Utf16FromAnsi(name), REG_BINARY, text.RawData(), text.Length());
  return WriteTextW(Utf16FromAnsi(name), Utf16FromAnsi(text), options);
}

bool RegistryKey::WriteIntegerW(const String& nameW, uint32_t number, uint32_t options) {
  // For numbers zero counts as empty, so with kRegDeleteIfEmpty a stored 0 cannot be told from a
  // missing value afterwards.
  if ((options & kRegDeleteIfEmpty) && number == 0) return DeleteValueW(nameW) != kRegDeleteFailed;
  return WriteRawW(nameW, REG_DWORD, &number, sizeof(number));
}

bool RegistryKey::WriteInteger(const String& name, uint32_t number, uint32_t options) {
  return WriteIntegerW(Utf16FromAnsi(name), number, options);
}

bool RegistryKey::WriteListW(const String& nameW, const Array& itemsW, uint32_t options) {
  if ((options & kRegDeleteIfEmpty) && itemsW.Count() == 0) return DeleteValueW(nameW) != kRegDeleteFailed;
  String data = ToMultiStringW(itemsW, (options & kRegQuoteItems) != 0);
  // The length is passed as ToMultiStringW built it, without the two extra bytes that WriteTextW
  // adds.
  return WriteRawW(nameW, REG_MULTI_SZ, data.RawData(), static_cast<uint32_t>(data.Length()));
}

bool RegistryKey::WriteList(const String& name, const Array& items, uint32_t options) {
  Array wide;
  for (const String& item : items) wide.Append(Utf16FromAnsi(item));
  return WriteListW(Utf16FromAnsi(name), wide, options);
}

bool RegistryKey::WriteValueW(const String& nameW, const RegistryValue& value, uint32_t options) {
  if (value.IsInteger()) return WriteIntegerW(nameW, value.number, options);
  // WriteTextW expects UTF-16, so 8-bit data are widened first. For anything but integers the
  // options, not the value's own type, choose the registry type.
  return WriteTextW(nameW, value.wide ? value.data : Utf16FromAnsi(value.data), options);
}

bool RegistryKey::WriteValue(const String& name, const RegistryValue& value, uint32_t options) {
  return WriteValueW(Utf16FromAnsi(name), value, options);
}

int RegistryKey::DeleteValueW(const String& nameW) {
  if (!current_.handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return kRegAbsent;
  }
  LONG r = RegDeleteValueW(current_.handle, nameW.Chars() > 0 ? nameW.w_str() : nullptr);
  if (r == ERROR_SUCCESS) ReportRegistryChange(RegistryChange::kValueDeleted, current_.fullNameW, nameW);
  SetLastError(r);
  if (r == ERROR_SUCCESS) return kRegDeleted;
  // The default value may be missing like any other; both cases give kRegAbsent, which the callers
  // above accept as success.
  return r == ERROR_FILE_NOT_FOUND ? kRegAbsent : kRegDeleteFailed;
}

int RegistryKey::DeleteValue(const String& name) { return DeleteValueW(Utf16FromAnsi(name)); }

// ---- Keys ----------------------------------------------------------------------

int RegistryKey::DeleteKeyW(const String& subkeyW, uint32_t options) {
  if (!current_.handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    if (options & kRegShowError) ShowRegistryError();
    return kRegAbsent;
  }
  const int result = DeleteKeyUnder(current_.handle, subkeyW, options, current_.view);
  if (result == kRegDeleted) {
    // The watcher may change the last error, so it is saved and restored around the report. A
    // deleted tree is reported once, under the name of its top key.
    const DWORD error = GetLastError();
    ReportRegistryChange(RegistryChange::kKeyDeleted, RegistryFullNameW(current_.fullNameW, TrimBackslashes(subkeyW)),
                         String());
    SetLastError(error);
  }
  return result;
}

int RegistryKey::DeleteKey(const String& subkey, uint32_t options) {
  return DeleteKeyW(Utf16FromAnsi(subkey), options);
}

int RegistryKey::DeleteSubkeys() {
  if (!current_.handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return kRegAbsent;
  }
  return DeleteAllSubkeys(current_.handle, current_.view);
}

bool RegistryKey::IsEmpty() {
  if (!current_.handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  DWORD subkeys = 0, values = 0;
  // A failed query gives false, so a caller that deletes empty keys leaves a key alone when its
  // content is unknown.
  return KeyCounts(current_.handle, subkeys, values) && subkeys == 0 && values == 0;
}

int32_t RegistryKey::SubkeyCount() {
  if (!current_.handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  DWORD subkeys = 0, values = 0;
  // Zero also stands for a failed query; use IsEmpty to decide whether a key may go.
  return KeyCounts(current_.handle, subkeys, values) ? static_cast<int32_t>(subkeys) : 0;
}

bool RegistryKey::ListSubkeysW(Array& out) {
  out.Clear();
  if (!current_.handle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return ListNames(current_.handle, out);
}

bool RegistryKey::ListSubkeys(Array& out) {
  Array wide;
  bool complete = ListSubkeysW(wide);
  out.Clear();
  // Names read before an error are still handed over; only the result tells whether the list is
  // complete.
  for (const String& name : wide) out.Append(FromUtf16(name, kCodePageAnsi));
  return complete;
}

// ---- Free functions ------------------------------------------------------------

bool RegistryKeyExists(HKEY root, const String& subkeyW, bool readOnly, uint32_t view) {
  OwnedKey key;
  // Without readOnly the key must grant full access, so an existing key that the user may only
  // read gives false.
  LONG r = RegOpenKeyExW(root, subkeyW.w_str(), 0, (readOnly ? kRegAccessRead : kRegAccessFull) | (view & kRegViewMask),
                         key.Put());
  SetLastError(r);
  return r == ERROR_SUCCESS;
}

bool RegistryPathExists(const String& pathW, bool readOnly, uint32_t view) {
  RegistryPath parsed;
  if (!ParseRegistryPathW(pathW, parsed) || parsed.allUsers) {
    SetLastError(sys::kBadPathName);
    return false;
  }
  return RegistryKeyExists(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(parsed.root->handleValue)), parsed.subkey,
                           readOnly, view);
}

int DeleteRegistryPathW(const String& pathW, uint32_t options, uint32_t view) {
  RegistryPath parsed;
  if (!ParseRegistryPathW(pathW, parsed)) {
    SetLastError(sys::kBadPathName);
    if (options & kRegShowError) ShowRegistryError();
    return kRegUnknownRoot;
  }
  if (parsed.allUsers) return AllUsersDeleteKeyW(parsed.subkey, view) ? kRegDeleted : kRegDeleteFailed;
  // A path that names only a root leaves an empty subkey, which DeleteKeyUnder refuses, so a root
  // is never emptied this way.
  return DeleteKeyUnder(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(parsed.root->handleValue)), parsed.subkey,
                        options, view);
}

int DeleteRegistryValuePathW(const String& pathW, const String& valueNameW, uint32_t view) {
  RegistryPath parsed;
  if (!ParseRegistryPathW(pathW, parsed)) {
    SetLastError(sys::kBadPathName);
    return kRegUnknownRoot;
  }
  // Handled before the cursor is used because OpenPathW refuses all-users paths. The key stays
  // even when it became empty, and kRegDeleted here also covers hives that had no such value.
  if (parsed.allUsers) {
    return AllUsersDeleteValueW(parsed.subkey, valueNameW, false, view) ? kRegDeleted : kRegDeleteFailed;
  }
  RegistryKey key;
  if (key.OpenPathW(pathW, kRegOpenExisting, kRegAccessReadWrite | (view & kRegViewMask)) == kRegOpenFailed) {
    // OpenW leaves the system's code in the last error, which separates a key that does not exist
    // from one that could not be opened.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? kRegAbsent : kRegDeleteFailed;
  }
  return key.DeleteValueW(valueNameW);
}

// Affects keys created from now on; existing keys keep their security. Null goes back to the
// default security.
void SetKeySecurityProvider(KeySecurityProvider provider) { gSecurityProvider.store(provider); }
KeySecurityProvider GetKeySecurityProvider() { return gSecurityProvider.load(); }

void ShowRegistryError() {
  // Must run before any other system call that could replace the last error it describes.
  String text = LastErrorTextW();
  if (text.Chars() > 0) ShowErrorBox(text, L"Registry Error");
}

}  // namespace tv

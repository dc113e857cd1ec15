// RegistryKey: the cursor through which all registry work goes.
//
// The cursor holds the current key and a stack of the keys that were open
// before it, so a caller can descend into subkeys and return:
//
//   RegistryKey key;
//   key.OpenPath("\\HKLM\\SOFTWARE\\Product", kRegOpenExisting, kRegAccessRead);
//   key.Open("Settings", 0, kRegAccessReadWrite);   // pushes SOFTWARE\Product
//   key.WriteText("Name", "value");
//   key.Close();                                    // back at SOFTWARE\Product
//
// Texts come in two families: 8-bit names and data in the ANSI code page, and
// UTF-16 (the W forms). Failures set the system error.
#pragma once

#include <windows.h>

#include <cstdint>

#include "lib/registry/RegistryValue.h"
#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // ---- Opening --------------------------------------------------------
  // Opens or creates subkey under root (a predefined key or any open key),
  // or under the current key when root is null. Results: kRegOpenFailed,
  // kRegCreated, kRegOpened. access: a kRegAccess* mask plus view bits.
  int Open(HKEY root, const String& subkey, uint32_t options, uint32_t access);
  int OpenW(HKEY root, const String& subkeyW, uint32_t options, uint32_t access);
  int Open(const String& subkey, uint32_t options, uint32_t access) { return Open(nullptr, subkey, options, access); }
  int OpenW(const String& subkeyW, uint32_t options, uint32_t access) {
    return OpenW(nullptr, subkeyW, options, access);
  }
  // Opens a textual path (see ParseRegistryPath); an unknown root fails with
  // the system error 161. The all-users root cannot be opened as one key.
  int OpenPath(const String& path, uint32_t options, uint32_t access);
  int OpenPathW(const String& pathW, uint32_t options, uint32_t access);

  // Closes the current key and returns to the previous one.
  void Close();
  // Closes every key on the stack.
  void CloseAll();

  bool IsOpen() const { return current_.handle != nullptr; }
  HKEY Handle() const { return current_.handle; }
  // UTF-16: HKEY_LOCAL_MACHINE\SOFTWARE\X\ ; 8-bit with "?" for others.
  const String& FullNameW() const { return current_.fullNameW; }
  String FullName() const;
  // Depth of the parent stack.
  int32_t Depth() const { return parents_.Count(); }

  // ---- Values ---------------------------------------------------------
  // Reads into the variant (kRegRequired, kRegRaw).
  bool Read(const String& name, RegistryValue& value, uint32_t options = 0);
  bool ReadW(const String& nameW, RegistryValue& value, uint32_t options = 0);
  int32_t ReadInteger(const String& name, int32_t fallback, uint32_t options = 0);
  double ReadDouble(const String& name, double fallback, uint32_t options = 0);
  String ReadText(const String& name, const String& fallback = String(), uint32_t options = 0);
  String ReadTextW(const String& nameW, const String& fallbackW = String(), uint32_t options = 0);
  bool ReadList(const String& name, Array& out, bool unquote = false);
  bool ReadListW(const String& nameW, Array& out, bool unquote = false);
  bool ValueExists(const String& name);
  bool ValueExistsW(const String& nameW);

  // Writes (kRegDeleteIfEmpty, kRegAsBinary, kRegAsExpandable).
  bool WriteText(const String& name, const String& text, uint32_t options = 0);
  bool WriteTextW(const String& nameW, const String& textW, uint32_t options = 0);
  bool WriteInteger(const String& name, uint32_t number, uint32_t options = 0);
  bool WriteIntegerW(const String& nameW, uint32_t number, uint32_t options = 0);
  // Multi-string (kRegQuoteItems, kRegDeleteIfEmpty for an empty list).
  bool WriteList(const String& name, const Array& items, uint32_t options = 0);
  bool WriteListW(const String& nameW, const Array& itemsW, uint32_t options = 0);
  // Integers as double-words, everything else as text.
  bool WriteValue(const String& name, const RegistryValue& value, uint32_t options = 0);
  bool WriteValueW(const String& nameW, const RegistryValue& value, uint32_t options = 0);
  // Raw bytes of any type.
  bool WriteRawW(const String& nameW, uint32_t type, const void* data, uint32_t size);

  // kRegDeleted, kRegAbsent (also: no key open), kRegDeleteFailed.
  int DeleteValue(const String& name);
  int DeleteValueW(const String& nameW);

  // ---- Keys -----------------------------------------------------------
  // Deletes subkey of the current key: kRegDeleted, kRegAbsent,
  // kRegDeleteFailed, kRegNotEmpty (with kRegOnlyIfEmpty). Without
  // kRegOnlyIfEmpty its subkeys go first, depth first. kRegShowError adds
  // the box to a failure. An empty subkey is refused (kRegDeleteFailed):
  // it would name the current key itself.
  int DeleteKey(const String& subkey, uint32_t options = 0);
  int DeleteKeyW(const String& subkeyW, uint32_t options = 0);
  // Deletes every subkey of the current key: kRegDeleted when all went,
  // kRegDeleteFailed when one failed, kRegAbsent when there were none.
  int DeleteSubkeys();
  // No subkeys and no values.
  bool IsEmpty();
  int32_t SubkeyCount();
  // Names of the subkeys (8-bit or UTF-16); true when the whole list was read.
  bool ListSubkeys(Array& out);
  bool ListSubkeysW(Array& out);

  // The view bits the current key was opened with.
  uint32_t View() const { return current_.view; }

 private:
  struct Level {
    HKEY handle = nullptr;
    String fullNameW;
    uint32_t view = 0;
  };

  bool QueryInto(const String& nameW, RegistryValue& value);
  void Push();

  Level current_;
  Vector<Level> parents_;
};

// The key exists under root: opened with full access, or with read access
// when readOnly. view: kRegView32 / kRegView64 or 0.
bool RegistryKeyExists(HKEY root, const String& subkeyW, bool readOnly = false, uint32_t view = 0);
bool RegistryPathExists(const String& pathW, bool readOnly = false, uint32_t view = 0);

// Deletes a key given by a textual path (UTF-16): the results of
// RegistryKey::DeleteKey, kRegUnknownRoot for an unknown root. An all-users
// path is deleted in every user's hive (kRegDeleted or kRegDeleteFailed).
int DeleteRegistryPathW(const String& pathW, uint32_t options = 0, uint32_t view = 0);
// Deletes a value of the key a path names: kRegDeleted, kRegAbsent,
// kRegDeleteFailed, kRegUnknownRoot.
int DeleteRegistryValuePathW(const String& pathW, const String& valueNameW, uint32_t view = 0);

// The security descriptor new keys are created with. The provider returns
// a descriptor (PSECURITY_DESCRIPTOR) that stays valid until its next call,
// or null for the default security; without a provider keys get the default
// security, inherited from their parent.
using KeySecurityProvider = void* (*)();
void SetKeySecurityProvider(KeySecurityProvider provider);
KeySecurityProvider GetKeySecurityProvider();

// The "Registry Error" box: the text of the system's message for the last
// error, with the error icon, when the text is not empty (through the
// library's error-box hook).
void ShowRegistryError();

}  // namespace tv

/*
 * Holds the table of predefined roots and splits textual key paths into a root and a subkey. The
 * 8-bit and UTF-16 parsers share one template, which tries the table's names in order and passes
 * the remainder to a callback that builds the subkey in the input's own encoding. The full-name
 * functions work the other way, starting from a root's long name and appending a subkey.
 */
#include "lib/registry/RegistryRoots.h"

#include <type_traits>

namespace tv {

const RegistryRoot kRegistryRoots[kRegistryRootCount] = {
    {0x80000002, "HKEY_LOCAL_MACHINE", "HKLM", "\\HKLM\\", TV_W("HKEY_LOCAL_MACHINE"), TV_W("HKLM"), TV_W("\\HKLM\\")},
    {0x80000001, "HKEY_CURRENT_USER", "HKCU", "\\HKCU\\", TV_W("HKEY_CURRENT_USER"), TV_W("HKCU"), TV_W("\\HKCU\\")},
    {0x80000000, "HKEY_CLASSES_ROOT", "HKCR", "\\HKCR\\", TV_W("HKEY_CLASSES_ROOT"), TV_W("HKCR"), TV_W("\\HKCR\\")},
    {0x80000003, "HKEY_USERS", "HKU", "\\HKU\\", TV_W("HKEY_USERS"), TV_W("HKU"), TV_W("\\HKU\\")},
    {0x80000005, "HKEY_CURRENT_CONFIG", "HKCC", "\\HKCC\\", TV_W("HKEY_CURRENT_CONFIG"), TV_W("HKCC"),
     TV_W("\\HKCC\\")},
    {0x80000006, "HKEY_DYN_DATA", "HKDD", "\\HKDD\\", TV_W("HKEY_DYN_DATA"), TV_W("HKDD"), TV_W("\\HKDD\\")},
};

namespace {

// Must equal the HKEY_DYN_DATA row above, because RegistryRootFullNameW compares handle values
// with it.
constexpr uint32_t kDynDataValue = 0x80000006;

template <class C>
uint32_t Lower(C c) {
  // The unsigned step stops a negative char from sign-extending: byte 0xE9 stays 0xE9 instead of
  // 0xFFFFFFE9.
  return AsciiLower(static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(c)));
}

// Length of name when text[0..] starts with it (ASCII case folded) and the
// name is followed by the end or a backslash; else -1.
template <class C, class N>
int32_t MatchName(const C* text, int32_t length, const N* name) {
  int32_t i = 0;
  for (; name[i]; ++i) {
    if (i >= length || Lower(text[i]) != Lower(name[i])) return -1;
  }
  // Only a whole name counts: "HKLM\X" gives 4, "HKLMX" gives -1.
  return (i == length || text[i] == '\\') ? i : -1;
}

template <class C>
bool Parse(const C* text, int32_t length, RegistryPath& out, String (*sub)(const C*, int32_t)) {
  out = RegistryPath{};
  int32_t start = (length > 0 && text[0] == '\\') ? 1 : 0;
  const C* body = text + start;
  const int32_t bodyLength = length - start;
  int32_t n = -1;
  // HKAU is recognised only behind a leading backslash; a bare "HKAU\X" finds no root.
  if (start == 1) {
    n = MatchName(body, bodyLength, "HKAU");
    if (n >= 0) {
      out.allUsers = true;
      out.subkey = sub(body + n + (n < bodyLength ? 1 : 0), bodyLength - n - (n < bodyLength ? 1 : 0));
      return true;
    }
  }
  for (const RegistryRoot& root : kRegistryRoots) {
    n = MatchName(body, bodyLength, root.shortName);
    if (n < 0) n = MatchName(body, bodyLength, root.longName);
    if (n < 0) continue;
    out.root = &root;
    // For "\HKLM\SOFTWARE\X" the body has 15 characters and n is 4, so the subkey is the 10
    // characters from index 5. For "\HKLM" there is no backslash to skip and the subkey is empty.
    int32_t rest = n < bodyLength ? n + 1 : n;  // past the backslash
    out.subkey = sub(body + rest, bodyLength - rest);
    return true;
  }
  return false;
}

}  // namespace

const RegistryRoot* FindRegistryRoot(uint32_t handleValue) {
  for (const RegistryRoot& root : kRegistryRoots) {
    if (root.handleValue == handleValue) return &root;
  }
  return nullptr;
}

bool ParseRegistryPath(const String& path, RegistryPath& out) {
  return Parse<char>(path.c_str(), path.Length(), out,
                     [](const char* text, int32_t length) { return String(text, length); });
}

bool ParseRegistryPathW(const String& path, RegistryPath& out) {
  return Parse<WChar>(path.w_str(), path.Chars(), out,
                      [](const WChar* text, int32_t chars) { return String::Wide(text, chars); });
}

String RegistryRootFullNameW(const RegistryRoot* root) {
  String name;
  if (root && root->handleValue != kDynDataValue) {
    name.AppendW(root->longNameW);
    name.AppendW(TV_W('\\'));
  }
  return name;
}

// The parent must already end in a backslash, since none is put between the two parts. An empty
// subkey returns the parent unchanged.
String RegistryFullNameW(const String& parentFullNameW, const String& subkeyW) {
  String name = parentFullNameW;
  String sub = subkeyW;
  while (sub.AtW(0) == '\\') sub.DeleteFirstW(1);
  if (sub.Chars() > 0) {
    name.AppendW(sub.w_str(), sub.Chars());
    if (name.LastCharW() != '\\') name.AppendW(TV_W('\\'));
  }
  return name;
}

}  // namespace tv

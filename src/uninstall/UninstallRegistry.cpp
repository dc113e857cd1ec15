/*
 * Text helpers that turn registration values into key paths, a program path, option bits and a
 * folder, without opening the registry themselves.
 */
#include "uninstall/UninstallRegistry.h"

#include "lib/file/PathEncoding.h"

namespace tv {

String RegistrationKeyPath(const String& productName) {
  String path(kUninstallRegistrationRoot);
  path += "\\";
  path += productName;
  return path;
}

String ProductKeyPath(const String& productRegistryValue) {
  String name = productRegistryValue;
  name.Trim(" \t");
  while (name.StartsWith("\\")) name.DeleteFirst(1);
  // "\software\Acme\" loses its leading backslash, this prefix in either case and its last
  // backslash, and comes out as "Software\Acme".
  if (name.StartsWith("Software\\", true)) name.DeleteFirst(9);
  while (name.StartsWith("\\")) name.DeleteFirst(1);
  while (name.EndsWith("\\")) name.DeleteLast(1);
  if (name.IsEmpty()) return String();
  String path("Software\\");
  path += name;
  return path;
}

String CommandLineProgram(const String& commandLine) {
  String text = commandLine;
  text.Trim(" \t");
  if (text.StartsWith("\"")) {
    // The search starts behind the opening quote; when no closing quote follows, the result is
    // empty.
    const int32_t close = text.FindChar('"', 1);
    return close > 0 ? text.Substring(1, close - 1) : String();
  }
  const int32_t blank = text.FindChar(' ');
  return blank >= 0 ? text.Substring(0, blank) : text;
}

uint64_t ParseOptionText(const String& text) {
  String t = text;
  t.Trim(" \t\r\n");
  uint64_t value = 0;
  if (t.IsEmpty()) return 0;
  for (int32_t i = 0; i < t.Length(); ++i) {
    const char c = t.At(i);
    if (c < '0' || c > '9') return 0;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before the multiplication, so a number above UINT64_MAX gives 0 instead of wrapping
    // round to other option bits.
    if (value > (UINT64_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

String UninstallDataFolder(const String& installLocation, const String& uninstallSubdir) {
  if (uninstallSubdir.IsEmpty()) return installLocation;
  return PathJoin(installLocation, uninstallSubdir);
}

}  // namespace tv

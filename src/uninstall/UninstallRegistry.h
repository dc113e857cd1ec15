// The product's uninstall registration as the uninstaller reads it back: the
// key, its value names, and which product key goes with it.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "uninstall/UninstallKeyNames.h"

namespace tv {

// The registration's key and value names are the installation's own
// (install/UninstallKeyNames.h: header only, no link to the installer).
inline constexpr const char* kUninstallRegistrationRoot = kUninstallRootPath;

// What the registration tells the uninstaller (8-bit texts unless marked).
struct UninstallRegistration {
  String displayName;
  String installLocation;  // 8-bit path form (the value is read as UTF-16)
  uint64_t scriptOptions = 0;
  uint64_t productOptions = 0;
  int32_t bitness = 0;  // 1: a 64-bit product
  String displayVersion;
  String uninstallSubdir;
  String productFonts;
  int32_t shortcutMode = 0;  // 1: shortcuts for all users
  String notifyUrl;
  String sharedPath;
  String productStartMenuW;  // UTF-16
  String uninstallBatch1;
  String uninstallBatch2;
  String sharedFiles;
  String productRegistry;
  String uninstallerProgram;  // the program the UninstallString starts (8-bit path form)

  bool HasScriptOption(int bit) const { return bit >= 0 && bit < 64 && (scriptOptions >> bit) & 1; }
  bool Is64Bit() const { return bitness == 1; }
};

// The registration key of a product, below HKEY_LOCAL_MACHINE.
String RegistrationKeyPath(const String& productName);

// The product key removed with the product, below the hive's root. The
// installation writes the value as "Software\name"; an older form holds the
// name alone. Either way the key is "Software\" and the name, never
// "Software\Software\name". Empty value (or "Software\" alone): no key.
String ProductKeyPath(const String& productRegistryValue);

// The program of a registered command line: the text inside its leading
// double quotes, or up to the first blank without them.
String CommandLineProgram(const String& commandLine);

// The decimal text of a 64-bit option set; other text (or none) gives 0.
uint64_t ParseOptionText(const String& text);

// The uninstall data folder: the installation folder, and the sub-folder
// when there is one (8-bit path forms).
String UninstallDataFolder(const String& installLocation, const String& uninstallSubdir);

}  // namespace tv

// The values of the product's Uninstall key, worked out from the settings and
// the facts of this installation, in the order they are written and each with
// the rule for an empty text or a zero number. Pure: the writer
// (Registration_win.cpp) only carries the list out.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/text/String.h"
#include "payload/Settings.h"

namespace tv {

enum class KeyValueType {
  kText,         // 8-bit, ANSI code page
  kTextW,        // UTF-16
  kNumber,       // double word
  kExtraValues,  // the place of the script's extra registration values
};

enum class KeyValueRule {
  kWrite,          // stored as it is, empty or zero included
  kDeleteIfEmpty,  // an empty text or a zero number removes the value
  kDelete,         // removed: the setting it depends on is absent
};

struct UninstallKeyValue {
  const char* name = "";
  KeyValueType type = KeyValueType::kText;
  KeyValueRule rule = KeyValueRule::kWrite;
  String text;  // kText: 8-bit; kTextW: UTF-16
  uint32_t number = 0;
};

// What the registration needs to know besides the settings. Paths are in the
// 8-bit path form unless marked UTF-16.
struct RegistrationFacts {
  String keyName;           // the uninstall key name (also what /u: is given)
  String uninstallerPath;   // the uninstall data folder joined with the uninstaller's file name
  String setupPath;         // the running setup program
  String productIconPath;   // "product.ico" in the uninstall data folder; empty when not written there
  String startMenuFolderW;  // UTF-16
  String sharedFolder;
  String fontList;
  String sharedFiles;         // each in double quotes, joined by ";"
  int64_t requiredSpace = 0;  // bytes
  String installFolderW;      // UTF-16
  String installDate;         // "m/d/y h:ii:ssap" of now
  // Text 0 of the language table (UTF-16): the background window's title
  // when the script gives none.
  String defaultTitleW;
  uint64_t scriptOptions = 0;  // run-time bits included
};

// "/u:\"" + key name + "\"": what the uninstaller is started with.
String UninstallerArguments(const String& keyName);
// The UTF-16 texts of UninstallString and QuietUninstallString.
String UninstallCommandW(const String& uninstallerPath, const String& keyName);
String QuietUninstallCommandW(const String& uninstallerPath, const String& keyName);

// The number before the first dot of a version text, and the one after it;
// false when the text has no dot (neither value is written then).
bool VersionMajorMinor(const String& version, uint32_t& major, uint32_t& minor);

// The required space in KiB for EstimatedSize; 0 when it is below 1,024 bytes
// or does not fit in 32 bits (the value is deleted then).
uint32_t EstimatedSizeKiB(int64_t requiredBytes);

// The disk space an installation needs: each record's size rounded up to the
// cluster size (4,096 bytes when the drive gives none), plus the engine image
// that becomes the uninstaller, plus the script's extra space.
int64_t RequiredInstallationSpace(const std::vector<int32_t>& recordSizes, uint32_t clusterSize,
                                  int64_t engineImageSize, int64_t extraSpace);

// "%02X%02X%02X" of red, green and blue of a 0x00BBGGRR colour.
String ColourText(int32_t colour);
// A size setting as decimal text ("12", "10.5").
String DecimalText(double value);

// "Software\\" and the product key name; empty when the script names none.
String ProductRegistryPath(const String& productRegistry);

// Every value, in the order written; one kExtraValues entry marks where the
// script's extra registration values go.
std::vector<UninstallKeyValue> UninstallKeyValues(const Settings& settings, const RegistrationFacts& facts);

}  // namespace tv

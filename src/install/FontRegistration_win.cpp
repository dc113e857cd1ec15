#include <windows.h>

#include "install/FontRegistration.h"
#include "lib/file/PathEncoding.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/CodePage.h"
#include "payload/FileRecordTarget.h"

namespace tv {
namespace {

constexpr char kFontsKeyNt[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr char kFontsKey9x[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";

// Kind 4 without a destination goes to the Fonts folder (and the uninstall
// data folder flag takes it elsewhere).
bool InFontsFolder(const FileRecord& record) {
  return record.destination.empty() && !(record.flags & FileFlag::kUninstallDataFolder);
}

}  // namespace

bool RegisterFont(const FileRecord& record, const String& target) {
  const String faceW = ToUtf16(String(record.label.data(), static_cast<int32_t>(record.label.size())), kCodePageUtf8);
  const String fileW = InFontsFolder(record) ? WidePath(String(RecordFileName(record.name).c_str())) : WidePath(target);
  RegistryKey fonts;
  const char* key = IsNtFamily(CurrentVersionFacts()) ? kFontsKeyNt : kFontsKey9x;
  // The key is the system's: were it ever missing, it is made with the
  // system's default security, not the product's.
  if (fonts.Open(HKEY_LOCAL_MACHINE, String(key), kRegDefaultSecurity, kRegAccessReadWrite) != kRegOpenFailed) {
    fonts.WriteTextW(faceW, fileW);
  }
  return AddFontResourceW(reinterpret_cast<const wchar_t*>(fileW.w_str())) > 0;
}

}  // namespace tv

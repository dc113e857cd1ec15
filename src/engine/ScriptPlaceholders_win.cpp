#include "engine/ScriptPlaceholders.h"

#include <string>

#include "lib/system/VersionFacts.h"
#include "lib/text/CodePage.h"

namespace tv {

namespace {

std::wstring FromScriptText(const String& text) {
  String wide;
  ToUtf16(wide, text.c_str(), text.Length(), kCodePageWindows1252);
  return std::wstring(wide.w_str(), static_cast<size_t>(wide.Chars()));
}

const std::wstring& RunningWindowsName() {
  static const std::wstring name = FromScriptText(OsName(CurrentVersionFacts()));
  return name;
}

}  // namespace

TextPlaceholders ScriptPlaceholders(const Settings& settings) {
  TextPlaceholders values;
  values.product = FromScriptText(settings.ProductName);
  values.description = FromScriptText(settings.ProductDescription);
  values.os = RunningWindowsName();
  return values;
}

}  // namespace tv

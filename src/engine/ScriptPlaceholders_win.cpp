#include "engine/ScriptPlaceholders.h"

#include <string>

#include "lib/system/VersionFacts.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

const std::wstring& RunningWindowsName() {
  static const std::wstring name = WideFromCp1252(OsName(CurrentVersionFacts()));
  return name;
}

}  // namespace

TextPlaceholders ScriptPlaceholders(const Settings& settings) {
  TextPlaceholders values;
  values.product = WideFromCp1252(settings.ProductName);
  values.description = WideFromCp1252(settings.ProductDescription);
  values.os = RunningWindowsName();
  return values;
}

}  // namespace tv

/*
 * Gathers the placeholder values as UTF-16, converting the 8-bit settings afresh on each call.
 */
#include "engine/ScriptPlaceholders.h"

#include "lib/system/VersionFacts.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

const String& RunningWindowsName() {
  // Looked up once, on first use, as the running Windows stays the same.
  static const String name = Utf16FromCp1252(OsName(CurrentVersionFacts()));
  return name;
}

}  // namespace

TextPlaceholders ScriptPlaceholders(const Settings& settings) {
  TextPlaceholders values;
  values.product = Utf16FromCp1252(settings.ProductName);
  values.description = Utf16FromCp1252(settings.ProductDescription);
  values.os = RunningWindowsName();
  return values;
}

}  // namespace tv

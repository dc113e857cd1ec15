#include "engine/CommandLineTexts.h"

#include "lib/text/WideText.h"

namespace tv {

namespace {

std::string StdOf(const String& text) { return std::string(text.c_str(), static_cast<size_t>(text.Length())); }

// In the ANSI code page when it holds every letter, as the folder always came
// before; behind the UTF-8 path marker only where it would lose one.
std::string PathForm(const std::string& utf8) {
  if (utf8.empty()) return utf8;
  return StdOf(EightBitPathOf(Utf16FromUtf8(String(utf8.c_str())), AnsiCodePage()));
}

std::string Cp1252Form(const std::string& utf8) { return StdOf(Cp1252FromUtf16(Utf16FromUtf8(String(utf8.c_str())))); }

}  // namespace

void TakeCommandLineTexts(CommandLineValues& values) {
  values.installFolder = PathForm(values.installFolder);
  values.logPath = PathForm(values.logPath);
  values.runAfterProgram = PathForm(values.runAfterProgram);
  values.productName = Cp1252Form(values.productName);
  for (std::string& batch : values.batchAdditions) batch = Cp1252Form(batch);
  values.uninstallProductName = StdOf(AnsiFromUtf16(Utf16FromUtf8(String(values.uninstallProductName.c_str()))));
}

std::string Cp1252Reason(const std::string& utf8Reason) { return Cp1252Form(utf8Reason); }

}  // namespace tv

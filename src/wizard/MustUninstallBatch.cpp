#include "wizard/MustUninstallBatch.h"

#include "lib/system/BatchEncoding.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

void AppendBatchLine(std::wstring& text, const String& lineW) {
  text += WideFromUtf16(lineW);
  text += L"\r\n";
}

}  // namespace

std::wstring MustUninstallBatchText(std::wstring_view uninstallCommand, std::wstring_view ownCommandLine,
                                    std::wstring_view batchPath) {
  std::wstring text = WideFromUtf16(Utf16FromAscii(kBatchModeLine));
  AppendBatchLine(text, BatchLiteralW(Utf16FromWide(uninstallCommand), false));
  AppendBatchLine(text, BatchLiteralW(Utf16FromWide(ownCommandLine), false));
  String del = Utf16FromAscii("del \"");
  String path = BatchLiteralW(Utf16FromWide(batchPath), true);
  del.AppendW(path.w_str(), path.Chars()).AppendW(TV_W("\""));
  AppendBatchLine(text, del);
  return text;
}

std::wstring MustUninstallCommandLine(std::wstring_view interpreter, std::wstring_view batchPath) {
  std::wstring command = L"\"";
  command += interpreter;
  command += L"\" /c \"\"";
  command += batchPath;
  command += L"\"\"";
  return command;
}

}  // namespace tv

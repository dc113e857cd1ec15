#include "wizard/MustUninstallBatch.h"

namespace tv {

namespace {

void AppendBatchLine(std::wstring& text, std::wstring_view line) {
  for (wchar_t c : line) {
    // A line break inside a value would start a command of its own.
    if (c == L'\r' || c == L'\n') continue;
    if (c == L'%') text += L'%';
    text += c;
  }
  text += L"\r\n";
}

}  // namespace

std::wstring MustUninstallBatchText(std::wstring_view uninstallCommand, std::wstring_view ownCommandLine,
                                    std::wstring_view batchPath) {
  std::wstring text;
  AppendBatchLine(text, uninstallCommand);
  AppendBatchLine(text, ownCommandLine);
  std::wstring del = L"del \"";
  del += batchPath;
  del += L"\"";
  AppendBatchLine(text, del);
  return text;
}

}  // namespace tv

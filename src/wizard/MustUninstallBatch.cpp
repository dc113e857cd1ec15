#include "wizard/MustUninstallBatch.h"

#include "lib/system/BatchEncoding.h"

namespace tv {

namespace {

// One unit at a time: wchar_t is UTF-16 on Windows, wider on the host.
String WideText(std::wstring_view text) {
  String out;
  for (wchar_t c : text) out.AppendW(static_cast<WChar>(c));
  return out;
}

void AppendBatchLine(std::wstring& text, const String& lineW) {
  for (int32_t i = 0; i < lineW.Chars(); ++i) text += static_cast<wchar_t>(lineW.AtW(i));
  text += L"\r\n";
}

}  // namespace

std::wstring MustUninstallBatchText(std::wstring_view uninstallCommand, std::wstring_view ownCommandLine,
                                    std::wstring_view batchPath) {
  std::wstring text;
  for (const char* c = kBatchModeLine; *c; ++c) text += static_cast<wchar_t>(*c);
  AppendBatchLine(text, BatchLiteralW(WideText(uninstallCommand), false));
  AppendBatchLine(text, BatchLiteralW(WideText(ownCommandLine), false));
  String del = String::Wide(TV_W("del \""));
  String path = BatchLiteralW(WideText(batchPath), true);
  del.AppendW(path.w_str(), path.Chars()).AppendW(TV_W("\""));
  AppendBatchLine(text, del);
  return text;
}

}  // namespace tv

#include "install/VersionResource.h"

#include <windows.h>

#include <vector>

#include "payload/VersionText.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/CodePage.h"

namespace tv {

String FileVersionText(const String& path) {
  const DWORD savedError = GetLastError();
  String wide = WidePath(path);
  // The version library is not among the libraries every process maps from
  // the system folder, so it comes through the table instead of the import
  // table (which would look beside setup.exe first).
  auto infoSize = SystemFunction<SystemFn::kGetFileVersionInfoSizeW>();
  auto info = SystemFunction<SystemFn::kGetFileVersionInfoW>();
  auto queryValue = SystemFunction<SystemFn::kVerQueryValueW>();
  DWORD ignored = 0;
  DWORD size = infoSize && info && queryValue ? infoSize(wide.w_str(), &ignored) : 0;
  String result;
  if (size > 0) {
    std::vector<unsigned char> block(size);
    if (info(wide.w_str(), 0, size, block.data())) {
      WORD language = 0x0409;
      WORD codePage = 0x04E4;
      void* translation = nullptr;
      UINT length = 0;
      if (queryValue(block.data(), L"\\VarFileInfo\\Translation", &translation, &length) && translation &&
          length >= 4) {
        language = static_cast<const WORD*>(translation)[0];
        codePage = static_cast<const WORD*>(translation)[1];
      }
      wchar_t query[64];
      wsprintfW(query, L"\\StringFileInfo\\%04X%04X\\FileVersion", language, codePage);
      void* value = nullptr;
      if (queryValue(block.data(), query, &value, &length) && value && length > 0) {
        const wchar_t* text = static_cast<const wchar_t*>(value);
        int32_t chars = 0;
        while (chars < static_cast<int32_t>(length) && text[chars]) ++chars;
        String narrow;
        FromUtf16(narrow, reinterpret_cast<const WChar*>(text), chars, kCodePageAnsi, "?");
        result = NormalizeResourceVersion(narrow);
      }
    }
  }
  // A file without a version is an expected miss, not a failure to report.
  SetLastError(savedError);
  return result;
}

}  // namespace tv

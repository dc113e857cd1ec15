#include "uninstall/DeferredRenames.h"

#include <windows.h>

#include <vector>

#include "lib/file/CopyMoveDelete.h"
#include "lib/registry/RegistryKey.h"
#include "uninstall/ActionLog.h"

namespace tv {
namespace {

// The texts of a multi-string value, empty ones included: a pending deletion
// has an empty destination, so the list cannot stop at the first empty text.
Array SplitMultiString(const std::vector<wchar_t>& data) {
  Array texts;
  size_t chars = data.size();
  // The value ends with the terminator of its last text and one more.
  if (chars > 0 && data[chars - 1] == 0) --chars;
  size_t start = 0;
  for (size_t i = 0; i < chars; ++i) {
    if (data[i] != 0) continue;
    texts.Append(String::Wide(reinterpret_cast<const WChar*>(data.data() + start), static_cast<int32_t>(i - start)));
    start = i + 1;
  }
  if (start < chars)
    texts.Append(String::Wide(reinterpret_cast<const WChar*>(data.data() + start),
                              static_cast<int32_t>(chars - start)));
  return texts;
}

std::vector<wchar_t> JoinMultiString(const Array& texts) {
  std::vector<wchar_t> data;
  for (const String& text : texts) {
    const WChar* w = text.w_str();
    data.insert(data.end(), w, w + text.Chars());
    data.push_back(0);
  }
  data.push_back(0);
  return data;
}

}  // namespace

void CleanPendingRenames(const PathSet& written, ActionLog* actionLog) {
  RegistryKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kSessionManagerKey, kRegOpenExisting, kRegAccessReadWrite) == kRegOpenFailed) return;
  const String valueW = String::Wide(TV_W("PendingFileRenameOperations"));
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key.Handle(), reinterpret_cast<const wchar_t*>(valueW.w_str()), nullptr, &type, nullptr,
                       &bytes) != ERROR_SUCCESS ||
      bytes < sizeof(wchar_t))
    return;
  std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, 0);
  if (RegQueryValueExW(key.Handle(), reinterpret_cast<const wchar_t*>(valueW.w_str()), nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS)
    return;
  data.resize(bytes / sizeof(wchar_t));
  Array entries = SplitMultiString(data);
  String logText;
  PendingRenameCleaning result = CleanPendingRenameList(entries, written, actionLog ? &logText : nullptr);
  if (actionLog && !logText.IsEmpty()) actionLog->LogText(logText);
  if (!result.changed) return;
  if (result.remaining.IsEmpty()) {
    // The system itself removes the value once its list is done.
    if (key.DeleteValueW(valueW) != kRegDeleted) return;
  } else {
    std::vector<wchar_t> joined = JoinMultiString(result.remaining);
    if (!key.WriteRawW(valueW, REG_MULTI_SZ, joined.data(), static_cast<uint32_t>(joined.size() * sizeof(wchar_t))))
      return;
  }
  // The temporary files that were to replace files of this run are not
  // needed any more.
  for (const String& waiting : result.recycle) DeleteFileWithOptionsW(waiting.w_str(), deleteopt::kRecycle);
}

}  // namespace tv

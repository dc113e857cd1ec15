// Shared files: each count this product holds goes down by one; a file no
// product counts any more is unregistered and deleted.
#include <windows.h>
#include <oleauto.h>

#include "lib/file/CopyMoveDelete.h"
#include "lib/file/PathEncoding.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/Owned.h"
#include "lib/system/RunProgram.h"
#include "lib/system/SystemFunctions.h"
#include "uninstall/SharedCounts.h"
#include "uninstall/UninstallStepsRun.h"

namespace tv {

namespace {

String SystemFolderW() {
  WCHAR folder[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  // GetSystemDirectoryW returns the needed size when the buffer is too small, so such a result
  // gives an empty string.
  return String::Wide(folder, n < MAX_PATH ? static_cast<int32_t>(n) : 0);
}

// Removes a component's registration while its file still exists. A 32-bit process cannot load a
// 64-bit DLL, so for a 64-bit product regsvr32 does the work in a process of its own, and the call
// waits for it. Otherwise the DLL is loaded here and its DllUnregisterServer is called; a DLL that
// fails to load or lacks that export is skipped.
void UnregisterComponent(const String& pathW, bool product64) {
  if (product64) {
    String command = String::Wide(L"regsvr32.exe /s /u \"");
    command.AppendW(pathW.w_str(), pathW.Chars());
    command.AppendW(L'"');
    RunProgramW(command, kRunWait | kRunHidden, SystemFolderW());
    return;
  }
  // The product's own file, by its full path.
  const OwnedModule module(LoadLibraryExW(pathW.w_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module) return;
  using Unregister = HRESULT(STDAPICALLTYPE*)();
  if (auto entry =
          reinterpret_cast<Unregister>(reinterpret_cast<void*>(GetProcAddress(module.Get(), "DllUnregisterServer")))) {
    entry();
  }
}

void UnregisterTypeLibrary(const String& pathW) {
  auto load = SystemFunction<SystemFn::kLoadTypeLibEx>();
  auto unregister = SystemFunction<SystemFn::kUnRegisterTypeLib>();
  ITypeLib* library = nullptr;
  // REGKIND_NONE loads the library without registering it. Both functions are looked up at run
  // time, and if either is missing nothing is done.
  if (load && unregister && SUCCEEDED(load(pathW.w_str(), REGKIND_NONE, &library)) && library) {
    TLIBATTR* attributes = nullptr;
    if (SUCCEEDED(library->GetLibAttr(&attributes)) && attributes) {
      // The identity to unregister is read from the library itself, so this has to run before the
      // file is deleted. The attributes belong to the library and are released before it.
      unregister(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid,
                 attributes->syskind);
      library->ReleaseTLibAttr(attributes);
    }
    library->Release();
  }
}

}  // namespace

// Lowers each listed count and removes the files nobody needs any more, in the order count,
// unregistering, question, deletion. The SharedFiles value is deleted at the end, so a later run
// does not lower the same counts again. If the counts key cannot be opened, one failure is
// recorded and the value stays.
void ReleaseSharedFiles(UninstallContext& context, RegistryKey& registration) {
  const Vector<SharedFileEntry> entries = ParseSharedFiles(context.registration.sharedFiles);
  if (entries.IsEmpty()) {
    registration.DeleteValue(uninstallkey::kSharedFiles);
    return;
  }
  // The installation counts in the engine's own (32-bit) view whatever the
  // product's bitness, so the counts are lowered there too.
  RegistryKey counts;
  if (counts.Open(HKEY_LOCAL_MACHINE, String(kSharedDllsKey), kRegOpenExisting, kRegAccessReadWrite) ==
      kRegOpenFailed) {
    context.record.AddFailureText(kSharedCountsFailureText);
    return;
  }
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const SharedFileEntry& entry = entries[i];
    const String pathW = WidePath(entry.path);
    RegistryValue value;
    const bool read = entry.wideName ? counts.ReadW(pathW, value) : counts.Read(entry.path, value);
    // A value of any other type is treated as no count, which leaves the file in place.
    const bool hasCount = read && (value.IsInteger() || value.IsText());
    const SharedCountStep step = DecideSharedCount(hasCount, hasCount ? value.ToInteger(0) : 0);
    if (step.writeBack) {
      const bool written = entry.wideName ? counts.WriteIntegerW(pathW, step.newCount)
                                          : counts.WriteInteger(entry.path, step.newCount);
      if (!written) {
        context.record.AddFailureText(kSharedCountsFailureText);
        // The stored count still claims the file, so the file must not be removed.
        continue;
      }
    }
    // A count that reached 0 has been written as 0 by now; permanent files end here too, with
    // their count lowered.
    if (!SharedFileIsRemoved(entry, step)) continue;
    if (entry.selfRegistering) UnregisterComponent(pathW, context.registration.Is64Bit());
    if (entry.typeLibrary) UnregisterTypeLibrary(pathW);
    // A file that is already gone needs neither question nor deletion.
    if (GetFileAttributesW(pathW.w_str()) == INVALID_FILE_ATTRIBUTES) continue;
    // The user is asked only when the script option is set and the run is not automatic; otherwise
    // the deletion goes ahead unasked.
    if (context.Option(ScriptOption::kAskBeforeRemovingSharedFiles) && !context.automatic &&
        !context.AskYes(uninstallmessage::kRemoveSharedFile, pathW, uninstallmessage::kSharedFileTitle)) {
      continue;
    }
    DeleteFileWithOptionsW(pathW.w_str(), 0);
  }
  registration.DeleteValue(uninstallkey::kSharedFiles);
}

}  // namespace tv

#include <windows.h>
#include <oleauto.h>

#include "install/TypeLibrary.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/CrashGuard.h"
#include "lib/system/ErrorText.h"
#include "lib/system/SystemFunctions.h"
#include "uninstall/ActionLog.h"

namespace tv {
namespace {

// The loaded library, released by its owner.
struct TypeLibHolder {
  ITypeLib* library = nullptr;
  TypeLibHolder() = default;
  TypeLibHolder(const TypeLibHolder&) = delete;
  TypeLibHolder& operator=(const TypeLibHolder&) = delete;
  ~TypeLibHolder() {
    if (library) library->Release();
  }
  // After a crash the object is left alone: releasing it would run more of
  // the code that just crashed, outside any guard.
  void Abandon() { library = nullptr; }
};

// The result of loading and registering one library (S_OK or a failure).
HRESULT LoadAndRegister(const String& pathW, TypeLibHolder& holder) {
  auto load = SystemFunction<SystemFn::kLoadTypeLib>();
  auto registerTypeLib = SystemFunction<SystemFn::kRegisterTypeLib>();
  if (!load || !registerTypeLib) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  // Both calls take the path as a plain (non-BSTR) wide text.
  OLECHAR* path = const_cast<OLECHAR*>(reinterpret_cast<const OLECHAR*>(pathW.w_str()));
  HRESULT result = load(path, &holder.library);
  if (FAILED(result)) return result;
  if (!holder.library) return E_POINTER;
  return registerTypeLib(holder.library, path, nullptr);
}

}  // namespace

void RegisterTypeLibraries(const Array& paths, ActionLog& actionLog) {
  for (int32_t i = 0; i < paths.Count(); ++i) {
    const String& path = paths[i];
    actionLog.LogFormat("Registering Type Library \"%s\"...", path.c_str());
    const String pathW = WidePath(path);
    HRESULT result = S_OK;
    TypeLibHolder holder;
    const bool returned = CallGuarded([&] { result = LoadAndRegister(pathW, holder); });
    if (!returned) {
      holder.Abandon();
      actionLog.LogText("CRASHED!\r\n");
      actionLog.AddFailureText(TypeLibraryCrashSummary(path));
      continue;
    }
    if (SUCCEEDED(result)) {
      actionLog.LogText("OK\r\n");
    } else {
      actionLog.LogText("FAILED\r\n", SystemErrorText(static_cast<uint32_t>(result)), "\r\n");
    }
  }
}

}  // namespace tv

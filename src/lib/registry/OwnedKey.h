// The move-only owner of an open registry key (null is the invalid value).
#pragma once

#include <windows.h>

#include "lib/system/Owned.h"

namespace tv {

namespace owned {
struct RegistryKey {
  using Handle = HKEY;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle key) { RegCloseKey(key); }
};
}  // namespace owned

using OwnedKey = Owned<owned::RegistryKey>;

}  // namespace tv

/*
 * Cuts a registry path into key and value name.
 */
#include "install/EarlierInstall.h"

namespace tv {

bool SplitValuePath(const String& path, String& keyPath, String& valueName) {
  const int32_t cut = path.FindCharBackward('\\');
  // HKLM\Soft\Dir is cut at 9; a refused path leaves both outputs untouched.
  if (cut <= 0 || cut + 1 >= path.Length()) return false;
  keyPath = path.Substring(0, cut);
  valueName = path.Substring(cut + 1);
  return true;
}

}  // namespace tv

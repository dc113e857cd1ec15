/*
 * Reduces a list of HKEY_USERS subkey names to the users' own hives.
 */
#include "lib/registry/AllUsers.h"
#include "lib/registry/RegistryNames.h"

namespace tv {

void FilterUserHiveNamesW(Array& namesW) {
  // Runs backwards so that a removal shifts only entries already checked.
  for (int32_t i = namesW.Count() - 1; i >= 0; --i) {
    String& name = namesW[i];
    if (name.EqualNoCaseW(regnames::kDefaultHive) || name.EndsWithW(regnames::kClassesHiveSuffix, true)) {
      namesW.Remove(i);
    }
  }
}

}  // namespace tv

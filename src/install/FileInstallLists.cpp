/*
 * Keeps one process-wide set of installation lists, built on first use.
 */
#include "install/FileInstallLists.h"

namespace tv {

FileInstallLists& CurrentFileLists() {
  static FileInstallLists lists;
  return lists;
}

}  // namespace tv

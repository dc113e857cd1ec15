/*
 * Chooses between two layouts for the shared folder from the facts alone, without touching the
 * disk; creating the folder is left to the caller.
 */
#include "install/SequenceFolders.h"

#include "lib/file/PathText.h"

namespace tv {

std::string SharedFolderPath(const SharedFolderFacts& facts) {
  if (!facts.insideName.IsEmpty() && facts.installFolderIsNew) {
    return path::Join(std::string_view(facts.installFolder), std::string_view(facts.insideName.c_str()));
  }
  const String& name = !facts.sharedPath.IsEmpty()  ? facts.sharedPath
                       : !facts.publisher.IsEmpty() ? facts.publisher
                                                    : facts.productName;
  const std::string& base = facts.base == 1   ? facts.appDataAllUsers
                            : facts.base == 2 ? facts.commonFiles32
                                              : facts.commonFiles;
  // With base 2 and an empty commonFiles32 the result is installFolder, because commonFiles is not
  // tried instead.
  if (base.empty() || name.IsEmpty()) return facts.installFolder;
  return path::Join(std::string_view(base), std::string_view(name.c_str()));
}

}  // namespace tv

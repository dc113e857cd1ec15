// Where the shared folder of an installation lies, as a pure function of the
// script's fields and the system's folders.
#pragma once

#include <cstdint>
#include <string>

#include "lib/text/String.h"

namespace tv {

struct SharedFolderFacts {
  uint8_t base = 0;    // script field 14: 1 all users' application data, 2 the 32-bit Common Files, else Common Files
  String sharedPath;   // SharedPath: the folder's name under its base
  String publisher;    // the name when SharedPath is empty
  String productName;  // the name when the publisher is empty too
  String insideName;   // the folder inside a new installation folder instead
  bool installFolderIsNew = false;
  std::string installFolder;
  std::string appDataAllUsers;
  std::string commonFiles;
  std::string commonFiles32;
};

// The shared folder: the installation folder joined with the inside name when
// there is one and the installation folder is new; otherwise the name
// (SharedPath, else the publisher, else the product name) under the base. A
// base folder the system did not give leaves the installation folder.
std::string SharedFolderPath(const SharedFolderFacts& facts);

}  // namespace tv

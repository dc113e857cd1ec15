// The differences between two installers: settings and texts as project-file
// keys, records by name. Pure: the diff command reads the installers.
#pragma once

#include <string>
#include <vector>

#include "InstallerFacts.h"

namespace tv {

// One line per difference, settings first (in key order), then records (in
// the first installer's order, added ones last):
//   setting product.version: "1.0" -> "1.1"
//   setting install.firewall: (none) -> "8080;Web;1;0\r\n"
//   record doc\a.txt: size 10 -> 12, data, date 2024-05-01 12:00:00 -> 2024-06-01 08:00:00
//   record + doc\new.txt (120 bytes)
//   record - old.txt
std::vector<std::string> DiffInstallers(const InstallerFacts& a, const InstallerFacts& b);

}  // namespace tv

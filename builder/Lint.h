// What will hurt an unattended installation or a user, found in an
// installer's settings and records. Pure: the command reads the installer.
#pragma once

#include <string>
#include <vector>

#include "InstallerFacts.h"

namespace tv {

struct LintFinding {
  const char* code;  // stable: "TV101", ...
  const char* name;  // stable: "password-in-automatic-mode", ...
  std::string message;
};

// The checks, each with its code and name, in code order.
struct LintRule {
  const char* code;
  const char* name;
  const char* summary;
};
extern const LintRule kLintRules[7];

std::vector<LintFinding> LintInstaller(const InstallerFacts& facts);

}  // namespace tv

// tolvarine lint setup.exe|project.toml: one line for each thing that will hurt
// an unattended installation or a user.
#include <cstdio>
#include <string>

#include "ArchiveCommand.h"
#include "Commands.h"
#include "InstallerFacts.h"
#include "Lint.h"

namespace tv {

namespace {

// Kept apart from the codes for a corrupt setup (1) and an unreadable file (2), so a script can
// tell findings from failures.
constexpr int kLintFindings = 3;

// The rule list is built from kLintRules, so a rule added there appears in the help without a
// change here.
std::string LintHelp() {
  std::string help =
      "usage: tolvarine lint setup.exe|project.toml\n"
      "\n"
      "Reports what will hurt an unattended installation or a user, one line each:\n"
      "  FILE: CODE NAME: what was found\n"
      "The codes and names are stable:\n";
  for (const LintRule& rule : kLintRules) {
    help += "  " + std::string(rule.code) + " " + rule.name + "\n      " + rule.summary + "\n";
  }
  help +=
      "\n"
      "A path ending in .toml is read as a project file, anything else as a built setup\n"
      "(checked as the engine reads it). Exit code 0 when nothing was found, 3 when\n"
      "something was, 1 for a corrupt setup, 2 when the file cannot be read.\n";
  return help;
}

}  // namespace

int RunLint(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(LintHelp().c_str(), stdout);
    return kCommandOk;
  }
  // argv[0] is the command's name, so exactly one argument is accepted. One that starts with '-'
  // is taken for an unknown option, and the usage goes to stderr.
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(LintHelp().c_str(), stderr);
    return kCommandFailed;
  }
  const std::string path = argv[1];
  InstallerFacts facts;
  // LoadInstallerFacts has already printed the reason, so its code is passed on without another
  // message.
  if (const int code = LoadInstallerFacts("lint", path, facts); code != kCommandOk) return code;
  const std::vector<LintFinding> findings = LintInstaller(facts);
  for (const LintFinding& f : findings) std::printf("%s: %s %s: %s\n", path.c_str(), f.code, f.name, f.message.c_str());
  return findings.empty() ? kCommandOk : kLintFindings;
}

}  // namespace tv

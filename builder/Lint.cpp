/*
 * Tests an installer's settings and records against a fixed table of rules and returns what it
 * finds. LintInstaller goes through the rules in table order and builds each result with Finding,
 * which takes the code and name from kLintRules by index, so the table's order and the indexes
 * used below must change together. Most rules look at settings alone; the shortcut rule also needs
 * the install targets of the records. A rule can yield more than one finding, as the rights and
 * shortcut rules do.
 */
#include "Lint.h"

#include "ProjectText.h"
#include "RecordTargets.h"
#include "payload/PayloadFormat.h"
#include "payload/DeletionCondition.h"

namespace tv {

// The index is the code's number less 101: Finding(3, ...) reports TV104. A new rule belongs at
// the end, with the array size raised here and in the header.
const LintRule kLintRules[7] = {
    {"TV101", "password-in-automatic-mode",
     "an installation password: an automatic installation (/a or install.automatic_mode) ends before it installs "
     "anything"},
    {"TV102", "restart-without-asking",
     "a restart may be needed, and in automatic mode the engine restarts the machine without asking "
     "(options.ask_restart_in_automatic_mode is off)"},
    {"TV103", "rights-for-everyone", "everyone is granted full access to the installation or shared folder"},
    {"TV104", "shortcut-to-missing-file",
     "a shortcut points into the installation folder at a file no record installs"},
    {"TV105", "uninstall-key-without-uninstaller",
     "the Uninstall key is written, but there is no uninstaller file to run"},
    {"TV106", "no-version", "the product has no version: upgrades and the Uninstall key's version are blank"},
    {"TV107", "signed-setup-unsigned-uninstaller",
     "the setup is signed, but product option keep-after-section (0x20) makes the uninstaller the engine without "
     "the payload, whose signature no longer matches"},
};

namespace {

// The rule is not range-checked and must be 0 to 6. The finding's code and name point at the
// table's literals, so they stay valid for the whole run.
LintFinding Finding(int rule, std::string message) {
  return {kLintRules[rule].code, kLintRules[rule].name, std::move(message)};
}

// Either the replace-at-restart option or a single deletion carrying one of the two restart flags
// is enough. It tells what may happen, not that a restart will follow.
bool RestartMayBeNeeded(const Settings& s) {
  if (s.HasScriptOption(ScriptOption::kReplaceAtRestart)) return true;
  for (const FileDeletion& d : s.ConditionalDeletions) {
    if ((d.Flags & (DeletionFlag::kOnlyAtRestart | DeletionFlag::kAtRestartOnFailure)) != 0) return true;
  }
  return false;
}

}  // namespace

std::vector<LintFinding> LintInstaller(const InstallerFacts& facts) {
  const Settings& s = facts.settings;
  std::vector<LintFinding> findings;
  if (!s.InstallationPassword.IsEmpty()) {
    // Both cases are the same rule; only the message differs. With the override set no run can be
    // made by hand, so the password stops them all.
    findings.push_back(Finding(0, s.AutomaticModeOverride != 0
                                      ? "wizard.password is set and install.automatic_mode makes every run automatic: "
                                        "no installation can succeed"
                                      : "wizard.password is set: an automatic installation (/a) ends before it "
                                        "installs anything"));
  }
  if (RestartMayBeNeeded(s) && !s.HasScriptOption(ScriptOption::kAskRestartInAutomaticMode)) {
    findings.push_back(Finding(1,
                               "files may be replaced or deleted at the next restart, and in automatic mode the "
                               "engine restarts the machine without asking (set "
                               "options.ask_restart_in_automatic_mode)"));
  }
  if (s.HasScriptOption(ScriptOption::kGrantFolderRights)) {
    findings.push_back(Finding(2, "options.grant_folder_rights gives everyone full access to the installation folder"));
  }
  if (s.HasScriptOption(ScriptOption::kGrantSharedFolderRights)) {
    findings.push_back(Finding(2,
                               "options.grant_shared_folder_rights gives everyone full access to the shared folder"));
  }

  // Targets are put in lower case once, because every shortcut below is compared with the whole
  // list.
  std::vector<std::string> installed;
  for (const InstalledRecord& r : facts.records) installed.push_back(Lowered(RecordTarget(r.fields)));
  // Reports a target only if it lies in the installation folder and no record installs it. Empty
  // targets and paths elsewhere, such as a Windows program, pass without a finding, since the
  // records cannot tell whether those exist.
  auto check = [&](const std::string& what, const std::string& target) {
    if (target.empty()) return;
    const std::string path = InstalledPathText(target);
    constexpr std::string_view kInstallDir = "%installdir%\\";
    const std::string lowered = Lowered(path);
    // The prefix is 13 characters in lower case, so it is compared with the lowered path. For a
    // shorter path compare sees unequal lengths and the check ends here.
    if (lowered.compare(0, kInstallDir.size(), kInstallDir) != 0) return;
    for (const std::string& t : installed) {
      if (t == lowered) return;
    }
    // The message shows the path in its own case; the lowered form serves only for comparing.
    findings.push_back(Finding(3, what + " points at " + Utf8FromCodePage1252(String(path.c_str())) +
                                      ", which no record installs"));
  };
  for (int32_t i = 0; i < s.Shortcuts.Count(); ++i) {
    const String& target = s.Shortcuts[i].Target;
    check("shortcuts[" + std::to_string(i) + "].target", std::string(target.c_str(), size_t(target.Length())));
  }
  check("install.root_shortcut_target",
        std::string(s.RootShortcutTarget.c_str(), size_t(s.RootShortcutTarget.Length())));
  {
    String target;
    // This target is wide text, whereas check takes code page 1252 like the records' paths, so it
    // goes through UTF-8 first. One that does not convert is not checked.
    if (!s.TaskbarPinTarget.IsEmpty() && CodePage1252FromUtf8(Utf8FromWide(s.TaskbarPinTarget), target)) {
      check("install.taskbar_pin_target", std::string(target.c_str(), size_t(target.Length())));
    }
  }

  if (s.HasScriptOption(ScriptOption::kUninstallSupport)) {
    const String& file = s.UninstallerFileName;
    // A name ending in a backslash is only a folder and counts as no file. IsEmpty must come
    // first, or At would be asked for index -1.
    if (file.IsEmpty() || file.At(file.Length() - 1) == '\\') {
      findings.push_back(Finding(4,
                                 "options.uninstall_support writes the Uninstall key, but uninstall.file_name is "
                                 "empty: the registered uninstall command has no program to run"));
    }
  }
  if (s.DisplayVersion.IsEmpty()) {
    findings.push_back(Finding(5,
                               "product.version is empty: the Uninstall key shows no version and the version "
                               "rules (upgrade question, no_downgrade_below) have nothing to compare"));
  }
  // All three must hold: without uninstall support or without the option bit, this rule has no
  // stripped uninstaller to report. For a project, signing means that a sign command is set.
  if (facts.signing && s.HasScriptOption(ScriptOption::kUninstallSupport) &&
      (s.ProductOptions & ProductOption::kKeepAfterSection) != 0) {
    findings.push_back(Finding(6,
                               "the setup is signed and product_options keep-after-section (0x20) is set: the "
                               "uninstaller is the engine without its payload and carries a signature that no "
                               "longer matches; clear 0x20 to install a copy of the signed setup instead"));
  }
  return findings;
}

}  // namespace tv

/*
 * Turns script settings into a list of shortcut jobs, and each job into the text a shell link
 * holds, without making any link itself. BuildShortcutList gathers the jobs in a fixed order;
 * ResolveShortcut then takes one job and works out its arguments, working folder, target, icon and
 * name, asking the system only through the hooks it is given. RecordShortcutRemoval comes after a
 * link is written and feeds the uninstall data. The other functions are path, option and quoting
 * helpers that keep no state between calls.
 */
#include "install/ShortcutsPlan.h"

#include <string>

#include "install/SequenceText.h"
#include "install/UninstallKeyValues.h"
#include "lib/file/PathEncoding.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

constexpr char kBlanks[] = " \t";
constexpr WChar kBlanksW[] = TV_W(" \t");

// The file name part of a UTF-16 path: what follows the last backslash or ':'.
String FileNamePartW(const String& pathW) {
  // Stays 0 without a separator, so a bare name comes back whole. "C:\Tools\app.exe" ends with
  // start at 9 and gives "app.exe"; a path ending in a backslash gives an empty name.
  int32_t start = 0;
  for (int32_t i = 0; i < pathW.Chars(); ++i) {
    const WChar c = pathW.AtW(i);
    if (c == '\\' || c == ':') start = i + 1;
  }
  return pathW.SubstringW(start);
}

// Entry names are held as UTF-8 and ResolveShortcut decodes them as such, so the UTF-16 language
// texts must pass through here before they go into an entry.
String Utf8Of(const String& textW) { return FromUtf16(textW, kCodePageUtf8); }

// The uninstaller's shortcut as the three option bits ask for it.
ShortcutJob UninstallerJob(const ShortcutListFacts& facts) {
  ShortcutJob job;
  job.quiet = true;
  job.entry.Target = facts.uninstallerPath;
  job.entry.Arguments = UninstallerArguments(facts.uninstallKeyName);
  job.entry.Name = Utf8Of(facts.uninstallerNameW);
  job.entry.Icon = facts.uninstallerIcon;
  return job;
}

// The quoted part from position 1 on; a doubled quote stands for one.
template <class Unit, class Get>
int32_t QuotedEnd(int32_t count, Get get, std::basic_string<Unit>& program) {
  // The caller has checked that position 0 is a quote. For "a""b" -x, outer quotes included, the
  // program becomes a"b and the result is 6, the index just after the closing quote.
  int32_t i = 1;
  while (i < count) {
    const Unit c = get(i);
    if (c == Unit('"')) {
      // The bound is tested before the look ahead, so a quote in the last position counts as the
      // closing one.
      if (i + 1 < count && get(i + 1) == Unit('"')) {
        program.push_back(c);
        i += 2;
        continue;
      }
      return i + 1;
    }
    program.push_back(c);
    ++i;
  }
  return count;
}

}  // namespace

uint32_t LinkOptions(uint8_t shortcutMode, uint8_t showMode) {
  // One showMode value sets at most one of the two show bits; a value such as 0 sets neither, and
  // LinkShowCommand then gives the default.
  uint32_t options = 0;
  if (shortcutMode == kShortcutsForAllUsers) options |= linkoption::kAllUsers;
  if (showMode == kShowMinimized) options |= linkoption::kMinimized;
  if (showMode == kShowMaximized) options |= linkoption::kMaximized;
  return options;
}

int LinkShowCommand(uint32_t options) {
  // Tested first, so minimized wins if a caller sets both bits.
  if (options & linkoption::kMinimized) return kLinkShowMinimizedNoActivate;
  if (options & linkoption::kMaximized) return kLinkShowMaximized;
  return kLinkShowDefault;
}

Vector<ShortcutJob> BuildShortcutList(const Vector<ShortcutEntry>& scriptEntries,
                                      const Vector<ShortcutEntry>& fileEntries, const ShortcutListFacts& facts) {
  Vector<ShortcutJob> list;
  for (const ShortcutEntry& entry : scriptEntries) {
    ShortcutJob& job = list.Append();
    job.entry = entry;
    job.expandTarget = true;
  }
  // expandTarget stays false here: these targets are taken as they stand, although ResolveShortcut
  // still expands the arguments and the working folder.
  for (const ShortcutEntry& entry : fileEntries) list.Append().entry = entry;

  const auto has = [&](int bit) { return (facts.scriptOptions & ScriptOptionMask(bit)) != 0; };
  // The three placement bits are independent, and each adds a job of its own, so up to three are
  // appended. Without uninstall support they have no effect.
  if (has(ScriptOption::kUninstallSupport)) {
    if (has(ScriptOption::kUninstallerStartMenuShortcut)) {
      ShortcutJob& job = list.Append(UninstallerJob(facts));
      job.entry.StartMenu = 1;
    }
    if (has(ScriptOption::kUninstallerDesktopShortcut)) {
      ShortcutJob& job = list.Append(UninstallerJob(facts));
      job.entry.Desktop = 1;
    }
    if (has(ScriptOption::kUninstallerShortcutInDataFolder)) {
      ShortcutJob& job = list.Append(UninstallerJob(facts));
      job.entry.Folder = facts.uninstallDataFolder;
    }
  }
  // Not tied to uninstall support, and not quiet: a failure of this shortcut is reported.
  if (has(ScriptOption::kInstallLogShortcut)) {
    ShortcutJob& job = list.Append();
    job.entry.StartMenu = 1;
    job.entry.Target = facts.installLogPath;
    job.entry.Name = Utf8Of(facts.installLogNameW);
  }
  return list;
}

bool SplitQuotedProgram(const String& text, String& program, String& rest) {
  if (text.IsEmpty() || text.At(0) != '"') return false;
  std::string quoted;
  const int32_t end = QuotedEnd<char>(
      text.Length(), [&](int32_t i) { return text.At(i); }, quoted);
  program = String(quoted.data(), static_cast<int32_t>(quoted.size()));
  rest = text.Substring(end);
  rest.StripLeading(kBlanks);
  return true;
}

bool SplitQuotedProgramW(const String& textW, String& programW, String& restW) {
  if (textW.Chars() == 0 || textW.AtW(0) != WChar('"')) return false;
  std::basic_string<WChar> quoted;
  const int32_t end = QuotedEnd<WChar>(
      textW.Chars(), [&](int32_t i) { return textW.AtW(i); }, quoted);
  programW.AssignW(quoted.data(), static_cast<int32_t>(quoted.size()));
  restW = textW.SubstringW(end);
  restW.StripLeadingW(kBlanksW);
  return true;
}

bool SplitTildeTarget(const String& arguments, String& program, String& rest) {
  if (!arguments.StartsWith("~\"")) return false;
  // Drops only the tilde, so that the quote comes first: ~"C:\a.exe" /s gives the program C:\a.exe
  // and the rest /s.
  return SplitQuotedProgram(arguments.Substring(1), program, rest);
}

String TidyWorkingFolderW(const String& folderW) {
  String tidy = folderW;
  tidy.TrimW(kBlanksW);
  while (tidy.Chars() > 0 && tidy.LastCharW() == WChar('\\')) tidy.DeleteLastW(1);
  // Removing backslashes can bare new blanks: "C:\Work \" becomes "C:\Work " and only this second
  // trim gives "C:\Work".
  tidy.TrimW(kBlanksW);
  // "C:\" has lost its backslash above. A bare "C:" would mean the current folder of that drive,
  // not its root.
  if (tidy.Chars() == 2 && tidy.AtW(1) == WChar(':')) tidy.AppendW(WChar('\\'));
  return tidy;
}

String LinkFilePathW(const String& pathW) {
  if (pathW.FindW(TV_W(".lnk"), kFindIgnoreCase) >= 0) return pathW;
  String path = pathW;
  path.AppendW(TV_W(".LNK"));
  return path;
}

String RootShortcutPathW(const String& installFolderW, const String& nameW) {
  String path;
  // Only the drive letter is used: "E:\App" with the name "Tool" gives "E:\Tool.lnk". An empty
  // folder falls back to drive C.
  path.AppendW(installFolderW.Chars() > 0 ? installFolderW.AtW(0) : WChar('C'));
  path.AppendW(TV_W(":\\"));
  path.Append(nameW);
  path.AppendW(TV_W(".lnk"));
  return path;
}

bool PinIsAttempted(const VersionFacts& facts, bool removableInstallation, const String& pinTargetW) {
  if (pinTargetW.Chars() == 0 || removableInstallation) return false;
  // Both tests are needed, since the first also holds for Windows 10.
  return Is7OrLater(facts) && !Is10OrLater(facts);
}

String PinnedCopyPathW(const String& appDataFolderW, const String& linkNameW) {
  String path = appDataFolderW;
  if (path.Chars() > 0 && path.LastCharW() != WChar('\\')) path.AppendW(WChar('\\'));
  path.Append(ToUtf16(String(kPinnedFolderPart), kCodePageAnsi));
  path.AppendW(WChar('\\'));
  path.Append(linkNameW);
  path.AppendW(TV_W(".lnk"));
  return path;
}

ResolvedShortcut ResolveShortcut(const ShortcutJob& job, const ShortcutResolveFacts& facts,
                                 const ShortcutResolveHooks& hooks) {
  const ShortcutEntry& entry = job.entry;
  const auto expand = [&](String& text) {
    if (hooks.expand) hooks.expand(text);
  };
  const auto absolute = [&](String& path, const String& base) {
    String out;
    if (hooks.makeAbsolute && hooks.makeAbsolute(path, base, out)) path = out;
  };

  // Arguments are expanded before the tilde form is split, so variables inside its quoted program
  // are replaced even when the job does not ask for target expansion.
  String arguments = entry.Arguments;
  expand(arguments);
  String workingFolder = entry.WorkingFolder;
  expand(workingFolder);
  // A folder that does not exist is replaced as well as an empty one, and so is any folder when
  // the hook is not set. The test needs the expanded text.
  if (workingFolder.IsEmpty() || !hooks.folderExists || !hooks.folderExists(workingFolder)) {
    workingFolder = facts.installFolder;
  }

  String target = entry.Target;
  String program, rest;
  // The tilde form overrides the entry's own target, and only what follows the quoted program
  // stays as arguments.
  if (SplitTildeTarget(arguments, program, rest)) {
    target = program;
    arguments = rest;
  }
  if (job.expandTarget) expand(target);
  // A colon is taken as the sign of a drive, so "bin\app.exe" is resolved against the installation
  // folder and "C:\app.exe" is left alone.
  if (!target.Contains(':')) absolute(target, facts.installFolder);
  String icon = entry.Icon;
  // Icons are resolved against the uninstall data folder, not the installation folder. An empty
  // icon must stay empty, or the link would no longer fall back to the target's own.
  if (!icon.IsEmpty()) absolute(icon, facts.uninstallDataFolder);

  ResolvedShortcut resolved;
  LinkContents& link = resolved.link;
  link.targetW = WidePath(target);
  link.workingFolderW = WidePath(workingFolder);
  if (!icon.IsEmpty()) link.iconW = WidePath(icon);
  link.argumentsW = ToUtf16(arguments, kCodePageAnsi);
  link.options = LinkOptions(facts.shortcutMode, entry.ShowMode);
  resolved.nameW = ToUtf16(entry.Name, kCodePageUtf8);
  // Needs link.targetW, so the name is worked out after the target is final.
  if (resolved.nameW.Chars() == 0) {
    resolved.nameW = WithValue(facts.defaultNameW, FileNamePartW(link.targetW));
  }
  resolved.name8 = FromUtf16(resolved.nameW, kCodePageAnsi, "?");
  return resolved;
}

void RecordShortcutRemoval(UninstallData& data, ShortcutPlace place, bool keep, const String& path,
                           const String& secondPath) {
  if (keep) return;
  const auto record = [&](const String& written) {
    // A start-menu shortcut written only once has an empty second path, which ends here.
    if (written.IsEmpty()) return;
    RecordUninstallItem(data, written, UninstallItemKind::kFile);
    // "C:\Menu\App\Tool.lnk" records the file and then "C:\Menu\App". A Startup link stops after
    // the file, so that system folder is not listed for removal.
    if (place == ShortcutPlace::kStartup || !written.Contains('\\')) return;
    // Cut at the last backslash itself: a name may hold any character a
    // file name may, ';' included.
    RecordUninstallItem(data, written.Substring(0, written.FindCharBackward('\\')), UninstallItemKind::kFolder);
  };
  record(path);
  if (place == ShortcutPlace::kStartMenu) record(secondPath);
}

}  // namespace tv

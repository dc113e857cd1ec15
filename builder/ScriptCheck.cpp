/*
 * Checks the script's texts with the engine's parsers and turns what it finds into messages that
 * name file, line and key. CheckScriptTexts builds one Checker on the caller's warning list and
 * error text, runs the four checks that can refuse the script first and then those that only warn.
 * The values come from the Settings; the TOML tree serves only to find line numbers. A refusal
 * ends the run with one error, and the warnings collected up to then stay in the caller's list.
 */
#include "ScriptCheck.h"

#include <cstdint>
#include <string_view>

#include "ProjectText.h"
#include "lib/date/Calendar.h"
#include "lib/date/FileStamp.h"
#include "lib/registry/RegistryRoots.h"
#include "payload/DeletionCondition.h"
#include "payload/FirewallLines.h"
#include "payload/PathVariableNames.h"
#include "payload/RegistryEntryLine.h"
#include "payload/VersionText.h"

namespace tv {
namespace {

// Copies the bytes as they are, without a code page conversion; Variables relies on this for text
// that is already UTF-8.
std::string Std(const String& text) { return std::string(text.c_str(), static_cast<size_t>(text.Length())); }

// The text of a line for messages: its line break gone, UTF-8.
std::string Shown(const String& line) {
  // The conversion comes first, but CR and LF are the same single bytes in UTF-8, so trimming from
  // the end cannot cut a character in half.
  std::string text = Utf8FromCodePage1252(line);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

// Folds only A to Z, so other letters must match exactly. The length test comes first and keeps
// the index inside b.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// What the Windows environment expansion finds on every system; whatever else
// stays as typed on a machine that lacks it.
constexpr std::string_view kEnvironmentNames[] = {
    "%AllUsersProfile%",
    "%AppData%",
    "%CommonProgramFiles%",
    "%CommonProgramFiles(x86)%",
    "%CommonProgramW6432%",
    "%ComputerName%",
    "%ComSpec%",
    "%HomeDrive%",
    "%HomePath%",
    "%LocalAppData%",
    "%NUMBER_OF_PROCESSORS%",
    "%OS%",
    "%Path%",
    "%PathExt%",
    "%PROCESSOR_ARCHITECTURE%",
    "%ProgramData%",
    "%ProgramFiles%",
    "%ProgramFiles(x86)%",
    "%ProgramW6432%",
    "%Public%",
    "%SystemDrive%",
    "%SystemRoot%",
    "%Temp%",
    "%Tmp%",
    "%UserDomain%",
    "%UserName%",
    "%UserProfile%",
    "%WinDir%",
};

// Expects the name with both percent signs, as the tables hold it. The engine's own variables come
// first, and a row with matchCase set accepts only its exact spelling; the environment names are
// compared without regard to ASCII case.
bool KnownVariable(std::string_view name) {
  for (const PathVariableRow& row : kPathVariableRows) {
    if (row.matchCase ? name == row.name : EqualIgnoringCase(name, row.name)) return true;
  }
  for (std::string_view known : kEnvironmentNames) {
    if (EqualIgnoringCase(name, known)) return true;
  }
  return false;
}

// The line of a key in the project file: the key's own when it is there, else
// its table's, else the file's first.
int64_t LineOf(const toml::table& root, std::string_view table, std::string_view key) {
  const toml::node* section = root.get(table);
  if (section == nullptr) return 1;
  if (const toml::table* t = section->as_table()) {
    if (const toml::node* n = t->get(key)) return n->source().begin.line;
  }
  return section->source().begin.line;
}

// The line of a key in entry number index of a list: the key's own, else the entry's. When the
// list is no array or is shorter than index, LineOf answers for the list as a whole. The index
// counts records in the Settings, so the line is right only while these stand in the order of the
// project file.
int64_t EntryLineOf(const toml::table& root, std::string_view list, size_t index, std::string_view key) {
  const toml::array* entries = root.get(list) ? root.get(list)->as_array() : nullptr;
  if (entries == nullptr || index >= entries->size()) return LineOf(root, list, key);
  const toml::node* entry = entries->get(index);
  if (const toml::table* t = entry->as_table()) {
    if (const toml::node* n = t->get(key)) return n->source().begin.line;
  }
  return entry->source().begin.line;
}

// Holds references only, so the tree, the file name, the warnings and the error must outlive it.
// Methods that return bool can refuse the script and give false on the first refusal; the void
// ones only add warnings.
class Checker {
 public:
  Checker(const toml::table& root, const std::string& fileName, std::vector<std::string>& warnings, std::string& error)
      : root_(root), fileName_(fileName), warnings_(warnings), error_(error) {}

  // Returns false in every case, so that a check can report and leave in one statement. The first
  // error stays: a later call, or a text already in error on entry, does not get overwritten.
  bool Fail(int64_t line, const std::string& key, const std::string& message) {
    if (error_.empty()) error_ = At(line, key, message);
    return false;
  }
  void Warn(int64_t line, const std::string& key, const std::string& message) {
    warnings_.push_back(At(line, key, message));
  }

  // Unknown %Variables% of one 8-bit text (code page 1252; UTF-8 when utf8).
  void Variables(int64_t line, const std::string& key, const String& text, bool utf8 = false) {
    // The search runs on UTF-8, so a name goes into the message in the same encoding as the rest
    // of it.
    for (const std::string& name : UnknownVariables(utf8 ? Std(text) : Utf8FromCodePage1252(text))) {
      Warn(line, key,
           name +
               " is not a path variable; the installing machine's environment must supply it, "
               "or it stays as it is");
    }
  }
  // The String here merely carries UTF-8 bytes. Passing true keeps Variables from reading them as
  // code page 1252, which would turn the two bytes of "é" into two characters.
  void VariablesW(int64_t line, const std::string& key, const String& textW) {
    Variables(line, key, String(Utf8FromWide(textW).c_str()), true);
  }

  // The entries share one key, so each message carries that key's line, and the number n, counted
  // from 1, tells which entry is meant.
  bool Firewall(const String& entries) {
    const int64_t line = LineOf(root_, "install", "firewall");
    int n = 0;
    for (const String& text : SplitFirewallLines(entries)) {
      ++n;
      FirewallEntry entry;
      if (!ParseFirewallLine(text, entry)) {
        return Fail(line, "install.firewall",
                    "entry " + std::to_string(n) + " \"" + Shown(text) +
                        "\" does not have four fields separated by ';' (port or program; name; protocols; keep): "
                        "the engine would stop with code 90 after installing the files");
      }
    }
    Variables(line, "install.firewall", entries);
    return true;
  }

  // Takes each line through up to three stages: its number of fields, the root of its key path,
  // and for a value line also the type and the two flags. The first two refuse the script, the
  // last only warns. As in Firewall, the line number is that of the key, and the message counts
  // the entry lines from 1.
  bool RegistryEntries(const String& text) {
    const int64_t line = LineOf(root_, "install", "registry_entries");
    const std::string key = "install.registry_entries";
    const Array lines = RegistryEntryLines(text);
    for (int32_t i = 0; i < lines.Count(); ++i) {
      const std::string which = "line " + std::to_string(i + 1) + " \"" + Shown(lines[i]) + "\"";
      const RegistryEntryLine entry = ParseRegistryEntryLine(lines[i]);
      if (entry.kind == RegistryEntryLine::kIllegal) {
        return Fail(line, key,
                    which + " has " + std::to_string(SplitRegistryEntryFields(lines[i]).Count()) +
                        " fields; a line names a key (one field) or a value (six: key, name, type, "
                        "data, skip at install, remove at uninstall)");
      }
      RegistryPath path;
      if (!ParseRegistryPath(entry.keyPath, path)) {
        return Fail(line, key,
                    which + ": the key \"" + Std(entry.keyPath) +
                        "\" has no registry root (\\HKLM\\, HKCU\\, HKEY_CLASSES_ROOT\\, \\HKAU\\ ...)");
      }
      // A line that only names a key has no type or flags to look at, so it is done once its root
      // is known.
      if (entry.kind != RegistryEntryLine::kValue) continue;
      const uint32_t type = entry.type;
      if (type != kEntryString && type != kEntryExpandString && type != kEntryBinary && type != kEntryDword &&
          type != kEntryQword) {
        Warn(line, key,
             which + ": the engine writes no data for the value type " + std::to_string(type) +
                 " (it reads 1 string, 2 expandable string, 3 binary, 4 double word, 11 quad word)");
      }
      // Counted from 0, so 4 and 5 are the fifth and sixth fields, skip at install and remove at
      // uninstall; only value lines, which have six fields, get this far.
      const String skip = SplitRegistryEntryFields(lines[i])[4];
      const String remove = SplitRegistryEntryFields(lines[i])[5];
      for (const String* flag : {&skip, &remove}) {
        // An empty flag passes without a warning, while a text such as "yes" gets one.
        if (!flag->Equal("0") && !flag->Equal("1") && !flag->IsEmpty()) {
          Warn(line, key, which + ": the fifth and sixth fields are 0 or 1; \"" + Std(*flag) + "\" reads as 0");
        }
      }
    }
    // Run once over the whole text rather than line by line, so an unknown name used in several
    // lines gives one warning.
    Variables(line, key, text);
    return true;
  }

  bool Deletions(const Vector<FileDeletion>& deletions) {
    for (int32_t i = 0; i < deletions.Count(); ++i) {
      const FileDeletion& d = deletions[i];
      const std::string key = "conditional_deletions[" + std::to_string(i) + "]";
      // Only these three kinds have their argument read as a date here; the argument of another
      // kind is not tested.
      const bool dated = d.Kind == DeletionKind::kDateEquals || d.Kind == DeletionKind::kDateFrom ||
                         d.Kind == DeletionKind::kDateUntil;
      // The test runs against an empty file stamp and a 0 just to have the argument parsed.
      // Whether the condition holds means nothing here; only kBadArgument counts.
      if (dated && TestDeletionCondition(d.Kind, d.Argument, FileStamp{}, 0) == DeletionTest::kBadArgument) {
        return Fail(EntryLineOf(root_, "conditional_deletions", size_t(i), "argument"), key + ".argument",
                    "\"" + Utf8FromCodePage1252(d.Argument) +
                        "\" is not a date the engine reads (such as 3/10/2024 or 3/10/2024 14:30): it would stop "
                        "with code " +
                        std::to_string(kBadDeletionDateCode));
      }
      Variables(EntryLineOf(root_, "conditional_deletions", size_t(i), "file"), key + ".file", d.FileSpec);
    }
    return true;
  }

  // Nothing in an association stops the build: a missing extension or a mode outside 0 to 2 is
  // reported and the loop goes on, so one entry can give several warnings.
  void Associations(const Vector<FileAssociation>& associations) {
    for (int32_t i = 0; i < associations.Count(); ++i) {
      const FileAssociation& a = associations[i];
      const std::string key = "associations[" + std::to_string(i) + "]";
      if (a.Extension.IsEmpty()) {
        Warn(EntryLineOf(root_, "associations", size_t(i), "extension"), key + ".extension",
             "an association without an extension is left out at install time");
      }
      if (a.Mode < 0 || a.Mode > 2) {
        Warn(EntryLineOf(root_, "associations", size_t(i), "mode"), key + ".mode",
             "mode " + std::to_string(a.Mode) +
                 " is read as mode 0 (0 take over, 1 also the default verb, "
                 "2 only listed under OpenWithProgids)");
      }
      Variables(EntryLineOf(root_, "associations", size_t(i), "command"), key + ".command", a.Command);
      Variables(EntryLineOf(root_, "associations", size_t(i), "icon"), key + ".icon", a.Icon);
    }
  }

  void CloseApplications(const Vector<AutoCloseEntry>& entries) {
    for (int32_t i = 0; i < entries.Count(); ++i) {
      const AutoCloseEntry& e = entries[i];
      // One of the two texts is enough to look for a window, so the warning needs both to be
      // empty.
      if (e.WindowClass.IsEmpty() && e.WindowTitle.IsEmpty()) {
        Warn(EntryLineOf(root_, "close_applications", size_t(i), "window_class"),
             "close_applications[" + std::to_string(i) + "]",
             "an entry without a window class or title matches no window");
      }
      if (e.Action > 3) {
        Warn(EntryLineOf(root_, "close_applications", size_t(i), "action"),
             "close_applications[" + std::to_string(i) + "].action",
             "action " + std::to_string(e.Action) + " is none of 0 close, 1 quit, 2 ask the user, 3 end the process");
      }
    }
  }

  bool RegistrationValues(const Vector<RegistrationValue>& values) {
    for (int32_t i = 0; i < values.Count(); ++i) {
      const RegistrationValue& v = values[i];
      const std::string key = "registration_values[" + std::to_string(i) + "]";
      // The last backslash parts key path and value name: "\HKCU\Software\Demo\Path" gives the key
      // "\HKCU\Software\Demo" and the value "Path". A name without a backslash has no path to
      // check and goes straight to the variables.
      const int32_t slash = v.Name.Find("\\", kFindBackward);
      if (slash >= 0) {
        RegistryPath path;
        // A path that parses but has allUsers set is refused as well, although RegistryEntries
        // lets such a path through.
        if (!ParseRegistryPath(v.Name.Substring(0, slash), path) || path.allUsers) {
          return Fail(EntryLineOf(root_, "registration_values", size_t(i), "name"), key + ".name",
                      "\"" + Utf8FromCodePage1252(v.Name) +
                          "\": a name with a backslash is a key path with a root (\\HKLM\\, \\HKCU\\ ...) and a value "
                          "name");
        }
      }
      Variables(EntryLineOf(root_, "registration_values", size_t(i), "value"), key + ".value", v.Value);
    }
    return true;
  }

  void Shortcuts(const Vector<ShortcutEntry>& shortcuts) {
    for (int32_t i = 0; i < shortcuts.Count(); ++i) {
      const ShortcutEntry& s = shortcuts[i];
      const std::string key = "shortcuts[" + std::to_string(i) + "]";
      if (s.Target.IsEmpty()) {
        Warn(EntryLineOf(root_, "shortcuts", size_t(i), "target"), key + ".target", "a shortcut without a target");
      }
      // The first half of a pair is the key in the project file; it finds the line and names the
      // field in the message, so it must match the key's spelling there or the line falls back to
      // the entry's.
      const std::pair<const char*, const String*> texts[] = {{"target", &s.Target},
                                                             {"icon", &s.Icon},
                                                             {"arguments", &s.Arguments},
                                                             {"working_folder", &s.WorkingFolder},
                                                             {"folder", &s.Folder}};
      for (const auto& [name, text] : texts) {
        Variables(EntryLineOf(root_, "shortcuts", size_t(i), name), key + "." + name, *text);
      }
    }
  }

  // A date the engine gives a file must be one the calendar holds.
  void Date(int64_t line, const std::string& key, const ScriptDate& date) {
    // A date left unset is no mistake, so it must not reach the range checks, which would report
    // it.
    if (date.IsNoDate()) return;
    std::string problem = DateProblem(date.Year, date.Month, date.Day, date.Hour, date.Minute, date.Second);
    if (!problem.empty()) Warn(line, key, problem + "; no file can carry that date");
  }

  // A version text the engine compares number by number: one without any
  // number is equal to every other text without one and older than all others.
  void Version(const char* table, const char* name, const String& text) {
    // An empty text means no version was given and passes. "beta" is reported, while "2 beta"
    // holds a number and is not.
    if (text.IsEmpty() || !ParseVersionText(text.c_str()).numbers.empty()) return;
    Warn(LineOf(root_, table, name), std::string(table) + "." + name,
         "\"" + Utf8FromCodePage1252(text) + "\" holds no number, so it compares as older than every version");
  }

 private:
  std::string At(int64_t line, const std::string& key, const std::string& message) const {
    return fileName_ + ":" + std::to_string(line) + ": " + key + ": " + message;
  }

  const toml::table& root_;
  const std::string& fileName_;
  std::vector<std::string>& warnings_;
  std::string& error_;
};

}  // namespace

// Tests from the year down to the time and returns the first problem only. The order matters:
// DaysInMonth is asked only once month and year are known to be in range.
std::string DateProblem(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  // Numbers are shown without leading zeros, so a bad date reads like "2024-2-30 14:5:0".
  const std::string shown = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + " " +
                            std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
  // The range of the system's file times that a calendar date can name.
  if (year < 1601 || year > 30827) return "the year of " + shown + " is outside 1601 to 30827";
  if (month < 1 || month > 12) return "the month of " + shown + " is outside 1 to 12";
  // The year decides about 29 February: 2024-2-29 passes, 2023-2-29 does not.
  if (day < 1 || day > DaysInMonth(month, year)) return "the day of " + shown + " is not in its month";
  // Must stand before the time check, which would refuse -1. Minute and second are not looked at
  // in this case; an hour of -2 still counts as an error.
  if (hour == -1) return std::string();  // a date without a time
  // A second of 60 is refused too, so leap seconds have no place here.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return "the time of " + shown + " is no time of day";
  }
  return std::string();
}

// Pairs each percent sign with the next one and judges the text between them. In "50% of %Foo%"
// the first pair encloses " of ", which has spaces and is no name; the search resumes at the
// second sign, finds "%Foo%" and lists it if it is unknown. Both ways to go on move at forward, so
// the loop ends.
std::vector<std::string> UnknownVariables(const std::string& text) {
  std::vector<std::string> unknown;
  size_t at = 0;
  while ((at = text.find('%', at)) != std::string::npos) {
    const size_t end = text.find('%', at + 1);
    // A last sign without a partner cannot enclose a name.
    if (end == std::string::npos) break;
    const std::string name = text.substr(at, end + 1 - at);
    // False for "%%", where nothing stands between the signs.
    bool word = end > at + 1;
    bool letter = false;
    for (size_t i = at + 1; i < end; ++i) {
      const char c = text[i];
      const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      letter = letter || isLetter;
      word = word && (isLetter || (c >= '0' && c <= '9') || c == '_' || c == '(' || c == ')');
    }
    if (!word || !letter) {
      at = end;  // "%%", "%1" and "50% of %..." are no variables; the closing sign may open one
      continue;
    }
    if (!KnownVariable(name)) {
      bool seen = false;
      // Compared exactly, so "%foo%" and "%Foo%" are listed as two names although KnownVariable
      // may ignore case.
      for (const std::string& u : unknown) seen = seen || u == name;
      if (!seen) unknown.push_back(name);
    }
    // The closing sign is used up. Starting again on it would read "%x%" out of "%Temp%x%Tmp%" and
    // report a variable that is not there.
    at = end + 1;
  }
  return unknown;
}

bool CheckScriptTexts(const Settings& s, const toml::table& root, const std::string& fileName,
                      std::vector<std::string>& warnings, std::string& error) {
  Checker check(root, fileName, warnings, error);
  // The checks that can refuse come first, and each return leaves the error set by Fail. Later
  // checks then do not run, so their warnings appear only once the error is gone from the script.
  if (!check.Firewall(s.FirewallEntries)) return false;
  if (!check.RegistryEntries(s.Registry2)) return false;
  if (!check.Deletions(s.ConditionalDeletions)) return false;
  if (!check.RegistrationValues(s.RegistrationValues)) return false;
  check.Associations(s.FileAssociations);
  check.CloseApplications(s.AutoCloseEntries);
  check.Shortcuts(s.Shortcuts);
  check.Date(LineOf(root, "uninstall", "uninstaller_date"), "uninstall.uninstaller_date", s.UninstallerDate);
  check.Version("product", "version", s.DisplayVersion);
  check.Version("product", "no_downgrade_below", s.NoDowngradeBelow);
  check.Version("install", "upgrade_question_version", s.UpgradeQuestionVersion);
  check.Version("install", "must_uninstall_version", s.MustUninstallVersion);
  // Key in the project file beside the field it fills; a new text with variables needs only a row
  // here. An absent key gets the line of its table, or 1 without the table.
  const std::pair<const char*, const String*> installTexts[] = {
      {"folder", &s.DefaultInstallationFolder},
      {"shared_folder", &s.SharedPath},
      {"desktop_folder", &s.DesktopFolderName},
      {"root_shortcut_target", &s.RootShortcutTarget},
  };
  for (const auto& [name, text] : installTexts) {
    check.Variables(LineOf(root, "install", name), std::string("install.") + name, *text);
  }
  // This field is UTF-16, unlike the texts in the tables around it, and so needs the wide variant.
  check.VariablesW(LineOf(root, "install", "taskbar_pin_target"), "install.taskbar_pin_target", s.TaskbarPinTarget);
  const std::pair<const char*, const String*> summaryTexts[] = {{"launch_program_1", &s.LaunchProgram1},
                                                                {"launch_program_2", &s.LaunchProgram2},
                                                                {"launch_program_3", &s.LaunchProgram3}};
  for (const auto& [name, text] : summaryTexts) {
    check.Variables(LineOf(root, "summary", name), std::string("summary.") + name, *text);
  }
  // True even when there are warnings; the caller has to look at the list itself.
  return true;
}

}  // namespace tv

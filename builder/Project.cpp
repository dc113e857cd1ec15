/*
 * Turns the TOML text of a project into a filled Project, or into one error message that names the
 * place at fault. LoadProject reads the file and hands its text to LoadProjectText, which takes
 * the script settings first, then the build table, then the file entries, because the entries need
 * the build's excludes. An entry's source pattern expands into one record per matching file, with
 * texts narrowed to code page 1252, names checked and dates filled in. The finished list is then
 * checked for clashing targets and its dates are capped by SOURCE_DATE_EPOCH. The small value
 * readers share one convention: false means that error holds the message, and loading stops there.
 */
#include "Project.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <tuple>
#include <unordered_map>

#include <toml++/toml.h>

#include "FileGlob.h"
#include "PayloadParts.h"
#include "RecordText.h"
#include "ScriptCheck.h"
#include "RecordTargets.h"
#include "SigningCommand.h"
#include "payload/RecordName.h"

namespace tv {

namespace fs = std::filesystem;

namespace {

// The six fields of a UTC time point.
FileStamp StampOf(std::chrono::sys_seconds t) {
  using namespace std::chrono;
  // Rounding down, not towards zero, keeps the time of day from going negative before 1970: -1
  // second gives 1969-12-31 and 23:59:59. For 90061 seconds the day is 1970-01-02 and the rest
  // 01:01:01.
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{t - day};
  FileStamp stamp;
  stamp.year = static_cast<int>(ymd.year());
  stamp.month = static_cast<int32_t>(static_cast<unsigned>(ymd.month()));
  stamp.day = static_cast<int32_t>(static_cast<unsigned>(ymd.day()));
  stamp.hour = static_cast<int32_t>(hms.hours().count());
  stamp.minute = static_cast<int32_t>(hms.minutes().count());
  stamp.second = static_cast<int32_t>(hms.seconds().count());
  return stamp;
}

// "project.toml:12: files[2].kind: ..."
struct Where {
  // A reference, so the file name passed in must outlive the Where; the callers here keep it in a
  // local or a parameter for the whole load.
  const std::string& file;
  std::string key;

  // The line comes from the node given, not from the key, so passing the item of a list points at
  // that item's own line.
  std::string At(const toml::node& node, const std::string& what) const {
    return file + ":" + std::to_string(node.source().begin.line) + ": " + key + ": " + what;
  }
};

// Takes a number as it stands, without comparing it with the names, so values that have no name
// can still be written. Names must match exactly, case included. On false, value is left as it
// was.
bool NamedValue(const toml::node& node, std::span<const FileRecordName> names, int64_t& value) {
  if (auto n = node.value<int64_t>()) {
    value = *n;
    return true;
  }
  if (auto s = node.value<std::string>()) {
    for (const FileRecordName& name : names) {
      if (*s == name.name) {
        value = name.value;
        return true;
      }
    }
  }
  return false;
}

std::string NameList(std::span<const FileRecordName> names) {
  std::string list;
  for (const FileRecordName& name : names) list += (list.empty() ? "" : ", ") + std::string(name.name);
  return list;
}

// The Windows file attribute bits. In BitsValue a list such as ["readonly", "hidden"] gives 0x1 |
// 0x2 = 0x3.
constexpr FileRecordName kAttributeNames[] = {
    {"readonly", 0x1}, {"hidden", 0x2}, {"system", 0x4}, {"archive", 0x20}, {"normal", 0x80},
};

// The range runs from INT32_MIN to UINT32_MAX so that a bit pattern may be written signed or
// unsigned: 0xFFFFFFFF and -1 both store -1. The detour through uint32_t keeps the low 32 bits.
bool Int32Value(const toml::node& node, const Where& where, int32_t& out, std::string& error) {
  auto n = node.value<int64_t>();
  if (!n || *n < INT32_MIN || *n > UINT32_MAX) {
    error = where.At(node, "expected a 32-bit number");
    return false;
  }
  out = static_cast<int32_t>(static_cast<uint32_t>(*n));
  return true;
}

// An embedded NUL is refused here, so the texts read through this function hold none. out changes
// on success alone, which lets callers keep a default in it.
bool TextValue(const toml::node& node, const Where& where, std::string& out, std::string& error) {
  auto s = node.value<std::string>();
  if (!s) {
    error = where.At(node, "expected a text");
    return false;
  }
  if (s->find('\0') != std::string::npos) {
    error = where.At(node, "a text cannot hold a NUL character");
    return false;
  }
  out = *s;
  return true;
}

// A number, a name, or a list of names and numbers ORed together.
bool BitsValue(const toml::node& node, std::span<const FileRecordName> names, const Where& where, int32_t& out,
               std::string& error) {
  int64_t value = 0;
  if (NamedValue(node, names, value)) {
    out = static_cast<int32_t>(value);
    return true;
  }
  if (const toml::array* list = node.as_array()) {
    // Bits are gathered apart from out, so a bad name halfway through the list leaves out
    // untouched. An empty list gives 0.
    int64_t bits = 0;
    for (const toml::node& item : *list) {
      if (!NamedValue(item, names, value)) {
        error = where.At(item, "unknown name; use a number or one of " + NameList(names));
        return false;
      }
      bits |= value;
    }
    out = static_cast<int32_t>(bits);
    return true;
  }
  error = where.At(node, "expected a number, a name or a list of them (" + NameList(names) + ")");
  return false;
}

// Sets stamp from the project, or sets fromSource to tell LoadFileEntry to read the date of each
// matching file instead. With "source" the stamp is left alone; "none" resets it to a default
// FileStamp.
bool DateValue(const toml::node& node, const Where& where, FileStamp& stamp, bool& fromSource, std::string& error) {
  fromSource = false;
  if (auto s = node.value<std::string>()) {
    if (*s == "source") {
      fromSource = true;
      return true;
    }
    if (*s == "none") {
      stamp = FileStamp{};
      return true;
    }
  }
  if (const toml::value<toml::date_time>* dt = node.as_date_time()) {
    const toml::date_time& v = dt->get();
    // Dates are stored in UTC; an offset given with the date is taken off.
    int64_t offsetMinutes = v.offset ? v.offset->minutes : 0;
    using namespace std::chrono;
    const sys_days day = year{v.date.year} / month{v.date.month} / std::chrono::day{v.date.day};
    // Summing on the time line lets the offset carry across a day, month or year: 00:30 on 1
    // January with +02:00 becomes 22:30 on 31 December. Fractions of a second are dropped.
    sys_seconds t = day + hours{v.time.hour} + minutes{v.time.minute} + seconds{v.time.second} - minutes{offsetMinutes};
    stamp = StampOf(t);
    return true;
  }
  // Six numbers as stored: year, month, day, hour, minute, second (dumps of dates that
  // the date-and-time form cannot carry, such as a date without a time).
  if (const toml::array* list = node.as_array(); list && list->size() == 6) {
    // The order of these pointers is the order of the numbers in the list. Each number is checked
    // for its 32-bit range alone; whether they form a real date is looked at in LoadFileEntry,
    // which warns.
    int32_t* fields[] = {&stamp.year, &stamp.month, &stamp.day, &stamp.hour, &stamp.minute, &stamp.second};
    for (size_t i = 0; i < 6; ++i) {
      if (!Int32Value(*list->get(i), where, *fields[i], error)) return false;
    }
    return true;
  }
  error = where.At(node,
                   "expected a date and time (1979-05-27T07:32:00Z), \"source\", \"none\" "
                   "or six numbers");
  return false;
}

// LoadFileEntry refuses a key that is not listed here before it reads any, so a new key has to be
// added both here and where it is read. FilesEntryKeys hands out the same array.
constexpr const char* kFileKeys[] = {"source",     "name",           "kind",           "flags",  "condition",
                                     "attributes", "destination",    "date",           "label",  "icon",
                                     "arguments",  "working_folder", "package_option", "exclude"};

// A glob or a list of them.
bool PatternList(const toml::node& node, const Where& where, std::vector<std::string>& out, std::string& error) {
  // Cleared first so that the result holds this node's patterns alone. An empty list is accepted
  // and excludes nothing.
  out.clear();
  if (node.is_string()) {
    std::string text;
    if (!TextValue(node, where, text, error)) return false;
    out.push_back(text);
    return true;
  }
  const toml::array* list = node.as_array();
  if (list == nullptr) {
    error = where.At(node, "expected a pattern or a list of patterns");
    return false;
  }
  for (const toml::node& item : *list) {
    std::string text;
    if (!TextValue(item, where, text, error)) return false;
    if (text.empty()) {
      error = where.At(item, "an exclude pattern cannot be empty");
      return false;
    }
    out.push_back(text);
  }
  return true;
}

// Windows refuses these in file names, and a leading '|' would read as the
// UTF-8 path marker: a record carrying one would fail at install time, or
// install under another name than the one it shows.
bool RecordNameProblem(const std::string& name, std::string& reason) {
  // The name is in code page 1252 by now, so accented letters are bytes above 0x7F. Read as
  // unsigned they pass; as a signed char, 0xE9 would be -23 and count as a control character.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", c);
      reason = "the record name \"" + name + "\" holds the control character " + code;
      return true;
    }
    if (c == '|' || c == '<' || c == '>') {
      reason = "the record name \"" + name + "\" holds '" + std::string(1, static_cast<char>(c)) +
               "', which Windows refuses in file names";
      return true;
    }
  }
  // The engine joins the name to a folder: one that is not a relative path of
  // plain names could lead elsewhere, and the engine refuses it as corrupt.
  if (const char* fault = RecordNameFault(name)) {
    reason = "the record name \"" + name + "\" is not a relative path of plain names: " + fault;
    return true;
  }
  return false;
}

// The folders of relative ("doc/api/index.html" gives "api\\") in the
// record's own separators; empty for a file at the pattern's base.
std::string SubfolderText(const std::string& relative) {
  const size_t slash = relative.rfind('/');
  if (slash == std::string::npos) return std::string();
  // The last separator is kept, so that the result can be appended straight to a destination that
  // ends in a backslash.
  std::string folder = relative.substr(0, slash + 1);
  for (char& c : folder) c = c == '/' ? '\\' : c;
  return folder;
}

// Reads one entry's keys into a shared set of fields, expands the source, then appends a copy of
// the fields for each file left after the excludes. Records are appended one by one, so after a
// failure files may already hold some of this entry's; the caller gives up the whole load then.
bool LoadFileEntry(const toml::table& entry, const Where& where, const fs::path& dir,
                   const std::vector<std::string>& buildExcludes, std::vector<ProjectFile>& files,
                   std::vector<std::string>& warnings, std::string& error) {
  // Runs before any key is read, so that a misspelt key stops the load instead of being silently
  // ignored.
  for (auto&& [key, value] : entry) {
    bool known = false;
    for (const char* name : kFileKeys) known = known || key.str() == name;
    if (!known) {
      error = Where{where.file, where.key + "." + std::string(key.str())}.At(value, "unknown key");
      return false;
    }
  }
  auto sub = [&](const char* key) { return Where{where.file, where.key + "." + key}; };
  const toml::node* source = entry.get("source");
  std::string pattern;
  if (!source) {
    error = where.At(entry, "a [[files]] entry needs a source");
    return false;
  }
  if (!TextValue(*source, sub("source"), pattern, error)) return false;

  FileRecordFields fields;
  // An entry without a date behaves like one with date = "source": its records take the
  // modification time of their own files.
  bool dateFromSource = true;
  std::string name;
  if (const toml::node* n = entry.get("name")) {
    if (!TextValue(*n, sub("name"), name, error)) return false;
    if (name.empty()) {
      error = sub("name").At(*n, "a record name cannot be empty");
      return false;
    }
  }
  if (const toml::node* n = entry.get("kind")) {
    int64_t kind = 0;
    // NamedValue lets any 64-bit number through, so the range is checked here before the value is
    // narrowed to 32 bits.
    if (!NamedValue(*n, kFileKindNames, kind) || kind < INT32_MIN || kind > INT32_MAX) {
      error = sub("kind").At(*n, "expected a number or one of " + NameList(kFileKindNames));
      return false;
    }
    fields.kind = static_cast<int32_t>(kind);
  }
  if (const toml::node* n = entry.get("flags")) {
    if (!BitsValue(*n, kFileFlagNames, sub("flags"), fields.flags, error)) return false;
  }
  if (const toml::node* n = entry.get("condition")) {
    int64_t condition = 0;
    if (!NamedValue(*n, kFileConditionNames, condition)) {
      error = sub("condition").At(*n, "expected one of " + NameList(kFileConditionNames));
      return false;
    }
    // Applied after flags, whatever the order in the project: the condition bits that flags may
    // have set are cleared and replaced, and the other flags stay.
    fields.flags = (fields.flags & ~FileFlag::kConditionMask) | static_cast<int32_t>(condition);
  }
  if (const toml::node* n = entry.get("attributes")) {
    if (!BitsValue(*n, kAttributeNames, sub("attributes"), fields.attributes, error)) return false;
  }
  if (const toml::node* n = entry.get("date")) {
    if (!DateValue(*n, sub("date"), fields.date, dateFromSource, error)) return false;
    const FileStamp& d = fields.date;
    if (d.HasDate()) {
      // An impossible date is a warning and not an error, so the record keeps the numbers as
      // given. Dates taken from the source files are not known yet at this point and are not
      // checked here.
      if (const std::string problem = DateProblem(d.year, d.month, d.day, d.hour, d.minute, d.second);
          !problem.empty()) {
        warnings.push_back(sub("date").At(*n, problem + "; no file can carry that date"));
      }
    }
  }
  struct TextKey {
    const char* key;
    std::string* out;
  };
  for (TextKey t :
       {TextKey{"destination", &fields.destination}, TextKey{"label", &fields.label}, TextKey{"icon", &fields.icon},
        TextKey{"arguments", &fields.arguments}, TextKey{"working_folder", &fields.workingFolder}}) {
    if (const toml::node* n = entry.get(t.key)) {
      if (!TextValue(*n, sub(t.key), *t.out, error)) return false;
      // Labels are left out of the search for path variables. The search runs on the text as
      // written in the project, before the conversion to code page 1252 below.
      if (std::string_view(t.key) == "label") continue;
      for (const std::string& name : UnknownVariables(*t.out)) {
        warnings.push_back(sub(t.key).At(*n, name + " is not a path variable; the installing machine's "
                                                    "environment must supply it, or it stays as it is"));
      }
    }
  }
  // The engine's 8-bit record texts are code page 1252; shortcut names stay UTF-8.
  struct Narrow {
    const char* key;
    std::string* text;
  };
  // Must come after kind has been read, because LabelIsUtf8 decides from it whether the label is
  // converted or left out by way of the null pointer.
  for (Narrow t : {Narrow{"name", &name}, Narrow{"destination", &fields.destination}, Narrow{"icon", &fields.icon},
                   Narrow{"arguments", &fields.arguments}, Narrow{"working_folder", &fields.workingFolder},
                   Narrow{"label", LabelIsUtf8(fields.kind) ? nullptr : &fields.label}}) {
    std::string narrow;
    if (!t.text || t.text->empty()) continue;
    if (!Cp1252FromUtf8(*t.text, narrow)) {
      error = sub(t.key).At(*entry.get(t.key), "the text has characters outside code page 1252");
      return false;
    }
    *t.text = narrow;
  }
  if (const toml::node* n = entry.get("package_option")) {
    if (!Int32Value(*n, sub("package_option"), fields.packageOption, error)) return false;
  }
  std::vector<std::string> excludes;
  if (const toml::node* n = entry.get("exclude")) {
    if (!PatternList(*n, sub("exclude"), excludes, error)) return false;
  }

  std::vector<GlobMatch> matches;
  std::string globError;
  if (!ExpandGlob(dir, pattern, matches, globError)) {
    error = sub("source").At(*source, globError);
    return false;
  }
  // Kept from before the excludes are applied, for the message given when nothing is left.
  const size_t found = matches.size();
  // The two sets of excludes see different paths. For a file doc/a.txt below a pattern whose fixed
  // part is the folder data, the entry's own excludes are tried on doc/a.txt, while the build's
  // are tried on the path from the project folder, with data in front.
  std::erase_if(matches, [&](const GlobMatch& match) {
    for (const std::string& exclude : excludes) {
      if (MatchExclude(exclude, match.relative)) return true;
    }
    const std::string fromProject = Utf8Name(match.path.lexically_relative(dir));
    for (const std::string& exclude : buildExcludes) {
      if (MatchExclude(exclude, fromProject)) return true;
    }
    return false;
  });
  if (matches.empty()) {
    error = sub("source").At(*source, "all " + std::to_string(found) + " matching files are excluded");
    return false;
  }
  // A destination folder takes only the final component of a record's name, so
  // the folders a wildcard walked through go into the destination: otherwise
  // a tree would install flat and equal names in it would overwrite each other.
  const bool treeIntoFolder = HasWildcard(pattern) && !fields.destination.empty() && fields.destination.back() == '\\';
  // Counted after the excludes, so a wildcard may be given a name as long as the excludes leave it
  // one file. With more, the records would all carry the same name.
  if (!name.empty() && matches.size() != 1) {
    error = sub("name").At(*entry.get("name"),
                           "a name needs a source that matches one file, not " + std::to_string(matches.size()));
    return false;
  }
  for (const GlobMatch& match : matches) {
    ProjectFile file;
    // A fresh copy for every file, so the subfolder added to the destination below does not pile
    // up from one match to the next.
    file.fields = fields;
    file.source = match.path;
    if (name.empty()) {
      // Records name their files with Windows separators; the folders below the pattern's
      // fixed part are kept so that a tree installs as a tree.
      std::string relative = match.relative;
      for (char& c : relative) c = c == '/' ? '\\' : c;
      if (!Cp1252FromUtf8(relative, file.fields.name)) {
        error = sub("source").At(*source, "the file name " + match.relative +
                                              " has characters outside code page 1252; give a name");
        return false;
      }
    } else {
      file.fields.name = name;
    }
    if (treeIntoFolder) {
      std::string subfolder;
      if (!Cp1252FromUtf8(SubfolderText(match.relative), subfolder)) {
        error = sub("source").At(*source, "the folder of " + match.relative + " has characters outside code page 1252");
        return false;
      }
      // With the destination "app\\" and the match doc/api/index.html, the record's destination
      // becomes "app\\doc\\api\\". Its name keeps the folders as well, unless the entry gives one.
      file.fields.destination += subfolder;
    }
    std::string reason;
    if (RecordNameProblem(file.fields.name, reason)) {
      // The message points at the key the name came from: the source when it was made from the
      // path, otherwise the name.
      error = name.empty() ? sub("source").At(*source, reason) : sub("name").At(*entry.get("name"), reason);
      return false;
    }
    std::error_code ec;
    // Read before the record's date, so if the file is written between the two reads, sourceTime
    // holds the older time and the change can still be noticed. It is needed even when the project
    // gives the date itself.
    file.sourceTime = fs::last_write_time(match.path, ec);
    if (ec || (dateFromSource && !SourceFileStamp(match.path, file.fields.date))) {
      error = sub("source").At(*source, "cannot read the date of " + Utf8Name(match.path));
      return false;
    }
    file.origin = where.file + ":" + std::to_string(source->source().begin.line) + ": " + where.key;
    files.push_back(std::move(file));
  }
  return true;
}

constexpr const char* kBuildKeys[] = {"engine", "output", "cipher_key", "exclude", "sign"};

// Fills in the parts of project that the table gives and leaves the others at their defaults. Keys
// not in kBuildKeys are refused first, as in LoadFileEntry.
bool LoadBuildTable(const toml::table& build, const std::string& fileName, Project& project, std::string& error) {
  for (auto&& [key, value] : build) {
    bool known = false;
    for (const char* name : kBuildKeys) known = known || key.str() == name;
    if (!known) {
      error = Where{fileName, "build." + std::string(key.str())}.At(value, "unknown key");
      return false;
    }
  }
  std::string text;
  if (const toml::node* n = build.get("engine")) {
    if (!TextValue(*n, {fileName, "build.engine"}, text, error)) return false;
    // Joining with the project folder affects relative paths alone: an absolute path on the right
    // replaces the folder.
    project.engine = project.dir / PathFromUtf8(text);
  }
  if (const toml::node* n = build.get("output")) {
    if (!TextValue(*n, {fileName, "build.output"}, text, error)) return false;
    project.output = project.dir / PathFromUtf8(text);
  }
  if (const toml::node* n = build.get("cipher_key")) {
    CipherKey key{};
    if (!TextValue(*n, {fileName, "build.cipher_key"}, text, error)) return false;
    if (!ParseCipherKey(text, key)) {
      error = Where{fileName, "build.cipher_key"}.At(*n, "expected 16 hexadecimal digits (8 bytes)");
      return false;
    }
    // Set only after all 16 digits have parsed. Its presence is what makes LoadProjectText switch
    // on the enciphered option.
    project.cipherKey = key;
  }
  if (const toml::node* n = build.get("exclude")) {
    if (!PatternList(*n, {fileName, "build.exclude"}, project.excludes, error)) return false;
  }
  if (const toml::node* n = build.get("sign")) {
    if (!TextValue(*n, {fileName, "build.sign"}, text, error)) return false;
    // Without the placeholder the command cannot be told which file to sign.
    if (text.find(kSigningFilePlaceholder) == std::string::npos) {
      error = Where{fileName, "build.sign"}.At(*n, "the signing command must name the setup as {file}");
      return false;
    }
    project.signCommand = text;
  }
  return true;
}

// Every record has a target, and no two the same one: the later would
// silently replace the earlier at install time.
bool CheckTargets(const std::vector<ProjectFile>& files, std::string& error) {
  // Maps a target to the index of the first record that has it. The targets go through Lowered for
  // the comparison, while the message shows the target as recorded.
  std::unordered_map<std::string, size_t> seen;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string key = Lowered(RecordTarget(files[i].fields));
    if (key.empty()) {
      error = files[i].origin + ": " + Utf8Name(files[i].source) + ": a record of kind " +
              std::to_string(files[i].fields.kind) +
              " has no default folder; give a destination (the engine would stop with code 110)";
      return false;
    }
    // emplace leaves an existing entry alone, so on a clash it gives back the earlier record, and
    // the message can name both sources and both entries.
    const auto [at, added] = seen.emplace(key, i);
    if (added) continue;
    const ProjectFile& first = files[at->second];
    error = files[i].origin + ": " + Utf8Name(files[i].source) + " and " + Utf8Name(first.source) + " (" +
            first.origin + ") are both installed as " + Utf8FromCp1252(RecordTarget(files[i].fields));
    return false;
  }
  return true;
}

}  // namespace

// These spans view static arrays, so they stay valid for the whole run.
std::span<const char* const> FilesEntryKeys() { return kFileKeys; }
std::span<const char* const> BuildTableKeys() { return kBuildKeys; }

// Two digits make a byte, the high one first: "1f" gives 1 * 16 + 15 = 31. Either case is
// accepted. On a bad digit the bytes before it are already written, so key is to be used only
// after true.
bool ParseCipherKey(const std::string& text, CipherKey& key) {
  if (text.size() != 2 * kCipherKeySize) return false;
  for (size_t i = 0; i < kCipherKeySize; ++i) {
    unsigned value = 0;
    for (size_t j = 0; j < 2; ++j) {
      const char c = text[2 * i + j];
      unsigned digit;
      if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
      else return false;
      value = value * 16 + digit;
    }
    key[i] = static_cast<uint8_t>(value);
  }
  return true;
}

// The inverse of ParseCipherKey, in lower case. The leading zero of %02x matters: without it a
// byte below 16 would give one digit and the text would no longer parse. The buffer holds two
// digits and the NUL.
std::string CipherKeyText(const CipherKey& key) {
  std::string text;
  char digits[3];
  for (uint8_t b : key) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

bool SourceFileStamp(const fs::path& path, FileStamp& stamp) {
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(path, ec);
  if (ec) return false;
  using namespace std::chrono;
  // The file system's finer time is rounded down to whole seconds, the smallest unit a FileStamp
  // holds, so 10.9 seconds becomes 10.
  stamp = StampOf(floor<seconds>(file_clock::to_sys(written)));
  return true;
}

namespace {

// SOURCE_DATE_EPOCH, the reproducible-builds convention: true when it is set,
// with latest its date, or error when it is no number of seconds.
bool SourceDateEpoch(FileStamp& latest, std::string& error) {
  // True does not mean success: a malformed value also returns true, with error set, so the caller
  // looks at error next and must pass it in empty. A variable set to nothing counts as not set.
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text == 0) return false;
  char* end = nullptr;
  // strtoll reports an overflow through errno and does not clear it on success, so an old value
  // would be mistaken for a failure. The test of *end refuses trailing text such as "12x".
  errno = 0;
  const long long seconds = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != 0 || seconds < 0 || seconds > 253402300799LL) {
    error = std::string("SOURCE_DATE_EPOCH is \"") + text + "\"; expected the seconds since 1970-01-01 00:00:00 UTC";
    return true;
  }
  latest = StampOf(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
  return true;
}

// Tuples compare from the year down to the second, which is the order of time. With a limit of
// 2024-05-01 00:00:00, a record of 00:00:01 that day is set to the limit, one of 2023-12-31 keeps
// its date, and one without a date stays without.
void ClampRecordDates(std::vector<ProjectFile>& files, const FileStamp& latest) {
  auto key = [](const FileStamp& s) { return std::tuple(s.year, s.month, s.day, s.hour, s.minute, s.second); };
  for (ProjectFile& file : files) {
    FileStamp& date = file.fields.date;
    if (date.HasDate() && key(date) > key(latest)) date = latest;
  }
}

}  // namespace

// Starts from an empty Project, so nothing of an earlier load survives. After false, project is
// partly filled and not meant for use.
bool LoadProjectText(const std::string& text, const fs::path& file, Project& project, std::string& error,
                     bool checkTexts) {
  project = Project{};
  project.file = file;
  // A bare file name has no parent path, so the current folder stands in for it.
  project.dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string fileName = file.string();

  // The result holds either a table or an error; toml++ is used in its mode without exceptions.
  // root below refers into parsed, which therefore has to live until the end of the load.
  toml::parse_result parsed = toml::parse(text, fileName);
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    error = fileName + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return false;
  }
  const toml::table& root = parsed.table();

  // The defaults go in first, so that the values in the project are laid over them.
  SetNewProjectDefaults(project.settings);
  if (!LoadScriptSettings(root, fileName, project.settings, error)) return false;
  if (!CheckScriptTexts(project.settings, root, fileName, project.warnings, error)) {
    if (checkTexts) return false;
    // error must be emptied once the refusal has become a warning: the SOURCE_DATE_EPOCH step
    // below takes any text left in it for a failure of its own.
    project.warnings.push_back(error + " (not checked)");
    error.clear();
  }

  // Read before the files, because every entry is filtered by the build's excludes as well as by
  // its own.
  if (const toml::node* build = root.get("build")) {
    if (!build->is_table()) {
      error = Where{fileName, "build"}.At(*build, "expected a table");
      return false;
    }
    if (!LoadBuildTable(*build->as_table(), fileName, project, error)) return false;
  }
  // The cipher key alone decides this bit. Whatever the script settings put into ProductOptions
  // for it is overridden both ways, so the option and the key cannot disagree.
  if (project.cipherKey) {
    project.settings.ProductOptions |= ProductOption::kEnciphered;
  } else {
    project.settings.ProductOptions &= ~ProductOption::kEnciphered;
  }

  if (const toml::node* files = root.get("files")) {
    const toml::array* list = files->as_array();
    if (!list || !list->is_array_of_tables()) {
      error = Where{fileName, "files"}.At(*files, "expected [[files]] tables");
      return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
      // Entries are counted from 0 in messages: the first [[files]] table is files[0].
      const Where where{fileName, "files[" + std::to_string(i) + "]"};
      if (!LoadFileEntry(*list->get(i)->as_table(), where, project.dir, project.excludes, project.files,
                         project.warnings, error)) {
        return false;
      }
    }
  }
  // Runs once all entries are loaded, since two records with the same target may come from
  // different entries.
  if (!CheckTargets(project.files, error)) return false;
  // Reproducible builds: no record carries a date later than the release's.
  FileStamp latest;
  // Comes after the entries, so that the limit covers dates read from the source files and dates
  // written in the project alike. The sourceTime of a record is not touched.
  if (SourceDateEpoch(latest, error)) {
    if (!error.empty()) return false;
    ClampRecordDates(project.files, latest);
  }
  if (project.settings.ProductName.IsEmpty()) {
    const toml::node* product = root.get("product");
    error = fileName + ":" + std::to_string(product ? product->source().begin.line : 1) +
            ": product.name: every product needs a name (the Uninstall key, the log and the wizard use it)";
    return false;
  }
  return true;
}

bool LoadProject(const fs::path& file, Project& project, std::string& error, bool checkTexts) {
  std::error_code ec;
  // Opening a folder as a stream succeeds on some systems and then reads nothing, which would lead
  // to a misleading message later. With ec, a path that does not exist gives false here and is
  // reported by the open below.
  if (fs::is_directory(file, ec)) {
    error = file.string() + " is a folder; give the project file in it";
    return false;
  }
  // Binary mode hands the bytes to the parser unchanged, without line end conversion.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open project file " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadProjectText(text.str(), file, project, error, checkTexts);
}

}  // namespace tv

#include "Project.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <toml++/toml.h>

#include "FileGlob.h"
#include "PayloadParts.h"
#include "RecordText.h"

namespace tv {

namespace fs = std::filesystem;

namespace {

// The six fields of a UTC time point.
FileStamp StampOf(std::chrono::sys_seconds t) {
  using namespace std::chrono;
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
  const std::string& file;
  std::string key;

  std::string At(const toml::node& node, const std::string& what) const {
    return file + ":" + std::to_string(node.source().begin.line) + ": " + key + ": " + what;
  }
};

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

constexpr FileRecordName kAttributeNames[] = {
    {"readonly", 0x1}, {"hidden", 0x2}, {"system", 0x4}, {"archive", 0x20}, {"normal", 0x80},
};

bool Int32Value(const toml::node& node, const Where& where, int32_t& out, std::string& error) {
  auto n = node.value<int64_t>();
  if (!n || *n < INT32_MIN || *n > UINT32_MAX) {
    error = where.At(node, "expected a 32-bit number");
    return false;
  }
  out = static_cast<int32_t>(static_cast<uint32_t>(*n));
  return true;
}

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
bool BitsValue(const toml::node& node, std::span<const FileRecordName> names, const Where& where,
               int32_t& out, std::string& error) {
  int64_t value = 0;
  if (NamedValue(node, names, value)) {
    out = static_cast<int32_t>(value);
    return true;
  }
  if (const toml::array* list = node.as_array()) {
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

bool DateValue(const toml::node& node, const Where& where, FileStamp& stamp, bool& fromSource,
               std::string& error) {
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
    sys_seconds t = day + hours{v.time.hour} + minutes{v.time.minute} + seconds{v.time.second} -
                    minutes{offsetMinutes};
    stamp = StampOf(t);
    return true;
  }
  // Six numbers as stored: year, month, day, hour, minute, second (dumps of dates that
  // the date-and-time form cannot carry, such as a date without a time).
  if (const toml::array* list = node.as_array(); list && list->size() == 6) {
    int32_t* fields[] = {&stamp.year, &stamp.month, &stamp.day, &stamp.hour, &stamp.minute, &stamp.second};
    for (size_t i = 0; i < 6; ++i) {
      if (!Int32Value(*list->get(i), where, *fields[i], error)) return false;
    }
    return true;
  }
  error = where.At(node, "expected a date and time (1979-05-27T07:32:00Z), \"source\", \"none\" "
                         "or six numbers");
  return false;
}

constexpr const char* kFileKeys[] = {"source",     "name",      "kind",        "flags",
                                     "condition",  "attributes", "destination", "date",
                                     "label",      "icon",       "arguments",   "working_folder",
                                     "package_option"};

bool LoadFileEntry(const toml::table& entry, const Where& where, const fs::path& dir,
                   std::vector<ProjectFile>& files, std::string& error) {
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
    fields.flags = (fields.flags & ~FileFlag::kConditionMask) | static_cast<int32_t>(condition);
  }
  if (const toml::node* n = entry.get("attributes")) {
    if (!BitsValue(*n, kAttributeNames, sub("attributes"), fields.attributes, error)) return false;
  }
  if (const toml::node* n = entry.get("date")) {
    if (!DateValue(*n, sub("date"), fields.date, dateFromSource, error)) return false;
  }
  struct TextKey {
    const char* key;
    std::string* out;
  };
  for (TextKey t : {TextKey{"destination", &fields.destination}, TextKey{"label", &fields.label},
                    TextKey{"icon", &fields.icon}, TextKey{"arguments", &fields.arguments},
                    TextKey{"working_folder", &fields.workingFolder}}) {
    if (const toml::node* n = entry.get(t.key)) {
      if (!TextValue(*n, sub(t.key), *t.out, error)) return false;
    }
  }
  // The engine's 8-bit record texts are code page 1252; shortcut names stay UTF-8.
  struct Narrow {
    const char* key;
    std::string* text;
  };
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

  std::vector<GlobMatch> matches;
  std::string globError;
  if (!ExpandGlob(dir, pattern, matches, globError)) {
    error = sub("source").At(*source, globError);
    return false;
  }
  if (!name.empty() && matches.size() != 1) {
    error = sub("name").At(*entry.get("name"), "a name needs a source that matches one file, not " +
                                                  std::to_string(matches.size()));
    return false;
  }
  for (const GlobMatch& match : matches) {
    ProjectFile file;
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
    if (dateFromSource && !SourceFileStamp(match.path, file.fields.date)) {
      error = sub("source").At(*source, "cannot read the date of " + Utf8Name(match.path));
      return false;
    }
    files.push_back(std::move(file));
  }
  return true;
}

constexpr const char* kBuildKeys[] = {"engine", "output", "cipher_key"};

bool LoadBuildTable(const toml::table& build, const std::string& fileName, Project& project,
                    std::string& error) {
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
    project.cipherKey = key;
  }
  return true;
}

}  // namespace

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
  stamp = StampOf(floor<seconds>(file_clock::to_sys(written)));
  return true;
}

bool LoadProjectText(const std::string& text, const fs::path& file, Project& project,
                     std::string& error) {
  project = Project{};
  project.file = file;
  project.dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string fileName = file.string();

  toml::parse_result parsed = toml::parse(text, fileName);
  if (!parsed) {
    const toml::parse_error& e = parsed.error();
    error = fileName + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return false;
  }
  const toml::table& root = parsed.table();

  SetNewProjectDefaults(project.settings);
  if (!LoadScriptSettings(root, fileName, project.settings, error)) return false;

  if (const toml::node* build = root.get("build")) {
    if (!build->is_table()) {
      error = Where{fileName, "build"}.At(*build, "expected a table");
      return false;
    }
    if (!LoadBuildTable(*build->as_table(), fileName, project, error)) return false;
  }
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
      const Where where{fileName, "files[" + std::to_string(i) + "]"};
      if (!LoadFileEntry(*list->get(i)->as_table(), where, project.dir, project.files, error)) {
        return false;
      }
    }
  }
  return true;
}

bool LoadProject(const fs::path& file, Project& project, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open project file " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadProjectText(text.str(), file, project, error);
}

}  // namespace tv

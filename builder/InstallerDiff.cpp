/*
 * Turns two installers into printable lines of difference without reading or writing a file
 * itself. Each side's settings become a sorted map from project key to printed value; the two maps
 * are merged by key, and a line is written where the printed values are unequal. Records are then
 * paired by install target and name and compared field by field, and those left unpaired are
 * listed as removed or added. Because settings are compared in printed form, a change to how a
 * value is printed also changes what counts as a difference.
 */
#include "InstallerDiff.h"

#include <map>
#include <sstream>

#include <toml++/toml.h>

#include "ArchiveCommand.h"
#include "ProjectScript.h"
#include "ProjectText.h"
#include "RecordTargets.h"
#include "RecordText.h"

namespace tv {
namespace {

// Long texts (licences, pictures) are cut: the line says that they differ.
constexpr size_t kMostShown = 120;

// Bytes beyond ASCII stay as they are: the project's texts are UTF-8.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // AppendCEscape reports whether it wrote an escape; a character it leaves alone is added here
    // as it stands.
    if (!AppendCEscape(out, c)) out += c;
  }
  return out + "\"";
}

std::string Cut(std::string text) {
  // A text of 500 bytes becomes its first 120 and "... (500 characters)": the right side is
  // evaluated before the assignment, so size() still gives the full length.
  if (text.size() > kMostShown)
    text = text.substr(0, kMostShown) + "... (" + std::to_string(text.size()) + " characters)";
  return text;
}

// A value as a line shows it: texts quoted with C escapes, on one line.
std::string ValueText(const toml::node& node) {
  if (const toml::value<std::string>* s = node.as_string()) return Cut(Quoted(s->get()));
  if (const toml::array* a = node.as_array()) {
    std::string out = "[";
    for (size_t i = 0; i < a->size(); ++i) out += (i ? ", " : "") + ValueText(*a->get(i));
    return Cut(out + "]");
  }
  if (const toml::table* t = node.as_table()) {
    std::string out = "{";
    bool first = true;
    for (auto&& [name, value] : *t) {
      out += (first ? " " : ", ") + std::string(name.str()) + " = " + ValueText(value);
      first = false;
    }
    return Cut(out + " }");
  }
  std::ostringstream out;
  node.visit([&](const auto& value) { out << value; });
  return Cut(out.str());
}

// Every value of the project form under its full key: "product.version",
// "shortcuts[0].target", "languages[0].texts.37".
void Flatten(const toml::node& node, const std::string& key, std::map<std::string, std::string>& out) {
  // Recursion goes down through tables and arrays of tables; anything else, such as an array of
  // numbers, ends as one entry. An empty array does not count as an array of tables and is kept as
  // "[]", while an empty table leaves no entry.
  if (const toml::table* t = node.as_table()) {
    for (auto&& [name, value] : *t)
      Flatten(value, key.empty() ? std::string(name.str()) : key + "." + std::string(name.str()), out);
    return;
  }
  if (const toml::array* a = node.as_array(); a && a->is_array_of_tables()) {
    for (size_t i = 0; i < a->size(); ++i) Flatten(*a->get(i), key + "[" + std::to_string(i) + "]", out);
    return;
  }
  out[key] = ValueText(node);
}

std::map<std::string, std::string> SettingsKeys(const Settings& settings) {
  toml::table root;
  ScriptSettingsToToml(settings, root);
  // The project form writes the language table whole once it differs from the
  // built-in one; every text under its own key shows just the ones that changed.
  root.erase("languages");
  root.erase("texts");
  std::map<std::string, std::string> keys;
  Flatten(root, "", keys);
  const LanguageTable& languages = settings.Languages;
  for (int32_t i = 0; i < languages.Names.Count(); ++i) {
    const std::string language = "languages[" + std::to_string(i) + "]";
    keys[language + ".name"] = Quoted(Utf8FromWide(languages.Names[i]));
    for (int32_t n = 0; n < languages.Texts.Count(); ++n) {
      const String& text = LanguageText(languages, n, i);
      // An empty text gets no key, so a text filled in on one side only is shown against "(none)".
      if (!text.IsEmpty()) keys[language + ".texts." + std::to_string(n)] = Cut(Quoted(Utf8FromWide(text)));
    }
  }
  return keys;
}

// The result is empty when no compared field differs, which the caller takes as no line to write.
// The name is not compared, because the pairing has already used it.
std::string RecordChanges(const InstalledRecord& a, const InstalledRecord& b) {
  std::vector<std::string> changes;
  const FileRecordFields& x = a.fields;
  const FileRecordFields& y = b.fields;
  if (a.size != b.size) changes.push_back("size " + std::to_string(a.size) + " -> " + std::to_string(b.size));
  if (a.checksum != b.checksum) changes.push_back("data");
  auto text = [&](const char* what, const std::string& p, const std::string& q) {
    if (p != q)
      changes.push_back(std::string(what) + " \"" + Utf8FromCp1252(p) + "\" -> \"" + Utf8FromCp1252(q) + "\"");
  };
  auto number = [&](const char* what, int64_t p, int64_t q) {
    if (p != q) changes.push_back(std::string(what) + " " + std::to_string(p) + " -> " + std::to_string(q));
  };
  // Dates are compared as printed, so two stored values that print alike count as equal.
  const std::string dateA = RecordDateText(x.date), dateB = RecordDateText(y.date);
  if (dateA != dateB) changes.push_back("date " + dateA + " -> " + dateB);
  number("kind", x.kind, y.kind);
  number("flags", x.flags, y.flags);
  number("attributes", x.attributes, y.attributes);
  text("destination", x.destination, y.destination);
  text("label", x.label, y.label);
  text("icon", x.icon, y.icon);
  text("arguments", x.arguments, y.arguments);
  text("working folder", x.workingFolder, y.workingFolder);
  number("package option", x.packageOption, y.packageOption);
  std::string line;
  for (const std::string& c : changes) line += (line.empty() ? "" : ", ") + c;
  return line;
}

}  // namespace

std::vector<std::string> DiffInstallers(const InstallerFacts& a, const InstallerFacts& b) {
  std::vector<std::string> lines;
  const std::map<std::string, std::string> x = SettingsKeys(a.settings);
  const std::map<std::string, std::string> y = SettingsKeys(b.settings);
  // A key missing on one side keeps an empty string there. A value that is present is not empty,
  // since even an empty text prints as two quotes, so an empty string can stand for "(none)".
  std::map<std::string, std::pair<std::string, std::string>> both;
  for (const auto& [key, value] : x) both[key].first = value;
  for (const auto& [key, value] : y) both[key].second = value;
  for (const auto& [key, values] : both) {
    if (values.first == values.second) continue;
    lines.push_back("setting " + key + ": " + (values.first.empty() ? "(none)" : values.first) + " -> " +
                    (values.second.empty() ? "(none)" : values.second));
  }

  // Records pair up by where they install, which is what the user sees.
  std::map<std::string, size_t> inB;
  // The key is put in lower case, so a mere change of case does not split a pair. emplace keeps
  // the first record when two share a key.
  for (size_t i = 0; i < b.records.size(); ++i)
    inB.emplace(Lowered(RecordTarget(b.records[i].fields) + "|" + b.records[i].fields.name), i);
  // Runs parallel to b.records; an entry still false after the loop over a's records marks an
  // added one.
  std::vector<bool> matched(b.records.size(), false);
  for (const InstalledRecord& r : a.records) {
    const std::string name = Utf8FromCp1252(r.fields.name);
    const auto at = inB.find(Lowered(RecordTarget(r.fields) + "|" + r.fields.name));
    if (at == inB.end()) {
      lines.push_back("record - " + name);
      continue;
    }
    matched[at->second] = true;
    const std::string changes = RecordChanges(r, b.records[at->second]);
    if (!changes.empty()) lines.push_back("record " + name + ": " + changes);
  }
  for (size_t i = 0; i < b.records.size(); ++i) {
    if (!matched[i]) {
      lines.push_back("record + " + Utf8FromCp1252(b.records[i].fields.name) + " (" +
                      std::to_string(b.records[i].size) + " bytes)");
    }
  }
  return lines;
}

}  // namespace tv

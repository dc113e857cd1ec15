// Loading a project file's script tables into Settings; see ProjectScript.h.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

#include "DefaultTexts.h"
#include "DocumentFile.h"
#include "ProjectScript.h"
#include "ProjectText.h"
#include "ScriptFieldKinds.h"
#include "WizardPictures.h"
#include "lib/text/Base64.h"
#include "payload/DocumentText.h"
#include "payload/PayloadFormat.h"
#include "payload/ScriptFields.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Option names compare with '-' and '_' as the same character.
bool SameName(std::string_view a, std::string_view b) {
  // Folding turns one character into one other, so names of different length can be ruled out
  // before the loop.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Both sides are folded, so a key "a-b_c" matches a table name "a_b-c". Upper and lower case
    // stay distinct.
    const char x = a[i] == '-' ? '_' : a[i];
    const char y = b[i] == '-' ? '_' : b[i];
    if (x != y) return false;
  }
  return true;
}

// "12" or "bit12" gives 12; -1 otherwise.
int BitNumber(std::string_view key, int bits) {
  // A bare "bit" leaves nothing after the prefix and is refused by the next check, so it can still
  // be looked up as a name.
  if (key.substr(0, 3) == "bit") key.remove_prefix(3);
  // Two digits cover both callers' ranges (64 and 32 bits) and keep the sum below 100, so it
  // cannot overflow.
  if (key.empty() || key.size() > 2) return -1;
  int n = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  // The caller's bit count is the exclusive bound: "40" gives 40 when bits is 64, but -1 when bits
  // is 32.
  return n < bits ? n : -1;
}

// Applies one parsed project file to a Settings object. Load sends each top-level table to the
// list, section or language code; those end in LoadValue, which checks a node against its field
// and stores it through the field's slot. The first error stops the load through a chain of false
// returns, and what was stored before it stays in the settings, so a caller must not use them
// after a failure.
class Loader {
 public:
  Loader(const std::string& fileName, Settings& settings, std::string& error)
      : fileName_(fileName), settings_(settings), error_(error) {
    // A bare file name such as "demo.toml" has no parent path, so relative blob paths then start
    // from the current directory.
    const fs::path file(fileName);
    dir_ = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  }

  bool Load(const toml::table& root);

 private:
  // Returns false so that a check can end with "return Fail(...)". A message reads like
  // "demo.toml:12: product.name: expected a string"; the line is the one toml++ recorded for the
  // node, so pass the node nearest to the mistake.
  bool Fail(const toml::node& node, const std::string& key, const std::string& message) {
    error_ = fileName_ + ":" + std::to_string(node.source().begin.line) + ": " + key + ": " + message;
    return false;
  }

  bool LoadSection(const std::string& section, const toml::node& node);
  bool LoadFields(std::span<const ScriptField> table, const std::string& section, void* owner,
                  const toml::table& values, const std::string& path);
  bool LoadValue(const ScriptField& f, void* owner, const toml::node& node, const std::string& key);
  bool LoadList(const ScriptField& f, const toml::node& node);
  bool LoadInteger(const toml::node& node, const std::string& key, int64_t min, int64_t max, int64_t& value);
  bool LoadText8(const toml::node& node, const std::string& key, String& out, bool nulAllowed = false);
  bool LoadBlob(const toml::node& node, const std::string& key, String& out);
  // A licence or readme: a file in any of the encodings authors save texts
  // in, or a text in any characters, stored in the form the engine shows.
  bool LoadDocumentText(const toml::node& node, const std::string& key, String& out);
  bool LoadDate(const toml::node& node, const std::string& key, ScriptDate& date);
  bool LoadScriptOptions(const toml::table& table);
  bool LoadProductOptions(const toml::table& table);
  bool LoadLanguages(const toml::table& root);

  std::string fileName_;
  // The base for relative blob paths, taken from the project file's place and not from the
  // process's working directory.
  fs::path dir_;
  // References to the caller's objects, written in place; both must outlive the loader.
  Settings& settings_;
  std::string& error_;
};

bool Loader::LoadInteger(const toml::node& node, const std::string& key, int64_t min, int64_t max, int64_t& value) {
  // A boolean passes as 1 or 0 when the range holds both values. For a field narrowed to 1 to 5,
  // true is refused as "expected an integer" although 1 would fit.
  if (const toml::value<bool>* b = node.as_boolean()) {
    if (min <= 0 && max >= 1) {
      value = b->get() ? 1 : 0;
      return true;
    }
  }
  const toml::value<int64_t>* i = node.as_integer();
  if (i == nullptr) return Fail(node, key, "expected an integer");
  // The value is written before the range check, so on failure it holds the refused number;
  // callers store it in the settings after a true result.
  value = i->get();
  if (value < min || value > max) {
    return Fail(node, key,
                "the value " + std::to_string(value) + " is outside " + std::to_string(min) + " to " +
                    std::to_string(max));
  }
  return true;
}

bool Loader::LoadText8(const toml::node& node, const std::string& key, String& out, bool nulAllowed) {
  const toml::value<std::string>* s = node.as_string();
  if (s == nullptr) return Fail(node, key, "expected a string");
  // A NUL would end a terminated text early; texts stored with their length
  // (and text blobs) may hold one.
  if (!nulAllowed && s->get().find('\0') != std::string::npos) {
    return Fail(node, key, "a text cannot hold a NUL character");
  }
  // The conversion yields one byte per character, so lengths checked afterwards count characters
  // and not the bytes of the UTF-8 source.
  if (!CodePage1252FromUtf8(s->get(), out)) {
    return Fail(node, key, "the text has characters outside code page 1252, which this field cannot hold");
  }
  return true;
}

bool Loader::LoadBlob(const toml::node& node, const std::string& key, String& out) {
  std::string path;
  if (const toml::value<std::string>* s = node.as_string()) {
    path = s->get();
  } else if (const toml::table* t = node.as_table()) {
    // Exactly one key is accepted, so { file = "a", text = "b" } is an error and not a silent
    // choice between the two.
    if (t->size() != 1) return Fail(node, key, "expected one of file, text or base64");
    // The iterator holds the pair it points at, so it must outlive its use.
    const auto first = t->begin();
    const toml::node& value = first->second;
    const std::string what(first->first.str());
    const toml::value<std::string>* s2 = value.as_string();
    if (s2 == nullptr) return Fail(value, key + "." + what, "expected a string");
    if (what == "file") {
      // The file form only sets the path and falls through to the reading code below, which it
      // shares with the plain string form; text and base64 finish here.
      path = s2->get();
    } else if (what == "text") {
      // NUL is allowed since a blob carries its length. The text is stored in code page 1252, so
      // characters outside it are refused here, unlike in LoadDocumentText.
      return LoadText8(value, key + ".text", out, true);
    } else if (what == "base64") {
      std::string bytes;
      if (!Base64Decode(s2->get(), bytes)) return Fail(value, key + ".base64", "not valid base64");
      out.Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
      return true;
    } else {
      return Fail(value, key + "." + what, "unknown key; expected file, text or base64");
    }
  } else {
    return Fail(node, key, "expected a file path or a table with file, text or base64");
  }
  // With the project in "proj", the path "art/side.bmp" is read from "proj/art/side.bmp"; an
  // absolute path is used as it stands.
  const fs::path file = fs::path(path).is_absolute() ? fs::path(path) : dir_ / path;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(node, key, "cannot read file " + file.string());
  std::ostringstream bytes;
  // Inserting an empty file's buffer sets the string stream's fail bit, which is not tested: the
  // data is then empty and the field becomes an empty blob without an error.
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  // Lengths are int32_t, so the size must be checked before the cast below. Half the maximum,
  // 1073741823 bytes, is the largest file accepted.
  if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) {
    return Fail(node, key, "file " + file.string() + " is too large");
  }
  out.Assign(data.data(), static_cast<int32_t>(data.size()));
  return true;
}

bool Loader::LoadDocumentText(const toml::node& node, const std::string& key, String& out) {
  // The inline text form is taken out here because LoadBlob would squeeze it into code page 1252.
  // A malformed table, such as { text = 5 }, passes on to LoadBlob, which words the error.
  const toml::table* t = node.as_table();
  if (t != nullptr && t->size() == 1) {
    const auto first = t->begin();
    const std::string what(first->first.str());
    const toml::value<std::string>* s = first->second.as_string();
    if (what == "text" && s != nullptr) {
      out = StoredDocumentText(WideFromUtf8(s->get()));
      return true;
    }
    if (what == "base64") return LoadBlob(node, key, out);  // bytes exactly as given
  }
  if (!LoadBlob(node, key, out)) return false;
  // Reached for both file forms. LoadBlob left the raw bytes in out; the view on them is read in
  // full before the converted text is assigned over them.
  out = DocumentTextFromFile(std::string_view(out.c_str(), static_cast<size_t>(out.Length())));
  return true;
}

bool Loader::LoadDate(const toml::node& node, const std::string& key, ScriptDate& date) {
  if (const toml::value<toml::date_time>* dt = node.as_date_time()) {
    const toml::date_time& v = dt->get();
    // The date and clock parts are copied as written; a time zone offset in the file plays no
    // part.
    date = {v.date.year, v.date.month, v.date.day, v.time.hour, v.time.minute, v.time.second};
    return true;
  }
  if (const toml::value<toml::date>* d = node.as_date()) {
    // An hour of -1 marks a date without a time, so 2024-05-01 stays distinct from
    // 2024-05-01T00:00:00, whose hour is 0.
    date = {d->get().year, d->get().month, d->get().day, -1, 0, 0};
    return true;
  }
  // No error is set, as the node may still be a table with the date's fields; LoadValue tries that
  // next.
  return false;
}

// The range a project value may take: the field's width, narrowed by the
// engine's own check when the field has one, so that a value the engine would
// refuse is reported with its line here rather than by the writer later.
void Narrow(const ScriptField& f, int64_t& min, int64_t& max) {
  // The limit can tighten the width but not widen it: an unsigned byte limited to 1 to 500 accepts
  // 1 to 255, so the later cast to the field's type loses nothing.
  if (!f.limit.IsSet()) return;
  if (f.limit.min > min) min = f.limit.min;
  if (f.limit.max < max) max = f.limit.max;
}

// Stores one node in the field's slot inside owner. The owner must be the struct that the field's
// table describes: the Settings object for top-level sections, otherwise a list entry or a nested
// record. A wrong pair would write at a wrong offset.
bool Loader::LoadValue(const ScriptField& f, void* owner, const toml::node& node, const std::string& key) {
  int64_t v = 0;
  int64_t min = 0;
  int64_t max = 0;
  switch (f.kind) {
    case FieldKind::kByte: {
      min = f.isSigned ? -128 : 0;
      max = f.isSigned ? 127 : 255;
      Narrow(f, min, max);
      if (!LoadInteger(node, key, min, max, v)) return false;
      // The raw byte is copied whatever the member's signedness: -1 is stored as 0xFF and reads
      // back as -1 from a signed member.
      const uint8_t b = static_cast<uint8_t>(v);
      std::memcpy(f.slot(owner), &b, 1);
      break;
    }
    case FieldKind::kUInt16:
      min = 0;
      max = 0xFFFF;
      Narrow(f, min, max);
      if (!LoadInteger(node, key, min, max, v)) return false;
      f.Member<uint16_t>(owner) = static_cast<uint16_t>(v);
      break;
    case FieldKind::kInt32: {
      min = f.isSigned ? std::numeric_limits<int32_t>::min() : 0;
      // The range is held in 64 bits, so an unsigned field can take values up to 4294967295, which
      // a signed 32-bit bound could not express.
      max = f.isSigned ? std::numeric_limits<int32_t>::max() : std::numeric_limits<uint32_t>::max();
      Narrow(f, min, max);
      if (!LoadInteger(node, key, min, max, v)) return false;
      const uint32_t u = static_cast<uint32_t>(v);
      std::memcpy(f.slot(owner), &u, 4);
      break;
    }
    case FieldKind::kInt64: {
      if (!LoadInteger(node, key, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v)) {
        return false;
      }
      std::memcpy(f.slot(owner), &v, 8);
      break;
    }
    case FieldKind::kDouble: {
      double d = 0;
      if (const toml::value<double>* x = node.as_floating_point()) {
        d = x->get();
      } else if (const toml::value<int64_t>* i = node.as_integer()) {
        // TOML keeps 1 and 1.0 as different types; without this branch a whole number in a
        // floating-point field would be an error.
        d = static_cast<double>(i->get());
      } else {
        return Fail(node, key, "expected a number");
      }
      f.Member<double>(owner) = d;
      break;
    }
    case FieldKind::kText:
      return LoadText8(node, key, f.Member<String>(owner));
    case FieldKind::kShortText:
    case FieldKind::kMediumText: {
      String& text = f.Member<String>(owner);
      if (!LoadText8(node, key, text, true)) return false;
      // The longest text is 255 characters for the short kind and 65535 for the medium one. Length
      // is tested after conversion, so "é" counts as one character.
      const int32_t most = f.kind == FieldKind::kShortText ? 0xFF : 0xFFFF;
      if (text.Length() > most) return Fail(node, key, "at most " + std::to_string(most) + " characters");
      break;
    }
    case FieldKind::kTextAsUtf8: {
      // Kept as UTF-8, stored in code page 1252: it must fit there too.
      String check;
      // The converted copy serves as a test and is dropped. Its success also proves that the node
      // is a string, which the unchecked as_string() below relies on.
      if (!LoadText8(node, key, check)) return false;
      const std::string& s = node.as_string()->get();
      f.Member<String>(owner).Assign(s.data(), static_cast<int32_t>(s.size()));
      break;
    }
    case FieldKind::kWideText: {
      const toml::value<std::string>* s = node.as_string();
      if (s == nullptr) return Fail(node, key, "expected a string");
      if (s->get().find('\0') != std::string::npos) return Fail(node, key, "a text cannot hold a NUL character");
      f.Member<String>(owner) = WideFromUtf8(s->get());
      break;
    }
    case FieldKind::kBlob:
      // The boolean form belongs to tail fields. For other blobs a boolean goes on to LoadBlob and
      // fails there. The marker stored for true is replaced by a drawn picture in
      // LoadScriptSettings, once the product name has been read.
      if (const toml::value<bool>* b = node.as_boolean(); b != nullptr && f.tail) {
        // A wizard picture: true is the builder's own, false none.
        f.Member<String>(owner) = b->get() ? String(kBuiltInPicture) : String();
        return true;
      }
      return LoadBlob(node, key, f.Member<String>(owner));
    case FieldKind::kBlobList: {
      // The script's blob lists are its licence and readme texts.
      const toml::array* list = node.as_array();
      if (list == nullptr) return Fail(node, key, "expected an array of files or texts");
      // For this kind the limit counts entries; it is not a range of values.
      if (list->size() > static_cast<size_t>(f.limit.max)) {
        return Fail(node, key, "at most " + std::to_string(f.limit.max) + " entries");
      }
      Array& blobs = f.Member<Array>(owner);
      // The project's list replaces what the field held before and is not added to it.
      blobs.Clear();
      for (size_t i = 0; i < list->size(); ++i) {
        if (!LoadDocumentText(*list->get(i), key + "[" + std::to_string(i) + "]", blobs.Append())) return false;
      }
      break;
    }
    case FieldKind::kRecord: {
      // A date record takes a TOML date or a table. When LoadDate declines, control goes on to the
      // table form, so its false result is not an error.
      if (std::strcmp(f.entries->typeName, "ScriptDate") == 0 && LoadDate(node, key, f.Member<ScriptDate>(owner))) {
        break;
      }
      const toml::table* t = node.as_table();
      if (t == nullptr) return Fail(node, key, "expected a table");
      // Fields of a record have an empty section name, so "" selects them. Nested records recurse
      // through here, and the path grows into keys such as "product.date.year".
      return LoadFields(f.entries->fields, "", f.slot(owner), *t, key + ".");
    }
    default:
      return Fail(node, key, "cannot be set here");
  }
  return true;
}

bool Loader::LoadFields(std::span<const ScriptField> table, const std::string& section, void* owner,
                        const toml::table& values, const std::string& path) {
  for (auto&& [name, node] : values) {
    const std::string key(name.str());
    const ScriptField* field = nullptr;
    for (const ScriptField& f : table) {
      // Lists and languages share the field table but have loaders of their own, so a list name
      // written inside a section is reported as an unknown key.
      if (section == f.section && key == f.name && !IsListKind(f.kind) && f.kind != FieldKind::kLanguages) {
        field = &f;
      }
    }
    if (field == nullptr) return Fail(node, path + key, "unknown key");
    if (!LoadValue(*field, owner, node, path + key)) return false;
  }
  return true;
}

bool Loader::LoadList(const ScriptField& f, const toml::node& node) {
  const toml::array* list = node.as_array();
  // toml++ does not count an empty array as an array of tables, so "name = []" is refused here; a
  // project without entries leaves the key out. The check also makes the unchecked as_table()
  // below valid.
  if (list == nullptr || !list->is_array_of_tables()) {
    return Fail(node, f.name, std::string("expected [[") + f.name + "]] tables");
  }
  if (list->size() > static_cast<size_t>(f.limit.max)) {
    return Fail(node, f.name, "at most " + std::to_string(f.limit.max) + " entries");
  }
  void* vector = f.slot(&settings_);
  // Going through zero drops the old entries first, so that their values do not show through where
  // a new table leaves a key out.
  f.list->setCount(vector, 0);
  f.list->setCount(vector, static_cast<int32_t>(list->size()));
  for (size_t i = 0; i < list->size(); ++i) {
    // The index counts from 0, so an error in the second table of a list is reported under
    // "name[1].".
    const std::string path = std::string(f.name) + "[" + std::to_string(i) + "].";
    if (!LoadFields(f.entries->fields, "", f.list->element(vector, static_cast<int32_t>(i)), *list->get(i)->as_table(),
                    path)) {
      return false;
    }
  }
  return true;
}

bool Loader::LoadScriptOptions(const toml::table& table) {
  for (auto&& [name, node] : table) {
    const std::string key(name.str());
    // Numbers are tried before names; the name search below runs while bit is still negative.
    // Options the file does not mention keep the state they had.
    int bit = BitNumber(key, 64);
    for (size_t i = 0; bit < 0 && i < kScriptOptionNameCount; ++i) {
      if (SameName(key, kScriptOptionNames[i].name)) bit = kScriptOptionNames[i].bit;
    }
    if (bit < 0) return Fail(node, "options." + key, "unknown script option (give a name or a bit number 0 to 63)");
    const toml::value<bool>* on = node.as_boolean();
    if (on == nullptr) return Fail(node, "options." + key, "expected true or false");
    settings_.SetScriptOption(bit, on->get());
  }
  return true;
}

// A key may stand for several bits at once. The keys are applied one after the other in the
// table's order, so where two of them cover the same bit, the later one decides it.
bool Loader::LoadProductOptions(const toml::table& table) {
  for (auto&& [name, node] : table) {
    const std::string key(name.str());
    uint32_t mask = 0;
    const int bit = BitNumber(key, 32);
    if (bit >= 0) mask = uint32_t{1} << bit;
    // A hex key is a mask and not a bit number: "0x18" covers bits 3 and 4, while "18" is bit 18.
    // A zero mask or trailing characters leave mask at 0, which ends in the unknown option error.
    if (mask == 0 && key.size() > 2 && key[0] == '0' && (key[1] == 'x' || key[1] == 'X')) {
      char* end = nullptr;
      const unsigned long v = std::strtoul(key.c_str() + 2, &end, 16);
      if (end && *end == 0 && v != 0 && v <= 0xFFFFFFFFul) mask = static_cast<uint32_t>(v);
    }
    for (const ProductOptionName& p : kProductOptionNames) {
      if (mask == 0 && SameName(key, p.name)) mask = p.mask;
    }
    if (mask == 0) return Fail(node, "product_options." + key, "unknown product option (give a name, bit or 0x mask)");
    const toml::value<bool>* on = node.as_boolean();
    if (on == nullptr) return Fail(node, "product_options." + key, "expected true or false");
    // True sets the mask's bits and false clears them; bits outside the mask keep their state,
    // including those from the new project's defaults.
    settings_.ProductOptions = on->get() ? (settings_.ProductOptions | mask) : (settings_.ProductOptions & ~mask);
  }
  return true;
}

// Builds the language table from [texts] and [[languages]] together. The entries are parsed into a
// temporary list first, because the number of rows is known only after the last one; the old table
// is cleared once they have passed the checks.
bool Loader::LoadLanguages(const toml::table& root) {
  bool defaults = true;
  int64_t count = 0;
  if (const toml::node* texts = root.get("texts")) {
    const toml::table* t = texts->as_table();
    if (t == nullptr) return Fail(*texts, "texts", "expected a table");
    for (auto&& [name, node] : *t) {
      const std::string key(name.str());
      if (key == "defaults") {
        const toml::value<bool>* b = node.as_boolean();
        if (b == nullptr) return Fail(node, "texts.defaults", "expected true or false");
        defaults = b->get();
      } else if (key == "count") {
        if (!LoadInteger(node, "texts.count", 1, kMaxLanguageTexts, count)) return false;
      } else {
        return Fail(node, "texts." + key, "unknown key; expected defaults or count");
      }
    }
  }
  const toml::node* languagesNode = root.get("languages");
  if (languagesNode == nullptr) {
    if (!defaults || count > 0) {
      // The texts node exists here: only reading it can have turned defaults off or raised count
      // above 0.
      return Fail(*root.get("texts"), "texts", "needs [[languages]] with the texts");
    }
    return true;  // the new project's English table stays
  }
  const toml::array* list = languagesNode->as_array();
  if (list == nullptr || !list->is_array_of_tables()) {
    return Fail(*languagesNode, "languages", "expected [[languages]] tables");
  }
  struct Given {
    String name;
    const DefaultLanguage* defaults = nullptr;  // by name, or as default_texts says
    std::vector<std::pair<int32_t, String>> texts;
  };
  std::vector<Given> given;
  // Rows are text numbers. The built-in texts set the starting size, and a higher text number in
  // an entry raises it.
  int64_t rows = defaults ? DefaultTextCount() : 0;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = "languages[" + std::to_string(i) + "].";
    const toml::table& entry = *list->get(i)->as_table();
    Given g;
    bool named = false;
    for (auto&& [name, node] : entry) {
      const std::string key(name.str());
      if (key == "name") {
        const toml::value<std::string>* s = node.as_string();
        if (s == nullptr) return Fail(node, path + "name", "expected a string");
        g.name = WideFromUtf8(s->get());
        named = true;
        // default_texts, before or after the name, wins over it.
        if (g.defaults == nullptr) g.defaults = DefaultLanguageNamed(s->get());
      } else if (key == "default_texts") {
        const toml::value<std::string>* s = node.as_string();
        if (s == nullptr) return Fail(node, path + "default_texts", "expected a language code");
        g.defaults = DefaultLanguageNamed(s->get());
        if (g.defaults == nullptr) {
          std::string codes;
          for (const DefaultLanguage& l : DefaultLanguages()) codes += std::string(codes.empty() ? "" : ", ") + l.code;
          return Fail(node, path + "default_texts", "no built-in texts for this language; there are " + codes);
        }
      } else if (key == "texts") {
        const toml::table* t = node.as_table();
        if (t == nullptr) return Fail(node, path + "texts", "expected a table of text numbers");
        for (auto&& [number, text] : *t) {
          const std::string n(number.str());
          const int bit =
              n.size() <= 5 && n.find_first_not_of("0123456789") == std::string::npos && !n.empty() ? std::stoi(n) : -1;
          if (bit < 0 || bit >= kMaxLanguageTexts) {
            return Fail(text, path + "texts." + n, "a text number must be 0 to 9999");
          }
          const toml::value<std::string>* s = text.as_string();
          if (s == nullptr) return Fail(text, path + "texts." + n, "expected a string");
          g.texts.emplace_back(bit, WideFromUtf8(s->get()));
          // Text 7 needs rows 0 to 7, so rows becomes at least 8. This keeps the indexed write at
          // the end inside the table.
          if (bit + 1 > rows) rows = bit + 1;
        }
      } else {
        return Fail(node, path + key, "unknown key; expected name, default_texts or texts");
      }
    }
    if (!named) return Fail(entry, path + "name", "every language needs a name");
    given.push_back(std::move(g));
  }
  // The count can add empty rows but not cut texts off: with a highest text number of 7, count = 5
  // leaves 8 rows and count = 20 gives 20.
  if (count > rows) rows = count;
  if (given.empty()) return Fail(*languagesNode, "languages", "at least one language is needed");
  if (given.size() > static_cast<size_t>(kMaxLanguages)) {
    return Fail(*languagesNode, "languages", "at most 200 languages");
  }
  LanguageTable& table = settings_.Languages;
  table.Names.Clear();
  table.Texts.Clear();
  table.Texts.SetCount(static_cast<int32_t>(rows));
  for (const Given& g : given) {
    // Names and the text rows grow in step: each language adds one name and one cell to each row,
    // so the same index finds a language in both.
    table.Names.Append(g.name);
    const int32_t language = table.Names.Count() - 1;
    // A language without built-in texts of its own takes the English ones.
    const std::span<const DefaultText> builtIn = g.defaults ? g.defaults->texts : DefaultEnglishTexts();
    for (int32_t n = 0; n < rows; ++n) {
      String text;
      if (defaults && n < static_cast<int32_t>(builtIn.size())) text = WideFromUtf8(builtIn[n].text);
      // A cell is appended even when its text is empty. Skipping it would shift later languages
      // into the wrong column.
      table.Texts[n].Append(std::move(text));
    }
    // The entry's own texts go in last, so they win over the built-in ones.
    for (const auto& [n, text] : g.texts) table.Texts[n][language] = text;
  }
  return true;
}

bool Loader::LoadSection(const std::string& section, const toml::node& node) {
  const toml::table* values = node.as_table();
  if (values == nullptr) return Fail(node, section, "expected a table");
  // The two option tables are keyed by bits, not by fields, so they must branch off before the
  // field lookup.
  if (section == "options") return LoadScriptOptions(*values);
  if (section == "product_options") return LoadProductOptions(*values);
  return LoadFields(ScriptFieldTable(), section, &settings_, *values, section + ".");
}

bool Loader::Load(const toml::table& root) {
  for (auto&& [name, node] : root) {
    const std::string key(name.str());
    // The first two are not script settings. The language tables depend on each other and are read
    // together after the loop.
    if (key == "files" || key == "build" || key == "texts" || key == "languages") continue;
    if (key == "product_options" || key == "options") {
      if (!LoadSection(key, node)) return false;
      continue;
    }
    const ScriptField* list = nullptr;
    bool isSection = false;
    // One pass finds whether the key names a list or a section. A list wins if both match.
    for (const ScriptField& f : ScriptFieldTable()) {
      if (IsListKind(f.kind) && key == f.name) list = &f;
      if (key == f.section) isSection = true;
    }
    if (list) {
      if (!LoadList(*list, node)) return false;
    } else if (isSection) {
      if (!LoadSection(key, node)) return false;
    } else {
      return Fail(node, key, "unknown table or key");
    }
  }
  // Called even when the file has neither language table; the default English table then stays.
  return LoadLanguages(root);
}

}  // namespace

void SetNewProjectDefaults(Settings& s) {
  // Everything the caller had is dropped, so this must run before a project is loaded and not
  // after.
  s = Settings();
  s.SetScriptOption(ScriptOption::kUninstallSupport, true);
  s.SetScriptOption(ScriptOption::kCompressedArchive, true);
  s.SetScriptOption(ScriptOption::kLogging, true);
  s.SetScriptOption(ScriptOption::kFolderPage, true);
  s.ProductOptions = ProductOption::kKeepAfterSection;
  s.ShortcutMode = 1;
  s.UninstallerFileName = "Uninstall.exe";
  s.WizardText = WideFromUtf8("<product>");
  s.TitleSize = 1.0;  // a factor: 1.0 is 26 points
  s.TitleColor = 0x00FFFFFF;
  s.TitleShadow = 1;
  s.TitleFont = "Arial";
  s.TopColor = 0x00800000;  // dark blue, 0x00BBGGRR
  s.BottomColor = 0x00000000;
  // One name and one cell per row, the shape LoadLanguages builds. The writer compares against
  // this table to decide whether languages need dumping.
  s.Languages.Names.Append(WideFromUtf8("English"));
  for (const DefaultText& t : DefaultEnglishTexts()) s.Languages.Texts.Append().Append(WideFromUtf8(t.text));
  s.SidePicture = kBuiltInPicture;
  s.BannerPicture = kBuiltInPicture;
}

// The drawing depends on the product name, so it must be set before the call. A field other than
// banner_picture gets the side picture.
String BuiltInPicture(const ScriptField& field, const Settings& settings) {
  return std::strcmp(field.name, "banner_picture") == 0 ? DrawBannerPicture(settings.ProductName)
                                                        : DrawSidePicture(settings.ProductName);
}

// Works on top of what settings already hold, so the caller fills in the defaults first. After a
// failure the picture markers may still be in place of real pictures.
bool LoadScriptSettings(const toml::table& root, const std::string& fileName, Settings& settings, std::string& error) {
  Loader loader(fileName, settings, error);
  if (!loader.Load(root)) return false;
  // The builder's own pictures show the product's name, known only now.
  for (const ScriptField& f : ScriptFieldTable()) {
    // Just the marker is replaced: a picture from the file stays, and so does the empty one that
    // false stores.
    if (f.tail && f.Member<String>(&settings).Equal(kBuiltInPicture))
      f.Member<String>(&settings) = BuiltInPicture(f, settings);
  }
  return true;
}

}  // namespace tv

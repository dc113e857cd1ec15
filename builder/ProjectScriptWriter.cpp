// Writing Settings back as project file tables; see ProjectScript.h.
#include <cstring>
#include <string>

#include "ProjectScript.h"
#include "ProjectText.h"
#include "ScriptFieldKinds.h"
#include "lib/text/Base64.h"
#include "payload/PayloadFormat.h"
#include "payload/ScriptFields.h"

namespace tv {
namespace {

// A null result means the bit has no name; the caller then writes "bit" and the number, a form
// BitNumber reads back.
const char* ScriptOptionNameOf(int bit) {
  for (size_t i = 0; i < kScriptOptionNameCount; ++i) {
    if (kScriptOptionNames[i].bit == bit) return kScriptOptionNames[i].name;
  }
  return nullptr;
}

const char* ProductOptionNameOf(uint32_t mask) {
  for (const ProductOptionName& p : kProductOptionNames) {
    // The whole mask must match, so a name that covers several bits is not found for one of them.
    if (p.mask == mask) return p.name;
  }
  return nullptr;
}

// Decides between readable text and base64. Bytes from 0x80 up count as unprintable although code
// page 1252 has characters there. An empty blob passes and is written as an empty text.
bool IsPrintable(const String& blob) {
  for (int32_t i = 0; i < blob.Length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(blob.At(i));
    if (!(c == '\t' || c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F))) return false;
  }
  return true;
}

toml::table BlobToToml(const String& blob) {
  toml::table t;
  if (IsPrintable(blob)) {
    t.insert_or_assign("text", std::string(blob.c_str(), static_cast<size_t>(blob.Length())));
  } else {
    t.insert_or_assign("base64", Base64Encode(blob.Bytes(), static_cast<size_t>(blob.Length())));
  }
  return t;
}

// Declared ahead because the two functions call each other: a record's value is itself a set of
// fields.
void FieldsToToml(std::span<const ScriptField> table, const std::string& section, const void* owner, toml::table& into);

void ValueToToml(const ScriptField& f, const void* owner, toml::table& into) {
  // slot takes a non-const owner; the memory is only read here.
  void* slot = f.slot(const_cast<void*>(owner));
  switch (f.kind) {
    case FieldKind::kByte: {
      uint8_t b;
      std::memcpy(&b, slot, 1);
      // The byte is widened according to the field's sign: 0xFF becomes -1 for a signed field and
      // 255 for an unsigned one. Writing 255 for a signed field would be refused by the loader's
      // range.
      into.insert_or_assign(f.name, f.isSigned ? int64_t{static_cast<int8_t>(b)} : int64_t{b});
      break;
    }
    case FieldKind::kUInt16:
      into.insert_or_assign(f.name, int64_t{*static_cast<const uint16_t*>(slot)});
      break;
    case FieldKind::kInt32: {
      uint32_t v;
      std::memcpy(&v, slot, 4);
      into.insert_or_assign(f.name, f.isSigned ? int64_t{static_cast<int32_t>(v)} : int64_t{v});
      break;
    }
    case FieldKind::kInt64: {
      int64_t v;
      std::memcpy(&v, slot, 8);
      into.insert_or_assign(f.name, v);
      break;
    }
    case FieldKind::kDouble:
      into.insert_or_assign(f.name, *static_cast<const double*>(slot));
      break;
    case FieldKind::kText:
    case FieldKind::kShortText:
    case FieldKind::kMediumText:
      into.insert_or_assign(f.name, Utf8FromCodePage1252(*static_cast<const String*>(slot)));
      break;
    case FieldKind::kTextAsUtf8: {
      const String& s = *static_cast<const String*>(slot);
      into.insert_or_assign(f.name, std::string(s.c_str(), static_cast<size_t>(s.Length())));
      break;
    }
    case FieldKind::kWideText:
      into.insert_or_assign(f.name, Utf8FromWide(*static_cast<const String*>(slot)));
      break;
    case FieldKind::kBlob:
      // A wizard picture turned off reads `false`.
      if (f.tail && static_cast<const String*>(slot)->IsEmpty()) {
        // An empty table form would also load as no picture, but false is the form the loader
        // offers for it.
        into.insert_or_assign(f.name, false);
      } else {
        into.insert_or_assign(f.name, BlobToToml(*static_cast<const String*>(slot)));
      }
      break;
    case FieldKind::kBlobList: {
      toml::array list;
      for (const String& blob : *static_cast<const Array*>(slot)) list.push_back(BlobToToml(blob));
      into.insert_or_assign(f.name, std::move(list));
      break;
    }
    case FieldKind::kRecord: {
      toml::table record;
      // Dates take this way too and come out as a table of their fields, which the loader accepts
      // beside a TOML date. Fields of a record are written without comparing them to defaults.
      FieldsToToml(f.entries->fields, "", slot, record);
      into.insert_or_assign(f.name, std::move(record));
      break;
    }
    default:
      // Kinds without a case add no key. The caller then compares two empty tables, finds them
      // equal and writes nothing.
      break;
  }
}

void FieldsToToml(std::span<const ScriptField> table, const std::string& section, const void* owner,
                  toml::table& into) {
  for (const ScriptField& f : table) {
    if (section == f.section && !IsListKind(f.kind)) ValueToToml(f, owner, into);
  }
}

// Compares names, row counts and cells in order, so the same languages in another order count as
// different and are dumped.
bool LanguagesEqual(const LanguageTable& a, const LanguageTable& b) {
  if (a.Names.Count() != b.Names.Count() || a.Texts.Count() != b.Texts.Count()) return false;
  for (int32_t i = 0; i < a.Names.Count(); ++i) {
    if (!a.Names[i].Equal(b.Names[i])) return false;
  }
  for (int32_t n = 0; n < a.Texts.Count(); ++n) {
    const Array& x = a.Texts[n];
    const Array& y = b.Texts[n];
    if (x.Count() != y.Count()) return false;
    for (int32_t i = 0; i < x.Count(); ++i) {
      if (!x[i].Equal(y[i])) return false;
    }
  }
  return true;
}

toml::table& SectionOf(toml::table& root, const char* section) {
  // A section is made when its first key is written, so one without differences does not appear.
  // If root already holds the name, it must be a table, since as_table() is not checked.
  if (!root.contains(section)) root.insert_or_assign(section, toml::table());
  return *root.get(section)->as_table();
}

}  // namespace

// Builds the baseline a new project would have, then writes what differs from it: single fields,
// option bits, lists and last the languages. It works on a copy, as the picture markers must be
// replaced before comparing.
void ScriptSettingsToToml(const Settings& given, toml::table& root) {
  // A new project's settings still stand for the builder's own pictures.
  Settings settings = given;
  for (const ScriptField& f : ScriptFieldTable()) {
    if (f.tail && f.Member<String>(&settings).Equal(kBuiltInPicture)) {
      f.Member<String>(&settings) = BuiltInPicture(f, settings);
    }
  }
  Settings baseline;
  SetNewProjectDefaults(baseline);
  const std::span<const ScriptField> fields = ScriptFieldTable();
  // The builder's own pictures for this product's name need no key; any
  // other picture is dumped whole.
  baseline.ProductName = settings.ProductName;
  for (const ScriptField& f : fields) {
    if (f.tail) f.Member<String>(&baseline) = BuiltInPicture(f, baseline);
  }

  for (const ScriptField& f : fields) {
    // Fields without a section have no table to go to here; lists and languages have their own
    // code further down.
    if (*f.section == 0 || IsListKind(f.kind) || f.kind == FieldKind::kLanguages) continue;
    if (std::strcmp(f.section, "options") == 0) continue;
    if (!f.IsPresent(settings)) continue;
    // Comparing the TOML values instead of the members lets one test serve plain numbers, texts
    // and whole records.
    toml::table mine, theirs;
    ValueToToml(f, &settings, mine);
    ValueToToml(f, &baseline, theirs);
    // The baseline was given this same name above, so the comparison alone would always drop it.
    const bool always = std::strcmp(f.section, "product") == 0 && std::strcmp(f.name, "name") == 0;
    if (always || !(mine == theirs)) {
      SectionOf(root, f.section).insert_or_assign(f.name, *mine.get(f.name));
    }
  }

  for (int bit = 0; bit < 64; ++bit) {
    const bool on = settings.HasScriptOption(bit);
    // Both directions count: a bit that a new project turns on must be written as false when it is
    // off here, or loading would turn it on again.
    if (on == baseline.HasScriptOption(bit)) continue;
    const char* name = ScriptOptionNameOf(bit);
    SectionOf(root, "options").insert_or_assign(name ? std::string(name) : "bit" + std::to_string(bit), on);
  }
  for (int bit = 0; bit < 32; ++bit) {
    const uint32_t mask = uint32_t{1} << bit;
    // The builder sets the cipher bit from the project's cipher key.
    if (mask == ProductOption::kEnciphered) continue;
    const bool on = (settings.ProductOptions & mask) != 0;
    if (on == ((baseline.ProductOptions & mask) != 0)) continue;
    const char* name = ProductOptionNameOf(mask);
    SectionOf(root, "product_options").insert_or_assign(name ? std::string(name) : "bit" + std::to_string(bit), on);
  }

  for (const ScriptField& f : fields) {
    if (!IsListKind(f.kind)) continue;
    void* list = f.slot(const_cast<Settings*>(&settings));
    const int32_t count = f.list->count(list);
    // An empty list is left out, as the loader refuses an empty array.
    if (count == 0) continue;
    toml::array entries;
    for (int32_t i = 0; i < count; ++i) {
      toml::table entry;
      FieldsToToml(f.entries->fields, "", f.list->element(list, i), entry);
      entries.push_back(std::move(entry));
    }
    root.insert_or_assign(f.name, std::move(entries));
  }

  if (!LanguagesEqual(settings.Languages, baseline.Languages)) {
    toml::table texts;
    // The dump carries the complete table, so the built-in texts are turned off; otherwise they
    // would fill cells that are empty on purpose.
    texts.insert_or_assign("defaults", false);
    // Empty texts are skipped below, so the row count must be kept apart. With 120 rows of which
    // the last two are empty, the highest number written is 117, and loading without the count
    // would give 118 rows.
    texts.insert_or_assign("count", int64_t{settings.Languages.Texts.Count()});
    root.insert_or_assign("texts", std::move(texts));
    toml::array list;
    for (int32_t i = 0; i < settings.Languages.Names.Count(); ++i) {
      toml::table language;
      language.insert_or_assign("name", Utf8FromWide(settings.Languages.Names[i]));
      toml::table byNumber;
      for (int32_t n = 0; n < settings.Languages.Texts.Count(); ++n) {
        const String& text = LanguageText(settings.Languages, n, i);
        if (!text.IsEmpty()) byNumber.insert_or_assign(std::to_string(n), Utf8FromWide(text));
      }
      language.insert_or_assign("texts", std::move(byNumber));
      list.push_back(std::move(language));
    }
    root.insert_or_assign("languages", std::move(list));
  }
}

}  // namespace tv

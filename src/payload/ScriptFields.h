// The one table of the installation script's fields, in stored order.
//
// The decoded script is a flat run of fields with no names, tags or offsets,
// so its order is the format. The engine's reader, the builder's writer, the
// project-file mapping and the dumper all walk this table; none of them
// lists the fields again. Each entry says how the field is stored, which
// member of Settings (or of a list entry) it fills, when it is present, the
// range it must lie in with the corruption code of a value outside it, and
// the side effect that the engine attaches to the point right after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "payload/PayloadFormat.h"
#include "payload/Settings.h"

namespace tv {

enum class FieldKind : uint8_t {
  kByte,         // 1 byte
  kUInt16,       // unsigned 16-bit
  kInt32,        // 4 bytes
  kInt64,        // 8 bytes
  kDouble,       // 8-byte IEEE value
  kText,         // 8-bit characters up to and including a NUL
  kTextAsUtf8,   // a kText in code page 1252, kept as UTF-8
  kWideText,     // UTF-16 code units up to and including a 0 unit
  kShortText,    // a byte n, then n characters
  kMediumText,   // an unsigned int16 n, then n characters
  kBlob,         // an int32 n, then n bytes (n <= 0: empty)
  kBlobList,     // an int32 count, then count blobs
  kRecord,       // the fields of a sub-table, inline
  kCountedList,  // an int32 count, then count entries of a sub-table
  kMarkedList,   // entries of a sub-table until the first text of one equals the end marker
  kLanguages,    // byte language count, int32 text count, names, then the texts
  kChecksum,     // no bytes: the checksum of the decoded script is checked here
  kEndMarker,    // uint32 kScriptEndMarker
};

// Side effects that the engine attaches to the point right after a field.
enum class ScriptEvent : uint8_t {
  kNone,
  kOptionsRead,           // product option 0x400 is cleared on Windows that cannot show it
  kAutomaticModeRead,     // script option 40 makes the background fill the screen
  kProgressPositionRead,  // the background window is created unless script option 29 is set
  kProductNameRead,       // the product name override applies; UTF-16 copies are made
  kBitnessRead,           // a 64-bit product switches off file-system redirection
  kLanguagesRead,         // the current language is chosen
  kEndRead,               // placeholders of the wizard text; the engine image is built
};

// A range check: a value (or list count) outside [min, max] is `code`.
struct FieldLimit {
  int64_t min = 0;
  int64_t max = 0;
  CorruptionCode code = CorruptionCode::kNone;

  constexpr bool IsSet() const { return code != CorruptionCode::kNone; }
  constexpr bool Allows(int64_t value) const { return !IsSet() || (value >= min && value <= max); }
};

struct ScriptField;

// A sub-table: the fields of one record type.
struct FieldTable {
  const char* typeName;
  std::span<const ScriptField> fields;
};

// Type-erased access to a Vector<T> member holding list entries.
struct ListAccess {
  int32_t (*count)(const void* list);
  void (*setCount)(void* list, int32_t count);
  void* (*element)(void* list, int32_t index);
};

struct ScriptField {
  int number = 0;            // the field's row in the documented order (1 to 91)
  const char* section = "";  // project-file table
  const char* name = "";     // project-file key and dump label
  FieldKind kind = FieldKind::kByte;
  bool isSigned = false;                       // integer kinds: the member is a signed type
  void* (*slot)(void* owner) = nullptr;        // the member inside Settings or the entry
  bool (*present)(const Settings&) = nullptr;  // null: always present
  FieldLimit limit;                            // value range; list count; most entries of a marked list; language count
  FieldLimit limit2;                           // kLanguages: the text count
  const FieldTable* entries = nullptr;         // kRecord, kCountedList, kMarkedList
  const ListAccess* list = nullptr;            // kCountedList, kMarkedList
  const char* endMarker = nullptr;             // kMarkedList
  ScriptEvent event = ScriptEvent::kNone;
  // A field of the tail after the end marker: the writer ends the script
  // after the tail's last field that holds something, so a script without
  // any keeps the bytes it always had; the reader takes what is missing as
  // empty.
  bool tail = false;

  template <class T>
  T& Member(void* owner) const {
    return *static_cast<T*>(slot(owner));
  }
  template <class T>
  const T& Member(const void* owner) const {
    return *static_cast<const T*>(slot(const_cast<void*>(owner)));
  }
  bool IsPresent(const Settings& settings) const { return present == nullptr || present(settings); }
};

// The top-level table, fields 1 to 89 in stored order, then the tail (90, 91).
std::span<const ScriptField> ScriptFieldTable();
// The field with that name in a table, or null.
const ScriptField* FindScriptField(std::span<const ScriptField> table, const char* name);

// Largest counts the format admits.
inline constexpr int32_t kMaxLicenceTexts = 20;
inline constexpr int32_t kMaxScriptListEntries = 1000;
inline constexpr int32_t kMaxLanguages = 200;
inline constexpr int32_t kMaxLanguageTexts = 10000;
inline constexpr uint16_t kMaxMinimumStatusTime = 9999;
inline constexpr char kDeletionListEnd[] = "~~THE END~~";
inline constexpr char kAutoCloseListEnd[] = "~~THE~END~~";

// Settings equal field by field, as the table sees them (conditional fields
// compare only where both sides store them).
bool SettingsEqual(const Settings& a, const Settings& b);

}  // namespace tv

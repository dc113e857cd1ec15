// The value variant of registry reads, the multi-string byte layout, and
// the option bits of the registry layer. Portable.
#pragma once

#include <cstdint>

#include "lib/text/Array.h"
#include "lib/text/String.h"

namespace tv {

// Registry value types (Windows values).
enum RegistryType : uint32_t {
  kRegNone = 0,
  kRegString = 1,
  kRegExpandString = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiString = 7,
};

// Access masks; the caller's view bits are added.
inline constexpr uint32_t kRegAccessRead = 0x20009;       // read control, query value, enumerate subkeys
inline constexpr uint32_t kRegAccessReadWrite = 0x2000F;  // + set value, create subkey
inline constexpr uint32_t kRegAccessFull = 0x3000F;       // + delete
inline constexpr uint32_t kRegAccessWrite = 0x20006;
// The 32/64-bit view bits, passed through unchanged by every operation.
inline constexpr uint32_t kRegView64 = 0x100;
inline constexpr uint32_t kRegView32 = 0x200;
inline constexpr uint32_t kRegViewMask = kRegView64 | kRegView32;

// Opening options.
enum RegistryOpenOption : uint32_t {
  kRegNoPush = 0x1,             // the new key replaces the current one
  kRegShowError = 0x10,         // "Registry Error" box on failure (also deletions)
  kRegOnlyIfEmpty = 0x20,       // deletion: only a key without subkeys and values
  kRegOpenExisting = 0x40,      // never create
  kRegDefaultSecurity = 0x800,  // create without the layer's security descriptor
};
// Results of opening.
inline constexpr int kRegOpenFailed = 0;
inline constexpr int kRegCreated = 1;
inline constexpr int kRegOpened = 2;

// Writing options.
enum RegistryWriteOption : uint32_t {
  kRegDeleteIfEmpty = 0x8,  // an empty text or a zero integer deletes the value
  kRegAsBinary = 0x80,
  kRegAsExpandable = 0x100,
  kRegQuoteItems = 0x400,  // multi-string items in double quotes
};

// Reading options.
enum RegistryReadOption : uint32_t {
  kRegRequired = 0x1,  // a missing value ends the process with the required-key message
  kRegRaw = 0x2,       // keep the terminating zero of string data
};

// Results of deletions.
inline constexpr int kRegDeleted = 1;
inline constexpr int kRegAbsent = 2;  // also: no key open
inline constexpr int kRegDeleteFailed = 3;
inline constexpr int kRegNotEmpty = 4;     // refused with kRegOnlyIfEmpty
inline constexpr int kRegUnknownRoot = 5;  // path-based deletions only

// Values above this size are never read.
inline constexpr uint32_t kRegMaxValueSize = 1024 * 1024;

// What a read produced: text or bytes for the string, expandable string,
// binary and multi-string types, an integer for the double-word type.
// Text data are UTF-16 when `wide` is set (reads through the W functions),
// else 8-bit in the ANSI code page.
class RegistryValue {
 public:
  uint32_t type = kRegNone;
  String data;
  uint32_t number = 0;
  bool wide = false;

  bool IsInteger() const { return type == kRegDword; }
  bool IsText() const { return type == kRegString || type == kRegExpandString; }

  // The double-word, or the text read as a decimal number; fallback for
  // other data.
  int32_t ToInteger(int32_t fallback = 0) const;
  double ToDouble(double fallback = 0.0) const;
  // 8-bit text (ANSI code page): the integer in decimal, string data as they
  // are, a multi-string's items joined by CR LF, binary bytes as they are.
  String ToText() const;
  // The same in UTF-16.
  String ToTextW() const;
  // The items of a multi-string (8-bit or UTF-16 Strings), each with one
  // pair of enclosing double quotes removed when unquote is set. False for
  // other types.
  bool ToList(Array& out, bool unquote = false) const;
  bool ToListW(Array& out, bool unquote = false) const;
};

// Multi-string data: each item (in double quotes with quote), followed by one
// zero unit, and one more zero unit at the end. 8-bit items give 8-bit
// units, UTF-16 items (ToMultiStringW) 16-bit units.
String ToMultiString(const Array& items, bool quote);
String ToMultiStringW(const Array& itemsW, bool quote);
// The items of multi-string data, up to the empty item that ends it.
void FromMultiString(const String& data, Array& out, bool unquote);
void FromMultiStringW(const String& dataW, Array& out, bool unquote);

// "The following registry key is required by %s, but is invalid or does not
// exist:\n\n%s%s\n\n..." with the title, the key's full name and the value.
String RequiredKeyMessage(const char* title, const String& fullName, const String& valueName);

}  // namespace tv

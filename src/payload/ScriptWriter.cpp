/*
 * Turns a Settings value into the stored script block. Encoding walks a table of field
 * descriptions: WriteFields takes the entries in order and WriteField stores each by its kind,
 * calling back into WriteFields for records and list entries. One WriteContext passes through the
 * whole walk and carries the output, the settings that decide which fields are present, and the
 * path for messages. The first value that cannot be stored ends the walk, and false travels up to
 * the caller. WriteScriptBlock then hashes the plain bytes before they are packed, because
 * scrambling needs that hash.
 */
#include "payload/ScriptWriter.h"

#include <zlib.h>

#include <cstring>
#include <limits>

#include "lib/text/CodePage.h"
#include "lib/text/TextHash.h"
#include "payload/Blowfish.h"
#include "payload/ByteSink.h"
#include "payload/Scramble.h"

namespace tv {
namespace {

struct WriteContext {
  ByteSink out;
  // Stays the top-level settings even inside nested records, since IsPresent is asked about these
  // and not about the record being written.
  const Settings& settings;
  ScriptWriteError* error;
  std::string path;  // the field being written, for messages
};

bool Fail(WriteContext& ctx, CorruptionCode code, const std::string& message) {
  if (ctx.error) {
    ctx.error->code = code;
    ctx.error->field = ctx.path;
    ctx.error->message = message;
  }
  return false;
}

// Takes int64_t so that byte, 16-bit and 32-bit values reach the limit without wrapping.
bool CheckLimit(WriteContext& ctx, const FieldLimit& limit, int64_t value, const char* what) {
  if (limit.Allows(value)) return true;
  return Fail(ctx, limit.code,
              std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(limit.min) + " to " +
                  std::to_string(limit.max));
}

bool WriteText(WriteContext& ctx, const String& text) {
  // The stored form has no length, only a closing zero byte, so a NUL inside would make the rest
  // of the text read as the next field.
  if (std::memchr(text.c_str(), 0, static_cast<size_t>(text.Length())) != nullptr) {
    return Fail(ctx, CorruptionCode::kNone, "the text holds a NUL character, which would end it early");
  }
  ctx.out.Bytes(text.c_str(), static_cast<size_t>(text.Length()));
  ctx.out.U8(0);
  return true;
}

bool WriteWideText(WriteContext& ctx, const String& text) {
  // Length() counts bytes and Chars() counts 16-bit units; 5 bytes would leave half a unit and
  // shift everything stored after it.
  if (text.Length() % 2 != 0) return Fail(ctx, CorruptionCode::kNone, "a UTF-16 text has an odd number of bytes");
  for (int32_t i = 0; i < text.Chars(); ++i) {
    if (text.AtW(i) == 0)
      return Fail(ctx, CorruptionCode::kNone, "the text holds a NUL character, which would end it early");
  }
  ctx.out.Bytes(text.c_str(), static_cast<size_t>(text.Length()));
  ctx.out.U16(0);
  return true;
}

// The byte count comes first, so a blob may hold zero bytes and needs no check. No path here
// fails; the bool result only matches the other writers.
bool WriteBlob(WriteContext& ctx, const String& blob) {
  ctx.out.I32(blob.Length());
  ctx.out.Bytes(blob.c_str(), static_cast<size_t>(blob.Length()));
  return true;
}

// Converts by way of UTF-16, with "?" passed as the substitute for characters the code page lacks.
String CodePage1252FromUtf8(const String& utf8) {
  String wide;
  String text;
  if (utf8.IsEmpty()) return text;
  if (ToUtf16(wide, utf8.c_str(), utf8.Length(), kCodePageUtf8)) {
    FromUtf16(text, wide.w_str(), wide.Chars(), kCodePageWindows1252, "?");
  }
  return text;
}

// Declared ahead because WriteFields, WriteField and WriteEntries call one another.
bool WriteFields(std::span<const ScriptField> table, const void* owner, WriteContext& ctx, const std::string& prefix,
                 std::vector<ScriptFieldSpan>* layout);

// Writes the entries alone; the caller stores the count before them or the end marker after them.
// Each entry extends the path, giving for example "shortcuts[3].name".
bool WriteEntries(const ScriptField& f, const void* owner, WriteContext& ctx, const std::string& prefix,
                  int32_t count) {
  void* list = f.slot(const_cast<void*>(owner));
  for (int32_t i = 0; i < count; ++i) {
    const std::string entryPath = prefix + f.name + "[" + std::to_string(i) + "]";
    // Nested fields pass no layout, since spans describe top-level fields only.
    if (!WriteFields(f.entries->fields, f.list->element(list, i), ctx, entryPath + ".", nullptr)) return false;
  }
  return true;
}

bool WriteField(const ScriptField& f, const void* owner, WriteContext& ctx, const std::string& prefix) {
  ByteSink& out = ctx.out;
  // Set before the switch so that every check below reports this field. Nested writes replace it
  // with their own longer path.
  ctx.path = prefix + f.name;
  switch (f.kind) {
    case FieldKind::kByte: {
      // Copied as raw bytes, so the member may be any one-byte type, signed or not; an int8_t of
      // -1 is checked and stored as 255.
      uint8_t v;
      std::memcpy(&v, f.slot(const_cast<void*>(owner)), 1);
      if (!CheckLimit(ctx, f.limit, v, "the value")) return false;
      out.U8(v);
      return true;
    }
    case FieldKind::kUInt16: {
      const uint16_t v = f.Member<uint16_t>(owner);
      if (!CheckLimit(ctx, f.limit, v, "the value")) return false;
      out.U16(v);
      return true;
    }
    case FieldKind::kInt32: {
      int32_t v;
      std::memcpy(&v, f.slot(const_cast<void*>(owner)), 4);
      if (!CheckLimit(ctx, f.limit, v, "the value")) return false;
      out.I32(v);
      return true;
    }
    case FieldKind::kInt64:
    case FieldKind::kDouble: {
      // A double travels as its bit pattern, so it is stored without rounding. These two kinds
      // have no limit check.
      uint64_t bits;
      std::memcpy(&bits, f.slot(const_cast<void*>(owner)), 8);
      out.U64(bits);
      return true;
    }
    case FieldKind::kText:
      return WriteText(ctx, f.Member<String>(owner));
    case FieldKind::kTextAsUtf8:
      return WriteText(ctx, CodePage1252FromUtf8(f.Member<String>(owner)));
    case FieldKind::kWideText:
      return WriteWideText(ctx, f.Member<String>(owner));
    case FieldKind::kShortText: {
      const String& text = f.Member<String>(owner);
      // The length has to fit the one-byte prefix: 255 is accepted, 256 is refused. With a length
      // in front, a NUL inside the text does no harm.
      if (text.Length() > 0xFF) return Fail(ctx, CorruptionCode::kNone, "the text is longer than 255 characters");
      out.U8(static_cast<uint8_t>(text.Length()));
      out.Bytes(text.c_str(), static_cast<size_t>(text.Length()));
      return true;
    }
    case FieldKind::kMediumText: {
      const String& text = f.Member<String>(owner);
      if (text.Length() > 0xFFFF) return Fail(ctx, CorruptionCode::kNone, "the text is longer than 65,535 characters");
      out.U16(static_cast<uint16_t>(text.Length()));
      out.Bytes(text.c_str(), static_cast<size_t>(text.Length()));
      return true;
    }
    case FieldKind::kBlob:
      return WriteBlob(ctx, f.Member<String>(owner));
    case FieldKind::kBlobList: {
      const Array& list = f.Member<Array>(owner);
      if (!CheckLimit(ctx, f.limit, list.Count(), "the number of entries")) return false;
      out.I32(list.Count());
      // The result can be ignored because WriteBlob has no failing path.
      for (const String& blob : list) WriteBlob(ctx, blob);
      return true;
    }
    case FieldKind::kRecord:
      return WriteFields(f.entries->fields, f.slot(const_cast<void*>(owner)), ctx, prefix + f.name + ".", nullptr);
    case FieldKind::kCountedList: {
      const int32_t count = f.list->count(f.slot(const_cast<void*>(owner)));
      if (!CheckLimit(ctx, f.limit, count, "the number of entries")) return false;
      out.I32(count);
      return WriteEntries(f, owner, ctx, prefix, count);
    }
    case FieldKind::kMarkedList: {
      void* list = f.slot(const_cast<void*>(owner));
      const int32_t count = f.list->count(list);
      // No count is stored for this kind, so only the upper limit is tested.
      if (count > f.limit.max) {
        return Fail(ctx, f.limit.code,
                    "the list has " + std::to_string(count) + " entries, more than " + std::to_string(f.limit.max));
      }
      // Requires the first field of the entry type to be a String, because the end marker is
      // stored where the next entry's first text would begin.
      const ScriptField& head = f.entries->fields[0];
      for (int32_t i = 0; i < count; ++i) {
        // An entry whose first text equals the marker would end the list early and leave its other
        // fields to be read as what follows. All entries are tested before the first one is
        // written.
        if (head.Member<String>(f.list->element(list, i)).Equal(f.endMarker)) {
          ctx.path = prefix + f.name + "[" + std::to_string(i) + "]." + head.name;
          return Fail(ctx, CorruptionCode::kNone, std::string("the text \"") + f.endMarker + "\" ends the list");
        }
      }
      if (!WriteEntries(f, owner, ctx, prefix, count)) return false;
      out.Text(f.endMarker);
      return true;
    }
    case FieldKind::kLanguages: {
      const LanguageTable& table = f.Member<LanguageTable>(owner);
      const int32_t languages = table.Names.Count();
      const int32_t texts = table.Texts.Count();
      if (!CheckLimit(ctx, f.limit, languages, "the number of languages")) return false;
      if (!CheckLimit(ctx, f.limit2, texts, "the number of texts")) return false;
      // The count is stored in one byte, so the limit checked above must not exceed 255.
      out.U8(static_cast<uint8_t>(languages));
      out.I32(texts);
      for (const String& name : table.Names) {
        if (!WriteWideText(ctx, name)) return false;
      }
      // Stored text by text, with one slot per language: 2 languages and 3 texts give 2 names
      // followed by 6 texts. The row lengths are not stored, so each row must have exactly as many
      // slots as there are languages.
      for (int32_t n = 0; n < texts; ++n) {
        const Array& row = table.Texts[n];
        if (row.Count() > languages) {
          return Fail(ctx, CorruptionCode::kNone,
                      "text " + std::to_string(n) + " has more entries than there are languages");
        }
        for (int32_t i = 0; i < languages; ++i) {
          ctx.path = prefix + f.name + ".text " + std::to_string(n);
          // A language without its own entry stores an empty text.
          if (!WriteWideText(ctx, i < row.Count() ? row[i] : String())) return false;
        }
      }
      return true;
    }
    case FieldKind::kChecksum:
      // Writes no bytes, so a checksum field appears in the layout with size 0.
      return true;
    case FieldKind::kEndMarker:
      out.U32(kScriptEndMarker);
      return true;
  }
  return true;
}

// The tail from this field on holds nothing but empty blobs.
bool TailIsEmpty(std::span<const ScriptField> table, size_t from, const void* owner) {
  for (size_t i = from; i < table.size(); ++i) {
    // Tail fields must be String members, as they are read as such here.
    if (table[i].tail && !table[i].Member<String>(owner).IsEmpty()) return false;
  }
  return true;
}

bool WriteFields(std::span<const ScriptField> table, const void* owner, WriteContext& ctx, const std::string& prefix,
                 std::vector<ScriptFieldSpan>* layout) {
  for (size_t i = 0; i < table.size(); ++i) {
    const ScriptField& f = table[i];
    // Tested again at each tail field, so trailing empty blobs are dropped but an empty one before
    // a filled one is kept. With tail fields A and B, filling only A stores A alone; filling only
    // B stores an empty A and then B, so that B keeps its position.
    if (f.tail && TailIsEmpty(table, i, owner)) break;
    // An absent field takes no bytes, is not checked against its limits and gets no span.
    if (!f.IsPresent(ctx.settings)) continue;
    const size_t start = ctx.out.Size();
    if (!WriteField(f, owner, ctx, prefix)) return false;
    if (layout) layout->push_back({&f, start, ctx.out.Size() - start});
  }
  return true;
}

}  // namespace

// The script is replaced only on success. The layout is cleared at the start and, after a failure,
// holds the spans of the fields finished before it.
bool EncodeScript(const Settings& settings, std::vector<uint8_t>& script, ScriptWriteError* error,
                  std::vector<ScriptFieldSpan>* layout) {
  WriteContext ctx{ByteSink(), settings, error, std::string()};
  if (layout) layout->clear();
  if (!WriteFields(ScriptFieldTable(), &settings, ctx, std::string(), layout)) return false;
  // Keeps the size within int32_t, the type in which WriteScriptBlock passes it to TextHash.
  if (ctx.out.Size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return Fail(ctx, CorruptionCode::kNone, "the script is larger than 2 GB");
  }
  script = ctx.out.Take();
  return true;
}

std::vector<uint8_t> PackScript(const std::vector<uint8_t>& script, uint32_t checksum, const uint8_t* cipherKey) {
  // compressBound gives the worst-case size for this input. compress2 reads packedSize as the room
  // available and overwrites it with the bytes used, hence the resize afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(script.size()));
  std::vector<uint8_t> packed(packedSize);
  // compress2 gives a zlib stream with its header and is deterministic for a
  // given level, so the same settings always give the same block.
  if (compress2(packed.data(), &packedSize, script.data(), static_cast<uLong>(script.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    return {};
  }
  packed.resize(packedSize);
  // With a key the checksum argument plays no part in the packing. The pointer must lead to
  // kCipherKeySize bytes.
  if (cipherKey != nullptr) {
    return EncipherPayloadBlock(packed, std::span<const uint8_t>(cipherKey, kCipherKeySize));
  }
  ScrambleBlock(packed, checksum);
  return packed;
}

// If encoding fails, block and checksum keep their old values; after a later failure they have
// already been overwritten, so use them only when the result is true.
bool WriteScriptBlock(const Settings& settings, const uint8_t* cipherKey, std::vector<uint8_t>& block,
                      uint32_t& checksum, ScriptWriteError* error) {
  std::vector<uint8_t> script;
  if (!EncodeScript(settings, script, error)) return false;
  checksum = TextHash(script.data(), static_cast<int32_t>(script.size()));
  block = PackScript(script, checksum, cipherKey);
  if (block.empty()) {
    if (error) {
      error->code = CorruptionCode::kNone;
      // Compression and total size concern no single field, so the name is cleared and the text
      // overload below returns the message without a "field: " prefix.
      error->field.clear();
      error->message = "the script cannot be compressed";
    }
    return false;
  }
  if (block.size() > static_cast<size_t>(kMaxScriptPackedSize)) {
    if (error) {
      error->code = CorruptionCode::kBadScriptPackedSize;
      error->field.clear();
      error->message = "the packed script is larger than " + std::to_string(kMaxScriptPackedSize) + " bytes";
    }
    return false;
  }
  return true;
}

bool WriteScriptBlock(const Settings& settings, const uint8_t* cipherKey, std::vector<uint8_t>& block,
                      uint32_t& checksum, std::string& error) {
  ScriptWriteError detail;
  // Passing a pointer selects the overload above, not this one again.
  if (WriteScriptBlock(settings, cipherKey, block, checksum, &detail)) return true;
  error = detail.field.empty() ? detail.message : detail.field + ": " + detail.message;
  return false;
}

}  // namespace tv

#include "payload/ScriptReader.h"

#include <zlib.h>

#include <cstring>
#include <limits>

#include "lib/text/CodePage.h"
#include "lib/text/TextHash.h"
#include "payload/Blowfish.h"
#include "payload/Scramble.h"

namespace tv {
namespace {

// The decoded script as a memory stream. A read that runs past the end
// copies what remains, fills the rest with zeros and leaves the stream at its
// end: a short script reads as zeros and empty texts, and the end-marker
// check (or an earlier range check) catches it.
class ScriptStream {
 public:
  explicit ScriptStream(std::span<const uint8_t> data) : data_(data) {}

  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t Remaining() const { return data_.size() - pos_; }

  void Read(void* out, size_t n) {
    const size_t have = n < Remaining() ? n : Remaining();
    if (have > 0) std::memcpy(out, data_.data() + pos_, have);
    if (have < n) std::memset(static_cast<uint8_t*>(out) + have, 0, n - have);
    pos_ += have;
  }
  uint64_t ReadLittleEndian(size_t width) {
    uint8_t bytes[8];
    Read(bytes, width);
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
  }
  uint8_t ReadU8() { return static_cast<uint8_t>(ReadLittleEndian(1)); }
  uint16_t ReadU16() { return static_cast<uint16_t>(ReadLittleEndian(2)); }
  int32_t ReadI32() { return static_cast<int32_t>(static_cast<uint32_t>(ReadLittleEndian(4))); }
  uint32_t ReadU32() { return static_cast<uint32_t>(ReadLittleEndian(4)); }
  uint64_t ReadU64() { return ReadLittleEndian(8); }

  // 8-bit text up to a NUL (consumed, not kept) or the end of the script.
  String ReadText() {
    if (AtEnd()) return String();
    const uint8_t* start = data_.data() + pos_;
    const void* nul = std::memchr(start, 0, Remaining());
    const size_t length = nul ? static_cast<const uint8_t*>(nul) - start : Remaining();
    String text(start, static_cast<int32_t>(length));
    pos_ += length + (nul ? 1 : 0);
    return text;
  }
  // UTF-16 text up to a 0 unit. A lone last byte reads as a unit whose high
  // byte is zero, as the zero-filling rule gives.
  String ReadWideText() {
    const size_t start = pos_;
    size_t end = start;
    while (end + 1 < data_.size() && (data_[end] | data_[end + 1]) != 0) end += 2;
    String text(data_.data() + start, static_cast<int32_t>(end - start));
    if (end + 1 < data_.size()) {
      pos_ = end + 2;  // past the terminator
    } else if (end < data_.size()) {
      text.AppendW(static_cast<WChar>(data_[end]));
      pos_ = data_.size();
    } else {
      pos_ = data_.size();
    }
    return text;
  }
  // n bytes. More than remain cannot be real: the stream ends there and
  // reads as zeros after, so only what remains is kept.
  String ReadBytes(size_t n) {
    const size_t have = n < Remaining() ? n : Remaining();
    String bytes(data_.data() + pos_, static_cast<int32_t>(have));
    pos_ += have;
    return bytes;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

struct ReadContext {
  ScriptStream stream;
  std::span<const uint8_t> script;
  uint32_t checksum;
  Settings& settings;
  ScriptReadHooks* hooks;
};

CorruptionCode ReadFields(std::span<const ScriptField> table, void* owner, ReadContext& ctx, size_t first = 0);

CorruptionCode Check(const FieldLimit& limit, int64_t value) {
  return limit.Allows(value) ? CorruptionCode::kNone : limit.code;
}

String Utf8FromCodePage1252(const String& text) {
  String wide;
  String utf8;
  if (text.IsEmpty()) return utf8;
  if (ToUtf16(wide, text.c_str(), text.Length(), kCodePageWindows1252)) {
    FromUtf16(utf8, wide.w_str(), wide.Chars(), kCodePageUtf8);
  }
  return utf8;
}

CorruptionCode ReadLanguages(const ScriptField& f, LanguageTable& table, ReadContext& ctx) {
  ScriptStream& in = ctx.stream;
  const int32_t languages = in.ReadU8();
  if (CorruptionCode c = Check(f.limit, languages); c != CorruptionCode::kNone) return c;
  const int32_t texts = in.ReadI32();
  if (CorruptionCode c = Check(f.limit2, texts); c != CorruptionCode::kNone) return c;
  table.Names.Clear();
  table.Texts.Clear();
  for (int32_t i = 0; i < languages; ++i) table.Names.Append(in.ReadWideText());
  table.Texts.SetCount(texts);
  for (int32_t n = 0; n < texts; ++n) {
    // Once the script has run out, every further text is empty and the end
    // marker reads as zero: the outcome is fixed, so a forged count of ten
    // thousand texts in two hundred languages costs nothing more.
    if (in.AtEnd()) return CorruptionCode::kNoEndMarker;
    Array& row = table.Texts[n];
    for (int32_t i = 0; i < languages; ++i) row.Append(in.ReadWideText());
  }
  return CorruptionCode::kNone;
}

CorruptionCode ReadField(const ScriptField& f, void* owner, ReadContext& ctx) {
  ScriptStream& in = ctx.stream;
  switch (f.kind) {
    case FieldKind::kByte: {
      const uint8_t v = in.ReadU8();
      std::memcpy(f.slot(owner), &v, 1);
      return Check(f.limit, v);
    }
    case FieldKind::kUInt16: {
      const uint16_t v = in.ReadU16();
      f.Member<uint16_t>(owner) = v;
      return Check(f.limit, v);
    }
    case FieldKind::kInt32: {
      const int32_t v = in.ReadI32();
      std::memcpy(f.slot(owner), &v, 4);
      return Check(f.limit, v);
    }
    case FieldKind::kInt64: {
      const uint64_t v = in.ReadU64();
      std::memcpy(f.slot(owner), &v, 8);
      return CorruptionCode::kNone;
    }
    case FieldKind::kDouble: {
      const uint64_t bits = in.ReadU64();
      std::memcpy(f.slot(owner), &bits, 8);
      return CorruptionCode::kNone;
    }
    case FieldKind::kText:
      f.Member<String>(owner) = in.ReadText();
      return CorruptionCode::kNone;
    case FieldKind::kTextAsUtf8:
      f.Member<String>(owner) = Utf8FromCodePage1252(in.ReadText());
      return CorruptionCode::kNone;
    case FieldKind::kWideText:
      f.Member<String>(owner) = in.ReadWideText();
      return CorruptionCode::kNone;
    case FieldKind::kShortText:
      f.Member<String>(owner) = in.ReadBytes(in.ReadU8());
      return CorruptionCode::kNone;
    case FieldKind::kMediumText:
      f.Member<String>(owner) = in.ReadBytes(in.ReadU16());
      return CorruptionCode::kNone;
    case FieldKind::kBlob: {
      const int32_t n = in.ReadI32();
      f.Member<String>(owner) = n > 0 ? in.ReadBytes(static_cast<size_t>(n)) : String();
      return CorruptionCode::kNone;
    }
    case FieldKind::kBlobList: {
      const int32_t count = in.ReadI32();
      if (CorruptionCode c = Check(f.limit, count); c != CorruptionCode::kNone) return c;
      Array& list = f.Member<Array>(owner);
      list.Clear();
      for (int32_t i = 0; i < count; ++i) {
        const int32_t n = in.ReadI32();
        list.Append(n > 0 ? in.ReadBytes(static_cast<size_t>(n)) : String());
      }
      return CorruptionCode::kNone;
    }
    case FieldKind::kRecord:
      return ReadFields(f.entries->fields, f.slot(owner), ctx);
    case FieldKind::kCountedList: {
      const int32_t count = in.ReadI32();
      if (CorruptionCode c = Check(f.limit, count); c != CorruptionCode::kNone) return c;
      void* list = f.slot(owner);
      f.list->setCount(list, 0);
      f.list->setCount(list, count);
      for (int32_t i = 0; i < count; ++i) {
        const bool atEnd = in.AtEnd();
        if (CorruptionCode c = ReadFields(f.entries->fields, f.list->element(list, i), ctx);
            c != CorruptionCode::kNone) {
          return c;
        }
        // Past the end every entry reads the same zeros as this one did, so
        // the rest of the count cannot fail where this one passed.
        if (atEnd) return CorruptionCode::kNone;
      }
      return CorruptionCode::kNone;
    }
    case FieldKind::kMarkedList: {
      void* list = f.slot(owner);
      f.list->setCount(list, 0);
      const ScriptField& head = f.entries->fields[0];
      for (int32_t count = 0;; ++count) {
        const bool atEnd = in.AtEnd();
        String first = in.ReadText();
        if (first.Equal(f.endMarker)) return CorruptionCode::kNone;
        if (count >= f.limit.max) return f.limit.code;
        f.list->setCount(list, count + 1);
        void* entry = f.list->element(list, count);
        head.Member<String>(entry) = std::move(first);
        if (CorruptionCode c = ReadFields(f.entries->fields, entry, ctx, 1); c != CorruptionCode::kNone) return c;
        // Past the end every entry reads as this one did, empty and without
        // the end marker, until the entry limit: its code is the outcome.
        if (atEnd) return f.limit.code;
      }
    }
    case FieldKind::kLanguages: {
      LanguageTable& table = f.Member<LanguageTable>(owner);
      if (CorruptionCode c = ReadLanguages(f, table, ctx); c != CorruptionCode::kNone) return c;
      ctx.settings.CurrentLanguage = DefaultLanguageIndex(table);
      return CorruptionCode::kNone;
    }
    case FieldKind::kChecksum: {
      const uint32_t actual = TextHash(ctx.script.data(), static_cast<int32_t>(ctx.script.size()));
      return actual == ctx.checksum ? CorruptionCode::kNone : f.limit.code;
    }
    case FieldKind::kEndMarker:
      return Check(f.limit, in.ReadU32());
  }
  return CorruptionCode::kNone;
}

CorruptionCode ReadFields(std::span<const ScriptField> table, void* owner, ReadContext& ctx, size_t first) {
  for (size_t i = first; i < table.size(); ++i) {
    const ScriptField& f = table[i];
    if (!f.IsPresent(ctx.settings)) continue;
    if (CorruptionCode c = ReadField(f, owner, ctx); c != CorruptionCode::kNone) return c;
    if (f.event != ScriptEvent::kNone && ctx.hooks) ctx.hooks->OnScriptEvent(f.event, ctx.settings);
  }
  return CorruptionCode::kNone;
}

}  // namespace

bool InflateWhole(std::span<const uint8_t> packed, std::vector<uint8_t>& out, size_t maxSize) {
  out.clear();
  if (packed.empty() || packed.size() > std::numeric_limits<uInt>::max()) return false;
  size_t capacity = 3 * packed.size() + 1024;
  if (capacity > maxSize) capacity = maxSize;
  out.resize(capacity);

  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  size_t produced = 0;
  int status = Z_OK;
  for (;;) {
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(out.size() - produced);
    status = inflate(&z, Z_FINISH);
    produced = out.size() - z.avail_out;
    if (status == Z_STREAM_END) break;
    // Z_BUF_ERROR with room left, or any other result: the input is damaged
    // or ends before the stream does.
    const bool needsRoom = (status == Z_OK || status == Z_BUF_ERROR) && z.avail_out == 0;
    if (!needsRoom || out.size() >= maxSize) break;
    out.resize(out.size() > maxSize / 2 ? maxSize : out.size() * 2);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) {
    out.clear();
    return false;
  }
  out.resize(produced);
  return true;
}

CorruptionCode DecodeScriptBlock(std::span<const uint8_t> stored, uint32_t checksum, uint32_t productOptions,
                                 const uint8_t* cipherKey, std::vector<uint8_t>& script) {
  std::vector<uint8_t> block(stored.begin(), stored.end());
  if ((productOptions & ProductOption::kEnciphered) != 0) {
    // A block that fails the trailer test is emptied, and an empty stream
    // does not inflate.
    if (cipherKey == nullptr) {
      block.clear();
    } else {
      DecipherPayloadBlock(block, std::span<const uint8_t>(cipherKey, kCipherKeySize));
    }
  } else {
    UnscrambleBlock(block, checksum);
  }
  return InflateWhole(block, script) ? CorruptionCode::kNone : CorruptionCode::kScriptInflate;
}

CorruptionCode ReadScript(std::span<const uint8_t> script, uint32_t checksum, uint32_t productOptions,
                          Settings& settings, ScriptReadHooks* hooks) {
  settings.ProductOptions = productOptions;
  ReadContext ctx{ScriptStream(script), script, checksum, settings, hooks};
  return ReadFields(ScriptFieldTable(), &settings, ctx);
}

CorruptionCode ReadScriptBlock(const uint8_t* block, size_t size, uint32_t checksum, uint32_t productOptions,
                               const uint8_t* cipherKey, Settings& settings, ScriptReadHooks* hooks) {
  std::vector<uint8_t> script;
  const std::span<const uint8_t> stored = block ? std::span<const uint8_t>(block, size) : std::span<const uint8_t>();
  if (CorruptionCode c = DecodeScriptBlock(stored, checksum, productOptions, cipherKey, script);
      c != CorruptionCode::kNone) {
    return c;
  }
  return ReadScript(script, checksum, productOptions, settings, hooks);
}

}  // namespace tv

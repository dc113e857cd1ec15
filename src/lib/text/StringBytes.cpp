// Line endings, byte-order marks, byte-pair swapping and hex decoding.
#include <cstring>

#include "lib/text/String.h"
#include "lib/text/TextOps.h"

namespace tv {
namespace {

// Counts the line breaks that are not CR LF already (lone CR, lone LF, LF CR).
template <class U>
int32_t CountBadBreaks(const U* s, int32_t len) {
  int32_t bad = 0;
  for (int32_t i = 0; i < len; ++i) {
    if (s[i] == U('\r')) {
      if (i + 1 < len && s[i + 1] == U('\n')) {
        ++i;
      } else {
        ++bad;
      }
    } else if (s[i] == U('\n')) {
      ++bad;
      if (i + 1 < len && s[i + 1] == U('\r')) ++i;
    }
  }
  return bad;
}

template <class U>
int32_t Normalize(String& text) {
  const U* s = ops::Begin<U>(text);
  int32_t len = ops::Units<U>(text);
  int32_t bad = CountBadBreaks(s, len);
  if (bad == 0) return 0;
  String out;
  out.SetLength((len + bad) * int32_t(sizeof(U)));
  U* o = reinterpret_cast<U*>(out.Buffer());
  int32_t n = 0;
  for (int32_t i = 0; i < len; ++i) {
    U c = s[i];
    if (c == U('\r') || c == U('\n')) {
      // CR LF stays; LF CR is turned round; a lone CR or LF gets its partner.
      U other = c == U('\r') ? U('\n') : U('\r');
      if (i + 1 < len && s[i + 1] == other) ++i;
      o[n++] = U('\r');
      o[n++] = U('\n');
    } else {
      o[n++] = c;
    }
  }
  // An LF CR pair only turns round: the text grew by less than `bad`.
  out.SetLength(n * int32_t(sizeof(U)));
  text.Swap(out);
  return bad;
}

template <class U>
int32_t TrailingBreaks(const U* s, int32_t len) {
  int32_t count = 0;
  int32_t end = len;
  while (end > 0 && IsLineBreak(ops::Code(s[end - 1]))) {
    if (end >= 2 && IsLineBreak(ops::Code(s[end - 2])) && s[end - 2] != s[end - 1]) {
      end -= 2;
    } else {
      end -= 1;
    }
    ++count;
  }
  return count;
}

}  // namespace

int32_t String::NormalizeLineEndings() { return Normalize<char>(*this); }
int32_t String::NormalizeLineEndingsW() { return Normalize<WChar>(*this); }
int32_t String::TrailingLineBreaks() const { return TrailingBreaks(c_str(), length_); }
int32_t String::TrailingLineBreaksW() const { return TrailingBreaks(w_str(), Chars()); }

int32_t String::HexToBytes() {
  if (length_ % 2 != 0) return -1;
  for (int32_t i = 0; i < length_; ++i) {
    if (HexValue(uint8_t(data_[i])) < 0) return -2;
  }
  int32_t n = length_ / 2;
  for (int32_t i = 0; i < n; ++i) {
    data_[i] = char(HexValue(uint8_t(data_[2 * i])) << 4 | HexValue(uint8_t(data_[2 * i + 1])));
  }
  SetLength(n);
  return n;
}

int ByteOrderMark(const void* data, int32_t length) {
  if (!data || length < 2) return kEncoding8Bit;
  const auto* b = static_cast<const uint8_t*>(data);
  if (b[0] == 0xFF && b[1] == 0xFE) return kEncodingUtf16LE;
  if (b[0] == 0xFE && b[1] == 0xFF) return kEncodingUtf16BE;
  return kEncoding8Bit;
}

void SwapBytePairs(void* data, int32_t length) {
  if (!data) return;
  auto* b = static_cast<uint8_t*>(data);
  for (int32_t i = 0; i + 1 < length; i += 2) {
    uint8_t t = b[i];
    b[i] = b[i + 1];
    b[i + 1] = t;
  }
}

}  // namespace tv

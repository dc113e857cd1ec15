#include "payload/DocumentText.h"

#include <cstring>

#include "lib/text/CodePage.h"

namespace tv {

namespace {

bool StartsWithMark(const String& stored) {
  return stored.Length() >= kUtf8DocumentMarkBytes &&
         std::memcmp(stored.RawData(), kUtf8DocumentMark, kUtf8DocumentMarkBytes) == 0;
}

}  // namespace

String DocumentTextUtf16(const String& stored) {
  String textW;
  if (StartsWithMark(stored)) {
    const int32_t length = stored.Length() - kUtf8DocumentMarkBytes;
    if (length > 0) ToUtf16(textW, stored.c_str() + kUtf8DocumentMarkBytes, length, kCodePageUtf8);
    return textW;
  }
  if (!stored.IsEmpty()) ToUtf16(textW, stored.c_str(), stored.Length(), kCodePageWindows1252);
  return textW;
}

String StoredDocumentText(const String& textW) {
  String stored;
  if (textW.IsEmpty()) return stored;
  // A character without an equivalent comes out as "?": going back shows it.
  // A text that would read as marked in code page 1252 is marked instead.
  if (FromUtf16(stored, textW.w_str(), textW.Chars(), kCodePageWindows1252, "?") && !StartsWithMark(stored) &&
      ToUtf16(stored, kCodePageWindows1252).Equal(textW)) {
    return stored;
  }
  String utf8;
  FromUtf16(utf8, textW.w_str(), textW.Chars(), kCodePageUtf8);
  stored.Assign(kUtf8DocumentMark, kUtf8DocumentMarkBytes);
  stored.Append(utf8);
  return stored;
}

}  // namespace tv

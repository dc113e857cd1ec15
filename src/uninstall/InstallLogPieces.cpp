/*
 * Joins several texts by summing their lengths, growing the target once and copying each piece
 * behind the last; no piece may point into the target itself.
 */
#include "uninstall/InstallLogPieces.h"

namespace tv {

void AppendPieces(String& out, std::initializer_list<TextPiece> pieces) {
  int32_t added = 0;
  for (const TextPiece& piece : pieces) added += piece.length;
  if (added == 0) return;
  const int32_t start = out.Length();
  out.SetLength(start + added);
  char* at = out.Buffer() + start;
  for (const TextPiece& piece : pieces) {
    std::memcpy(at, piece.data, static_cast<size_t>(piece.length));
    at += piece.length;
  }
}

}  // namespace tv

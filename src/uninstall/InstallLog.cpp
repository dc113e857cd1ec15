/*
 * Collects the log in one growing string, and only between Open and Close; an append outside that
 * span is dropped without a report.
 */
#include "uninstall/InstallLog.h"

#include <cstdarg>

namespace tv {

void InstallLog::Open() {
  text_.clear();
  open_ = true;
}

void InstallLog::Close() {
  // Swapping with an empty string gives the memory back, which clear would usually keep.
  std::string().swap(text_);
  open_ = false;
}

void InstallLog::Append(const void* data, int32_t length) {
  if (!open_ || length <= 0) return;
  text_.append(static_cast<const char*>(data), static_cast<size_t>(length));
}

void InstallLog::AppendFormatV(const char* format, va_list args) {
  // Checked before formatting, so that a closed log does not pay for building the text.
  if (!open_) return;
  String formatted;
  formatted.FormatV(format, args);
  Append(formatted);
}

void InstallLog::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

void InstallLog::AppendPieces(std::initializer_list<TextPiece> pieces) {
  if (!open_) return;
  for (const TextPiece& piece : pieces) text_.append(piece.data, static_cast<size_t>(piece.length));
}

}  // namespace tv

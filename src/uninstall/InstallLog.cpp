#include "uninstall/InstallLog.h"

#include <cstdarg>

namespace tv {

void InstallLog::Open() {
  text_.Clear();
  open_ = true;
}

void InstallLog::Close() {
  text_.Clear();
  open_ = false;
}

void InstallLog::Append(const void* data, int32_t length) {
  if (!open_ || length <= 0) return;
  text_.Append(data, length);
}

void InstallLog::AppendFormatV(const char* format, va_list args) {
  if (!open_) return;
  text_.AppendFormatV(format, args);
}

void InstallLog::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

void InstallLog::AppendPieces(std::initializer_list<TextPiece> pieces) {
  if (!open_) return;
  tv::AppendPieces(text_, pieces);
}

InstallLog& InstallationLog() {
  static InstallLog log;
  return log;
}

void LogFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  InstallationLog().AppendFormatV(format, args);
  va_end(args);
}

void CloseInstallationLog() { InstallationLog().Close(); }

}  // namespace tv

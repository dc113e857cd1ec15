// The installation log: the in-memory text that every installation action
// appends to, written to Install.LOG once at the end of the run.
//
// Nothing reaches the disk while the installation runs, so the log costs no
// file system round trip per action; it lives from the start of the
// installation phase (once the folder is fixed) to the end of the run.
#pragma once

#include <cstdint>
#include <string>

#include "lib/text/Printf.h"
#include "lib/text/String.h"
#include "uninstall/InstallLogPieces.h"

namespace tv {

class InstallLog {
 public:
  // Starts an empty log; what an earlier Open collected is dropped.
  void Open();
  // Drops the text and stops collecting.
  void Close();
  bool IsOpen() const { return open_; }

  // Appends are dropped while the log is closed: actions before the
  // installation phase have nothing to report to it.
  void Append(const void* data, int32_t length);
  void Append(const String& text) { Append(text.RawData(), text.Length()); }
  void AppendFormat(const char* format, ...) TV_PRINTF(2, 3);
  void AppendFormatV(const char* format, va_list args);
  void AppendPieces(std::initializer_list<TextPiece> pieces);

  // The 8-bit text collected so far (a copy).
  String Text() const { return String(text_.data(), static_cast<int32_t>(text_.size())); }
  int64_t Size() const { return static_cast<int64_t>(text_.size()); }

 private:
  // Grows geometrically: a run appends thousands of lines, and a batch's
  // captured output can be megabytes long.
  std::string text_;
  bool open_ = false;
};

}  // namespace tv

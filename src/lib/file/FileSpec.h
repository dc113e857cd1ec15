// Expansion of file specifications into concrete files: the installer turns
// the payload's file lists ("C:\dir\*.txt;other.txt /s", one or more lines)
// into the files they name, collecting every problem as a line of text.
#pragma once

#include <cstdint>

#include "lib/date/FileStamp.h"
#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

struct FileSpecMatch {
  String path;  // full 8-bit path
  uint64_t size = 0;
  FileStamp lastWrite;
};

// What the expansion asks of the system; the Windows one is
// SystemFileSpecEnvironment(), tests give their own.
class FileSpecEnvironment {
 public:
  virtual bool DirectoryExists(const String& path) = 0;
  // Environment variables of a line expanded (at most 32,000 bytes).
  virtual String ExpandVariables(const String& line) = 0;
  // Appends the files matching an absolute specification; false when the
  // listing was cancelled.
  virtual bool List(const String& specification, bool recursive, uint32_t listOptions, Vector<FileSpecMatch>& out) = 0;

 protected:
  ~FileSpecEnvironment() = default;
};

using FileSpecCallback = void (*)(void* context, int line, const String& path);

struct FileSpecOptions {
  bool requireOne = false;   // an empty input is an error
  bool comments = false;     // lines starting with ';' are skipped
  bool lineNumbers = false;  // name the line in messages (when there is more than one)
  bool allowDuplicates = false;
  bool reportMissing = true;  // a specification that matches nothing is an error
  uint32_t listOptions = 0;   // listing bits: directories, sorting, names only...
  const FileSpecCallback* callbacks = nullptr;
  void* const* callbackContexts = nullptr;
  int callbackCount = 0;
};

// Expands input into output (appending), adding the sizes of the files to
// totalSize and the problems to errors. False when a listing was cancelled.
bool ExpandFileSpecifications(const String& input, const String& defaultDirectory, const FileSpecOptions& options,
                              FileSpecEnvironment& environment, String& errors, Array& output, uint64_t& totalSize);

// The Windows environment (real directories, variables and listings).
FileSpecEnvironment& SystemFileSpecEnvironment();

}  // namespace tv

// The shared files a product holds a reference count on, and what the
// uninstaller does with each count. Portable decisions; SharedCounts_win.cpp
// does the counting in the SharedDLLs key.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

inline constexpr char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The marks a shared file's entry may end with, in this order.
inline constexpr char kTypeLibraryMark = '\xA9';
inline constexpr char kPermanentMark = ' ';
inline constexpr char kSelfRegisteringMark = '^';

struct SharedFileEntry {
  String path;  // marks removed; 8-bit path form when wideName
  bool typeLibrary = false;
  bool permanent = false;
  bool selfRegistering = false;
  // The path is in the marked UTF-8 form ("|..."): its count value is
  // named by its UTF-16 form.
  bool wideName = false;
};

// The "SharedFiles" value: double-quoted entries separated by ";".
Vector<SharedFileEntry> ParseSharedFiles(const String& value);

// One count: what to write back and whether the file is no longer used.
struct SharedCountStep {
  bool writeBack = false;
  uint32_t newCount = 0;
  bool unused = false;
};
// A file without a count value is not counted by anyone any more and is
// left where it is: without its count nobody can tell whether another
// product still needs it.
SharedCountStep DecideSharedCount(bool hasCount, int32_t count);

// Whether the file goes: unused and not permanent.
inline bool SharedFileIsRemoved(const SharedFileEntry& entry, const SharedCountStep& step) {
  return step.unused && !entry.permanent;
}

}  // namespace tv

// Installing one file record: the existence and replacement rules, the
// folders it needs, writing with three attempts, its date and attributes,
// replacement at the next restart when the target is locked, and the lists
// and records it leaves for later steps. Windows only.
#pragma once

#include <cstdint>

#include "install/FileInstallLists.h"
#include "install/InstallState.h"
#include "install/Status.h"
#include "lib/date/FileStamp.h"
#include "lib/text/String.h"
#include "payload/FileRecord.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

// Everything one record's installation reads and changes besides the disk.
struct FileInstallContext;
using RecordStepHook = void (*)(const FileRecord& record, const String& target, const FileInstallContext& context);

struct FileInstallContext {
  uint64_t* scriptOptions = nullptr;  // read; bit 14 is set when a replacement waits for the restart
  String installFolder;               // its own folder is never created here
  FileInstallLists* lists = nullptr;
  UninstallData* uninstall = nullptr;  // the removal list
  // Text n of the language table, 8-bit (25, 31 and 54 are used).
  String (*text)(int number) = nullptr;
  // The run's status line, whose current-file line names each target (null:
  // nothing shown).
  const StatusLine* status = nullptr;
  // A negative data size: the engine's corruption report (code 5).
  void (*corrupt)(int code) = nullptr;
  // The steps of kinds 4, 11 and 12 right after their file was written; they
  // record into the context's uninstall data and note an added font.
  RecordStepHook registerFont = nullptr;
  RecordStepHook installPackage = nullptr;
  RecordStepHook registerApplet = nullptr;
  bool* fontsAdded = nullptr;
  bool product64 = false;  // Bitness 1
  // The run's installation log and failure summary (never null).
  ActionLog* actionLog = nullptr;
};

// The record's name that the progress line never shows.
inline constexpr char kHiddenRecordName[] = "b/0@+";
// The attributes a record may give its file: read-only, hidden, system,
// archive, temporary and offline.
inline constexpr uint32_t kRecordAttributeMask = 0x1127;
inline constexpr int kWriteAttempts = 3;
inline constexpr uint32_t kWriteRetryDelayMs = 50;

// Installs one record at target (8-bit path form).
void InstallRecordAt(const FileRecord& record, const String& target, const FileInstallContext& context);

struct FileWrite {
  String target;
  const uint8_t* data = nullptr;
  int32_t size = 0;
  // Instead of data: the record's data as it arrives from the archive. It can
  // be taken once only, so a write that fails after the file was opened, or a
  // verification that fails, is not tried again; a failure of the archive
  // itself removes what was written, and the reader then reports it.
  RecordDataStream* stream = nullptr;
  const FileStamp* date = nullptr;  // UTC; null: the file keeps the time of writing
  int32_t attributes = -1;          // -1: as the write leaves them
  bool existed = false;             // the kind's existence test found the target
  // The target's attributes when known (0xFFFFFFFF: none, or unknown).
  uint32_t targetAttributes = 0xFFFFFFFF;
};

// Writes the file. True when it was written; false otherwise, with
// replacedAtRestart telling whether a replacement at the next restart was
// registered instead (the failure summary holds the reason when not).
bool WriteInstalledFile(const FileWrite& write, const FileInstallContext& context, bool& replacedAtRestart);

// The engine's form: the target worked out from the state's folders, the
// settings and texts of the engine, the state's lists and uninstall data.
void InstallFileRecord(const FileRecord& record, Settings& script, InstallState& state);

}  // namespace tv

#include "install/FileInstall.h"

#include <windows.h>

#include <memory>
#include <span>

#include "engine/RunLog.h"
#include "install/FileInstallDecision.h"
#include "install/VersionResource.h"
#include "lib/file/Directories.h"
#include "lib/file/FileTime.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/PumpingSleep.h"
#include "lib/file/SystemMessage.h"
#include "lib/file/TempNames.h"
#include "lib/file/WholeFile.h"
#include "lib/text/WideText.h"
#include "lib/system/MessagePump.h"
#include "payload/ArchiveChecksum.h"
#include "payload/FileRecordTarget.h"
#include "payload/LanguageTextNumbers.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"
#include "uninstall/RestartOps.h"

namespace tv {
namespace {

constexpr uint32_t kClearableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
// One write call carries at most this much, so a huge file does not ask the
// system for one enormous transfer.
constexpr int32_t kWritePiece = 16 * 1024 * 1024;

bool Option(const FileInstallContext& context, int bit) {
  return context.scriptOptions && (*context.scriptOptions & ScriptOptionMask(bit)) != 0;
}

String Text(const FileInstallContext& context, int number) { return context.text ? context.text(number) : String(); }

String ViewText(std::string_view view) { return String(view.data(), static_cast<int32_t>(view.size())); }

bool KeptAtUninstall(const FileRecord& record) { return (record.flags & FileFlag::kKeepAtUninstall) != 0; }

void RecordRemoval(const FileInstallContext& context, const String& path, UninstallItemKind kind) {
  if (context.uninstall) RecordUninstallItem(*context.uninstall, path, kind);
}

// One query gives existence, date and attributes of the target (under Wine
// a query of attributes is answered without a server round trip).
ExistingFileFacts ReadExistingFacts(const String& targetW, const FactsNeeded& needed, const String& target,
                                    uint32_t& attributes) {
  ExistingFileFacts facts;
  attributes = INVALID_FILE_ATTRIBUTES;
  const DWORD savedError = GetLastError();
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(WideChars(targetW), GetFileExInfoStandard, &data) &&
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    attributes = data.dwFileAttributes;
    // The decision sees only the facts its rules read.
    if (!needed.existence && !needed.date) {
      SetLastError(savedError);
      return facts;
    }
    facts.exists = true;
    facts.date = FileTimeToStamp(data.ftLastWriteTime, false);
    facts.dateKnown = facts.date.HasDate();
    if (needed.version) facts.version = FileVersionText(target);
  }
  SetLastError(savedError);
  return facts;
}

void NoteCreatedFolder(const FileInstallContext& context, const String& folder) {
  if (context.lists) AddToPathSet(context.lists->createdFolders, LowerCasePathKey(folder));
}

// Creates folder and its missing parents, each recorded for removal when the
// record asks for it, and remembers every folder known to exist. False with
// the reason's text.
bool EnsureFolder(const String& folder, const FileInstallContext& context, bool recordCreated, String& reason) {
  String key = LowerCasePathKey(folder);
  if (context.lists && context.lists->knownFolders.Contains(key)) return true;
  String folderW = WidePath(folder);
  if (CreateDirectoryW(WideChars(folderW), nullptr)) {
    if (recordCreated) RecordRemoval(context, folder, UninstallItemKind::kFolder);
    NoteCreatedFolder(context, folder);
  } else {
    DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) {
      String parent = PathDirectoryPart(folder);
      if (parent.IsEmpty() || parent.Equal(folder) || !EnsureFolder(parent, context, recordCreated, reason)) {
        if (reason.IsEmpty()) reason = FileSystemErrorText(error);
        return false;
      }
      const bool created = CreateDirectoryW(WideChars(folderW), nullptr);
      if (!created && GetLastError() != ERROR_ALREADY_EXISTS) {
        reason = FileSystemErrorText(GetLastError());
        return false;
      }
      if (recordCreated) RecordRemoval(context, folder, UninstallItemKind::kFolder);
      if (created) NoteCreatedFolder(context, folder);
    } else if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
      DWORD attributes = GetFileAttributesW(WideChars(folderW));
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = FileSystemErrorText(error);
        return false;
      }
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = "Cannot create directory because there is a file with the same name.";
        return false;
      }
    } else {
      reason = FileSystemErrorText(error);
      return false;
    }
  }
  if (context.lists) AddToPathSet(context.lists->knownFolders, key);
  return true;
}

// Forgets every created folder: from here on something may have been put
// into one beside the files of the installed set.
void ForgetCreatedFolders(const FileInstallContext& context) {
  if (context.lists) context.lists->createdFolders.Clear();
}

// The target is known to be missing: its folder was created by this run, and
// no file of this run was written under its name. Under Wine each query of a
// missing file reads its whole folder (names compare without case), so this
// halves what writing a new file in a new folder costs.
bool KnownMissing(const String& target, const String& targetKey, const FileInstallContext& context) {
  if (!context.lists || context.lists->createdFolders.IsEmpty()) return false;
  return context.lists->createdFolders.Contains(LowerCasePathKey(PathDirectoryPart(target))) &&
         !context.lists->installedSet.Contains(targetKey);
}

// Windows refuses to create or truncate with normal attributes a file that is
// read-only, hidden or system, whoever asks; a process with root rights under
// Wine would be let through, so the known attributes decide first.
bool RefusedByAttributes(uint32_t attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kClearableAttributes) != 0;
}

enum class WriteOutcome { kWritten, kFailed, kArchiveFailed };

// Writes the record's bytes to the open file: the data in view, or each piece
// of the stream as it arrives (summed, for a verification). A large file
// takes a while, so the window's messages are pumped when due.
WriteOutcome WriteContent(HANDLE file, const FileWrite& write, ChecksumAccumulator* sum) {
  auto writeAll = [file](const uint8_t* data, size_t size) {
    for (size_t done = 0; done < size;) {
      const size_t piece = size - done < size_t{kWritePiece} ? size - done : size_t{kWritePiece};
      DWORD written = 0;
      if (!WriteFile(file, data + done, static_cast<DWORD>(piece), &written, nullptr) ||
          written != static_cast<DWORD>(piece))
        return false;
      done += piece;
    }
    return true;
  };
  if (write.stream == nullptr)
    return writeAll(write.data, static_cast<size_t>(write.size)) ? WriteOutcome::kWritten : WriteOutcome::kFailed;
  for (;;) {
    std::span<const uint8_t> piece;
    if (!write.stream->NextPiece(piece)) return WriteOutcome::kArchiveFailed;
    if (piece.empty()) return WriteOutcome::kWritten;
    if (sum) sum->Add(piece.data(), piece.size());
    if (!writeAll(piece.data(), piece.size())) return WriteOutcome::kFailed;
    PumpWindowMessagesWhenDue();
  }
}

// One attempt: create or truncate, write every byte, set the times on the
// same handle (a second opening would cost the system another round), close.
// Failed with the system error set; a partly written file is removed. opened
// tells whether the file was opened (a stream is then partly taken).
WriteOutcome WriteOnce(const String& pathW, const FileWrite& write, uint32_t knownAttributes, ChecksumAccumulator* sum,
                       bool& opened) {
  opened = false;
  if (RefusedByAttributes(knownAttributes)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return WriteOutcome::kFailed;
  }
  FileHandle file(CreateFileW(WideChars(pathW), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
  if (!file) return WriteOutcome::kFailed;
  opened = true;
  const WriteOutcome outcome = WriteContent(file.Get(), write, sum);
  if (outcome != WriteOutcome::kWritten) {
    DWORD error = GetLastError();
    file.Reset();
    DeleteFileW(WideChars(pathW));
    SetLastError(error ? error : ERROR_WRITE_FAULT);
    return outcome;
  }
  FILETIME time;
  if (write.date && write.date->HasDate() && StampToFileTime(*write.date, StampZone::kUtc, time))
    SetFileTime(file.Get(), &time, nullptr, &time);
  if (!CloseHandle(file.Release())) return WriteOutcome::kFailed;
  return WriteOutcome::kWritten;
}

// The file read back has the size and checksum of the data that was written.
bool SameChecksumW(const String& pathW, int32_t size, uint32_t checksum) {
  FileHandle file(CreateFileW(WideChars(pathW), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  constexpr DWORD kChunk = 1u << 20;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kChunk]);
  ChecksumAccumulator sum;
  int64_t total = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), buffer.get(), kChunk, &got, nullptr)) return false;
    if (got == 0) break;
    sum.Add(buffer.get(), got);
    total += got;
  }
  return total == size && sum.Value() == checksum;
}

bool DrivePresent(const String& targetW) {
  if (targetW.Chars() < 2 || targetW.AtW(1) != ':') return true;
  wchar_t root[4] = {static_cast<wchar_t>(targetW.AtW(0)), L':', L'\\', 0};
  return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

bool ReplaceAtRestart(const FileWrite& write, const FileInstallContext& context, const String& targetW, DWORD lastError,
                      bool& replacedAtRestart) {
  String text;
  text.AppendAll("\r\n", Text(context, langtext::kUnableToWrite).c_str(), " ", write.target.c_str(), "\r\n");
  RebootReplacementFacts facts;
  facts.existed = write.existed;
  facts.replaceAtRestartOption = Option(context, ScriptOption::kReplaceAtRestart);
  facts.lastError = lastError;
  facts.drivePresent = DrivePresent(targetW);
  const RebootReplacement decision = DecideRebootReplacement(facts);
  if (decision == RebootReplacement::kDriveMissing) {
    text.AppendFormat("Drive %c: is not present.\r\n", static_cast<char>(targetW.AtW(0)));
    context.actionLog->AddFailureText(text);
    return false;
  }
  const String errorText = lastError ? FileSystemErrorText(lastError) : String();
  if (lastError) text.AppendAll(errorText.c_str(), "\r\n\r\n");
  if (decision == RebootReplacement::kRefused) {
    context.actionLog->AddFailureText(text);
    return false;
  }
  String folderW = WidePath(PathDirectoryPart(write.target));
  String temporaryW = MakeTempFileW(folderW.w_str(), nullptr, false);
  bool opened = false;
  const WriteOutcome outcome = temporaryW.IsEmpty()
                                   ? WriteOutcome::kFailed
                                   : WriteOnce(temporaryW, write, INVALID_FILE_ATTRIBUTES, nullptr, opened);
  if (outcome == WriteOutcome::kArchiveFailed) {
    DeleteFileW(WideChars(temporaryW));
    return false;
  }
  if (outcome != WriteOutcome::kWritten) {
    const String why = FileSystemErrorText(GetLastError());
    if (!temporaryW.IsEmpty()) DeleteFileW(WideChars(temporaryW));
    text.AppendFormat(
        "Failed to register '%s' for replacement because no temporary file could be created.\r\n%s\r\n\r\n",
        write.target.c_str(), why.c_str());
    context.actionLog->AddFailureText(text);
    return false;
  }
  const String temporary = EightBitPathOf(temporaryW);
  SetFileAttributesMaskedW(temporaryW.w_str(), 0, kClearableAttributes);
  // The waiting file keeps the access list it inherited from the target's
  // folder: the system moves it at restart with rights of its own, and an
  // entry for everyone would let any user rewrite what becomes the product's
  // file (a program or library others then run).
  if (!MoveAtRestartW(temporaryW.w_str(), targetW.w_str())) {
    const String why = FileSystemErrorText(GetLastError());
    text.AppendFormat("Failed to register '%s' for replacement with temporary file '%s'\r\n%s\r\n\r\n",
                      write.target.c_str(), temporary.c_str(), why.c_str());
    DeleteFileW(WideChars(temporaryW));
    context.actionLog->AddFailureText(text);
    return false;
  }
  if (context.scriptOptions) *context.scriptOptions |= ScriptOptionMask(ScriptOption::kRebootNeeded);
  text.AppendFormat(
      "\"%s\" was successfully registered for replacement.\r\nTemporary file is \"%s\"\r\n"
      "Reboot will be required.\r\n\r\n",
      write.target.c_str(), temporary.c_str());
  context.actionLog->LogText(text);
  replacedAtRestart = true;
  return false;
}

}  // namespace

bool WriteInstalledFile(const FileWrite& write, const FileInstallContext& context, bool& replacedAtRestart) {
  replacedAtRestart = false;
  if (write.size < 0) {
    if (context.corrupt) context.corrupt(static_cast<int>(CorruptionCode::kNegativeReplacementSize));
    return false;
  }
  const String targetW = WidePath(write.target);
  const bool verify = Option(context, ScriptOption::kVerifyWrites);
  DWORD lastError = 0;
  bool written = false;
  uint32_t knownAttributes = write.targetAttributes;
  for (int attempt = 1; attempt <= kWriteAttempts && !written; ++attempt) {
    ChecksumAccumulator sum;
    bool opened = false;
    const WriteOutcome outcome = WriteOnce(targetW, write, knownAttributes, &sum, opened);
    if (outcome == WriteOutcome::kArchiveFailed) return false;
    if (outcome == WriteOutcome::kWritten) {
      const bool same = !verify || (write.stream ? SameChecksumW(targetW, write.size, sum.Value())
                                                 : SameContentW(targetW.w_str(), write.data, write.size));
      if (same) {
        written = true;
        break;
      }
      if (attempt == kWriteAttempts || write.stream) {
        SetLastError(0);
        context.actionLog->AddFailure("%s %s\r\n%s\r\n\r\n", Text(context, langtext::kUnableToWrite).c_str(),
                                      write.target.c_str(), FileSystemErrorText(0).c_str());
        return false;
      }
      continue;
    }
    lastError = GetLastError();
    if (write.stream && opened) {
      // Part of the data is gone with the file; the rest cannot make it whole.
      context.actionLog->AddFailure("%s %s\r\n%s\r\n\r\n", Text(context, langtext::kUnableToWrite).c_str(),
                                    write.target.c_str(), FileSystemErrorText(lastError).c_str());
      return false;
    }
    if (attempt == 1) {
      if (lastError == ERROR_PATH_NOT_FOUND) CreateDirectoryTreeW(WidePath(PathDirectoryPart(write.target)).w_str());
      if (Option(context, ScriptOption::kClearAttributesOnFailure) &&
          SetFileAttributesMaskedW(targetW.w_str(), 0, kClearableAttributes))
        knownAttributes = FileAttributesOfW(targetW.w_str());
    }
    if (attempt < kWriteAttempts) SleepPumping(kWriteRetryDelayMs);
  }
  if (!written) return ReplaceAtRestart(write, context, targetW, lastError, replacedAtRestart);

  if (write.attributes != -1) {
    // Creating or truncating leaves exactly the archive attribute; the system
    // is asked to change it only when the record wants something else.
    const uint32_t now = FILE_ATTRIBUTE_ARCHIVE;
    const uint32_t wanted = AttributesUnderMask(now, static_cast<uint32_t>(write.attributes), kRecordAttributeMask);
    if (wanted != now) SetFileAttributesW(WideChars(targetW), wanted ? wanted : FILE_ATTRIBUTE_NORMAL);
  }
  return true;
}

void InstallRecordAt(const FileRecord& record, const String& target, const FileInstallContext& context) {
  // 1. The progress line; without a page to show it nothing is made of it.
  if (context.status && context.status->view.showText) {
    const bool hidden = Option(context, ScriptOption::kNoPathsInProgress) || record.name == kHiddenRecordName;
    ShowCurrentFile(*context.status, hidden ? Utf16FromCp1252(Text(context, langtext::kFinishing)) : WidePath(target));
  }

  // 2. Lists that stand whether or not the file is written.
  if (context.lists) {
    FileInstallLists& lists = *context.lists;
    const RecordListEntries entries = ListEntriesFor(record.kind, record.flags);
    if (entries.comServer) lists.comServers.Append(target);
    if (entries.typeLibrary) lists.typeLibraries.Append(target);
    if (entries.shared) {
      String entry = target;
      if (entries.sharedMark) entry.Append(entries.sharedMark);
      lists.sharedFiles.Append(entry);
    }
    if (record.kind == FileKind::kFont && record.destination.empty() &&
        !(record.flags & FileFlag::kUninstallDataFolder) && !KeptAtUninstall(record)) {
      lists.fontList.AppendAll("\"", ViewText(record.label).c_str(), "\" \"", ViewText(record.name).c_str(), "\" ");
    }
  }

  // 3 and 4. Existence condition and replacement rule.
  RecordFacts recordFacts;
  recordFacts.kind = record.kind;
  recordFacts.flags = record.flags;
  recordFacts.date = record.date;
  if (HasVersionRule(record.kind)) recordFacts.version = ViewText(record.label);
  const String targetW = WidePath(target);
  const String targetKey = LowerCasePathKey(target);
  const bool plain = PlainTargetPath(target);
  if (!plain) ForgetCreatedFolders(context);
  uint32_t targetAttributes = INVALID_FILE_ATTRIBUTES;
  const ExistingFileFacts existing =
      plain && KnownMissing(target, targetKey, context)
          ? ExistingFileFacts{}
          : ReadExistingFacts(targetW, FactsNeededFor(recordFacts), target, targetAttributes);
  const FileDecision decision = DecideFileInstall(recordFacts, existing, target);
  if (!decision.logLine.IsEmpty()) context.actionLog->LogText(decision.logLine);
  if (decision.recordRemoval) RecordRemoval(context, target, UninstallItemKind::kFile);
  if (decision.action == FileAction::kSkip) {
    RunLog("File skipped: " + PathForRunLog(target) + " (" + decision.rule + ")");
    return;
  }

  // 5. Shortcut entry.
  if (context.lists && RecordMakesShortcut(record.kind, record.flags)) {
    ShortcutEntry& shortcut = context.lists->shortcuts.Append();
    shortcut.Desktop = (record.flags & FileFlag::kDesktopShortcut) ? 1 : 0;
    shortcut.StartMenu = (record.flags & FileFlag::kStartMenuShortcut) ? 1 : 0;
    shortcut.Startup = record.kind == FileKind::kShortcut ? 1 : 0;
    shortcut.Keep = KeptAtUninstall(record) ? 1 : 0;
    shortcut.Target = target;
    shortcut.Arguments = ViewText(record.arguments);
    shortcut.WorkingFolder = ViewText(record.workingFolder);
    shortcut.Name = ViewText(record.label);  // UTF-8; converted where the link is made
    shortcut.Icon = ViewText(record.icon);
  }

  // 6. The target's folder.
  const bool installationKind = IsInstallationFolderKind(record.kind);
  if (RecordFolderMayBeCreated(record.kind, record.flags, !record.destination.empty())) {
    const String folder = PathDirectoryPart(target);
    if (!folder.IsEmpty() && !folder.EqualNoCase(context.installFolder)) {
      String reason;
      const bool recordCreated = !KeptAtUninstall(record) && (installationKind || record.kind == FileKind::kShared);
      if (!EnsureFolder(folder, context, recordCreated, reason)) {
        context.actionLog->AddFailure("%s %s\r\n%s\r\n\r\nNot installed: %s\r\n\r\n",
                                      Text(context, langtext::kFolderNotCreated).c_str(), folder.c_str(),
                                      reason.c_str(), target.c_str());
        return;
      }
    }
  }

  // 7. The file itself goes into the removal list before it is written.
  if (!KeptAtUninstall(record) && installationKind) RecordRemoval(context, target, UninstallItemKind::kFile);

  // 8. Write it.
  FileWrite write;
  write.target = target;
  write.data = record.data;
  write.stream = record.stream;
  write.size = record.dataSize;
  write.date = RecordHasDate(record.date) ? &record.date : nullptr;
  write.attributes = record.attributes;
  write.existed = decision.existed;
  write.targetAttributes = targetAttributes;
  bool replacedAtRestart = false;
  if (!WriteInstalledFile(write, context, replacedAtRestart)) {
    // A failed write may leave a file behind, a replacement at restart leaves
    // its temporary file.
    ForgetCreatedFolders(context);
    RunLog((replacedAtRestart ? "File replaced at restart: " : "File not written: ") + PathForRunLog(target) + " (" +
           decision.rule + (replacedAtRestart ? "; the target is in use)" : "; the write failed)"));
    return;
  }
  RunLog("File written: " + PathForRunLog(target) + " (" + decision.rule + ")");

  // 9. What follows a file written directly.
  if (Option(context, ScriptOption::kLogShortcuts))
    context.actionLog->LogFormat("%s >>> %s\r\n", RecordFileName(record.name).c_str(), target.c_str());
  switch (record.kind) {
    case FileKind::kFont:
      if (context.registerFont) context.registerFont(record, target, context);
      ForgetCreatedFolders(context);
      break;
    case FileKind::kDriver:
      if (context.lists) context.lists->drivers.Append(target);
      break;
    case FileKind::kMsiPackage:
      if (context.installPackage) context.installPackage(record, target, context);
      ForgetCreatedFolders(context);
      break;
    case FileKind::kControlPanel:
      if (context.registerApplet) context.registerApplet(record, target, context);
      ForgetCreatedFolders(context);
      break;
    default:
      break;
  }
  if (context.lists) AddToPathSet(context.lists->installedSet, targetKey);
}

}  // namespace tv

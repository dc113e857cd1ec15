// The end of an installation: telling the user how it went and appending
// the run's block to Install.LOG (a header, the whole installation log and
// the failure summary).
//
// The decisions and the block's text are pure functions of the run's facts;
// FinishInstallation does the asking, writing and showing (Windows). The
// engine's message boxes and language texts come in through hooks, so that
// this library does not depend on the engine's start-up.
#pragma once

#include <cstdint>

#include "lib/date/DateTime.h"
#include "lib/text/String.h"
#include "payload/Settings.h"

namespace tv {

struct ActionLog;

inline constexpr const char kInstallLogFileName[] = "Install.LOG";
inline constexpr const char kInstallLogDatePattern[] = "d-M-yy h:ii:ssap";
// Written before a block when the file already holds one (46 asterisks).
inline constexpr const char kInstallLogSeparator[] = "\r\n\r\n**********************************************\r\n";
inline constexpr const char kFailureSummaryHeading[] = "*** FAILURE SUMMARY ***\r\n";
inline constexpr const char kInstallerCrashedEntry[] = "\r\n\r\nINSTALLER CRASHED!\r\n";

// What FinishInstallation knows of the run besides its two flags. The
// installation sequence owns it and fills it as soon as the folders are
// known; the crash handler finishes with whatever it holds then.
struct FinishFacts {
  Settings* settings = nullptr;  // script options (bit 57 may be cleared), product name and version
  String uninstallDataFolder;    // 8-bit path form; empty: no log can be written yet
  String installFolder;          // 8-bit path form
  String previousVersion;        // of the installation replaced, or empty
  bool automaticMode = false;
};

// The engine's side of the end of a run. A missing hook shows nothing (a
// missing question counts as "no").
struct FinishHooks {
  String (*text)(int number) = nullptr;  // UTF-16 text n of the language table
  bool (*askYesNo)(const String& textW, const String& captionW) = nullptr;
  void (*showInformation)(const String& textW, const String& captionW) = nullptr;
  // The wizard's summary dialog, given summaryContext back; until it exists
  // the message box is shown.
  void (*showSummaryDialog)(void* summaryContext) = nullptr;
  void* summaryContext = nullptr;
};

// Install.LOG in the uninstall data folder (8-bit path form).
String InstallLogPath(const String& uninstallDataFolder);

enum class CompletionNotice { kNone, kSummaryDialog, kMessageBox };

struct FinishConditions {
  bool failed = false;  // the failure summary is not empty
  bool interactive = false;
  bool automaticMode = false;
  uint64_t scriptOptions = 0;
  // The script names something for the summary dialog to open or start at
  // the end (a document, a program, a second document).
  bool summaryOffersActions = false;
};

struct FinishPlan {
  bool askToShowLog = false;
  CompletionNotice notice = CompletionNotice::kNone;
  bool writeLog = false;
  uint64_t scriptOptions = 0;  // as the summary dialog must see them
};

FinishPlan PlanFinish(const FinishConditions& conditions);

// The facts of the header block; texts in 8 bits, paths in the path form.
struct LogHeaderFacts {
  String productName;
  String installDate;  // kInstallLogDatePattern
  bool uninstallSupport = false;
  bool reinstall = false;
  String installFolder;
  String productVersion;
  String previousVersion;
  String osName;
};

String InstallLogDate(const DateTime& localTime);
String InstallLogHeader(const LogHeaderFacts& facts);
// The whole block one run appends: the separator when the file is not empty,
// the header, the log and "\r\n", then the failure summary under its heading,
// or the completion text (8-bit) and "\r\n".
String InstallLogBlock(const LogHeaderFacts& facts, bool fileHasContent, const String& log,
                       const String& failureSummary, const String& completionText);

// Text 40 with the path (both UTF-16) in place of its first "%s". The text
// comes from the installation script, so it is never used as a format: any
// other conversion in it stays as written.
String FillPathIntoText(const String& textW, const String& pathW);

// The notepad command line for a log the shell could not open (UTF-16): the
// program (quoted when it holds a space), a space, the path in double quotes.
String NotepadCommandLine(const String& notepadPathW, const String& logPathW);

// Tells the user how the run went, appends the block to Install.LOG when
// logging is on or the run failed, shows it when the user asked, and closes
// the run's installation log. Called once at the very end with interactive
// set, and by the crash handler with both flags clear. Windows only.
void FinishInstallation(const FinishFacts& facts, const FinishHooks& hooks, ActionLog& record, bool reinstall,
                        bool interactive);

// Opens Install.LOG with the shell's default action from the installer's own
// folder ("runas" when access is refused), else in the system's notepad.
// Windows only.
void ViewInstallLog(const String& logPath);

}  // namespace tv

// The batch file with which the uninstaller removes its own program file and
// the folders that hold it, once it has exited.
#pragma once

#include "lib/system/BatchEncoding.h"
#include "lib/text/String.h"

namespace tv {

inline constexpr char kSelfRemovalBatchName[] = "delunins.bat";
// Parent folders of the uninstall sub-folder removed at most.
inline constexpr int kMaxSelfRemovalFolders = 50;

// The batch text (UTF-16): the mode line (kBatchModeLine), a loop deleting
// the program until it is gone, a short pause, "rd" of the uninstall
// sub-folder and each of its parents inside the installation folder (deepest
// first), of the installation folder, and finally the deletion of the batch
// file itself. Every path is written between quotes as the interpreter must
// read it (BatchLiteralW).
String SelfRemovalBatchText(const String& programW, const String& installFolderW, const String& subfolderW,
                            const String& batchW);

// The command interpreter's arguments (UTF-16): "/c", the batch's (short)
// path, and then the removal of the private folder the batch was written
// to, which can only go once the interpreter has let go of the batch file.
// Paths holding blanks or command characters (NeedsBatchQuotes) are quoted,
// the whole command then once more.
String SelfRemovalArguments(const String& batchW, const String& batchFolderW);

// Windows: writes the batch as "delunins.bat" in a new folder with a unique
// name inside the temporary folder (a fixed path there could be replaced
// between writing and running), and starts it hidden through the command
// interpreter without waiting (through the shell, hidden, when no process can
// be created). The installation folder and the sub-folder are 8-bit paths;
// the program is this process's own file. False when nothing was started.
bool ScheduleSelfRemoval(const String& installFolder, const String& uninstallSubfolder);
// The writing alone: the batch's full path (UTF-16), empty on failure.
String WriteSelfRemovalBatch(const String& programW, const String& installFolder, const String& uninstallSubfolder);

}  // namespace tv

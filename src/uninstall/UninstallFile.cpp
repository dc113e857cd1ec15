/*
 * Builds the path of the uninstall data file and the texts that report a failed write or read,
 * without opening the file itself.
 */
#include "uninstall/UninstallFile.h"

#include "lib/file/FileError.h"
#include "lib/file/PathEncoding.h"
#include "uninstall/InstallLogPieces.h"

namespace tv {

String UninstallFilePath(const String& uninstallDataFolder) {
  return PathJoin(uninstallDataFolder, kUninstallFileName);
}

String UninstallFileFailureEntry(const String& unableToWrite, const String& path, const String& errorText) {
  String entry;
  AppendPieces(entry, {unableToWrite, " ", path, "\r\n", errorText, "\r\n\r\n"});
  return entry;
}

String UninstallFileReadFailureText(const String& productName, const String& path, int code) {
  String text;
  AppendPieces(text, {"The uninstall information for ", productName, " could not be loaded.\r\n\r\nFilepath: ", path,
                      "\r\nCode "});
  // Only the number goes through the formatter, so a percent sign in the product name or path
  // stays plain text.
  text.AppendFormat("%d: ", code);
  text.Append(FileErrorText(code));
  return text;
}

}  // namespace tv

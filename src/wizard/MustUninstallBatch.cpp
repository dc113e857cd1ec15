/*
 * Composes the batch text and the command line that runs it as UTF-16 strings; nothing is written
 * to disk or started here.
 */
#include "wizard/MustUninstallBatch.h"

#include "lib/system/BatchEncoding.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

void AppendBatchLine(String& textW, const String& lineW) {
  textW.AppendW(lineW.w_str(), lineW.Chars()).AppendW(TV_W("\r\n"));
}

}  // namespace

String MustUninstallBatchText(const String& uninstallCommandW, const String& ownCommandLineW,
                              const String& batchPathW) {
  String text = Utf16FromAscii(kBatchModeLine);
  AppendBatchLine(text, BatchLiteralW(uninstallCommandW, false));
  AppendBatchLine(text, BatchLiteralW(ownCommandLineW, false));
  String del = Utf16FromAscii("del \"");
  // The flag is true here and false for the two commands above, because this path is placed
  // between quotes that are added around it.
  const String path = BatchLiteralW(batchPathW, true);
  del.AppendW(path.w_str(), path.Chars()).AppendW(TV_W("\""));
  AppendBatchLine(text, del);
  return text;
}

String MustUninstallCommandLine(const String& interpreterW, const String& batchPathW) {
  String command = String::Wide(TV_W("\""));
  command.AppendW(interpreterW.w_str(), interpreterW.Chars());
  command.AppendW(TV_W("\" /c \"\""));
  command.AppendW(batchPathW.w_str(), batchPathW.Chars());
  command.AppendW(TV_W("\"\""));
  return command;
}

}  // namespace tv

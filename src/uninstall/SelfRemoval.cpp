/*
 * Builds the two texts needed for self-removal: the batch file's content and the interpreter
 * arguments that run it. Both are pure string work on UTF-16 paths, with no file or process
 * access.
 */
#include "uninstall/SelfRemoval.h"

#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

String JoinWide(const String& folderW, const String& nameW) {
  String joined = folderW;
  // An empty folder gives the bare name, and a root such as "C:\" gets no second backslash.
  if (!joined.IsEmpty() && joined.LastCharW() != '\\') joined.AppendW(TV_W("\\"));
  joined.AppendW(nameW.w_str(), nameW.Chars());
  return joined;
}

// A path between quotes, as the interpreter must read it: the installation
// folder came from the user or the registry and may hold "%" or "^".
void AppendQuotedW(String& out, const String& pathW) {
  const String literal = BatchLiteralW(pathW, true);
  out.AppendW(TV_W("\""));
  out.AppendW(literal.w_str(), literal.Chars());
  out.AppendW(TV_W("\""));
}

void AppendLineW(String& out, const WChar* command, const String& pathW) {
  out.AppendW(command);
  out.AppendW(TV_W(" "));
  AppendQuotedW(out, pathW);
  out.AppendW(TV_W("\r\n"));
}

}  // namespace

String SelfRemovalBatchText(const String& programW, const String& installFolderW, const String& subfolderW,
                            const String& batchW) {
  String text = Utf16FromAscii(kBatchModeLine);
  text.AppendW(TV_W(":Repeat\r\n"));
  AppendLineW(text, TV_W("del"), programW);
  text.AppendW(TV_W("if exist "));
  AppendQuotedW(text, programW);
  // The loop is needed because del fails while the program still runs. CHOICE then answers itself
  // with Y after three seconds.
  text.AppendW(TV_W(" goto Repeat\r\nCHOICE /T 3 /D Y\r\n"));

  String sub = subfolderW;
  sub.TrimW(TV_W("\\ "));
  // With "A\B\C" the passes write rd for A\B\C, A\B and A, then no backslash is left and the loop
  // ends. Plain rd removes only empty folders, so the deepest must come first.
  for (int count = 0; !sub.IsEmpty() && count < kMaxSelfRemovalFolders; ++count) {
    AppendLineW(text, TV_W("rd"), JoinWide(installFolderW, sub));
    int32_t cut = sub.FindCharBackwardW('\\');
    if (cut < 0) break;
    sub.SetChars(cut);
    sub.TrimW(TV_W("\\"));
  }
  AppendLineW(text, TV_W("rd"), installFolderW);
  AppendLineW(text, TV_W("del"), batchW);
  return text;
}

String SelfRemovalArguments(const String& batchW, const String& batchFolderW) {
  const bool quote = NeedsBatchQuotes(batchW) || NeedsBatchQuotes(batchFolderW);
  auto append = [&](String& out, const String& path) {
    if (quote) out.AppendW(TV_W("\""));
    out.AppendW(path.w_str(), path.Chars());
    if (quote) out.AppendW(TV_W("\""));
  };
  // Unquoted: /c C:\T\x.bat & rd C:\T. If either path needs quotes, both get them, and the outer
  // pair is there for the interpreter to strip, which leaves the inner quotes intact.
  String arguments = String::Wide(quote ? TV_W("/c \"") : TV_W("/c "));
  append(arguments, batchW);
  if (!batchFolderW.IsEmpty()) {
    arguments.AppendW(TV_W(" & rd "));
    append(arguments, batchFolderW);
  }
  if (quote) arguments.AppendW(TV_W("\""));
  return arguments;
}

}  // namespace tv

// The process-wide state that the start-up sets and the rest of the engine
// reads: the command-line values, the product title used as the caption of
// message boxes, and the windows that own the engine's message boxes.
//
// Windows only (window and icon handles).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CommandLine.h"
#include "lib/text/String.h"
#include "lib/text/WideText.h"
#include "payload/Settings.h"

namespace tv {

struct EngineState {
  // Caption of message boxes until the script gives the product's own title.
  std::string productTitle = "Tolvarine Setup";
  String productTitleW = Utf16FromAscii("Tolvarine Setup");  // UTF-16

  CommandLineValues commandLine;

  // Icon resource 1 at the system's large and small icon sizes; given to the
  // background window and, with script option bit 52, to message boxes.
  HICON largeIcon = nullptr;
  HICON smallIcon = nullptr;

  // The open wizard dialog and the background window, when they exist; they own
  // the engine's message boxes and are closed by the engine exit.
  HWND wizardDialog = nullptr;
  HWND backgroundWindow = nullptr;

  // Text n of the language table in the current language, placeholders
  // replaced, in UTF-16; set by the script reader once the table has been
  // read. Until then every text is empty and the callers use their built-in
  // texts.
  String (*languageText)(int number) = nullptr;

  // Size of the engine's own file, noted when it was opened (the engine image
  // is built from it).
  long long engineFileSize = 0;

  // The installation script's settings, filled by the script reader.
  Settings settings;

  // The engine without its payload, from which the uninstaller is written; the
  // buffer is empty when the image is the whole engine file.
  std::vector<uint8_t> engineImage;
  uint64_t engineImageSize = 0;
};

// The one instance, alive until the process ends. The start-up takes it once
// and hands it to the mode it runs; the installation's steps are given it or
// its settings, and the wizard's pages and windows the state they show. This
// accessor stays for the engine's base, which is reached from every depth and
// from callbacks that carry no data of ours: message boxes and their owner
// window, the language text, the engine exit, the fatal message hook, the
// crash handler and the uninstaller's progress-window hook.
EngineState& Engine();

// Text n of the language table in UTF-16, or empty before the table is read.
String EngineText(int number);
// The same text in code page 1252 ("?" for what it cannot hold), for the
// steps that work in the script's 8-bit texts.
String EngineTextCp1252(int number);

// The window that owns the engine's message boxes: the open wizard dialog, or
// else the background window, or none.
HWND MessageBoxOwner();

}  // namespace tv

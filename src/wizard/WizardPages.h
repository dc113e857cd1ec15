// The wizard pages as the installation sequence calls them, each a modal
// dialog over the engine's background window, in the look of its script's
// settings. Every function returns true when the user went on (OK), false for
// Cancel; a page that cannot be created counts as Cancel.
//
// Windows only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineState.h"
#include "lib/text/Array.h"
#include "payload/Settings.h"
#include "wizard/BackgroundWindow.h"
#include "wizard/PageRules.h"

namespace tv {

// Texts and folders are UTF-16 Strings.

// The language page: the script's languages with the current one selected;
// OK makes the selected language current (it already is from the moment it
// is selected, so the page's texts follow it) and gives the background its
// title in that language.
bool ShowLanguagePage(EngineState& engine, Background& background);

// Text 1 as a page, or as an OK/Cancel box with the plain look.
bool ShowGreeting(EngineState& engine);

// Asks until the typed text is exactly the password (UTF-16) or the user
// cancels; a wrong one is answered after half a second with text 102.
bool ShowPasswordPage(EngineState& engine, const String& passwordW);

// One licence (kLicence) or readme (kReadme) page with its text.
bool ShowDocumentPage(EngineState& engine, PageKind kind, const String& textW);

// The installation folder page and the checks on its answer, until a folder
// passes them or the user cancels.
struct FolderPageFacts {
  String folderW;  // the current installation folder
  bool startMenuPageFollows = false;
  bool earlierInstallationPresent = false;
  String programFilesW;  // refused as the folder itself
  // The space an installation in that folder needs (its clusters decide).
  std::function<uint64_t(const String& folderW)> requiredSpace;
};
struct FolderChoice {
  String folderW;
  bool createdNew = false;  // the folder did not exist; the checks made it
  // Every folder the checks made (UTF-16, outermost first), also for a folder
  // refused after it was made: the run takes them away again if it ends early.
  Array createdFolders;
};
bool ChooseFolderOnPage(EngineState& engine, const FolderPageFacts& facts, FolderChoice& choice);

// The start-menu page: name starts as given and holds the answer.
bool ShowStartMenuPage(EngineState& engine, String& nameW, bool allUsers);

// Offers to uninstall the earlier version first: true for "Uninstall".
bool ShowMustUninstallPage(EngineState& engine, const String& earlierVersionW);

// The summary page's boxes: which are offered, and which the user left ticked.
struct SummaryOffer {
  bool launchProgram1 = false;
  bool launchProgram2 = false;
  bool readme = false;
  bool launchProgram3 = false;
};
SummaryOffer ShowSummaryPage(EngineState& engine, const SummaryOffer& offer);

}  // namespace tv

#include "main/EngineScriptHooks.h"

#include "engine/CorruptionReport.h"
#include "engine/EngineState.h"
#include "engine/RunLog.h"
#include "engine/ScriptPlaceholders.h"
#include "engine/TextPlaceholders.h"
#include "lib/system/VersionFacts.h"
#include "main/EngineFileSource.h"
#include "uninstall/Uninstaller.h"
#include "wizard/LanguageTable.h"

namespace tv {

namespace {

// A UTF-16 text of the script with "<product>", "<description>" and "<os>" replaced.
String WithPlaceholdersReplaced(const String& textW, const Settings& settings) {
  if (textW.IsEmpty()) return textW;
  return ReplaceTextPlaceholders(textW, ScriptPlaceholders(settings));
}

// Text n in the current language with its placeholders replaced; the product
// name and description are read at each lookup, as the script and the command
// line may still change them.
String CurrentLanguageText(int number) {
  const Settings& settings = Engine().settings;
  return WithPlaceholdersReplaced(LanguageText(settings.Languages, number, settings.CurrentLanguage), settings);
}

// Before the script's table is read, and through a whole uninstallation (which
// never reads a script), texts come from the uninstaller's message table: it
// is empty until Uninstall.DAT is read, so the callers' built-in texts stand
// until then.
String UninstallerText(int number) { return UninstallerMessageW(number); }

const bool kUninstallerTextsInstalled = [] {
  if (!Engine().languageText) Engine().languageText = UninstallerText;
  return true;
}();

void CreateScriptBackground(EngineState& engine, Background& background) {
  UseScriptBackground(background, engine.settings);
  engine.backgroundWindow = CreateBackgroundWindow(background, GetModuleHandleW(nullptr), nullptr,
                                                   engine.commandLine.minimizedStart, engine.largeIcon,
                                                   engine.smallIcon);
}

}  // namespace

void EngineScriptHooks::OnScriptEvent(ScriptEvent event, Settings& settings) {
  switch (event) {
    case ScriptEvent::kProductNameRead:
      if (!engine_.commandLine.productName.empty()) settings.ProductName = engine_.commandLine.productName.c_str();
      NameRunLogProduct(Utf16FromCp1252(settings.ProductName));
      RunLogCp1252("Product: ", settings.ProductName);
      break;
    case ScriptEvent::kOptionsRead:
      if (!ShowsDecoratedButtons(CurrentVersionFacts())) settings.ProductOptions &= ~ProductOption::kDecoratedButtons;
      break;
    case ScriptEvent::kAutomaticModeRead:
      background_.fullScreen = settings.HasScriptOption(ScriptOption::kFullScreenBackground);
      break;
    case ScriptEvent::kProgressPositionRead:
      // A quiet run shows no window at all.
      if (!settings.HasScriptOption(ScriptOption::kNoBackgroundWindow) && !QuietMode()) {
        CreateScriptBackground(engine_, background_);
      }
      break;
    case ScriptEvent::kLanguagesRead:
      // Each text is normalised once, here, where the engine keeps the table.
      NormalizeLanguageTexts(settings.Languages);
      // From here on texts come from the table, text 13 and text 21 included.
      engine_.languageText = CurrentLanguageText;
      break;
    case ScriptEvent::kEndRead:
      settings.WizardText = WithPlaceholdersReplaced(settings.WizardText, settings);
      // The window was first painted with the fields known then: the colours,
      // picture, copyright and text 0 have come since.
      RepaintBackground(background_);
      BuildImage(settings);
      break;
    default:
      break;
  }
}

void EngineScriptHooks::BuildImage(const Settings& settings) {
  EngineState& state = engine_;
  const EngineFileBytes source(file_.handle.Get(), file_.size);
  EngineImageRequest request;
  request.productOptions = header_.productOptions;
  request.checkEngine = settings.HasScriptOption(ScriptOption::kEngineCheck);
  request.engineChecksum = header_.engineChecksum;
  PayloadSection section = section_;
  if (settings.ArchiveInFile != 0) {
    section.payloadEnd =
        uint64_t{section.rawDataOffset} + header_.archiveOffset + static_cast<uint64_t>(header_.archiveSize);
  }
  const uint64_t needed = EngineImageBufferSize(source, section, header_.productOptions);
  // A 32-bit engine cannot hold a buffer beyond its address space; such a size
  // can only come from a damaged file.
  if (needed > 0x7FFFFFFF) ReportCorruption(CorruptionCode::kCannotReadEngine);
  state.engineImage.resize(static_cast<size_t>(needed));
  EngineImage image;
  const CorruptionCode code =
      BuildEngineImage(source, section, request, state.engineImage.data(), state.engineImage.size(), image);
  if (code != CorruptionCode::kNone) ReportCorruption(code);
  state.engineImage.resize(image.length);
  state.engineImage.shrink_to_fit();
  state.engineImageSize = image.size;
}

}  // namespace tv

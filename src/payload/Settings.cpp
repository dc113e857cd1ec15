/*
 * Holds the name table of the script option bits and small helpers that interpret settings values.
 * Two of them look up the language table: one picks a default language index and the other fetches
 * a text by number and language, falling back to an empty text. The other two deal with the
 * installation folder, sorting its text by prefix and working out the base that a relative folder
 * is joined to. None of them changes its arguments.
 */
#include "payload/Settings.h"

namespace tv {

// Each entry pairs a name with a bit number, not a mask; ScriptOptionMask makes the mask. For
// example "logging" is bit 6, mask 0x40. Numbers go beyond 31, so the masks need 64 bits.
const ScriptOptionName kScriptOptionNames[] = {
    {"must_uninstall_earlier", ScriptOption::kMustUninstallEarlier},
    {"uninstaller_start_menu_shortcut", ScriptOption::kUninstallerStartMenuShortcut},
    {"uninstall_support", ScriptOption::kUninstallSupport},
    {"ask_before_removing_fonts", ScriptOption::kAskBeforeRemovingFonts},
    {"compressed_archive", ScriptOption::kCompressedArchive},
    {"logging", ScriptOption::kLogging},
    {"folder_page", ScriptOption::kFolderPage},
    {"one_installation_at_a_time", ScriptOption::kOneInstallationAtATime},
    {"automatic_uninstall", ScriptOption::kAutomaticUninstall},
    {"uninstall_removes_folder", ScriptOption::kUninstallRemovesFolder},
    {"replace_at_restart", ScriptOption::kReplaceAtRestart},
    {"add_to_path", ScriptOption::kAddToPath},
    {"reboot_needed", ScriptOption::kRebootNeeded},
    {"background_picture", ScriptOption::kBackgroundPicture},
    {"add_on", ScriptOption::kAddOn},
    {"ask_before_removing_shared_files", ScriptOption::kAskBeforeRemovingSharedFiles},
    {"verify_writes", ScriptOption::kVerifyWrites},
    {"clear_attributes_on_failure", ScriptOption::kClearAttributesOnFailure},
    {"log_shortcuts", ScriptOption::kLogShortcuts},
    {"no_completion_notice", ScriptOption::kNoCompletionNotice},
    {"post_installation_batch_option", ScriptOption::kPostInstallationBatchOption},
    {"installation_exit_batch_option", ScriptOption::kInstallationExitBatchOption},
    {"hide_uninstall_batch_1", ScriptOption::kHideUninstallBatch1},
    {"hide_uninstall_batch_2", ScriptOption::kHideUninstallBatch2},
    {"no_install_type_question", ScriptOption::kNoInstallTypeQuestion},
    {"no_background_window", ScriptOption::kNoBackgroundWindow},
    {"ask_before_creating_folder", ScriptOption::kAskBeforeCreatingFolder},
    {"engine_check", ScriptOption::kEngineCheck},
    {"uninstaller_desktop_shortcut", ScriptOption::kUninstallerDesktopShortcut},
    {"start_menu_page", ScriptOption::kStartMenuPage},
    {"uninstaller_error_boxes", ScriptOption::kUninstallerErrorBoxes},
    {"compare_versions", ScriptOption::kCompareVersions},
    {"no_drive_root", ScriptOption::kNoDriveRoot},
    {"uninstaller_shortcut_in_data_folder", ScriptOption::kUninstallerShortcutInDataFolder},
    {"full_screen_background", ScriptOption::kFullScreenBackground},
    {"ask_restart_in_automatic_mode", ScriptOption::kAskRestartInAutomaticMode},
    {"keep_background_title", ScriptOption::kKeepBackgroundTitle},
    {"no_greeting", ScriptOption::kNoGreeting},
    {"ask_before_upgrading", ScriptOption::kAskBeforeUpgrading},
    {"restart_after_uninstall", ScriptOption::kRestartAfterUninstall},
    {"readme_files", ScriptOption::kReadmeFiles},
    {"licence_files", ScriptOption::kLicenceFiles},
    {"no_paths_in_progress", ScriptOption::kNoPathsInProgress},
    {"grant_folder_rights", ScriptOption::kGrantFolderRights},
    {"uninstaller_progress_window", ScriptOption::kUninstallerProgressWindow},
    {"page_icons", ScriptOption::kPageIcons},
    {"reboot_marker_file", ScriptOption::kRebootMarkerFile},
    {"keep_install_log", ScriptOption::kKeepInstallLog},
    {"drive_test", ScriptOption::kDriveTest},
    {"no_uninstall_for_new_folder", ScriptOption::kNoUninstallForNewFolder},
    {"readme_check_box", ScriptOption::kReadmeCheckBox},
    {"install_log_shortcut", ScriptOption::kInstallLogShortcut},
    {"grant_shared_folder_rights", ScriptOption::kGrantSharedFolderRights},
};
// Computed from the array, so it follows when entries are added or removed.
const size_t kScriptOptionNameCount = sizeof(kScriptOptionNames) / sizeof(kScriptOptionNames[0]);

// The result 0 means either that the first language matched or that none did. An empty table gives
// 0 as well, so the index need not refer to an existing language.
int32_t DefaultLanguageIndex(const LanguageTable& table) {
  int32_t found = 0;
  for (int32_t i = 0; i < table.Names.Count(); ++i) {
    if (table.Names[i].EqualW(kDefaultLanguageName)) {
      // The loop runs on after a match, so with "English" at 1 and 3 the result is 3.
      found = i;
    }
  }
  return found;
}

// The returned reference points into the table or to the shared empty text, so it must not be used
// after the table has changed or gone.
const String& LanguageText(const LanguageTable& table, int32_t number, int32_t language) {
  // Static because the function returns a reference, which must outlive the call.
  static const String empty;
  const Array* texts = table.Texts.Find(number);
  if (texts == nullptr) {
    return empty;
  }
  // A row may be shorter than the list of languages; a language without an entry gets the empty
  // text, matching what the script writer stores for it.
  const String* text = texts->Find(language);
  return text ? *text : empty;
}

// Only the start of the text counts. The backslash is part of the registry prefixes, so "HKLM"
// alone is classed as relative, as is an empty text or one that begins with a drive letter.
FolderTextKind ClassifyFolderText(const String& text) {
  if (text.StartsWith("<master>")) {
    return FolderTextKind::kMasterFolder;
  }
  if (text.StartsWith("HKLM\\") || text.StartsWith("HKCU\\")) {
    return FolderTextKind::kRegistryValue;
  }
  return FolderTextKind::kRelative;
}

// Works on a copy. With bitness 1, "C:\Program Files (x86)" becomes "C:\Program Files"; with other
// values the folder is returned unchanged.
String ProgramFilesBase(const String& programFiles, uint8_t bitness) {
  String base = programFiles;
  if (bitness == 1) {
    // A 32-bit engine on 64-bit Windows is told the 32-bit Program Files
    // folder; a 64-bit product belongs in the native one.
    base.RemoveSuffix(" (x86)");
  }
  return base;
}

}  // namespace tv

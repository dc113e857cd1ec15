// The installation folder page and the checks the chosen folder must pass.
#include <windows.h>

#include <shlobj.h>

#include "engine/EngineState.h"
#include "engine/MessageBoxes.h"
#include "lib/file/Directories.h"
#include "lib/file/Drives.h"
#include "lib/system/ErrorText.h"
#include "lib/text/WideText.h"
#include "payload/LanguageTextNumbers.h"
#include "payload/PayloadFormat.h"
#include "payload/Settings.h"
#include "wizard/Dialog.h"
#include "wizard/PageControls.h"
#include "wizard/WizardPages.h"

namespace tv {

namespace {

// Gives "D" for "d:\App". A share such as \\server\share has no letter, so the whole folder stands
// in for the drive in the message.
std::wstring DriveText(std::wstring_view folder) {
  const wchar_t letter = DriveLetterOf(folder);
  return letter ? std::wstring(1, letter) : std::wstring(folder);
}

// The browse dialog calls this with the lParam of BROWSEINFOW as the last argument. TRUE in the
// message tells the dialog that start is a path string and not an item list.
int CALLBACK BrowseStart(HWND window, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

// Shows the folder with its space figures and hands the typed text back through folder_. It judges
// nothing itself: FolderPasses does that once the page has closed, and a refused folder leads to a
// new page.
class FolderPage final : public PageDialog {
 public:
  FolderPage(const FolderPageFacts& facts, std::wstring& folder) : facts_(facts), folder_(folder) {}

 protected:
  void OnInit() override {
    SetItemText(IDC_MESSAGE, EngineText(langtext::kFolderMessage));
    // The limit holds for typing, not for text set by the program, so a long preset folder is not
    // cut here; CheckFolderText tests the length again.
    SendDlgItemMessageW(Window(), IDC_FOLDER, EM_LIMITTEXT, kFolderMaxChars, 0);
    SetItemText(IDC_FOLDER, folder_);
    // The folder is shown whole, not selected for typing over.
    FocusAtStart(IDC_FOLDER);
    ShowSpace();
  }

  bool OnCommand(int id, int code) override {
    if (id == IDC_FOLDER && code == EN_CHANGE) {
      ShowSpace();
      return true;
    }
    if (id == IDC_BROWSE && code == BN_CLICKED) {
      Browse();
      return true;
    }
    return false;
  }

  // Accepts whatever was typed, even nothing. This is the one place that writes folder_, so
  // leaving the page another way keeps the caller's text.
  bool OnOk() override {
    folder_ = ItemText(IDC_FOLDER);
    return true;
  }

 private:
  // Runs at the start and on each change of the field, so it has to cope with half-typed paths.
  void ShowSpace() {
    const std::wstring folder = ItemText(IDC_FOLDER);
    // requiredSpace may be unset; the page then shows a requirement of zero bytes.
    const uint64_t required = facts_.requiredSpace ? facts_.requiredSpace(Utf16FromWide(folder)) : 0;
    SetItemText(IDC_SPACE_REQUIRED, SpaceText(WideFromUtf16(EngineText(langtext::kSpaceRequired)), required));
    uint64_t freeBytes = 0, totalBytes = 0;
    // The tests run from left to right, so the space is asked for only on a drive that exists.
    // When it is unknown the label is left blank, which differs from showing zero bytes free.
    const bool known = !folder.empty() && DriveExistsW(folder.c_str()) &&
                       DriveSpaceW(folder.c_str(), freeBytes, totalBytes);
    SetItemText(IDC_SPACE_AVAILABLE,
                known ? SpaceText(WideFromUtf16(EngineText(langtext::kSpaceAvailable)), freeBytes) : std::wstring());
  }

  void Browse() {
    const std::wstring start = ItemText(IDC_FOLDER);
    BROWSEINFOW info{};
    info.hwndOwner = Window();
    // The new dialog style needs COM initialised on this thread before the page is shown.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = &BrowseStart;
    // A bare pointer into start, which stays valid because the call returns only after the dialog
    // has closed.
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return;
    wchar_t path[MAX_PATH] = {};
    // A chosen item without a file system path leaves the field as it was.
    if (SHGetPathFromIDListW(chosen, path)) SetItemText(IDC_FOLDER, path);
    // The shell allocated the item list and leaves freeing it to the caller, whether or not it
    // gave a path.
    CoTaskMemFree(chosen);
  }

  // Both references belong to the caller of the page and must outlive it.
  const FolderPageFacts& facts_;
  std::wstring& folder_;
};

// Collects what FirstFolderRefusal needs to know about the drive. A share path has no drive
// letter, so \\server\share counts as removable or network and never as local.
FolderDriveFacts DriveFactsOf(const Settings& script, const std::wstring& folder) {
  FolderDriveFacts facts;
  const uint32_t kind = DriveKindW(folder.c_str());
  // A drive letter that names no drive is as good as an empty drive bay.
  facts.removableOrNetwork = (kind & (drivekind::kRemovable | drivekind::kCdRom | drivekind::kNetwork)) != 0 ||
                             (kind & drivekind::kPresent) == 0 || DriveLetterOf(folder) == 0;
  VolumeFacts volume;
  facts.ready = DriveExistsW(folder.c_str()) && VolumeFactsW(folder.c_str(), volume);
  // The volume's flags are read only after VolumeFactsW has succeeded; a drive that is not ready
  // is therefore not reported as read-only as well.
  facts.readOnly = facts.ready && (volume.flags & FILE_READ_ONLY_VOLUME) != 0;
  if (script.HasScriptOption(ScriptOption::kDriveTest)) {
    // The drive must be one the system knows by kind.
    facts.failsDriveTest = (kind & drivekind::kPresent) == 0;
  }
  facts.local = !DriveIsNetworkW(folder.c_str()) && DriveLetterOf(folder) != 0;
  return facts;
}

void ShowError(const std::wstring& text) {
  ShowMessageBox(Utf16FromWide(text), MB_OK | MB_ICONERROR, EngineText(langtext::kErrorCaption));
}

// A file can be made in the folder and removed again.
bool FolderIsWritable(const std::wstring& folder) {
  wchar_t name[MAX_PATH] = {};
  // With 0 as its number the call picks an unused name and creates the file, which makes this a
  // real test of write access. It also fails when the folder is too long to leave room for the
  // name within MAX_PATH.
  if (!GetTempFileNameW(folder.c_str(), L"TVW", 0, name)) return false;
  return DeleteFileW(name) != FALSE;
}

// The checks after the page, in their order; false opens the page again.
bool FolderPasses(const Settings& script, const FolderPageFacts& facts, const std::wstring& folder, bool& createdNew,
                  Array& created) {
  FolderRules rules;
  rules.noDriveRoot = script.HasScriptOption(ScriptOption::kNoDriveRoot);
  rules.localDriveOnly = (script.ProductOptions & ProductOption::kLocalDriveOnly) != 0;
  rules.programFiles = WideFromUtf16(facts.programFilesW);
  const FolderRefusal refusal = FirstFolderRefusal(folder, DriveFactsOf(script, folder), rules);
  // An empty field has no message of its own: the page simply opens again.
  if (refusal.textProblem == FolderTextProblem::kEmpty) return false;
  if (refusal.textNumber != 0) {
    std::vector<std::wstring> values;
    // FillTextValues uses the values from left to right, so their order here has to match the
    // placeholders of the text.
    if (refusal.withDriveLetter) values.push_back(DriveText(folder));
    if (refusal.withFolder) values.push_back(folder);
    ShowError(FillTextValues(WideFromUtf16(EngineText(refusal.textNumber)), values));
    return false;
  }
  // The space test is left out when an earlier installation is present or no requirement can be
  // computed.
  if (!facts.earlierInstallationPresent && facts.requiredSpace) {
    const uint64_t required = facts.requiredSpace(Utf16FromWide(folder));
    uint64_t freeBytes = 0, totalBytes = 0;
    // If the free space cannot be read, the check passes without a word. Too little space is a
    // question and not a refusal, so the user may go on.
    if (DriveSpaceW(folder.c_str(), freeBytes, totalBytes) && freeBytes < required) {
      const std::wstring question = FillTextValues(WideFromUtf16(EngineText(langtext::kNotEnoughSpace)),
                                                   {SizeText(required), SizeText(freeBytes)});
      if (!AskYesNo(Utf16FromWide(question), EngineText(langtext::kQuestionCaption))) return false;
    }
  }
  // Taken before anything is created, as it decides both the wording of the question and whether
  // the folder has to be made.
  const bool exists = DirectoryExistsW(folder.c_str());
  if (script.HasScriptOption(ScriptOption::kAskBeforeCreatingFolder)) {
    const int text = exists ? langtext::kFolderExists : langtext::kFolderWillBeCreated;
    if (!AskYesNo(Utf16FromWide(FillTextValues(WideFromUtf16(EngineText(text)), {folder})),
                  EngineText(langtext::kFolderHeading)))
      return false;
  }
  createdNew = false;
  if (!exists) {
    if (!CreateDirectoryTreeW(folder.c_str(), &created)) {
      std::wstring message = FillTextValues(WideFromUtf16(EngineText(langtext::kFolderNotCreated)), {folder});
      message += L"\r\n\r\n";
      message += WideFromUtf16(LastErrorTextW());
      ShowError(message);
      return false;
    }
    createdNew = true;
  }
  // This must follow the creation, because the test file needs an existing folder. Folders that
  // were already there are tested too.
  if (!FolderIsWritable(folder)) {
    ShowError(FillTextValues(WideFromUtf16(EngineText(langtext::kFolderNotWritable)), {folder}));
    return false;
  }
  return true;
}

}  // namespace

// Repeats page and checks until a folder passes or the page ends with something other than OK.
// folderW and createdNew in choice are set only on success, while createdFolders is handed
// straight to the checks.
bool ChooseFolderOnPage(EngineState& engine, const FolderPageFacts& facts, FolderChoice& choice) {
  const Settings& script = engine.settings;
  const int32_t layout = NormalLayout(script.Layouts.InstallationFolder);
  PageLook look;
  look.kind = PageKind::kInstallationFolder;
  look.layout = layout;
  look.headingText = PageHeadingText(PageKind::kInstallationFolder, layout);
  look.okText = OkButtonText(PageKind::kInstallationFolder, facts.startMenuPageFollows);
  // Declared outside the loop so that a refused folder appears again on the next page for
  // correction.
  std::wstring folder = WideFromUtf16(facts.folderW);
  for (;;) {
    FolderPage page(facts, folder);
    if (page.Run(engine, PageTemplateName(PageKind::kInstallationFolder, layout), look) != kPageOk) return false;
    // The folder as typed, without the trailing backslashes of a non-root.
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    bool createdNew = false;
    if (FolderPasses(script, facts, folder, createdNew, choice.createdFolders)) {
      choice.folderW = Utf16FromWide(folder);
      choice.createdNew = createdNew;
      return true;
    }
  }
}

}  // namespace tv

// What the wizard pages decide without showing anything: which pages an
// installation shows, the template of each page and layout, the texts its
// controls take, the checks on a typed folder or start-menu name and the
// place of the progress window. Portable, so every rule is tested on the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/text/Array.h"

namespace tv {

// The pages that have three looks (0 plain, 1 side picture, 2 banner).
enum class PageKind {
  kGreeting,
  kLanguage,
  kLicence,
  kReadme,
  kInstallationFolder,
  kStartMenuFolder,
  kProgress,
  kSummary,
};

inline constexpr int32_t kLayoutPlain = 0;
inline constexpr int32_t kLayoutSidePicture = 1;
inline constexpr int32_t kLayoutBanner = 2;

// A layout value the script may hold outside 0 to 2 is read as the plain look.
int32_t NormalLayout(int32_t layout);

// The dialog template of a page in a layout: the page name for the side
// picture, with "2" appended for the plain look and "3" for the banner. The
// greeting has no plain template: empty, it is a message box then.
std::wstring PageTemplateName(PageKind page, int32_t layout);

// The banner heading of a page: text 24 on the folder page, text 103 on the
// greeting's banner, text 94 on the language page, text 65 elsewhere.
int PageHeadingText(PageKind page, int32_t layout);
// The caption of the OK button: text 90 on the folder page when no start-menu
// page follows, text 95 on the summary, text 48 elsewhere.
int OkButtonText(PageKind page, bool startMenuPageFollows);

// Decorated buttons draw their face to the edge of the caption; blanks
// either side keep the caption clear of the coloured margin.
std::wstring DecoratedCaption(const std::wstring& caption);

// A language text with its values put in at its "%s" and "%d" in order,
// without reading the text as a format (a script's text may hold any '%'
// sequence); "%%" stays as written, and a text without a place for a value
// gets none.
std::wstring FillTextValues(const std::wstring& text, const std::vector<std::wstring>& values);

// ---- Which pages show -------------------------------------------------------

bool ShowsLanguagePage(int languageCount, bool automaticMode);
bool ShowsGreeting(bool automaticMode, uint64_t scriptOptions);
bool ShowsFolderPage(bool automaticMode, uint64_t scriptOptions);
bool ShowsStartMenuPage(bool automaticMode, uint64_t scriptOptions);

// The texts of the licence (or readme) pages in order: every non-empty text,
// the lead text (63 or 64) put before the first one shown; UTF-16.
Array DocumentPageTexts(const Array& textsW, const String& leadTextW);

// ---- Greeting ---------------------------------------------------------------

// Text 1, after an empty line pair on the banner look.
std::wstring GreetingMessage(const std::wstring& text, int32_t layout);
// Text 105 with its "<a>" opening the link to the address; empty when either
// is empty (no link is shown then).
std::wstring GreetingLinkMarkup(const std::wstring& linkText, std::wstring_view address);
// The link's text without its tags, for a plain text control.
std::wstring LinkPlainText(std::wstring_view markup);

// ---- Password ---------------------------------------------------------------

// Exactly the script's password, case and all.
bool PasswordMatches(std::wstring_view typed, std::wstring_view password);
inline constexpr int kPasswordMaxChars = 64;

// ---- Folder page ------------------------------------------------------------

inline constexpr int kFolderMaxChars = 259;

// A size as the engine spells sizes ("1.50 KB").
std::wstring SizeText(uint64_t bytes);
// "Space required:", a blank and the size.
std::wstring SpaceText(const std::wstring& label, uint64_t bytes);

enum class FolderTextProblem {
  kNone,
  kEmpty,        // the page opens again
  kUnparsable,   // text 14: not a drive path or a network share path
  kInvalidName,  // text 17: a character or a name Windows does not allow
};
FolderTextProblem CheckFolderText(std::wstring_view folder);

// "C:", "C:\" and "\\server\share" (trailing backslashes allowed).
bool IsDriveRoot(std::wstring_view folder);
// The same folder, whatever the case and trailing backslashes.
bool SameFolder(std::wstring_view a, std::wstring_view b);
// The drive letter of a drive path (upper case), 0 for a share path.
wchar_t DriveLetterOf(std::wstring_view folder);

// The facts of the chosen folder's drive that the checks after the page ask.
struct FolderDriveFacts {
  bool removableOrNetwork = false;
  bool ready = true;
  bool readOnly = false;
  bool failsDriveTest = false;  // asked only with script option bit 55
  bool local = true;
};

// The checks of a chosen folder that need no answer from the user, in their
// order; the first that fails gives its text.
struct FolderRefusal {
  FolderTextProblem textProblem = FolderTextProblem::kNone;
  int textNumber = 0;  // 0: the folder passes
  bool withDriveLetter = false;
  bool withFolder = false;
};
struct FolderRules {
  bool noDriveRoot = false;     // script option bit 37
  bool localDriveOnly = false;  // product options 0x10000
  std::wstring programFiles;    // the Program Files folder itself is refused
};
FolderRefusal FirstFolderRefusal(std::wstring_view folder, const FolderDriveFacts& drive, const FolderRules& rules);

// ---- Start-menu page --------------------------------------------------------

// None of / " < > | * ? : ; no leading backslash and no two in a row.
bool StartMenuNameAllowed(std::wstring_view name);

// ---- Summary ----------------------------------------------------------------

struct SummaryBox {
  int controlId = 0;
  int textNumber = 0;
};
// The check boxes shown, top to bottom.
std::vector<SummaryBox> SummaryCheckBoxes(bool launch1, bool launch2, bool readme, bool launch3);
// The tops of count boxes stacked step units apart, centred in the band.
std::vector<int> StackedTops(int count, int bandTop, int bandHeight, int boxHeight, int step);

// ---- Progress window --------------------------------------------------------

struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// Where the window of the given size goes inside the area by the script's
// position word: bits 0-1 horizontal (1 left, 2 right, 3 centred, 0 as it
// is), bits 3-4 vertical (8 top, 16 bottom, 24 centred, 0 as it is).
void PlaceProgressWindow(int32_t position, const ScreenRect& area, int width, int height, int& left, int& top);

}  // namespace tv

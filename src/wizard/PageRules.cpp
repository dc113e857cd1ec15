/*
 * Decides what the wizard pages show and which folders they accept, without opening a window or
 * reading a disk. The results are text numbers, strings, flags and positions that the callers turn
 * into controls and messages. For a folder, CheckFolderText judges the spelling first; only if
 * that passes does FirstFolderRefusal weigh the drive facts its caller has gathered against the
 * script's rules. Layout numbers go through NormalLayout, so the functions that take one accept
 * any value.
 */
#include "wizard/PageRules.h"

#include <cwctype>

#include "lib/date/NumberText.h"
#include "lib/text/Chars.h"
#include "lib/text/WideText.h"
#include "payload/LanguageTextNumbers.h"
#include "payload/Settings.h"
#include "wizard/PageControls.h"

namespace tv {

namespace {

// Takes the option's number, not its mask; ScriptOptionMask does the conversion.
bool HasBit(uint64_t options, int bit) { return (options & ScriptOptionMask(bit)) != 0; }

// Turns "C:\" into "C:", the form IsDriveRoot counts on, and removes trailing slashes of either
// kind.
std::wstring_view WithoutTrailingBackslashes(std::wstring_view text) {
  while (!text.empty() && (text.back() == L'\\' || text.back() == L'/')) text.remove_suffix(1);
  return text;
}

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool StartsWithDrive(std::wstring_view folder) {
  return folder.size() >= 2 && IsLetter(folder[0]) && folder[1] == L':';
}

bool StartsWithShare(std::wstring_view folder) { return folder.size() > 2 && folder[0] == L'\\' && folder[1] == L'\\'; }

// Names that open a device instead of a file, whatever follows a dot.
bool IsDeviceName(std::wstring_view component) {
  // Without a dot find gives npos, and substr then takes the whole component. "nul .txt" is cut to
  // "nul ", loses its blank, and is recognised as NUL.
  const size_t dot = component.find(L'.');
  std::wstring base(component.substr(0, dot));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
  if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
    // COM1 to COM9 and LPT1 to LPT9 are refused; COM0 fails this range and COM10 the length test,
    // so both are allowed.
    return base[3] >= L'1' && base[3] <= L'9';
  }
  return false;
}

bool ComponentAllowed(std::wstring_view component) {
  if (component.empty()) return false;
  for (wchar_t c : component) {
    if (IsReservedInFileName(c)) return false;
  }
  // Windows drops trailing dots and blanks, so the folder made would not be
  // the folder named ("." and ".." included: they are steps, not names).
  if (component.back() == L'.' || component.back() == L' ') return false;
  return !IsDeviceName(component);
}

}  // namespace

int32_t NormalLayout(int32_t layout) {
  return layout == kLayoutSidePicture || layout == kLayoutBanner ? layout : kLayoutPlain;
}

// The layout picks the suffix: none for the side picture, 3 for the banner, 2 for plain. The
// folder page with a banner is thus "ChooseDirDlg3". A greeting in the plain layout gives an empty
// name, which the caller must not use as a template.
std::wstring PageTemplateName(PageKind page, int32_t layout) {
  const wchar_t* base = L"";
  switch (page) {
    case PageKind::kGreeting:
      base = L"GreetingDlg";
      break;
    case PageKind::kLanguage:
      base = L"LanguageDlg";
      break;
    case PageKind::kLicence:
      base = L"LicenseDlg";
      break;
    case PageKind::kReadme:
      base = L"ReadmeDlg";
      break;
    case PageKind::kInstallationFolder:
      base = L"ChooseDirDlg";
      break;
    case PageKind::kStartMenuFolder:
      base = L"StartMenuDlg";
      break;
    case PageKind::kProgress:
      base = L"ProgressDlg";
      break;
    case PageKind::kSummary:
      base = L"SummaryDlg";
      break;
  }
  std::wstring name = base;
  switch (NormalLayout(layout)) {
    case kLayoutSidePicture:
      return name;
    case kLayoutBanner:
      return name + L"3";
    default:
      return page == PageKind::kGreeting ? std::wstring() : name + L"2";
  }
}

// A greeting has its own heading only in the banner layout; in the others it shares the general
// page caption.
int PageHeadingText(PageKind page, int32_t layout) {
  switch (page) {
    case PageKind::kInstallationFolder:
      return langtext::kFolderHeading;
    case PageKind::kLanguage:
      return langtext::kLanguageCaption;
    case PageKind::kGreeting:
      if (NormalLayout(layout) == kLayoutBanner) return langtext::kGreetingHeading;
      break;
    default:
      break;
  }
  return langtext::kPageCaption;
}

int OkButtonText(PageKind page, bool startMenuPageFollows) {
  if (page == PageKind::kSummary) return langtext::kFinish;
  if (page == PageKind::kInstallationFolder && !startMenuPageFollows) return langtext::kInstall;
  return langtext::kNext;
}

std::wstring DecoratedCaption(const std::wstring& caption) {
  // An empty caption stays empty instead of becoming four blanks.
  if (caption.empty()) return caption;
  return L"  " + caption + L"  ";
}

// Fills %s and %d alike, from left to right. "Need %s, have %d" with the single value "5 MB" gives
// "Need 5 MB, have %d": placeholders without a value stay as they are. Inserted values are not
// scanned again, so a folder name containing %s does no harm to the rest.
std::wstring FillTextValues(const std::wstring& text, const std::vector<std::wstring>& values) {
  std::wstring out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 1 < text.size()) {
      const wchar_t kind = text[i + 1];
      if (kind == L'%') {
        // Both signs are kept, and stepping over the pair stops the second one from starting a
        // placeholder: "%%s" comes out unchanged and uses up no value.
        out += L"%%";
        ++i;
        continue;
      }
      if ((kind == L's' || kind == L'd') && next < values.size()) {
        out += values[next++];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

bool ShowsLanguagePage(int languageCount, bool automaticMode) { return languageCount > 1 && !automaticMode; }

// This option works the other way round from the folder and Start menu ones: the greeting appears
// unless its bit is set, those pages only when theirs is.
bool ShowsGreeting(bool automaticMode, uint64_t scriptOptions) {
  return !automaticMode && !HasBit(scriptOptions, ScriptOption::kNoGreeting);
}

bool ShowsFolderPage(bool automaticMode, uint64_t scriptOptions) {
  return !automaticMode && HasBit(scriptOptions, ScriptOption::kFolderPage);
}

bool ShowsStartMenuPage(bool automaticMode, uint64_t scriptOptions) {
  return !automaticMode && HasBit(scriptOptions, ScriptOption::kStartMenuPage);
}

// Empty texts make no page, and the lead text goes before the first text that is not empty. If all
// are empty the result is empty too, and the lead text is not shown.
Array DocumentPageTexts(const Array& textsW, const String& leadTextW) {
  Array pages;
  for (const String& text : textsW) {
    if (text.IsEmpty()) continue;
    if (pages.IsEmpty()) {
      String first = leadTextW;
      first.Append(text);
      pages.Append(first);
    } else {
      pages.Append(text);
    }
  }
  return pages;
}

std::wstring GreetingMessage(const std::wstring& text, int32_t layout) {
  return NormalLayout(layout) == kLayoutBanner ? L"\r\n\r\n" + text : text;
}

// Puts the address into each bare opening link tag of the text and copies everything else. Text
// without such a tag comes back unchanged, and an empty text or address gives an empty result.
std::wstring GreetingLinkMarkup(const std::wstring& linkText, std::wstring_view address) {
  if (linkText.empty() || address.empty()) return {};
  std::wstring opening = L"<a href=\"";
  opening += address;
  opening += L"\">";
  std::wstring markup;
  size_t from = 0;
  for (size_t at = linkText.find(L"<a>"); at != std::wstring::npos; at = linkText.find(L"<a>", from)) {
    markup.append(linkText, from, at - from);
    markup += opening;
    // Three is the length of the bare tag. The search goes on in the source text behind it, so the
    // inserted address is never searched.
    from = at + 3;
  }
  markup.append(linkText, from, std::wstring::npos);
  return markup;
}

std::wstring LinkPlainText(std::wstring_view markup) {
  std::wstring plain;
  for (size_t i = 0; i < markup.size(); ++i) {
    // Only the link's own tags: "<a ...>", "<a>" and "</a>".
    const std::wstring_view rest = markup.substr(i);
    // The character after the letter must be a blank or the closing bracket, so other tags that
    // merely begin with an a remain as text.
    const bool opening = rest.size() > 2 && rest[0] == L'<' && (rest[1] == L'a' || rest[1] == L'A') &&
                         (rest[2] == L'>' || rest[2] == L' ');
    const bool closing = rest.size() > 3 && rest.substr(0, 2) == L"</" && (rest[2] == L'a' || rest[2] == L'A') &&
                         rest[3] == L'>';
    const bool tag = opening || closing;
    if (tag) {
      const size_t close = markup.find(L'>', i);
      if (close != std::wstring_view::npos) {
        // The loop's own increment then steps past the closing bracket. A tag that is never closed
        // skips this and is copied as plain text.
        i = close;
        continue;
      }
    }
    plain += markup[i];
  }
  return plain;
}

bool PasswordMatches(std::wstring_view typed, std::wstring_view password) { return typed == password; }

std::wstring SizeText(uint64_t bytes) {
  // The size text is ASCII: digits, a point and the unit.
  return WideFromCp1252(ByteSizeText(bytes));
}

std::wstring SpaceText(const std::wstring& label, uint64_t bytes) { return label + L" " + SizeText(bytes); }

// Checks the spelling alone and accepts a drive path or a share path. "C:" and "C:\" pass with no
// names left to check, while "C:App" is unparsable because it has no backslash after the colon.
FolderTextProblem CheckFolderText(std::wstring_view folder) {
  if (folder.empty()) return FolderTextProblem::kEmpty;
  if (folder.size() > static_cast<size_t>(kFolderMaxChars)) return FolderTextProblem::kUnparsable;
  std::wstring_view rest;
  if (StartsWithDrive(folder)) {
    if (folder.size() > 2 && folder[2] != L'\\') return FolderTextProblem::kUnparsable;
    rest = folder.substr(folder.size() > 2 ? 3 : 2);
  } else if (StartsWithShare(folder)) {
    // "\\server\share" is the root; the server and share are names too.
    rest = folder.substr(2);
    // A server without a share, such as \\server, names no folder root, and neither does a path
    // that starts with three backslashes.
    if (rest.empty() || rest.front() == L'\\' || rest.find(L'\\') == std::wstring_view::npos) {
      return FolderTextProblem::kUnparsable;
    }
  } else {
    return FolderTextProblem::kUnparsable;
  }
  // Trailing backslashes go first so that they do not count as empty names: "C:\App\\" passes, but
  // "C:\\App" leaves "\App", whose first component is empty.
  rest = WithoutTrailingBackslashes(rest);
  while (!rest.empty()) {
    const size_t slash = rest.find(L'\\');
    const std::wstring_view component = rest.substr(0, slash);
    if (component.empty()) return FolderTextProblem::kUnparsable;  // two backslashes in a row
    if (!ComponentAllowed(component)) return FolderTextProblem::kInvalidName;
    if (slash == std::wstring_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return FolderTextProblem::kNone;
}

bool IsDriveRoot(std::wstring_view folder) {
  folder = WithoutTrailingBackslashes(folder);
  if (StartsWithDrive(folder)) return folder.size() == 2;
  if (StartsWithShare(folder)) {
    const std::wstring_view rest = folder.substr(2);
    const size_t slash = rest.find(L'\\');
    // One backslash in the rest separates server and share, so \\server\share is a root; a second
    // one, as in \\server\share\App, means a folder below it.
    return slash != std::wstring_view::npos && rest.find(L'\\', slash + 1) == std::wstring_view::npos;
  }
  return false;
}

// Compares spelling without regard to case or trailing slashes, so "C:\Tools\" equals "c:\tools".
// The disk is not asked, so two different spellings of one folder count as different.
bool SameFolder(std::wstring_view a, std::wstring_view b) {
  a = WithoutTrailingBackslashes(a);
  b = WithoutTrailingBackslashes(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  return true;
}

// Returns the letter in upper case, or 0 for a path without a drive, which callers use as a false
// value.
wchar_t DriveLetterOf(std::wstring_view folder) {
  if (!StartsWithDrive(folder)) return 0;
  return static_cast<wchar_t>(std::towupper(folder[0]));
}

// The first rule that applies decides the message, so the order of the tests matters. A textNumber
// left unset means no message: either the folder is accepted or its text is empty, and textProblem
// tells the two apart.
FolderRefusal FirstFolderRefusal(std::wstring_view folder, const FolderDriveFacts& drive, const FolderRules& rules) {
  FolderRefusal refusal;
  refusal.textProblem = CheckFolderText(folder);
  switch (refusal.textProblem) {
    case FolderTextProblem::kNone:
      break;
    case FolderTextProblem::kEmpty:
      return refusal;
    case FolderTextProblem::kUnparsable:
      refusal.textNumber = langtext::kFolderUnparsable;
      return refusal;
    case FolderTextProblem::kInvalidName:
      refusal.textNumber = langtext::kFolderNameInvalid;
      return refusal;
  }
  // Not being ready counts only for drives marked removable or network. It is tested before the
  // other drive rules, whose facts mean little while the drive cannot be read.
  if (drive.removableOrNetwork && !drive.ready) {
    refusal.textNumber = langtext::kDriveNotReady;
    refusal.withDriveLetter = true;
  } else if (rules.noDriveRoot && IsDriveRoot(folder)) {
    refusal.textNumber = langtext::kDriveRoot;
  } else if (!rules.programFiles.empty() && SameFolder(folder, rules.programFiles)) {
    refusal.textNumber = langtext::kProgramFilesItself;
    refusal.withFolder = true;
  } else if (drive.readOnly || drive.failsDriveTest) {
    refusal.textNumber = langtext::kDriveRefused;
    refusal.withDriveLetter = true;
  } else if (rules.localDriveOnly && !drive.local) {
    refusal.textNumber = langtext::kFolderNotLocal;
  }
  return refusal;
}

// A backslash separates subfolders, so "Tools\App" is allowed, but it may not come first or be
// doubled. An empty name passes, as does a single backslash at the end.
bool StartMenuNameAllowed(std::wstring_view name) {
  if (!name.empty() && name.front() == L'\\') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    switch (name[i]) {
      case L'/':
      case L'"':
      case L'<':
      case L'>':
      case L'|':
      case L'*':
      case L'?':
      case L':':
      case L';':
        return false;
      case L'\\':
        if (i + 1 < name.size() && name[i + 1] == L'\\') return false;
        break;
      default:
        break;
    }
  }
  return true;
}

// The boxes keep this order on the page, with the readme between the second and third program.
// Each entry pairs a control with its text.
std::vector<SummaryBox> SummaryCheckBoxes(bool launch1, bool launch2, bool readme, bool launch3) {
  std::vector<SummaryBox> boxes;
  if (launch1) boxes.push_back({IDC_LAUNCH_1, langtext::kLaunchProgram1});
  if (launch2) boxes.push_back({IDC_LAUNCH_2, langtext::kLaunchProgram2});
  if (readme) boxes.push_back({IDC_VIEW_README, langtext::kViewReadme});
  if (launch3) boxes.push_back({IDC_LAUNCH_3, langtext::kLaunchProgram3});
  return boxes;
}

// Centres the stack in the band. Three boxes of height 10 at step 20 are 50 high; in a band of 90
// from 100 the first top is 100 + (90 - 50) / 2 = 120, then 140 and 160. A stack higher than the
// band starts above it.
std::vector<int> StackedTops(int count, int bandTop, int bandHeight, int boxHeight, int step) {
  std::vector<int> tops;
  if (count <= 0) return tops;
  const int stackHeight = (count - 1) * step + boxHeight;
  const int first = bandTop + (bandHeight - stackHeight) / 2;
  for (int i = 0; i < count; ++i) tops.push_back(first + i * step);
  return tops;
}

// The two lowest bits place the window across, the bits of 0x18 place it down, and others are
// ignored. With 0x12, an area from 0,0 to 1000,800 and a window of 200 by 100, left is 800 and top
// 700. A direction whose bits are zero keeps the value passed in, so the caller must set left and
// top beforehand.
void PlaceProgressWindow(int32_t position, const ScreenRect& area, int width, int height, int& left, int& top) {
  switch (position & 0x3) {
    case 1:
      left = area.left;
      break;
    case 2:
      left = area.right - width;
      break;
    case 3:
      left = area.left + (area.right - area.left - width) / 2;
      break;
    default:
      break;
  }
  switch (position & 0x18) {
    case 0x08:
      top = area.top;
      break;
    case 0x10:
      top = area.bottom - height;
      break;
    case 0x18:
      top = area.top + (area.bottom - area.top - height) / 2;
      break;
    default:
      break;
  }
}

}  // namespace tv

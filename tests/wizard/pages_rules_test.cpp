/*
 * Puts plain values into the rules behind the wizard's pages and compares the template name, text
 * number, wording or flag that comes back; the tests open no window themselves. Most tests hold
 * their own literal inputs and depend on no other test. The folder refusals are driven by a table
 * instead: Drive and Rules build the facts of a row, and one shared body compares the text number.
 * Text numbers are indexes into the wizard's language texts, so a renumbering there shows up here
 * as a wrong number.
 */
#include "wizard/PageRules.h"

#include <gtest/gtest.h>

#include "lib/text/WideText.h"
#include "payload/Settings.h"
#include "wizard/PageControls.h"

namespace tv {
namespace {

// The suffix of a template name follows the layout: none for 1, a 3 for layout 2, a 2 for layout
// 0. The greeting in layout 0 is the exception, where an empty name means there is no template to
// load.
TEST(PageTemplates, EachLayoutPicksItsTemplateAndThePlainGreetingIsABox) {
  struct Case {
    PageKind page;
    int32_t layout;
    const wchar_t* name;
  } cases[] = {
      {PageKind::kGreeting, 0, L""},
      {PageKind::kGreeting, 1, L"GreetingDlg"},
      {PageKind::kGreeting, 2, L"GreetingDlg3"},
      {PageKind::kLicence, 0, L"LicenseDlg2"},
      {PageKind::kReadme, 2, L"ReadmeDlg3"},
      {PageKind::kInstallationFolder, 1, L"ChooseDirDlg"},
      {PageKind::kStartMenuFolder, 0, L"StartMenuDlg2"},
      {PageKind::kProgress, 2, L"ProgressDlg3"},
      {PageKind::kSummary, 0, L"SummaryDlg2"},
      {PageKind::kLanguage, 7, L"LanguageDlg2"},  // an unknown layout is the plain look
  };
  for (const Case& c : cases) {
    // Page and layout go into the message as numbers so that a failing row can be found in the
    // table.
    EXPECT_EQ(PageTemplateName(c.page, c.layout), c.name) << static_cast<int>(c.page) << " " << c.layout;
  }
}

TEST(PageTexts, HeadingsAndOkCaptionsFollowThePage) {
  EXPECT_EQ(PageHeadingText(PageKind::kInstallationFolder, 2), 24);
  // 103 belongs to the greeting in layout 2 alone; in layout 1 it falls back to 65, which the
  // licence page has in layout 2 too.
  EXPECT_EQ(PageHeadingText(PageKind::kGreeting, 2), 103);
  EXPECT_EQ(PageHeadingText(PageKind::kGreeting, 1), 65);
  EXPECT_EQ(PageHeadingText(PageKind::kLicence, 2), 65);
  // The flag says whether another page follows the folder page: without one the button carries
  // text 90, with one it carries 48.
  EXPECT_EQ(OkButtonText(PageKind::kInstallationFolder, false), 90);
  EXPECT_EQ(OkButtonText(PageKind::kInstallationFolder, true), 48);
  EXPECT_EQ(OkButtonText(PageKind::kSummary, false), 95);
  EXPECT_EQ(OkButtonText(PageKind::kLicence, false), 48);
  EXPECT_EQ(DecoratedCaption(L"Next"), L"  Next  ");
  // An empty caption stays empty; padding it would give four blanks instead of no text.
  EXPECT_EQ(DecoratedCaption(L""), L"");
}

TEST(PageTexts, ValuesGoIntoTheirPlacesOnlyAndAScriptTextIsNeverAFormat) {
  // Values are used up from left to right, one for each place.
  EXPECT_EQ(FillTextValues(L"Need %s, have %s.", {L"5 MB", L"1 MB"}), L"Need 5 MB, have 1 MB.");
  // A %d takes a string just as %s does, so the values need no number type.
  EXPECT_EQ(FillTextValues(L"Drive %d", {L"E"}), L"Drive E");
  EXPECT_EQ(FillTextValues(L"No place here.", {L"E"}), L"No place here.");
  // Just the %s takes the value here. The doubled percent sign stays doubled and %n and %x are
  // copied as they are, which a printf-style function would not do.
  EXPECT_EQ(FillTextValues(L"100%% of %s %n %x", {L"it"}), L"100%% of it %n %x");
  // With more places than values the places left over stay in the text: one value fills the first
  // %s and the second remains.
  EXPECT_EQ(FillTextValues(L"%s and %s", {L"one"}), L"one and %s");
  // A percent sign at the very end has no letter after it and must be kept without reading
  // further.
  EXPECT_EQ(FillTextValues(L"ends with %", {L"x"}), L"ends with %");
}

// The greeting shows unless an option takes it away, while the folder page shows only if an option
// asks for it. Automatic mode overrules both.
TEST(WhichPagesShow, AutomaticModeShowsNoneAndTheOptionsChoose) {
  const uint64_t none = 0;
  const uint64_t noGreeting = ScriptOptionMask(ScriptOption::kNoGreeting);
  const uint64_t pages = ScriptOptionMask(ScriptOption::kFolderPage) | ScriptOptionMask(ScriptOption::kStartMenuPage);
  EXPECT_TRUE(ShowsGreeting(false, none));
  EXPECT_FALSE(ShowsGreeting(false, noGreeting));
  EXPECT_FALSE(ShowsGreeting(true, none));
  // The count of languages comes first here and the automatic flag second. One language leaves
  // nothing to choose, so the page needs at least two.
  EXPECT_TRUE(ShowsLanguagePage(2, false));
  EXPECT_FALSE(ShowsLanguagePage(1, false));
  EXPECT_FALSE(ShowsLanguagePage(3, true));
  EXPECT_TRUE(ShowsFolderPage(false, pages));
  EXPECT_FALSE(ShowsFolderPage(false, none));
  EXPECT_FALSE(ShowsFolderPage(true, pages));
  EXPECT_TRUE(ShowsStartMenuPage(false, pages));
  EXPECT_FALSE(ShowsStartMenuPage(true, pages));
}

TEST(DocumentPages, EmptyTextsAreSkippedAndTheLeadGoesBeforeTheFirstShown) {
  const auto texts = [](std::initializer_list<const wchar_t*> list) {
    Array out;
    for (const wchar_t* text : list) out.Append(Utf16FromWide(text));
    return out;
  };
  // Two of the four texts are empty and drop out, so First moves from index 1 to page 0 and takes
  // the lead with it; Second gets no lead.
  const Array pages = DocumentPageTexts(texts({L"", L"First", L"", L"Second"}), Utf16FromWide(L"Read this:\r\n"));
  ASSERT_EQ(pages.Count(), 2);
  EXPECT_EQ(WideFromUtf16(pages[0]), L"Read this:\r\nFirst");
  EXPECT_EQ(WideFromUtf16(pages[1]), L"Second");
  // A lead without any text to stand before makes no page of its own.
  EXPECT_EQ(DocumentPageTexts(texts({L"", L""}), Utf16FromWide(L"lead")).Count(), 0);
  EXPECT_EQ(WideFromUtf16(DocumentPageTexts(texts({L"Only"}), String())[0]), L"Only");
}

TEST(Greeting, BannerMessageAndLinkMarkup) {
  // Layout 2 starts the message two lines lower; layout 1 leaves it unchanged.
  EXPECT_EQ(GreetingMessage(L"Hello", 2), L"\r\n\r\nHello");
  EXPECT_EQ(GreetingMessage(L"Hello", 1), L"Hello");
  EXPECT_EQ(GreetingLinkMarkup(L"Visit <a>us</a> or <a>them</a>.", L"http://x.test/"),
            L"Visit <a href=\"http://x.test/\">us</a> or <a href=\"http://x.test/\">them</a>.");
  // Without an address, or without a text, there is no link to show and the result is empty.
  EXPECT_EQ(GreetingLinkMarkup(L"Visit <a>us</a>.", L""), L"");
  EXPECT_EQ(GreetingLinkMarkup(L"", L"http://x.test/"), L"");
  // Only the anchor tags are taken out; other markup such as the bold tag stays as literal text.
  EXPECT_EQ(LinkPlainText(L"Visit <a href=\"http://x.test/\">us</a> <b>now</b>."), L"Visit us <b>now</b>.");
}

TEST(Password, ExactAndCaseSensitive) {
  EXPECT_TRUE(PasswordMatches(L"Secret", L"Secret"));
  EXPECT_FALSE(PasswordMatches(L"secret", L"Secret"));
  // A trailing blank counts as a character, so the entry is not trimmed before it is compared.
  EXPECT_FALSE(PasswordMatches(L"Secret ", L"Secret"));
  EXPECT_FALSE(PasswordMatches(L"", L"Secret"));
}

// kUnparsable is about the shape of the path: no drive or share at the front, a server without a
// share, or an empty part in the middle. kInvalidName is about a single part: a forbidden or
// control character, a dot or blank at its end, or a device name. Device names count in either
// case and with an extension, so Lpt1.txt is refused, but com10 has two digits and is an ordinary
// name.
TEST(FolderText, ParsesDrivePathsAndSharesAndRefusesWhatWindowsCannotName) {
  struct Case {
    const wchar_t* folder;
    FolderTextProblem problem;
  } cases[] = {
      {L"C:\\Program Files\\Tool", FolderTextProblem::kNone},
      {L"d:\\", FolderTextProblem::kNone},
      {L"C:", FolderTextProblem::kNone},
      {L"\\\\server\\share\\Tool", FolderTextProblem::kNone},
      {L"C:\\Tool\\", FolderTextProblem::kNone},
      {L"", FolderTextProblem::kEmpty},
      {L"Tool", FolderTextProblem::kUnparsable},
      {L"C:Tool", FolderTextProblem::kUnparsable},
      {L"\\Tool", FolderTextProblem::kUnparsable},
      {L"\\\\server", FolderTextProblem::kUnparsable},
      {L"C:\\a\\\\b", FolderTextProblem::kUnparsable},
      {L"1:\\Tool", FolderTextProblem::kUnparsable},
      {L"C:\\To?ol", FolderTextProblem::kInvalidName},
      {L"C:\\a:b", FolderTextProblem::kInvalidName},
      {L"C:\\a<b>", FolderTextProblem::kInvalidName},
      {L"C:\\Tool.", FolderTextProblem::kInvalidName},
      {L"C:\\Tool \\x", FolderTextProblem::kInvalidName},
      {L"C:\\..\\x", FolderTextProblem::kInvalidName},
      {L"C:\\con", FolderTextProblem::kInvalidName},
      {L"C:\\Lpt1.txt\\x", FolderTextProblem::kInvalidName},
      {L"C:\\com10", FolderTextProblem::kNone},
      {L"C:\\tab\there", FolderTextProblem::kInvalidName},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckFolderText(c.folder), c.problem) << c.folder;
}

TEST(FolderText, TheEditBoxLimitIsTheLongestFolderAccepted) {
  std::wstring folder = L"C:\\";
  // The root takes 3 characters and the letters fill the rest, so the folder is exactly
  // kFolderMaxChars long. One more letter tips it over.
  folder.append(kFolderMaxChars - folder.size(), L'a');
  EXPECT_EQ(CheckFolderText(folder), FolderTextProblem::kNone);
  folder += L'a';
  EXPECT_EQ(CheckFolderText(folder), FolderTextProblem::kUnparsable);
}

TEST(FolderText, RootsSameFoldersAndDriveLetters) {
  EXPECT_TRUE(IsDriveRoot(L"C:\\"));
  EXPECT_TRUE(IsDriveRoot(L"c:"));
  EXPECT_TRUE(IsDriveRoot(L"\\\\srv\\share\\"));
  EXPECT_FALSE(IsDriveRoot(L"C:\\x"));
  EXPECT_FALSE(IsDriveRoot(L"\\\\srv\\share\\x"));
  // Neither the case nor a closing backslash makes two folders different.
  EXPECT_TRUE(SameFolder(L"C:\\Program Files\\", L"c:\\program files"));
  EXPECT_FALSE(SameFolder(L"C:\\Program Files\\x", L"C:\\Program Files"));
  EXPECT_EQ(DriveLetterOf(L"e:\\x"), L'E');
  // A network path has no drive letter, which is reported as 0.
  EXPECT_EQ(DriveLetterOf(L"\\\\srv\\share"), 0);
}

struct RefusalCase {
  const char* name;
  const wchar_t* folder;
  FolderDriveFacts drive;
  FolderRules rules;
  // 0 means that no text is given. An empty folder yields 0 as well, although CheckFolderText
  // reports it as kEmpty, so this number does not tell the two apart.
  int text;
};

class FolderRefusals : public testing::TestWithParam<RefusalCase> {};

// The order shows in the row named invalid: its drive is also removable and not ready, yet it
// expects 17 and not 16, because the name is checked before the drive.
TEST_P(FolderRefusals, TheFirstFailingCheckGivesItsText) {
  const RefusalCase& c = GetParam();
  EXPECT_EQ(FirstFolderRefusal(c.folder, c.drive, c.rules).textNumber, c.text);
}

// The order of the four flags matters, since the rows pass them without names. ready counts only
// for a removable or network drive: the row named fixed drive has it false and is still accepted.
FolderDriveFacts Drive(bool removable, bool ready, bool readOnly, bool local) {
  FolderDriveFacts facts;
  facts.removableOrNetwork = removable;
  facts.ready = ready;
  facts.readOnly = readOnly;
  facts.local = local;
  return facts;
}

FolderRules Rules(bool noRoot, bool localOnly) {
  FolderRules rules;
  rules.noDriveRoot = noRoot;
  rules.localDriveOnly = localOnly;
  // The same in each row, because this folder is refused with 18 even when both flags are off.
  rules.programFiles = L"C:\\Program Files";
  return rules;
}

INSTANTIATE_TEST_SUITE_P(
    Checks, FolderRefusals,
    testing::Values(
        RefusalCase{"passes", L"C:\\Tool", Drive(false, true, false, true), Rules(true, true), 0},
        RefusalCase{"empty", L"", Drive(false, true, false, true), Rules(false, false), 0},
        RefusalCase{"unparsable", L"Tool", Drive(false, true, false, true), Rules(false, false), 14},
        RefusalCase{"invalid", L"C:\\a|b", Drive(true, false, false, true), Rules(false, false), 17},
        RefusalCase{"not ready", L"A:\\Tool", Drive(true, false, false, true), Rules(true, false), 16},
        RefusalCase{"fixed drive", L"C:\\Tool", Drive(false, false, false, true), Rules(false, false), 0},
        RefusalCase{"root", L"D:\\", Drive(false, true, false, true), Rules(true, false), 66},
        RefusalCase{"root allowed", L"D:\\", Drive(false, true, false, true), Rules(false, false), 0},
        RefusalCase{"program files", L"c:\\program files\\", Drive(false, true, false, true), Rules(false, false), 18},
        RefusalCase{"read only", L"E:\\Tool", Drive(true, true, true, true), Rules(false, false), 96},
        RefusalCase{"not local", L"N:\\Tool", Drive(true, true, false, false), Rules(false, true), 30},
        RefusalCase{"network allowed", L"N:\\Tool", Drive(true, true, false, false), Rules(false, false), 0}),
    [](const testing::TestParamInfo<RefusalCase>& info) {
      // GoogleTest accepts no blanks in a parameter's name, so "not ready" becomes not_ready. The
      // names must still differ from one another after that.
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST(StartMenuName, ForbiddenCharactersAndBackslashRules) {
  // A backslash separates nested folders, so it may stand between names but not at the start or
  // doubled. An empty name is allowed.
  for (const wchar_t* good : {L"Tool", L"Vendor\\Tool", L"Tool 2.0", L"", L"A\\B\\C"}) {
    EXPECT_TRUE(StartMenuNameAllowed(good)) << good;
  }
  for (const wchar_t* bad :
       {L"Tool:2", L"a/b", L"\"x\"", L"a<b", L"a>b", L"a|b", L"a*", L"a?", L"a;b", L"\\Tool", L"Vendor\\\\Tool"}) {
    EXPECT_FALSE(StartMenuNameAllowed(bad)) << bad;
  }
}

TEST(Summary, BoxesInIdOrderAndCentredInTheirBand) {
  const auto one = SummaryCheckBoxes(true, false, false, false);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].controlId, IDC_LAUNCH_1);
  EXPECT_EQ(one[0].textNumber, 83);
  // The arguments are program 1, program 2, readme and program 3, and the boxes come back in that
  // order with rising control ids.
  const auto all = SummaryCheckBoxes(true, true, true, true);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1].controlId, 1025);
  EXPECT_EQ(all[2].controlId, 1027);
  EXPECT_EQ(all[2].textNumber, 85);
  EXPECT_EQ(all[3].controlId, 1029);
  EXPECT_EQ(all[3].textNumber, 87);
  EXPECT_TRUE(SummaryCheckBoxes(false, false, false, false).empty());

  // One box of height 10 in a band of 100 from 40: its middle is the band's.
  EXPECT_EQ(StackedTops(1, 40, 100, 10, 14), std::vector<int>({85}));
  // Three boxes 14 apart take 2 * 14 + 10 = 38, which leaves 62 of the band's 100. Half of that,
  // 31, is the first top.
  EXPECT_EQ(StackedTops(3, 0, 100, 10, 14), std::vector<int>({31, 45, 59}));
  EXPECT_TRUE(StackedTops(0, 0, 100, 10, 14).empty());
}

TEST(Space, LabelBlankAndSize) {
  // 1536 / 1024 is 1.5, written with two decimals; below 1024 the size stays in whole bytes.
  EXPECT_EQ(SpaceText(L"Space required:", 1536), L"Space required: 1.50 KB");
  EXPECT_EQ(SpaceText(L"Space available:", 100), L"Space available: 100 bytes");
  // The u is needed: 3221225472 fits an unsigned 32-bit number but overflows a signed one.
  EXPECT_EQ(SizeText(3u * 1024 * 1024 * 1024), L"3.00 GB");
}

// Bits 1 and 2 stand for left and right, 8 and 16 for top and bottom; both bits of a pair centre
// the window on that axis. So 27 gives (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350.
TEST(ProgressPlace, PositionBitsPlaceTheWindowInTheArea) {
  const ScreenRect area{0, 0, 1000, 800};
  // One case a line, each note beside its own case.
  // clang-format off
  struct Case {
    int32_t position;
    int left, top;
  } cases[] = {
      {27, 400, 350},  // centred both ways (the default)
      {1 | 8, 0, 0},
      {2 | 16, 800, 700},
      {0, 7, 9},  // unchanged
      {3, 400, 9},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Set afresh for each case, because an axis without bits keeps what it had: position 3 centres
    // left at 400 and leaves top at 9.
    int left = 7, top = 9;
    PlaceProgressWindow(c.position, area, 200, 100, left, top);
    EXPECT_EQ(left, c.left) << c.position;
    EXPECT_EQ(top, c.top) << c.position;
  }
}

}  // namespace
}  // namespace tv

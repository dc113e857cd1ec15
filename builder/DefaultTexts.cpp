/*
 * Holds the English default texts and a fixed table that joins each built-in language's code,
 * accepted names and text table. A caller finds a language with DefaultLanguageNamed, which goes
 * through that table and compares with SameAsciiFolded, or takes the whole list from
 * DefaultLanguages. The other languages' texts are defined elsewhere and reached here through
 * spans, so a lookup hands out views of constant data and copies no text. The data is constant and
 * has static storage, so the functions need no set-up call and no order between them, and what
 * they return stays valid while the program runs.
 */
#include "DefaultTexts.h"

#include <cstring>
#include <iterator>

#include "DefaultTextsLanguages.h"

namespace tv {
namespace {

// Text 63 stands in the licence's box before the licence, so it ends with an
// empty line that keeps it apart from the licence's first line.
//
// Texts that take a value carry one "%s" and are only ever given text; where
// the engine formats a number or a drive letter, the default wording needs no
// value, so no text can meet an argument of the wrong type.
const DefaultText kEnglishTexts[] = {
    {0, "<product> Setup"},
    {1,
     "Welcome to the installation of <product>.\r\n\r\nIt is recommended that you close all other "
     "applications before continuing."},
    {2, "Installation type"},
    {3, "<product> is already installed in this folder:"},
    {4, "\r\n\r\nDo you want to reinstall it?"},
    {5, "\r\n\r\nDo you want to upgrade it?"},
    {6, "\r\n\r\nA newer version is installed. Do you want to replace it with this older version?"},
    {7, "An earlier installation of <product> was found in this folder:\r\n"},
    {8, "Installing files..."},
    {9,
     "An earlier version of <product> must be uninstalled first, but its uninstaller cannot be found. "
     "Uninstall it from the Control Panel, then run this installation again."},
    {10, "The uninstallation finished with errors:\r\n\r\n%s"},
    {11,
     "Setup will install <product> in the following folder. To install in a different folder, click "
     "Browse and select another folder."},
    {12,
     "<product> is an add-on for %s, which is not installed. Install it first, then run this "
     "installation again."},
    {13, ""},  // empty: the engine's own corruption report, which shows the error code
    {14, "The folder name is not valid."},
    {15, "Uninstallation complete"},
    {16, "The drive is not ready. Insert a disk or choose another drive."},
    {17, "The folder name contains characters that are not allowed."},
    {18, "<product> cannot be installed directly in %s. Choose a folder inside it."},
    {19, "There is not enough free space on the drive for <product>. Do you want to continue anyway?"},
    {20, "<product> Setup"},
    {21, "Error"},
    {22, "The folder\r\n%s\r\nalready exists. Do you want to install <product> in it?"},
    {23, "The folder\r\n%s\r\ndoes not exist. Do you want to create it?"},
    {24, "Installation folder"},
    {25, "Unable to create the folder"},
    {26, "Installing drivers..."},
    {27, "Password:"},
    {28, "Preparing the installation..."},
    {29, "Reading the installation data..."},
    {30, "<product> must be installed on a local drive."},
    {31, "Unable to write"},
    {32, "Saving uninstall information..."},
    {33, "Uninstall <product>"},
    {34, "<product> has been removed from your computer."},
    {35, "Remove shared file?"},
    {36, "Installation complete."},
    {37, "Windows must be restarted to finish the installation of <product>. Restart now?"},
    {38, "%s"},
    {39, "Preparing..."},
    {40,
     "The installation of <product> did not finish successfully. Do you want to view the log "
     "file?\r\n\r\n%s"},
    {41, "Installation failed"},
    {42, "<product> has been installed successfully."},
    {43, "Installation complete"},
    {44, "Please wait..."},
    {45, "Copying files..."},
    {46, "Updating the registry..."},
    {47, "Creating shortcuts..."},
    {48, "&Next >"},
    {49, "Cancel"},
    {50, "< &Back"},
    {51, "&Finish"},
    {52, "B&rowse..."},
    {53, "Are you sure you want to remove <product> and all of its components?"},
    {54, "Finishing the installation..."},
    {55, "Uninstall <product>"},
    {56, "Remove the font \"%s\"?"},
    {57, "Remove font"},
    {58, "Unable to delete"},
    {59, "The shared file\r\n%s\r\nis no longer used by any program. Do you want to remove it?"},
    {60, "<product> requires %s or later."},
    {61, "<product> cannot be installed on %s."},
    {62, "Checking the installation data..."},
    {63, "Please read the following licence agreement. By continuing you accept its terms.\r\n\r\n"},
    {64, ""},
    {65, "<product> Setup"},
    {66, "<product> cannot be installed in the root folder of a drive. Choose a folder."},
    {67, "Removing fonts..."},
    {68, "Removing files..."},
    {69, "Removing registry entries..."},
    {70, "Removing file associations..."},
    {71, "Removing shortcuts..."},
    {72, "An earlier version of <product> is installed. Do you want to upgrade it?"},
    {73, "The folder %s cannot be written to. Choose another folder."},
    {74, "Windows must be restarted to finish removing <product>. Restart now?"},
    {75, "Password"},
    {76, "This installation is protected by a password. Enter the password to continue."},
    {77,
     "You need administrator rights to install <product>. Log on as an administrator and run this "
     "installation again."},
    {78, "You do not have administrator rights. <product> may not install correctly. Continue anyway?"},
    {79, "&Yes"},
    {80, "&No"},
    {81,
     "<product> cannot be installed on this version of Windows: it needs a Windows of the other kind "
     "(32-bit or 64-bit)."},
    {82, "Select the language of the installation:"},
    {83, "Start <product>"},
    {84, "Open the documentation"},
    {85, "View the readme file"},
    {86, "Installation log"},
    {87, "Start the program"},
    {88, ""},
    {89, ""},
    {90, "&Install"},
    {91,
     "Another installation is in progress. Wait until it has finished, then run this installation "
     "again."},
    {92, "Space required:"},
    {93, "Space available:"},
    {94, "Language"},
    {95, "&Finish"},
    {96, "<product> cannot be installed on this drive. Choose another drive."},
    {97, "Creating a system restore point..."},
    {98, "The installation has been cancelled."},
    {99, "%s is running. Close it, then click Retry to continue."},
    {100, "&Retry"},
    {101, "The uninstallation has been cancelled."},
    {102, "The password is not correct."},
    {103, "Welcome"},
    {104,
     "An earlier version of <product> (%s) must be uninstalled first. Click Uninstall to remove it; the installation starts again afterwards."},
    {105, "For more information visit the <a>product website</a>."},
    {106, "A version of <product> below %s cannot be installed over the installed version."},
};

// Stops the build when a text is added here without raising kDefaultTextRows, which also fixes the
// length of the other languages' arrays. It counts rows only: that the numbers run from 0 to 106
// in step with the rows, so that row 42 holds text 42, rests on keeping the table above in order.
static_assert(std::size(kEnglishTexts) == kDefaultTextRows, "every language has a text for every number");

// Each row gives the code, up to three names and the texts. English has to stay first, as
// DefaultLanguages promises. Where a language's own name has letters outside ASCII, a plain
// spelling such as "Francais" stands in the last slot if there is one, because the comparison
// folds only ASCII letters. Unused slots are null, and SameAsciiFolded takes a null as no match. A
// new language needs a row here and a table of kDefaultTextRows texts.
const DefaultLanguage kLanguages[] = {
    {"en", {"English", nullptr, nullptr}, kEnglishTexts},
    {"de", {"Deutsch", "German", nullptr}, kGermanTexts},
    {"fr", {"Français", "French", "Francais"}, kFrenchTexts},
    {"es", {"Español", "Spanish", "Espanol"}, kSpanishTexts},
    {"it", {"Italiano", "Italian", nullptr}, kItalianTexts},
    {"nl", {"Nederlands", "Dutch", nullptr}, kDutchTexts},
    {"pt-BR", {"Português (Brasil)", "Portuguese (Brazil)", "Portugues (Brasil)"}, kPortugueseBrazilTexts},
    {"pl", {"Polski", "Polish", nullptr}, kPolishTexts},
    {"ja", {"日本語", "Japanese", nullptr}, kJapaneseTexts},
};

// Compares byte by byte after lowering A to Z, without the C locale, so the result is the same on
// every machine. Bytes of a multi-byte UTF-8 letter must be equal as they stand: "FRANÇAIS" does
// not match "Français", since the two forms of the cedilla letter differ in their second byte,
// while "FRANCAIS" matches the plain spelling.
bool SameAsciiFolded(std::string_view a, const char* b) {
  // The null test must come first, as strlen needs a real string. Equal lengths then keep b[i]
  // inside its string in the loop below and rule out a match on a mere beginning, such as "pt" for
  // "pt-BR".
  if (b == nullptr || a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    // Both sides are folded, since the table's own entries hold capitals too: for "pt-br" against
    // "pt-BR" it is the table's side that changes.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The view covers the static table itself, so the caller has nothing to free and may keep it.
std::span<const DefaultText> DefaultEnglishTexts() { return kEnglishTexts; }

std::span<const DefaultLanguage> DefaultLanguages() { return kLanguages; }

// Goes through the languages in table order and tries the code before the names, so the first row
// that fits wins; a code or name used in two rows would make the later one unreachable by it.
// "GERMAN" fails against "de" by its length and against "Deutsch" by its length, then fits
// "German" and gives the second row. The pointer leads into kLanguages and must not be freed.
const DefaultLanguage* DefaultLanguageNamed(std::string_view nameOrCode) {
  for (const DefaultLanguage& language : kLanguages) {
    if (SameAsciiFolded(nameOrCode, language.code)) return &language;
    // This visits all three slots, the null ones included, and leaves it to the comparison to pass
    // over them.
    for (const char* name : language.names) {
      if (SameAsciiFolded(nameOrCode, name)) return &language;
    }
  }
  // An empty name also ends here, because no code or name in the table is empty.
  return nullptr;
}

// Gives the highest text number plus one, not the number of rows, so it can serve as the size of
// an array indexed by text number. With 106 as the highest number it returns 107, and it would
// still be large enough if the table had gaps or another order.
int32_t DefaultTextCount() {
  int32_t count = 0;
  for (const DefaultText& t : kEnglishTexts) {
    if (t.number + 1 > count) count = t.number + 1;
  }
  return count;
}

}  // namespace tv

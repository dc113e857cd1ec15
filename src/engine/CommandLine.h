// The engine's command line: splitting the argument text into atoms and
// applying each atom to the process-wide command-line values.
//
// Pure text work, so it runs and is tested on the host; the Windows start-up
// feeds it the argument part of the command line and turns a refusal into the
// usage message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tv {

// At most this many atoms are taken; the text after the last one is ignored,
// as the engine always did.
inline constexpr int kMaxCommandLineAtoms = 19;

// What the command line asked for. The texts are as split: the engine splits
// the UTF-8 form of its UTF-16 command line, and TakeCommandLineTexts
// (CommandLineTexts.h) then gives each value the form the engine keeps.
struct CommandLineValues {
  bool automaticMode = false;        // /a
  bool minimizedStart = false;       // MIN
  bool uninstallRequest = false;     // /u
  std::string uninstallProductName;  // /u:"name"
  std::string installFolder;         // /d:"dir"
  std::string productName;           // /n:"name"
  std::string runAfterProgram;       // /r:"program"
  std::string batchAdditions[3];     // /b1:, /b2:, /b3:
  // Beyond the usage text: no window waits, and the exit code tells the
  // outcome (see payload/QuietExitCodes.h). Implies automatic mode.
  bool quietMode = false;  // /q
  std::string logPath;     // /log:"path"
};

enum class AtomResult {
  Applied,     // matched one of the switches
  Ignored,     // a lone switch character
  Unexpected,  // does not begin with '/' or '-'
  Illegal,     // begins with a switch character but matches nothing
};

// Splits the argument text into atoms: white space separates them, and a part
// in double quotes (quotes kept) may hold white space. At most
// kMaxCommandLineAtoms atoms; splitting stops at the first empty atom.
std::vector<std::string> SplitCommandLine(std::string_view arguments);

// Applies one atom; a later atom of the same kind replaces the earlier value.
AtomResult ApplyCommandLineAtom(std::string_view atom, CommandLineValues& values);

// The reason shown in the usage text for a refused atom.
std::string CommandLineRefusalReason(AtomResult result, std::string_view atom);

// Splits and applies the whole argument text, stopping at the first refused
// atom. Returns true when every atom was accepted; otherwise `reason` holds the
// reason for the usage text.
bool ApplyCommandLine(std::string_view arguments, CommandLineValues& values, std::string& reason);

// A refused command line still honours /q and /log: wherever they stand, so a
// deployment tool's mistyped line ends with an exit code instead of a box that
// waits: applies those two atoms of the line and no other.
void ApplyQuietAtoms(std::string_view arguments, CommandLineValues& values);

// The uninstall request needs a product name; this is the reason shown when
// it has none.
inline constexpr char kProductNameRequired[] = "Product name required";

// The usage text: the reason, then the switches with the engine's own file
// name (without its folder).
std::string UsageText(std::string_view reason, std::string_view engineFileName);

}  // namespace tv

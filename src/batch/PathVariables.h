// The path variables of the installation script (%InstallDir%, %DesktopAllDir%,
// ...) and their expansion.
//
// Every expandable text of the script passes through ExpandPathVariables: each
// row of the fixed table below is replaced, in table order, by its current
// value, and whatever remains between percent signs is left to the Windows
// environment expansion. Only the script's own text is read for names: a
// value comes from outside (a folder the user typed, the command line, the
// registry, the environment) and is put in once, never scanned again by a
// later row or by the environment. The expansion here is pure text work:
// the values and the environment come from a PathValueSource, so the rules
// run on the host against injected values (the system source is in
// PathVariablesSystem.h).
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "payload/PathVariableNames.h"

namespace tv {

// The environment expansion writes at most this many characters; a longer
// result counts as a failed expansion (the text keeps its table expansion
// rather than being cut off).
inline constexpr int32_t kEnvironmentExpansionChars = 31999;

// Where the expansion takes its values from.
class PathValueSource {
 public:
  virtual ~PathValueSource() = default;
  // The current value of a row: 8-bit (paths in the 8-bit path form) and
  // UTF-16. Asked only when the text holds the row's name, at most once per
  // row and expansion.
  virtual String Value(PathVariable row) = 0;
  virtual String ValueW(PathVariable row) = 0;
  // The Windows environment expansion of a whole text: 8-bit text in the
  // ANSI code page, and UTF-16. False when the expansion failed or its result
  // would exceed kEnvironmentExpansionChars; out is then unspecified.
  virtual bool ExpandEnvironment(const String& text, String& out) = 0;
  virtual bool ExpandEnvironmentW(const String& textW, String& out) = 0;
};

// Rewrites text in place: the table, then the environment over the text that
// is still the script's own. Never fails; a variable without a value becomes
// the empty text.
//
// In the 8-bit form a value and the text are joined in one encoding: when
// either is in the marked UTF-8 form ("|..."), the other is converted from
// the ANSI code page and the result is marked, so that a folder with
// characters outside the ANSI code page never leaves a stray marker in the
// middle of a path. A marked text is expanded by the environment in UTF-16.
void ExpandPathVariables(String& text, PathValueSource& values);
void ExpandPathVariablesW(String& textW, PathValueSource& values);

}  // namespace tv

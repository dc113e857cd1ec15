/*
 * Fills whichever of a state text's two forms is empty from the other, so that both expansions
 * find a value; two filled forms are left as they are, even if they differ.
 */
#include "batch/PathVariablesState.h"

#include "lib/file/PathEncoding.h"
#include "lib/text/CodePage.h"

namespace tv {
namespace {

void CompletePath(String& eightBit, String& wide) {
  if (wide.IsEmpty() && !eightBit.IsEmpty()) wide = WidePath(eightBit);
  if (eightBit.IsEmpty() && !wide.IsEmpty()) eightBit = EightBitPathOf(wide);
}

// Uses Windows-1252 both ways, whatever the system's ANSI code page is.
void CompleteText(String& eightBit, String& wide) {
  if (wide.IsEmpty() && !eightBit.IsEmpty()) wide = ToUtf16(eightBit, kCodePageWindows1252);
  if (eightBit.IsEmpty() && !wide.IsEmpty()) eightBit = FromUtf16(wide, kCodePageWindows1252);
}

}  // namespace

void CompleteTextForms(PathVariableState& s) {
  CompletePath(s.installFolder, s.installFolderW);
  CompletePath(s.sharedFolder, s.sharedFolderW);
  CompletePath(s.uninstallFolder, s.uninstallFolderW);
  CompletePath(s.startMenuName, s.startMenuNameW);
  CompleteText(s.productName, s.productNameW);
  CompleteText(s.productVersion, s.productVersionW);
  CompleteText(s.previousVersion, s.previousVersionW);
}

}  // namespace tv

/*
 * Both functions wrap shared text helpers; WithValue converts to wide text and back because
 * FillTextValues works on that form.
 */
#include "install/SequenceText.h"

#include "lib/text/WideText.h"
#include "wizard/PageRules.h"

namespace tv {

String WithValue(const String& textW, const String& valueW) {
  return Utf16FromWide(FillTextValues(WideFromUtf16(textW), {WideFromUtf16(valueW)}));
}

String NewStartMenuFolder(const String& scriptFolderW, const TextPlaceholders& values) {
  return ReplaceTextPlaceholders(scriptFolderW.IsEmpty() ? values.product : scriptFolderW, values);
}

}  // namespace tv

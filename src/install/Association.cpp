/*
 * Decides from its arguments alone how a file association record is treated, and words its
 * failures. The three failure texts share one builder, which quotes the extension and ends with an
 * empty line.
 */
#include "install/Association.h"

namespace tv {

namespace {

String QuotedExtensionText(const char* prefix, const String& extension) {
  String text(prefix);
  text += "  \"";
  text += extension;
  text += "\".\r\n\r\n";
  return text;
}

}  // namespace

bool AssociationApplies(const FileAssociation& association, const String& currentLanguageW) {
  if (association.Extension.IsEmpty()) return false;
  if (association.Language.IsEmpty()) return true;
  return association.Language.Equal(currentLanguageW);
}

String DottedExtension(const String& extension) {
  // "txt" becomes ".txt" and ".txt" stays as it is; an empty extension would become ".", but
  // AssociationApplies turns such records down.
  if (extension.StartsWith(".")) return extension;
  String dotted(".");
  dotted += extension;
  return dotted;
}

bool AssociationBorrowsClass(const String& associationClass) {
  // The empty test comes first, so that At(0) is asked only when there is a first character.
  return associationClass.IsEmpty() || associationClass.At(0) == kBorrowElseMarker;
}

bool ListsClassUnderOpenWith(int32_t mode, const String& verb, const String& associationClass) {
  if (associationClass.IsEmpty()) return false;
  // In mode 2 the verb does not matter; otherwise "Open" counts as "open".
  return mode == kAssociationOpenWithOnly || verb.EqualNoCase("open");
}

bool KeepsBackup(const String& oldTextW, const String& newTextW) {
  // Replacing "TXTFILE" by "txtfile" keeps no backup.
  return !oldTextW.IsEmpty() && oldTextW.CompareNoCaseW(newTextW) != 0;
}

String AssociationKeyInaccessibleText(const String& extension) {
  return QuotedExtensionText("Association failed/key inaccessible:", extension);
}

String AssociationNoLabelText(const String& extension) {
  return QuotedExtensionText("Association failed/no label:", extension);
}

String AssociationFailedText(const String& extension) {
  return QuotedExtensionText("Failed to associate file type:", extension);
}

}  // namespace tv

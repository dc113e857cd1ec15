// The decisions of the file associations: which records apply, the class a
// record borrows from its extension, when an old default value is kept in
// the backup value, and the failure texts. Portable; the registry work is
// in Association_win.cpp.
#pragma once

#include "lib/text/String.h"
#include "payload/Settings.h"
#include "uninstall/AssociationKeys.h"

namespace tv {

inline constexpr int32_t kAssociationTakeOver = 0;
inline constexpr int32_t kAssociationDefaultVerb = 1;
inline constexpr int32_t kAssociationOpenWithOnly = 2;

// A leading "!" asks for the extension's class and names the class to
// install when the extension has none.
inline constexpr char kBorrowElseMarker = '!';

// The record is processed: its extension is not empty, and its language is
// empty or exactly (case-sensitive) the current wizard language's name.
// UTF-16 names.
bool AssociationApplies(const FileAssociation& association, const String& currentLanguageW);

// The extension with its leading dot.
String DottedExtension(const String& extension);

// The record takes the class its extension already has: the class is empty
// or begins with "!".
bool AssociationBorrowsClass(const String& associationClass);

// The class goes under the extension's OpenWithProgids: the class is known,
// and the record only lists it (mode 2) or installs the "open" verb.
bool ListsClassUnderOpenWith(int32_t mode, const String& verb, const String& associationClass);

// The old default value is kept in the backup value before the new text
// replaces it: it is not empty and differs from the new text without regard
// to case. UTF-16 texts.
bool KeepsBackup(const String& oldTextW, const String& newTextW);

String AssociationKeyInaccessibleText(const String& extension);
String AssociationNoLabelText(const String& extension);
String AssociationFailedText(const String& extension);
inline constexpr char kAssociationsCrashedText[] = "Crashed while installing associations.\r\n";

}  // namespace tv

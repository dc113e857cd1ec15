// libFuzzer entry over the association records: the [Associations] lines of
// Uninstall.DAT read as the uninstaller reads them, and each record's texts
// through the decisions both the installation and the uninstaller make on
// them (the class it borrows, the OpenWithProgids listing, the backup).
#include <cstddef>
#include <cstdint>

#include "install/Association.h"
#include "lib/text/CodePage.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallFileText.h"
#include "uninstall/UninstallSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t mode = data[0] % 3;
  tv::String text("[Associations]\r\n");
  text.Append(reinterpret_cast<const char*>(data + 1), static_cast<int32_t>(size - 1));
  tv::UninstallData read;
  tv::ParseUninstallFileText(text, read);
  for (int32_t i = 0; i < read.associations.Count(); ++i) {
    tv::FileAssociation& record = read.associations[i];
    record.Mode = mode;
    record.Language = tv::ToUtf16(record.Verb, tv::kCodePageWindows1252);
    const tv::String classW = tv::ToUtf16(record.Class, tv::kCodePageWindows1252);
    tv::AssociationApplies(record, classW);
    tv::DottedExtension(record.Extension);
    tv::AssociationBorrowsClass(record.Class);
    tv::ListsClassUnderOpenWith(record.Mode, record.Verb, record.Class);
    tv::KeepsBackup(classW, tv::ToUtf16(record.Extension, tv::kCodePageWindows1252));
    tv::AssociationBackupValueName(record.Class);
    tv::AssociationKeyInaccessibleText(record.Extension);
    tv::AssociationFailedText(record.Extension);
  }
  return 0;
}

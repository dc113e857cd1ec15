#include "install/RegistryEntries.h"

namespace tv {

void WriteRegistryEntriesAndAssociations(InstallState&) {}

}  // namespace tv

#include "install/Shortcuts.h"

namespace tv {

void CreateShortcuts(InstallState&) {}

}  // namespace tv

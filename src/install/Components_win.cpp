#include "install/Components.h"

#include "install/Status.h"

namespace tv {

void RegisterSharedFilesAndComponents(InstallState&) {
  SetProgress(93);
  SetProgress(95);
}

}  // namespace tv

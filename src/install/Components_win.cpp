#include "install/Components.h"

#include "engine/EngineState.h"
#include "install/ComServer.h"
#include "install/ControlPanelApplet.h"
#include "install/DriverInstall.h"
#include "install/FontRegistration.h"
#include "install/MsiPackage.h"
#include "install/SharedFileCounts.h"
#include "install/Status.h"
#include "install/TypeLibrary.h"
#include "payload/Settings.h"

namespace tv {
namespace {

constexpr int kProgressCounted = 93;
constexpr int kProgressRegistered = 95;
constexpr uint8_t kBitness64 = 1;

bool Product64() { return Engine().settings.Bitness == kBitness64; }

}  // namespace

void RegisterComponents(const FileInstallLists& lists, const ComponentFacts& facts) {
  if ((facts.scriptOptions & ScriptOptionMask(ScriptOption::kUninstallSupport)) && facts.sharedFiles) {
    CountSharedFiles(lists.sharedFiles, *facts.sharedFiles);
  }
  SetProgress(kProgressCounted);
  RegisterComServers(lists.comServers, facts.product64);
  RegisterTypeLibraries(lists.typeLibraries);
  if (facts.uninstall) InstallDrivers(lists.drivers, *facts.uninstall);
  SetProgress(kProgressRegistered);
}

void RegisterSharedFilesAndComponents(InstallState& state) {
  ComponentFacts facts;
  facts.scriptOptions = Engine().settings.ScriptOptions;
  facts.product64 = Product64();
  facts.sharedFiles = &state.earlier.sharedFiles;
  facts.uninstall = &CurrentUninstallData();
  RegisterComponents(CurrentFileLists(), facts);
}

void RegisterFontRecord(const FileRecord& record, const String& target) {
  if (RegisterFont(record, target)) CurrentInstallation().fontsAdded = true;
}

void InstallPackageRecord(const FileRecord& record, const String& target) {
  InstallMsiPackage(record, target, CurrentUninstallData(), MessageBoxOwner());
}

void RegisterAppletRecord(const FileRecord& record, const String& target) {
  RegisterControlPanelApplet(record, target, CurrentUninstallData(), Product64());
}

}  // namespace tv

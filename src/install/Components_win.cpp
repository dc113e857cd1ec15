/*
 * Runs the component steps that follow the last file and connects them to the engine.
 * RegisterSharedFilesAndComponents points a ComponentFacts at members of the InstallState, so
 * RegisterComponents changes that state directly. The record hooks work one file at a time from a
 * FileInstallContext and test its optional pointers first.
 */
#include "install/Components.h"

#include "engine/EngineState.h"
#include "install/ComServer.h"
#include "install/ControlPanelApplet.h"
#include "install/DriverInstall.h"
#include "install/FontRegistration.h"
#include "install/MsiPackage.h"
#include "install/SharedFileCounts.h"
#include "install/TypeLibrary.h"
#include "payload/Settings.h"

namespace tv {
namespace {

constexpr int kProgressCounted = 93;
constexpr int kProgressRegistered = 95;
constexpr uint8_t kBitness64 = 1;

}  // namespace

void RegisterComponents(const FileInstallLists& lists, const ComponentFacts& facts) {
  // Without the uninstall option, or without a text to extend, only the counting is left out;
  // progress and the later steps still run.
  if ((facts.scriptOptions & ScriptOptionMask(ScriptOption::kUninstallSupport)) && facts.sharedFiles) {
    CountSharedFiles(lists.sharedFiles, *facts.sharedFiles, *facts.actionLog);
  }
  if (facts.status) SetProgress(*facts.status, kProgressCounted);
  RegisterComServers(lists.comServers, facts.product64, *facts.actionLog);
  RegisterTypeLibraries(lists.typeLibraries, *facts.actionLog);
  // An accepted driver needs a record for its removal, so without uninstall data no driver is
  // installed.
  if (facts.uninstall) InstallDrivers(lists.drivers, *facts.uninstall, *facts.actionLog);
  if (facts.status) SetProgress(*facts.status, kProgressRegistered);
}

void RegisterSharedFilesAndComponents(const Settings& settings, InstallState& state) {
  ComponentFacts facts;
  facts.scriptOptions = settings.ScriptOptions;
  facts.product64 = settings.Bitness == kBitness64;
  facts.sharedFiles = &state.earlier.sharedFiles;
  facts.uninstall = &state.uninstall;
  facts.actionLog = &state.record;
  facts.status = &state.status;
  RegisterComponents(state.lists, facts);
}

void RegisterFontRecord(const FileRecord& record, const String& target, const FileInstallContext& context) {
  // The registration stands first in the condition, so it runs even when no flag is given. The
  // flag is only ever raised here: a later font that fails does not clear it.
  if (RegisterFont(record, target) && context.fontsAdded) *context.fontsAdded = true;
}

void InstallPackageRecord(const FileRecord& record, const String& target, const FileInstallContext& context) {
  // Without uninstall data the package is not installed at all.
  if (context.uninstall) InstallMsiPackage(record, target, *context.uninstall, MessageBoxOwner(), *context.actionLog);
}

void RegisterAppletRecord(const FileRecord& record, const String& target, const FileInstallContext& context) {
  if (context.uninstall)
    RegisterControlPanelApplet(record, target, *context.uninstall, context.product64, *context.actionLog);
}

}  // namespace tv

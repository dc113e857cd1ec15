/*
 * Turns version comparisons into the choices made over an earlier installation. The comparison
 * comes in as a function pointer, and each function tests it for null before calling it.
 */
#include "install/InstallType.h"

namespace tv {

InstallType DecideInstallType(bool compareVersions, const String& earlierVersion, const String& newVersion,
                              VersionComparison compare) {
  if (!compareVersions || earlierVersion.IsEmpty() || newVersion.IsEmpty() || !compare) return InstallType::kGeneric;
  // The earlier version goes first: 1.0 against 2.0 gives a negative order, an upgrade.
  const int order = compare(earlierVersion, newVersion);
  if (order == 0) return InstallType::kReinstall;
  return order < 0 ? InstallType::kUpgrade : InstallType::kDowngrade;
}

bool RefusedByDowngradeLimit(const String& newVersion, const String& noDowngradeBelow, VersionComparison compare) {
  if (noDowngradeBelow.IsEmpty() || !compare) return false;
  return compare(newVersion, noDowngradeBelow) < 0;
}

bool MustUninstallFirst(const String& earlierVersion, const String& mustUninstallVersion, VersionComparison compare) {
  // The empty test must stay first: an empty limit answers true even without a comparison, while a
  // set limit without one answers false.
  if (mustUninstallVersion.IsEmpty()) return true;
  if (!compare) return false;
  return compare(earlierVersion, mustUninstallVersion) < 0;
}

bool AsksUpgradeQuestion(const String& earlierVersion, const String& questionVersion, VersionComparison compare) {
  if (questionVersion.IsEmpty()) return true;
  if (!compare) return false;
  return compare(earlierVersion, questionVersion) < 0;
}

BatchChoice BatchesBeforeFiles(InstallType type, bool earlierPresent, bool reinstallBatchOnlyForReinstall) {
  BatchChoice choice;
  choice.upgrade = type == InstallType::kUpgrade;
  // Both batches can be chosen: an upgrade over a present installation with the limit off sets
  // upgrade and reinstall.
  choice.reinstall = earlierPresent && (type == InstallType::kReinstall || !reinstallBatchOnlyForReinstall);
  return choice;
}

}  // namespace tv

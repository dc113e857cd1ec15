// The install type of a run over an earlier installation, and the other pure
// decisions of the installation sequence: which batches run, which progress
// value a record gets.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// The number of each type is also the number of its question text.
enum class InstallType : int {
  kGeneric = 3,
  kReinstall = 4,
  kUpgrade = 5,
  kDowngrade = 6,
};

// Compares two version texts: > 0 when a is newer, < 0 when b is, 0 when equal.
using VersionComparison = int (*)(const String& a, const String& b);

// Generic unless versions are compared (script option bit 36) and both texts
// are present; then equal is a reinstall, an older earlier version an upgrade,
// a newer one a downgrade.
InstallType DecideInstallType(bool compareVersions, const String& earlierVersion, const String& newVersion,
                              VersionComparison compare);

// The new version is refused when it is below the earlier registration's
// NoDowngradeBelow (exactly at it, the installation goes on). An empty limit
// refuses nothing; an empty new version is below every limit that has a
// number, as the version comparison orders it.
bool RefusedByDowngradeLimit(const String& newVersion, const String& noDowngradeBelow, VersionComparison compare);

// An earlier version below the must-uninstall version, or any earlier version
// when that version is empty, has to be removed first.
bool MustUninstallFirst(const String& earlierVersion, const String& mustUninstallVersion, VersionComparison compare);

// The upgrade question (script option bit 44) is asked for an earlier version
// below the question's version, or always when that version is empty.
bool AsksUpgradeQuestion(const String& earlierVersion, const String& questionVersion, VersionComparison compare);

struct BatchChoice {
  bool upgrade = false;    // the Upgrade Batch
  bool reinstall = false;  // the Reinstall Batch
};

// Before the files: the Upgrade Batch for an upgrade; the Reinstall Batch when
// an earlier installation is present and the type is reinstall, or the product
// does not limit that batch to reinstalls (product options 0x1 clear).
BatchChoice BatchesBeforeFiles(InstallType type, bool earlierPresent, bool reinstallBatchOnlyForReinstall);

// Progress values of the file phase.
inline constexpr int kProgressFilesStart = 2;
inline constexpr int kProgressBeforeRecords = 27;
inline constexpr int kProgressRecordsDone = 91;
inline constexpr int kProgressAfterFiles = 92;

}  // namespace tv

/*
 * Turns a batch kind into the request that runs it: the commands, whether they run hidden and the
 * name for the log. One constant table holds what differs between the kinds, and both request
 * makers read their row from it. Installation kinds take their commands from the settings, while
 * uninstall kinds get them from the caller.
 */
#include "batch/BatchKinds.h"

#include "payload/PayloadFormat.h"

namespace tv {

// The rows stand in the order of BatchKind, because BatchKindRowOf uses the enum value as the
// index: kReinstall is 2, so its row must stay third.
const BatchKindRow kBatchKindRows[kBatchKindCount] = {
    {BatchKind::kPreInstallation, kHidePreInstallationBatchBit, ProductOption::kNamePreInstallationBatch,
     "Pre-Installation Batch", 0},
    {BatchKind::kUpgrade, kHideUpgradeBatchBit, ProductOption::kNameUpgradeBatch, "Upgrade Batch", -1},
    {BatchKind::kReinstall, kHideReinstallBatchBit, ProductOption::kNameReinstallBatch, "Reinstall Batch", -1},
    {BatchKind::kPostInstallation, ScriptOption::kPostInstallationBatchOption,
     ProductOption::kNamePostInstallationBatch, "Post-Installation Batch", 1},
    {BatchKind::kInstallationExit, ScriptOption::kInstallationExitBatchOption, 0, nullptr, 2},
    {BatchKind::kUninstall1, ScriptOption::kHideUninstallBatch1, 0, nullptr, -1},
    {BatchKind::kUninstall2, ScriptOption::kHideUninstallBatch2, 0, nullptr, -1},
};

const BatchKindRow& BatchKindRowOf(BatchKind kind) { return kBatchKindRows[static_cast<int>(kind)]; }

// The result refers to a field of the settings, so it is valid only as long as they are.
const String& ScriptBatchCommands(BatchKind kind, const Settings& settings) {
  static const String kNone;
  switch (kind) {
    case BatchKind::kPreInstallation:
      return settings.PreInstallationBatch;
    case BatchKind::kUpgrade:
      return settings.UpgradeBatch;
    case BatchKind::kReinstall:
      return settings.ReinstallBatch;
    case BatchKind::kPostInstallation:
      return settings.PostInstallationBatch;
    case BatchKind::kInstallationExit:
      return settings.InstallationExitBatch;
    default:
      return kNone;
  }
}

String JoinBatchAddition(const String& commands, const std::string& addition) {
  String joined = commands;
  if (addition.empty()) return joined;
  // "a" and "b" become "a", CR LF, "b"; without the break the addition would run on in the last
  // command's line.
  if (!joined.IsEmpty() && !joined.EndsWith("\r\n")) joined.Append("\r\n");
  joined.Append(addition.data(), static_cast<int32_t>(addition.size()));
  return joined;
}

BatchRequest MakeBatchRequest(BatchKind kind, const Settings& settings, const std::string& addition) {
  const BatchKindRow& row = BatchKindRowOf(kind);
  BatchRequest request;
  // An addition passed for a kind whose row says -1 is ignored.
  request.commands = row.addition >= 0 ? JoinBatchAddition(ScriptBatchCommands(kind, settings), addition)
                                       : ScriptBatchCommands(kind, settings);
  request.hidden = settings.HasScriptOption(row.hiddenBit);
  if (row.name && (settings.ProductOptions & row.nameMask) != 0) request.name = row.name;
  return request;
}

BatchRequest MakeUninstallBatchRequest(BatchKind kind, const String& commands, uint64_t scriptOptions) {
  const BatchKindRow& row = BatchKindRowOf(kind);
  BatchRequest request;
  request.commands = commands;
  // The row holds a bit number, which has to become a mask before the test. The name stays empty,
  // so this output is not logged.
  request.hidden = (scriptOptions & ScriptOptionMask(row.hiddenBit)) != 0;
  return request;
}

}  // namespace tv

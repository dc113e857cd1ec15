// The author's batches: which commands each kind runs, whether it runs
// hidden, and under which name its output goes into the installation log.
//
// Pure: the request is formed from the settings and the command line's
// additions, so the rules are tested on the host.
#pragma once

#include <cstdint>
#include <string>

#include "lib/text/String.h"
#include "payload/Settings.h"

namespace tv {

enum class BatchKind : int {
  kPreInstallation,
  kUpgrade,
  kReinstall,
  kPostInstallation,
  kInstallationExit,
  kUninstall1,
  kUninstall2,
};
inline constexpr int kBatchKindCount = 7;

// Script option bits that hide a batch and have no other name in the
// settings model.
inline constexpr int kHidePreInstallationBatchBit = 23;
inline constexpr int kHideUpgradeBatchBit = 60;
inline constexpr int kHideReinstallBatchBit = 61;

struct BatchKindRow {
  BatchKind kind;
  // Script option bit that hides the batch (and drops its PAUSE lines).
  int hiddenBit;
  // Product option mask under which the batch runs with its name; 0 for the
  // kinds that never have one.
  uint32_t nameMask;
  const char* name;  // null for the kinds without a name
  // Which command-line addition (/b1 = 0, /b2 = 1, /b3 = 2) follows the
  // script's commands; -1 for none.
  int addition;
};

extern const BatchKindRow kBatchKindRows[kBatchKindCount];
const BatchKindRow& BatchKindRowOf(BatchKind kind);

// One run of RunBatch.
struct BatchRequest {
  String commands;  // 8-bit, code page 1252, one command per line
  bool hidden = false;
  // Empty: the output is not captured and nothing is logged.
  String name;
};

// The script's commands of an installation kind; empty for the uninstall
// kinds (their commands come from the registration).
const String& ScriptBatchCommands(BatchKind kind, const Settings& settings);

// Commands, a CR LF when they do not end in one, then the addition. An empty
// side leaves the other as it is.
String JoinBatchAddition(const String& commands, const std::string& addition);

// The request of an installation kind: the script's commands followed by the
// command line's addition of that kind (the command-line reader has already
// turned each "~~" into a line break), the hidden option from the script
// options and the name from the product options.
BatchRequest MakeBatchRequest(BatchKind kind, const Settings& settings, const std::string& addition = {});

// The request of an uninstall kind with the commands of the registration.
BatchRequest MakeUninstallBatchRequest(BatchKind kind, const String& commands, uint64_t scriptOptions);

}  // namespace tv

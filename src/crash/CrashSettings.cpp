/*
 * Holds the process's one settings object, built with its defaults on first use.
 */
#include "crash/CrashSettings.h"

namespace tv {

CrashReportSettings& CrashSettings() {
  static CrashReportSettings settings;
  return settings;
}

}  // namespace tv

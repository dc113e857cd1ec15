/*
 * Formats a printf-style entry straight onto the end of the run's failure summary.
 */
#include "uninstall/FailureSummary.h"

#include <cstdarg>

namespace tv {

void AddFailure(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FailureSummary().AppendFormatV(format, args);
  va_end(args);
}

}  // namespace tv

/*
 * Passes a destination text through one process-wide function pointer, or copies it unchanged
 * while no hook is set.
 */
#include "payload/FileRecordExpand.h"

namespace tv {
namespace {

RecordDestinationHook g_destinationHook = nullptr;

}  // namespace

void SetRecordDestinationHook(RecordDestinationHook hook) { g_destinationHook = hook; }

std::string ExpandRecordDestination(std::string_view destination) {
  if (g_destinationHook) return g_destinationHook(destination);
  return std::string(destination);
}

}  // namespace tv

/*
 * Keeps one watcher in an atomic pointer; a report loads it once, so test and call use the same
 * value.
 */
#include "lib/registry/RegistryChangeHook.h"

#include <atomic>

namespace tv {

namespace {
std::atomic<RegistryChangeHook> gHook{nullptr};
}  // namespace

void SetRegistryChangeHook(RegistryChangeHook hook) { gHook.store(hook); }

void ReportRegistryChange(RegistryChange change, const String& keyW, const String& nameW) {
  if (RegistryChangeHook hook = gHook.load()) hook(change, keyW, nameW);
}

}  // namespace tv

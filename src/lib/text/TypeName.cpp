// Readable names of element types for the bounds-failure report.
#include "lib/text/TypeName.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>

namespace tv {
namespace {

// Entries are kept for the rest of the run, so a name returned from the list stays valid for
// callers.
struct CachedName {
  const std::type_info* type;
  char* name;
  CachedName* next;
};
CachedName* g_names = nullptr;

// Drops "tv::" and every space: "tv::List<tv::Bucket<bool, tv::String> >"
// becomes "List<Bucket<bool,String>>".
void Tidy(char* text) {
  char* out = text;
  for (const char* in = text; *in;) {
    if (std::strncmp(in, "tv::", 4) == 0 && (in == text || !(std::isalnum(uint8_t(in[-1])) || in[-1] == '_'))) {
      in += 4;
    } else if (*in == ' ') {
      ++in;
    } else {
      *out++ = *in++;
    }
  }
  *out = 0;
}

}  // namespace

// Looks in the list first and demangles a type only when it is not there.
const char* ReadableTypeName(const std::type_info& type) {
  for (CachedName* c = g_names; c; c = c->next) {
    if (*c->type == type) return c->name;
  }
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Without a demangled form the raw name is copied, because Tidy edits its text in place and
  // type.name() must not be written to.
  if (!name) {
    const char* raw = type.name();
    name = static_cast<char*>(std::malloc(std::strlen(raw) + 1));
    if (!name) return raw;
    std::strcpy(name, raw);
  }
  // Tidy only drops characters, so the result fits in the same block.
  Tidy(name);
  auto* entry = static_cast<CachedName*>(std::malloc(sizeof(CachedName)));
  if (!entry) return name;
  *entry = CachedName{&type, name, g_names};
  g_names = entry;
  return name;
}

}  // namespace tv

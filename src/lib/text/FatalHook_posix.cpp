// Default fatal-message hooks of the host build: the message goes to stderr.
#include <cstdio>
#include <cstring>

#include "lib/text/Fatal.h"

namespace tv {
namespace {
// Prints fatal messages to stderr and flushes at once. SetApplicationTitle fills a fixed buffer,
// cutting the title at 259 characters; a null or empty title brings back "program". Only the 8-bit
// hook prints the title, while the UTF-16 hook does its own UTF-8 encoding.
char g_title[260] = "";
}

void SetApplicationTitle(const char* title) { std::snprintf(g_title, sizeof g_title, "%s", title ? title : ""); }

const char* ApplicationTitle() { return g_title[0] ? g_title : "program"; }

void DefaultFatalMessageHook(const char* text) {
  std::fprintf(stderr, "FATAL ERROR - %s\n%s\n", ApplicationTitle(), text ? text : "");
  std::fflush(stderr);
}

void DefaultFatalMessageHookW(const WChar* text) {
  // UTF-8 for the terminal, written unit by unit without allocating.
  std::fputs("FATAL ERROR\n", stderr);
  for (const WChar* p = text; p && *p; ++p) {
    uint32_t c = *p;
    // p[1] can be read because *p is not the terminator. The pair D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(p[1]) - 0xDC00);
      ++p;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form, so the replacement character
      // stands in for it.
      c = 0xFFFD;
    }
    if (c < 0x80) {
      std::fputc(int(c), stderr);
    } else if (c < 0x800) {
      std::fputc(int(0xC0 | (c >> 6)), stderr);
      std::fputc(int(0x80 | (c & 0x3F)), stderr);
    } else if (c < 0x10000) {
      std::fputc(int(0xE0 | (c >> 12)), stderr);
      std::fputc(int(0x80 | ((c >> 6) & 0x3F)), stderr);
      std::fputc(int(0x80 | (c & 0x3F)), stderr);
    } else {
      std::fputc(int(0xF0 | (c >> 18)), stderr);
      std::fputc(int(0x80 | ((c >> 12) & 0x3F)), stderr);
      std::fputc(int(0x80 | ((c >> 6) & 0x3F)), stderr);
      std::fputc(int(0x80 | (c & 0x3F)), stderr);
    }
  }
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace tv

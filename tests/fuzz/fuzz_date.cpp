// libFuzzer entry over the date texts: the parsers read the input as people
// and servers write dates, and whatever they read is formatted again with a
// pattern taken from the input's tail (the pattern language of the log and
// the wizard texts).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "lib/date/DateTime.h"

// The host build takes zone offsets from the C library. A zone given by its
// rule text (with summer time, so both offsets are reached) makes an input
// read the same on every machine, and spares the C library a look at the
// system's zone file on every conversion, the most of an input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  // Text and pattern are split at the first NUL; without one there is no
  // pattern and the default applies.
  const size_t nul = input.find('\0');
  const std::string text = input.substr(0, nul);
  const std::string pattern = nul == std::string::npos ? std::string() : input.substr(nul + 1);

  tv::DateParseOptions options;
  options.dayFirst = (mode & 1) != 0;
  options.referenceYear = (mode & 2) != 0 ? 1999 : 2026;
  tv::DateTime date;
  date.ParseDate(text.c_str(), options);
  tv::DateTime time;
  time.ParseTime(text.c_str());
  tv::DateTime both;
  both.ParseDateTime(text.c_str(), (mode & 4) != 0 ? tv::ZoneTarget::kUtc : tv::ZoneTarget::kLocal, options);

  for (tv::DateTime* d : {&date, &time, &both}) {
    d->Format(pattern.empty() ? nullptr : pattern.c_str());
    d->ToFileStamp();
    d->Seconds();
    tv::DateTime moved = *d;
    moved.AddDays((mode & 8) != 0 ? -40000 : 40000);
    moved.AddMinutes((mode & 16) != 0 ? -1441 : 1441);
    tv::CompareDates(*d, moved, true);
  }
  return 0;
}

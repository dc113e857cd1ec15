// The text of the run log that /log: and quiet mode write: UTF-8 with a byte
// order mark, one entry per line with the time of day, and the default file
// name. Pure; the writing is in RunLog_win.cpp.
#pragma once

#include <string>
#include <string_view>

namespace tv {

inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

struct LogStamp {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// "18:30:05.250 text\r\n". A text of several lines (a box's text) keeps them,
// each further line indented under the first, so every line of the file is
// either an entry or part of the one above.
std::string RunLogEntry(const LogStamp& time, std::string_view utf8Text);

// "<product> Setup 2026-12-18 18-30-05.log", with every character a file name
// cannot hold (and control characters) turned into '_'.
std::string DefaultRunLogName(std::string_view product, const LogStamp& time);

}  // namespace tv

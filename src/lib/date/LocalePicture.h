// Date pictures in the locale notation ("dddd, MMMM d, yyyy"), for the host
// build, which has no locale database of its own to hand them to.
#pragma once

#include "lib/date/DateTime.h"

namespace tv {

// The long and short English date pictures of the host build.
inline constexpr const WChar* kEnglishLongDate = TV_W("dddd, MMMM d, yyyy");
inline constexpr const WChar* kEnglishLongDateWithoutWeekday = TV_W("MMMM d, yyyy");
inline constexpr const WChar* kEnglishShortDate = TV_W("M/d/yyyy");

// d dd ddd dddd (day, weekday), M MM MMM MMMM, y yy yyyy, 'quoted text'
// ('' is one quote); any other character is copied. UTF-16 text, at most 511
// characters like the system's own formatter.
String FormatLocalePicture(const DateTime& date, const WChar* picture);

// The picture spells the weekday name ("dddd" outside quotes).
bool PictureHasWeekdayName(const WChar* picture);

// A picture that abbreviates month names with a dot ("MMM.") writes "May."
// for a name that has nothing cut off; this puts "May" back.
void MendUnabbreviatedMay(String& text, const WChar* picture);

}  // namespace tv

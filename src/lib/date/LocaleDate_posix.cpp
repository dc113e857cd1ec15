// The host build has no user locale: it writes the English date pictures.
#include "lib/date/LocalePicture.h"

namespace tv {

String DateTime::FormatLocaleDate(LocaleDateStyle style, bool systemLocale, const WChar* explicitFormat) const {
  if (!IsDateValid()) return String();
  const WChar* picture = explicitFormat;
  if (picture == nullptr) {
    switch (style) {
      case LocaleDateStyle::kLongWithoutWeekday:
        picture = kEnglishLongDateWithoutWeekday;
        break;
      case LocaleDateStyle::kLongDefault:
        picture = kEnglishLongDate;
        break;
      case LocaleDateStyle::kShortDefault:
        picture = kEnglishShortDate;
        break;
    }
  }
  String out = FormatLocalePicture(*this, picture);
  MendUnabbreviatedMay(out, picture);
  return out;
}

}  // namespace tv

// The comma-separated records of Uninstall.DAT ([AutoClose] and
// [ConditionalDelete]): their one quoting rule, both ways.
#pragma once

#include "lib/text/Array.h"
#include "lib/text/String.h"

namespace tv {

// Every double quote is doubled; the field is then enclosed in double quotes
// when it holds a comma, double quote, tab, CR, LF, ';' or '|', or begins
// with a space or a single quote, or ends with a space.
String QuoteField(const String& field);

// The quoted fields joined by commas, without a line break. A field cannot
// carry a line break through a file that is read line by line, so CR and LF
// inside a field are written as spaces.
String JoinFields(const Array& fields);

// Splits one line (without its line break) at the commas outside double
// quotes. A quoted field loses its quotes and has "" read as ", text after
// its closing quote is kept; an unquoted field loses its spaces and tabs at
// both ends. An empty line is one empty field. At most `most` fields are
// cut: a line with more gives one entry beyond them, left empty, so a reader
// that wants exactly n asks for n and refuses a line of thousands of commas
// without cutting it up.
inline constexpr int32_t kEveryField = INT32_MAX;
Array SplitFields(const String& line, int32_t most = kEveryField);

}  // namespace tv

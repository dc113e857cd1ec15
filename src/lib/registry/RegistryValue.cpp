/*
 * Converts registry data between its stored form and text, numbers or item lists. The free
 * functions build and split the zero-separated multi-string layout, in an 8-bit and a UTF-16
 * version. The RegistryValue methods choose by type and then by the wide flag, converting through
 * the ANSI code page when the data's encoding differs from the one asked for. The number
 * conversions go through ToText, and the text conversions of multi-strings go through the list
 * methods.
 */
#include "lib/registry/RegistryValue.h"

namespace tv {
namespace {

// Removes one pair of enclosing double quotes from an 8-bit or UTF-16 item.
void Unquote(String& item, bool wide) {
  if (wide) {
    // The minimum of two keeps a lone quote from being taken as both the opening and the closing
    // one.
    if (item.Chars() >= 2 && item.AtW(0) == '"' && item.LastCharW() == '"') {
      item.DeleteLastW(1);
      item.DeleteFirstW(1);
    }
  } else if (item.Length() >= 2 && item.At(0) == '"' && item.LastChar() == '"') {
    item.DeleteLast(1);
    item.DeleteFirst(1);
  }
}

}  // namespace

// Items "a" and "b" give the bytes a 0 b 0 0. An empty item written without quotes leaves a bare
// zero, which FromMultiString takes as the end of the list; with quotes it is stored as two quote
// characters and survives.
String ToMultiString(const Array& items, bool quote) {
  String data;
  for (int32_t i = 0; i < items.Count(); ++i) {
    if (quote) data.Append('"');
    data.Append(items[i]);
    if (quote) data.Append('"');
    data.Append('\0');
  }
  data.Append('\0');
  return data;
}

String ToMultiStringW(const Array& itemsW, bool quote) {
  String data;
  for (int32_t i = 0; i < itemsW.Count(); ++i) {
    if (quote) data.AppendW(WChar('"'));
    data.AppendW(itemsW[i].w_str(), itemsW[i].Chars());
    if (quote) data.AppendW(WChar('"'));
    data.AppendW(WChar(0));
  }
  data.AppendW(WChar(0));
  return data;
}

void FromMultiString(const String& data, Array& out, bool unquote) {
  out.Clear();
  const char* p = data.c_str();
  int32_t i = 0;
  // The length bounds both loops, so a last item without its terminating zero is still returned.
  while (i < data.Length()) {
    int32_t start = i;
    while (i < data.Length() && p[i] != 0) ++i;
    if (i == start) break;  // the empty item ends the list
    String item(p + start, i - start);
    if (unquote) Unquote(item, false);
    out.Append(std::move(item));
    // Steps over the item's zero. With a 0 b 0 0, the items start at 0 and 2, and the scan stops
    // at index 4, where the next item is empty.
    ++i;
  }
}

void FromMultiStringW(const String& dataW, Array& out, bool unquote) {
  out.Clear();
  const WChar* p = dataW.w_str();
  const int32_t n = dataW.Chars();
  int32_t i = 0;
  while (i < n) {
    int32_t start = i;
    while (i < n && p[i] != 0) ++i;
    if (i == start) break;
    String item = String::Wide(p + start, i - start);
    if (unquote) Unquote(item, true);
    out.Append(std::move(item));
    ++i;
  }
}

String RegistryValue::ToTextW() const {
  String text;
  switch (type) {
    case kRegDword:
      // Printed as signed, so 0xFFFFFFFF becomes "-1", in line with ToText and ToInteger.
      text.FormatW(TV_W("%d"), static_cast<int32_t>(number));
      break;
    case kRegMultiString: {
      Array items;
      ToListW(items);
      text = items.JoinW(TV_W("\r\n"));
      break;
    }
    case kRegString:
    case kRegExpandString:
    case kRegBinary:
      if (wide) text = data;
      else ToUtf16(text, data.c_str(), data.Length(), kCodePageAnsi);
      break;
    default:
      break;
  }
  return text;
}

String RegistryValue::ToText() const {
  switch (type) {
    case kRegDword:
      return StringPrintf("%d", static_cast<int32_t>(number));
    case kRegBinary:
      return data;  // bytes stay bytes
    case kRegString:
    case kRegExpandString:
      if (!wide) return data;
      return FromUtf16(data, kCodePageAnsi);
    case kRegMultiString: {
      Array items;
      ToList(items);
      return items.Join("\r\n");
    }
    default:
      return String();
  }
}

// The fallback covers types other than double-word and text, and text that is empty after
// trimming. For other text the result is whatever ParseInt makes of it, even when it is not a
// number.
int32_t RegistryValue::ToInteger(int32_t fallback) const {
  if (type == kRegDword) return static_cast<int32_t>(number);
  if (!IsText()) return fallback;
  String text = ToText();
  text.Trim();
  if (text.IsEmpty()) return fallback;
  return text.ParseInt();
}

double RegistryValue::ToDouble(double fallback) const {
  // The signed cast comes before the widening to double, so 0xFFFFFFFF gives -1.0 and not
  // 4294967295.0.
  if (type == kRegDword) return static_cast<int32_t>(number);
  if (!IsText()) return fallback;
  String text = ToText();
  text.Trim();
  if (text.IsEmpty()) return fallback;
  return text.DoubleAt(0);
}

bool RegistryValue::ToList(Array& out, bool unquote) const {
  out.Clear();
  if (type != kRegMultiString) return false;
  if (!wide) {
    FromMultiString(data, out, unquote);
    return true;
  }
  // UTF-16 data are split before conversion, because the 8-bit splitter would stop at the zero
  // byte inside each ASCII character.
  Array wideItems;
  FromMultiStringW(data, wideItems, unquote);
  for (int32_t i = 0; i < wideItems.Count(); ++i) out.Append(FromUtf16(wideItems[i], kCodePageAnsi));
  return true;
}

bool RegistryValue::ToListW(Array& out, bool unquote) const {
  out.Clear();
  if (type != kRegMultiString) return false;
  if (wide) {
    FromMultiStringW(data, out, unquote);
    return true;
  }
  Array items;
  FromMultiString(data, items, unquote);
  for (int32_t i = 0; i < items.Count(); ++i) out.Append(ToUtf16(items[i], kCodePageAnsi));
  return true;
}

// The value name follows the key name directly, so fullName has to bring its own trailing
// backslash.
String RequiredKeyMessage(const char* title, const String& fullName, const String& valueName) {
  return StringPrintf(
      "The following registry key is required by %s, but is invalid or does not exist:\n\n%s%s\n\nIf you "
      "have tried moving this program to a different computer by copying files, this will not work.  This "
      "program must be reinstalled.",
      title ? title : "", fullName.c_str(), valueName.c_str());
}

}  // namespace tv

// printf-style formatting into a String.
#include <cstdarg>
#include <cstring>

#include "lib/text/CodePage.h"
#include "lib/text/FormatInto.h"
#include "lib/text/String.h"

namespace tv {
namespace {

// Formatting builds a separate String and then swaps it in or appends it, so the target keeps its
// old text while the arguments are being read. The 8-bit path makes two calls, one to measure and
// one to write. The UTF-16 path parses the format itself, handles text and characters directly,
// and passes a rebuilt 8-bit specification to the C library for numbers. Both cut the formatted
// text at this limit, which does not count text already in a string being appended to. A null
// format gives an empty result.
constexpr int32_t kFormatLimit = 65535;  // units, the terminator aside

// Formats into a fresh String first, so that arguments may point into the
// string being formatted.
String FormatNarrow(const char* format, va_list args) {
  String out;
  if (!format) return out;
  va_list probe;
  // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the writing call.
  va_copy(probe, args);
  int n = FormatIntoV(nullptr, 0, format, probe);
  va_end(probe);
  // Covers both an empty result and a negative count from a failed measurement.
  if (n <= 0) return out;
  if (n > kFormatLimit) n = kFormatLimit;
  out.SetLength(n);
  // The size passed includes the terminator, hence one more than the text length.
  FormatIntoV(out.Buffer(), size_t(n) + 1, format, args);
  return out;
}

// The UTF-16 formatter. It gives the Windows wide-printf meaning of %s and
// %c on every platform (UTF-16 arguments; %hs, %S, %hc, %C take 8-bit ones)
// and leaves numbers to the C library.
class WideFormatter {
 public:
  explicit WideFormatter(String& out) : out_(out) {}

  // Arguments are taken strictly left to right: a '*' width, a '*' precision, then the value. Each
  // va_arg type must match what the caller passed, or every later argument is read wrongly. The
  // loop ends early once the output is full.
  void Run(const WChar* f, va_list args) {
    while (*f && !Full()) {
      if (*f != WChar('%')) {
        Put(*f++);
        continue;
      }
      const WChar* specStart = f++;
      if (*f == WChar('%')) {
        Put(*f++);
        continue;
      }
      // The 32 bytes are just enough: at most 20 for '%' and flags, 4 for a width up to 4096, 4
      // for a precision such as ".256", then "ll", the conversion and the terminator. Raising any
      // of those caps needs a larger array.
      char spec[32];
      int specLen = 0;
      spec[specLen++] = '%';
      bool leftAlign = false;
      // Both guards matter: strchr also finds the terminating zero, and without the 0x80 test a
      // unit such as 0x0130 would be narrowed to '0' and pass for a flag.
      while (*f && *f < 0x80 && std::strchr("-+ #0", char(*f))) {
        if (*f == WChar('-')) leftAlign = true;
        if (specLen < 20) spec[specLen++] = char(*f);
        ++f;
      }
      // -1 means that no width was given. For "%12d" the digits build 1, then 12.
      int width = -1;
      if (*f == WChar('*')) {
        width = va_arg(args, int);
        if (width < 0) {
          leftAlign = true;
          width = -width;
        }
        ++f;
      } else {
        while (*f >= WChar('0') && *f <= WChar('9')) width = (width < 0 ? 0 : width * 10) + (*f++ - '0');
      }
      int precision = -1;
      if (*f == WChar('.')) {
        ++f;
        // A '.' without digits means precision 0. A negative value from '*' fails the later ">= 0"
        // tests and so counts as no precision.
        precision = 0;
        if (*f == WChar('*')) {
          precision = va_arg(args, int);
          ++f;
        } else {
          while (*f >= WChar('0') && *f <= WChar('9')) precision = precision * 10 + (*f++ - '0');
        }
      }
      // Length modifiers.
      enum { kNone, kHH, kH, kL, kLL, kZ, kJ, kT, kBigL, kI64 } size = kNone;
      if (*f == WChar('h')) {
        ++f;
        size = kH;
        if (*f == WChar('h')) ++f, size = kHH;
      } else if (*f == WChar('l')) {
        ++f;
        size = kL;
        if (*f == WChar('l')) ++f, size = kLL;
      } else if (*f == WChar('z')) {
        ++f, size = kZ;
      } else if (*f == WChar('j')) {
        ++f, size = kJ;
      } else if (*f == WChar('t')) {
        ++f, size = kT;
      } else if (*f == WChar('L')) {
        ++f, size = kBigL;
      } else if (*f == WChar('I') && f[1] == WChar('6') && f[2] == WChar('4')) {
        f += 3, size = kI64;
      } else if (*f == WChar('I') && f[1] == WChar('3') && f[2] == WChar('2')) {
        // I32 leaves size at kNone, so the value is read as a plain int.
        f += 3;
      }
      WChar conversion = *f;
      // The format ended inside a specification: it is dropped, and the text before it stays.
      if (!conversion) break;
      ++f;
      switch (conversion) {
        case 's':
        case 'S': {
          // 'S' is 8-bit whatever the modifier; 's' is 8-bit only with a single 'h'.
          bool narrow = (conversion == 'S') || size == kH;
          if (narrow) {
            const char* text = va_arg(args, const char*);
            String wide;
            if (!text) text = "(null)";
            int32_t n = TextLength(text);
            if (precision >= 0 && precision < n) n = precision;
            ToUtf16(wide, text, n, kCodePageWindows1252);
            PutPadded(wide.w_str(), wide.Chars(), width, leftAlign);
          } else {
            const WChar* text = va_arg(args, const WChar*);
            if (!text) text = TV_W("(null)");
            int32_t n = WLength(text);
            if (precision >= 0 && precision < n) n = precision;
            PutPadded(text, n, width, leftAlign);
          }
          break;
        }
        case 'c':
        case 'C': {
          // Character arguments arrive promoted to int, so they must be read as int and narrowed
          // afterwards.
          int value = va_arg(args, int);
          WChar c;
          if (conversion == 'C' || size == kH) {
            char byte = char(value);
            String wide;
            ToUtf16(wide, &byte, 1, kCodePageWindows1252);
            c = wide.AtW(0);
          } else {
            c = WChar(value);
          }
          PutPadded(&c, 1, width, leftAlign);
          break;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
          char buffer[128];
          // From here specLen is the place where the length modifier and conversion letter are
          // written.
          AppendNumberSpec(spec, specLen, width, precision);
          bool isSigned = conversion == 'd' || conversion == 'i';
          long long value = 0;
          unsigned long long unsignedValue = 0;
          // The modifier decides only how the argument is read. The value is then widened to 64
          // bits, so one "ll" specification serves all sizes.
          switch (size) {
            case kLL:
            case kJ:
            case kI64:
              if (isSigned) value = va_arg(args, long long);
              else unsignedValue = va_arg(args, unsigned long long);
              break;
            case kL:
              if (isSigned) value = va_arg(args, long);
              else unsignedValue = va_arg(args, unsigned long);
              break;
            case kZ:
            case kT:
              if (isSigned) value = va_arg(args, ptrdiff_t);
              else unsignedValue = va_arg(args, size_t);
              break;
            default:
              if (isSigned) {
                int v = va_arg(args, int);
                // Types shorter than int arrive as int, so the cut to their size happens here:
                // "%hhd" with 200 prints -56.
                value = size == kH ? (long long)(short)v : size == kHH ? (long long)(signed char)v : (long long)v;
              } else {
                unsigned v = va_arg(args, unsigned);
                // In the same way "%hu" with 65537 prints 1.
                unsignedValue = size == kH ? (unsigned short)v : size == kHH ? (unsigned char)v : v;
              }
              break;
          }
          spec[specLen] = 'l';
          spec[specLen + 1] = 'l';
          spec[specLen + 2] = char(conversion);
          spec[specLen + 3] = 0;
          if (isSigned) {
            FormatInto(buffer, sizeof buffer, spec, value);
          } else {
            FormatInto(buffer, sizeof buffer, spec, unsignedValue);
          }
          PutAscii(buffer);
          break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
          char buffer[512];
          AppendNumberSpec(spec, specLen, width, precision);
          if (size == kBigL) {
            long double value = va_arg(args, long double);
            // A long double keeps its 'L', because the C library must read it with the type it was
            // passed as.
            spec[specLen] = 'L';
            spec[specLen + 1] = char(conversion);
            spec[specLen + 2] = 0;
            FormatInto(buffer, sizeof buffer, spec, value);
          } else {
            double value = va_arg(args, double);
            spec[specLen] = char(conversion);
            spec[specLen + 1] = 0;
            FormatInto(buffer, sizeof buffer, spec, value);
          }
          PutAscii(buffer);
          break;
        }
        case 'p': {
          char buffer[64];
          // The C library chooses how a pointer looks; width, precision and flags given in the
          // format are not used.
          FormatInto(buffer, sizeof buffer, "%p", va_arg(args, void*));
          PutAscii(buffer);
          break;
        }
        case 'n':
          // Writing through an argument is never wanted; the argument is skipped.
          (void)va_arg(args, void*);
          break;
        default:
          // Not a conversion: copy the text as it stands.
          for (const WChar* p = specStart; p < f; ++p) Put(*p);
          break;
      }
    }
  }

 private:
  bool Full() const { return out_.Chars() >= kFormatLimit; }
  void Put(WChar c) {
    if (!Full()) out_.AppendW(c);
  }
  void PutAscii(const char* text) {
    // Going through uint8_t keeps bytes from 0x80 up from being sign-extended into 0xFFxx units.
    for (; *text; ++text) Put(WChar(uint8_t(*text)));
  }
  // Pads with spaces only; a '0' flag has no effect on text. Three units in a width of 5 get two
  // spaces, before the text or after it.
  void PutPadded(const WChar* text, int32_t n, int width, bool leftAlign) {
    int pad = width > n ? width - n : 0;
    if (!leftAlign)
      for (int i = 0; i < pad; ++i) Put(WChar(' '));
    // Calculated after the left padding, which may have used up space. It never falls below 0,
    // because Put stops at the limit and the text is cut to fit.
    int32_t room = kFormatLimit - out_.Chars();
    out_.AppendW(text, n < room ? n : room);
    if (leftAlign)
      for (int i = 0; i < pad; ++i) Put(WChar(' '));
  }
  // Adds the width and precision to the specification and moves specLen past them. The caps keep
  // the digits short enough for the spec array.
  static void AppendNumberSpec(char* spec, int& specLen, int width, int precision) {
    if (width >= 0) specLen += FormatInto(spec + specLen, 12, "%d", width > 4096 ? 4096 : width);
    if (precision >= 0) specLen += FormatInto(spec + specLen, 12, ".%d", precision > 256 ? 256 : precision);
  }

  String& out_;
};

String FormatWide(const WChar* format, va_list args) {
  String out;
  if (!format) return out;
  WideFormatter(out).Run(format, args);
  return out;
}

}  // namespace

// The old text survives until the swap, so a call such as s.Format("%s!", s.c_str()) reads valid
// memory.
String& String::FormatV(const char* format, va_list args) {
  String text = FormatNarrow(format, args);
  Swap(text);
  return *this;
}

String& String::AppendFormatV(const char* format, va_list args) {
  String text = FormatNarrow(format, args);
  return Append(text);
}

// After FormatV has used args, the only valid step left is va_end, which must run in the function
// that called va_start.
String& String::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
  return *this;
}

String& String::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
  return *this;
}

String& String::FormatVW(const WChar* format, va_list args) {
  String text = FormatWide(format, args);
  Swap(text);
  return *this;
}

String& String::AppendFormatVW(const WChar* format, va_list args) {
  String text = FormatWide(format, args);
  // A String holds its length in bytes, so the plain Append serves UTF-16 text as well.
  return Append(text);
}

String& String::FormatW(const WChar* format, ...) {
  va_list args;
  va_start(args, format);
  FormatVW(format, args);
  va_end(args);
  return *this;
}

String& String::AppendFormatW(const WChar* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatVW(format, args);
  va_end(args);
  return *this;
}

// Returns a new String, with the same length limit as Format.
String StringPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  String s = FormatNarrow(format, args);
  va_end(args);
  return s;
}

}  // namespace tv

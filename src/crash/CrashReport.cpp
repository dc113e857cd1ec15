/*
 * Builds the crash report as one text from two plain records, the exception and the gathered
 * facts, without asking the system for anything. BuildCrashReport appends the sections in a fixed
 * order and uses the lookups for exception texts, modules and Office names, plus the time span
 * text. StackFrameLine formats one line of a call stack; the report itself takes the finished
 * stack text from the facts. No function here keeps state between calls.
 */
#include "crash/CrashReport.h"

#include "lib/date/NumberText.h"

namespace tv {

namespace {

struct CodeText {
  uint32_t code;
  const char* text;
};

// Searched from the top by ExceptionText. Each code appears once, so the order of the entries does
// not matter.
constexpr CodeText kExceptionTexts[] = {
    {0xC0000005, "Illegal memory access."},
    {0xC000008C, "Array element is out of bounds."},
    {0x80000003, "Breakpoint encountered."},
    {0x80000002, "Misaligned memory access."},
    {0xC000008D, "One of the operands in a floating-point operation is denormal (too small to represent)."},
    {0xC000008E, "Floating-point division by zero."},
    {0xC000008F, "Floating-point operation cannot be represented exactly as a decimal fraction."},
    {0xC0000090, "Invalid floating point operation."},
    {0xC0000091,
     "The exponent of a floating-point operation is greater than the magnitude allowed by the corresponding type."},
    {0xC0000092, "The stack overflowed or underflowed as the result of a floating-point operation."},
    {0xC0000093,
     "The exponent of a floating-point operation is less than the magnitude allowed by the corresponding type."},
    {0xC000001D, "Invalid instruction executed."},
    {0xC0000006, "Failed to load page into physical memory."},
    {0xC0000094, "Integer divide by zero."},
    {0xC0000095, "Integer overflow."},
    {0xC0000026, "An exception handler returned an invalid disposition."},
    {0xC0000025, "Cannot continue after a noncontinuable exception occurred."},
    {0xC0000096, "Attempt to execute a privileged instruction."},
    {0x80000004, "Single step."},
    {0xC00000FD, "Stack overflow."},
    {0xC000013A, "Ctrl+C pressed."},
    {0x80000001, "Memory Allocated as PAGE_GUARD by VirtualAlloc() was accessed."},
    {0xC0000017,
     "Called by HeapAlloc() if you specify HEAP_GENERATE_EXCEPTIONS and there is no memory or heap corruption."},
    {0xC015000F, "The activation context being deactivated is not the most recently activated one."},
    {0xE06D7363, "Visual C++ structured exception handling."},
};

// Zero takes the plural too: "0 milliseconds".
const char* Plural(int64_t n) { return n == 1 ? "" : "s"; }

// Padded to eight digits, so addresses line up in columns: 0x1F gives "0000001F".
String Hex(uint32_t value) { return StringPrintf("%08X", static_cast<unsigned>(value)); }

// The label brings its own line break and indentation, which is how the two-letter segment
// registers line up with the three-letter ones.
void AppendRegister(String& out, const char* label, uint32_t value) { out.Append(label).Append(Hex(value)); }

}  // namespace

const char* ExceptionText(uint32_t code) {
  for (const CodeText& entry : kExceptionTexts) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

// The unit grows with the span, and each branch relies on the ones before it having taken the
// shorter spans. 999 gives "999 milliseconds", 1500 gives "1.5 seconds", and 100000 is 100
// seconds, so "1 minute, 40 seconds".
String MillisecondSpanText(int64_t milliseconds) {
  const long long ms = milliseconds;
  if (ms < 1000) return StringPrintf("%lld millisecond%s", ms, Plural(ms));
  if (ms < 100000) return StringPrintf("%.1f seconds", static_cast<double>(ms) / 1000.0);
  // From here on whole units are cut, not rounded, and the second number is the remainder. Only
  // the first unit has a singular form: 90,000 seconds are 25 hours, which reads "1 day, 1 hours".
  const long long s = ms / 1000;
  if (s < 3600) return StringPrintf("%lld minute%s, %lld seconds", s / 60, Plural(s / 60), s % 60);
  const long long minutes = s / 60;
  if (minutes < 1440)
    return StringPrintf("%lld hour%s, %lld minutes", minutes / 60, Plural(minutes / 60), minutes % 60);
  const long long hours = s / 3600;
  return StringPrintf("%lld day%s, %lld hours", hours / 24, Plural(hours / 24), hours % 24);
}

// Numbers outside the table, 13 among them, give an empty text rather than null, so the result can
// be appended unchecked.
const char* OfficeReleaseName(int number) {
  switch (number) {
    case 7:
      return "97";
    case 8:
      return "98";
    case 9:
      return "2000";
    case 10:
      return "XP";
    case 11:
      return "2003";
    case 12:
      return "2007";
    case 14:
      return "2010";
    case 15:
      return "2013";
    case 16:
      return "2016";
    default:
      return "";
  }
}

// The pointer refers into the caller's list and holds only while that list is unchanged. If ranges
// overlap, the first module in the list wins.
const ModuleRecord* ModuleAt(const Vector<ModuleRecord>& modules, uint32_t address) {
  for (int32_t i = 0; i < modules.Count(); ++i) {
    const ModuleRecord& m = modules[i];
    // Subtracting the base avoids an overflow of base + size: a module at FFFF0000 of size 10000
    // hex would end at 0 in 32 bits, and no address would match. The first test keeps the
    // subtraction from wrapping.
    if (address >= m.base && address - m.base < m.size) return &m;
  }
  return nullptr;
}

// Only the letters a to z of the module name are raised; other characters and the symbol stay as
// they are. Frame 0x12FF70, counter 0x401000, module "setup" and symbol "Run" give "0012FF70
// 00401000 SETUP Run" and a line end.
String StackFrameLine(uint32_t framePointer, uint32_t programCounter, const String& moduleBaseName,
                      const String& symbol) {
  String line = Hex(framePointer);
  line.Append(' ').Append(Hex(programCounter)).Append(' ');
  String name = moduleBaseName;
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char c = name.At(i);
    if (c >= 'a' && c <= 'z') name.SetAt(i, static_cast<char>(c - 'a' + 'A'));
  }
  line.Append(name);
  if (!symbol.IsEmpty()) line.Append(' ').Append(symbol);
  line.Append("\r\n");
  return line;
}

String BuildCrashReport(const ExceptionInfo& info, const CrashFacts& facts) {
  String out("Exception: ");
  // A code without a text leaves the line at "Exception: "; the number still follows under
  // "Exception code".
  if (const char* text = ExceptionText(info.code)) out.Append(text).Append("\r\n");

  // The product parts form a list that ends at the first absent one.
  out.Append("\r\nProduct: ").Append(facts.applicationTitle).Append(' ');
  // The edition depends on the version: title T, version 2 and edition E give "Product: T 2 E",
  // but without a version the edition is left out as well.
  if (!facts.productVersion.IsEmpty()) {
    out.Append(facts.productVersion).Append(' ');
    out.Append(facts.edition);
  }
  out.Append("\r\n");

  out.Append("Exception code: ").Append(Hex(info.code));
  out.Append("\r\nAddress: ").Append(Hex(info.address)).Append("\r\n");
  // An address outside every listed module, such as a call through a null pointer, leaves this
  // line out.
  if (const ModuleRecord* module = ModuleAt(facts.modules, info.address)) {
    out.Append("Module: ").Append(module->baseName).Append("\r\n");
  }
  // The two fields mean something only for this code; for others they hold their defaults and
  // would mislead.
  if (info.code == kExceptionAccessViolation) {
    out.Append("Read/write: ").Append(info.writeAccess ? "write" : "read");
    out.Append("\r\nMemory address: ").Append(Hex(info.memoryAddress)).Append("\r\n");
  }
  out.Append(StringPrintf("Thread ID: %u  Main Thread: %u\r\n", static_cast<unsigned>(facts.threadId),
                          static_cast<unsigned>(facts.mainThreadId)));
  if (facts.processTimesKnown) {
    out.Append("Process/kernel/user time: ");
    out.Append(TimeSpanText(facts.secondsSinceStart));
    out.Append(" / ").Append(MillisecondSpanText(facts.kernelMilliseconds));
    out.Append(" / ").Append(MillisecondSpanText(facts.userMilliseconds)).Append("\r\n");
  }
  out.Append("OS: ").Append(facts.osName).Append("\r\n");
  out.Append("IE: ").Append(facts.ieVersion).Append("\r\n");
  if (facts.wordRegistered) {
    String number = facts.wordCurVer;
    // The release number is what follows the last dot: "Word.Application.16" gives "16" and the
    // line "Office: 16 (2016)". Without a dot the number is empty.
    const int32_t dot = number.FindCharBackward('.');
    number = dot >= 0 ? number.Substring(dot + 1) : String();
    const int32_t value = number.ParseInt();
    out.Append("Office: ").Append(number).Append(" (");
    // A number that does not parse, or one without a known name, leaves the brackets empty: 13
    // gives "Office: 13 ()".
    out.Append(value == kBadNumber ? "" : OfficeReleaseName(value)).Append(")\r\n");
  }
  out.Append("Language: ").Append(facts.language).Append("\r\n");
  out.Append(StringPrintf("Locale: 0x%X  Codepage: %u\r\n", static_cast<unsigned>(facts.localeId),
                          static_cast<unsigned>(facts.ansiCodePage)));
  if (facts.lowMemoryRequested) out.Append("A previous out-of-memory condition occurred.\r\n");

  // Without a context record the filter leaves the registers at their defaults, and they are
  // printed as zeros.
  const CpuRegisters& r = info.registers;
  out.Append("\r\nCPU Registers:\r\nFlags: ").Append(Hex(r.flags));
  AppendRegister(out, "\r\n  EAX: ", r.eax);
  AppendRegister(out, "\r\n  EBX: ", r.ebx);
  AppendRegister(out, "\r\n  ECX: ", r.ecx);
  AppendRegister(out, "\r\n  EDX: ", r.edx);
  AppendRegister(out, "\r\n  EDI: ", r.edi);
  AppendRegister(out, "\r\n  ESI: ", r.esi);
  AppendRegister(out, "\r\n  EIP: ", r.eip);
  AppendRegister(out, "\r\n  EBP: ", r.ebp);
  AppendRegister(out, "\r\n  ESP: ", r.esp);
  AppendRegister(out, "\r\n   CS: ", r.cs);
  AppendRegister(out, "\r\n   DS: ", r.ds);
  AppendRegister(out, "\r\n   ES: ", r.es);
  AppendRegister(out, "\r\n   FS: ", r.fs);
  AppendRegister(out, "\r\n   GS: ", r.gs);
  AppendRegister(out, "\r\n   SS: ", r.ss);

  // The flag governs the printed list only; the module lookup for the fault address above uses the
  // records regardless.
  if (facts.modulesListed) {
    out.Append("\r\n\r\nModules:\r\n");
    for (int32_t i = 0; i < facts.modules.Count(); ++i) {
      const ModuleRecord& m = facts.modules[i];
      // The last address is inclusive: base 00400000 and size 1000 hex end at 00400FFF. A size of
      // 0 is kept apart, since subtracting 1 would put the end before the base.
      const uint32_t last = m.size ? m.base + m.size - 1 : m.base;
      out.Append(Hex(m.base)).Append(' ').Append(Hex(last)).Append(' ').Append(m.path).Append("\r\n");
    }
  }
  // The stack text goes in as it is, so its lines must already carry their line ends.
  out.Append("\r\nCall Stack:\r\n").Append(facts.callStack);
  return out;
}

}  // namespace tv

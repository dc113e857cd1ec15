/*
 * Turns a payload corruption code into a one-line English description. A constant table pairs
 * codes with texts, a compile-time check ties its length to the list of codes, and one lookup
 * scans it for a matching number. Nothing here changes at run time, so the lookup needs no setup
 * and no lock. The texts are string literals that live as long as the program, so a caller may
 * keep the returned pointer and must not free it.
 */
#include "payload/Corruption.h"

namespace tv {

namespace {

// Holds the enumerator rather than its number, so a row can be read without knowing the value; the
// number comes in when the lookup compares.
struct CodeText {
  CorruptionCode code;
  const char* text;
};

// Row order carries no meaning, because the lookup compares codes instead of indexing by position.
// The limits in the texts are typed out, not computed from a constant, so a limit that changes
// needs its text changed by hand.
constexpr CodeText kDescriptions[] = {
    {CorruptionCode::kNegativeReplacementSize, "a file to be replaced at restart has a negative size"},
    {CorruptionCode::kNoRawData, "the .setup section has no raw data in the file"},
    {CorruptionCode::kCannotPositionRawData, "the file cannot be positioned at the section's raw data"},
    {CorruptionCode::kStatusTimeTooLong, "the minimum status display time is above 9,999"},
    {CorruptionCode::kBadMagic, "the payload magic is wrong"},
    {CorruptionCode::kBadScriptPackedSize, "the script packed size is out of range"},
    {CorruptionCode::kBadLicenceCount, "the licence text count is outside 0 to 20"},
    {CorruptionCode::kScriptChecksum, "the script checksum differs"},
    {CorruptionCode::kBadReadmeCount, "the readme text count is outside 0 to 20"},
    {CorruptionCode::kNegativeRecordCount, "the record count is negative"},
    {CorruptionCode::kBadSizeListEntry, "a size list entry is negative or above 0x40000000"},
    {CorruptionCode::kNegativeArchiveSize, "the archive size is negative"},
    {CorruptionCode::kBadLanguageCount, "the language count is 0 or above 200"},
    {CorruptionCode::kBadTextCount, "the text count is outside 1 to 10,000"},
    {CorruptionCode::kNoEndMarker, "the script does not end with its end marker"},
    {CorruptionCode::kCannotReadEngine, "the engine file cannot be read for the engine image"},
    {CorruptionCode::kBadAssociationCount, "the file association count is outside 0 to 1,000"},
    {CorruptionCode::kBadRegistrationValueCount, "the registration value count is outside 0 to 1,000"},
    {CorruptionCode::kTooManyConditionalDeletions, "the conditional deletion list has more than 1,000 entries"},
    {CorruptionCode::kBadPercentage, "a script percentage is outside 0 to 100"},
    {CorruptionCode::kEngineChecksum, "the engine checksum differs"},
    {CorruptionCode::kTooManyCloseApplications, "the close-application list has more than 1,000 entries"},
    {CorruptionCode::kCannotReadAfterSection, "the bytes after the section cannot be read for the engine image"},
    {CorruptionCode::kBadPeHeaderOffset, "the PE header offset cannot be read or is outside 64 to 4,096"},
    {CorruptionCode::kBadSectionCount, "the section count cannot be read or is outside 4 to 99"},
    {CorruptionCode::kNegativePayloadSize, "the payload size is negative"},
    {CorruptionCode::kArchiveLength, "the archive's available length differs from its size"},
    {CorruptionCode::kScriptInflate, "the script block cannot be decompressed"},
    {CorruptionCode::kBadShortcutCount, "the shortcut count is outside 0 to 1,000"},
    {CorruptionCode::kArchiveChecksum, "the archive checksum differs"},
    {CorruptionCode::kBlockInflate, "an archive block cannot be inflated"},
    {CorruptionCode::kBlockTooSmall, "an archive block's packed size is below 1"},
    {CorruptionCode::kBlockChecksum, "an archive block's checksum differs"},
    {CorruptionCode::kBlockTooLarge, "an archive block's packed size exceeds the archive"},
    {CorruptionCode::kBadDeletionDate, "a conditional deletion carries an invalid date"},
    {CorruptionCode::kBadRecordName, "a file record's name is empty or not a plain relative name"},
    {CorruptionCode::kNegativeRecordSize, "a file record's data size is negative"},
    {CorruptionCode::kRecordTooLarge, "a file record's data size exceeds 0x40000000"},
    {CorruptionCode::kArchiveBytesLeft, "archive bytes remain after the last record"},
    {CorruptionCode::kRecordBytesLeft, "record stream bytes remain after the last record"},
    {CorruptionCode::kBadFirewallEntry, "a firewall entry does not have four fields"},
    {CorruptionCode::kRecordChecksum, "a file's data checksum differs"},
    {CorruptionCode::kNoDefaultFolder, "a file record without a destination has a kind without a default folder"},
};

// Stops the build when a code is added to one list and not to the other. It compares the two
// lengths, not the contents, so a new row must also carry the right code.
static_assert(sizeof(kDescriptions) / sizeof(kDescriptions[0]) ==
              sizeof(kAllCorruptionCodes) / sizeof(kAllCorruptionCodes[0]));

}  // namespace

// Takes a plain int so that a number without an enumerator can be asked about too; the header's
// overload converts an enumerator and ends up here.
const char* CorruptionDescription(int code) {
  for (const CodeText& entry : kDescriptions) {
    // Compared as integers, so an unknown number simply matches no row and is never cast to the
    // enum.
    if (ToInt(entry.code) == code) return entry.text;
  }
  // CorruptionCode::kNone has no row either, so a caller must test for null before formatting the
  // result as a string.
  return nullptr;
}

}  // namespace tv

// Path arithmetic on Windows path text, for 8-bit and UTF-16 paths alike.
//
// Pure text work with no system calls, so that the rules can be checked on the
// build host. Backslash is the separator; a drive is a letter and a colon.
// These functions see the UTF-8 path marker as an ordinary character; the
// marker-keeping 8-bit forms are in PathText8.h.
#pragma once

#include <string>
#include <string_view>

namespace tv::path {

template <class C>
using Text = std::basic_string<C>;
template <class C>
using View = std::basic_string_view<C>;

// Up to the last backslash, ';' and quotes being ordinary characters. The
// backslash stays only for a root ("C:\" stays "C:\"); "C:name" gives "C:";
// text without a separator gives the empty text.
template <class C>
Text<C> DirectoryPart(View<C> path);
// What follows the last backslash, or else the last ':'.
template <class C>
Text<C> FileNamePart(View<C> path);
// Index of the last '.' after the last backslash, or npos.
template <class C>
size_t ExtensionPosition(View<C> path);
template <class C>
Text<C> RemoveExtension(View<C> path);
// A '.' is put in front of the extension unless it starts with one; an empty
// extension removes the old one.
template <class C>
Text<C> ChangeExtension(View<C> path, View<C> extension);
template <class C>
Text<C> AddExtensionIfNone(View<C> path, View<C> extension);
// Directory and name with exactly one backslash between them; none is added
// after a ':' or an existing backslash; an empty part yields the other.
template <class C>
Text<C> Join(View<C> directory, View<C> name);
// Keeps everything up to and including the last backslash or ':'.
template <class C>
Text<C> CutAfterLastSeparator(View<C> path);
// Removes the last component. Roots ("C:\", "\\server") stay as they are and
// report false, as does a single relative name.
template <class C>
bool Parent(Text<C>& path);
// Starts with two backslashes, or with a letter, ':' and '\' (leading blanks
// are skipped).
template <class C>
bool IsAbsolute(View<C> path);
// Resolves a relative path against an absolute base directory. Leading "..\"
// climb one level each; "\x" takes the base's root; "D:x" takes the base's
// directory after its drive. False (and out untouched) for a path holding two
// backslashes in a row after its start, or a base that is not absolute.
template <class C>
bool MakeAbsolute(View<C> path, View<C> base, Text<C>& out);
// The upper-case drive letter of "X:...", or the fallback.
template <class C>
C DriveLetter(View<C> path, C fallback);
// Directory with its trailing backslash, and the file name.
template <class C>
void Split(View<C> path, Text<C>& directory, Text<C>& name);

// Validation options.
inline constexpr unsigned kAllowStar = 0x1;       // '*' may occur
inline constexpr unsigned kAllowWildcards = 0x2;  // '*' and '?' may occur
inline constexpr unsigned kTrimBlanks = 0x4;      // blanks around the path are removed first

// A path the system can be given: see the rules in PathText.cpp.
template <class C>
bool IsValidPath(View<C> path, unsigned options = 0);
// A name a directory listing may report: not empty, none of / " < > | * ? ;
// and neither "." nor "..".
template <class C>
bool IsValidEntryName(View<C> name);

// Overloads for literals and standard strings.
inline std::string DirectoryPart(std::string_view p) { return DirectoryPart<char>(p); }
inline std::wstring DirectoryPart(std::wstring_view p) { return DirectoryPart<wchar_t>(p); }
inline std::string FileNamePart(std::string_view p) { return FileNamePart<char>(p); }
inline std::wstring FileNamePart(std::wstring_view p) { return FileNamePart<wchar_t>(p); }
inline size_t ExtensionPosition(std::string_view p) { return ExtensionPosition<char>(p); }
inline size_t ExtensionPosition(std::wstring_view p) { return ExtensionPosition<wchar_t>(p); }
inline std::string RemoveExtension(std::string_view p) { return RemoveExtension<char>(p); }
inline std::wstring RemoveExtension(std::wstring_view p) { return RemoveExtension<wchar_t>(p); }
inline std::string CutAfterLastSeparator(std::string_view p) { return CutAfterLastSeparator<char>(p); }
inline std::wstring CutAfterLastSeparator(std::wstring_view p) { return CutAfterLastSeparator<wchar_t>(p); }
inline bool IsAbsolute(std::string_view p) { return IsAbsolute<char>(p); }
inline bool IsAbsolute(std::wstring_view p) { return IsAbsolute<wchar_t>(p); }
inline bool IsValidEntryName(std::string_view p) { return IsValidEntryName<char>(p); }
inline bool IsValidEntryName(std::wstring_view p) { return IsValidEntryName<wchar_t>(p); }
inline std::string ChangeExtension(std::string_view p, std::string_view e) { return ChangeExtension<char>(p, e); }
inline std::wstring ChangeExtension(std::wstring_view p, std::wstring_view e) { return ChangeExtension<wchar_t>(p, e); }
inline std::string AddExtensionIfNone(std::string_view p, std::string_view e) { return AddExtensionIfNone<char>(p, e); }
inline std::wstring AddExtensionIfNone(std::wstring_view p, std::wstring_view e) {
  return AddExtensionIfNone<wchar_t>(p, e);
}
inline std::string Join(std::string_view d, std::string_view n) { return Join<char>(d, n); }
inline std::wstring Join(std::wstring_view d, std::wstring_view n) { return Join<wchar_t>(d, n); }
inline bool IsValidPath(std::string_view p, unsigned o = 0) { return IsValidPath<char>(p, o); }
inline bool IsValidPath(std::wstring_view p, unsigned o = 0) { return IsValidPath<wchar_t>(p, o); }

}  // namespace tv::path

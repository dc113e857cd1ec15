#include "lib/file/PathText.h"

namespace tv::path {
namespace {

template <class C>
constexpr C kBackslash = C('\\');

template <class C>
bool IsLetter(C c) {
  return (c >= C('a') && c <= C('z')) || (c >= C('A') && c <= C('Z'));
}

// "X:" at the start.
template <class C>
bool HasDrive(View<C> p) {
  return p.size() >= 2 && p[1] == C(':') && IsLetter(p[0]);
}

// Length of the root of an absolute path: 3 for "C:\", the length of
// "\\server" for a UNC path, 1 for a lone leading backslash; 0 otherwise.
template <class C>
size_t RootLength(View<C> p) {
  if (HasDrive(p) && p.size() >= 3 && p[2] == kBackslash<C>) return 3;
  if (p.size() >= 2 && p[0] == kBackslash<C> && p[1] == kBackslash<C>) {
    size_t end = p.find(kBackslash<C>, 2);
    return end == View<C>::npos ? p.size() : end;
  }
  if (!p.empty() && p[0] == kBackslash<C>) return 1;
  return 0;
}

template <class C>
size_t LastSeparator(View<C> p) {
  size_t backslash = p.rfind(kBackslash<C>);
  if (backslash != View<C>::npos) return backslash;
  return p.rfind(C(':'));
}

}  // namespace

// A ';' is a character of the path like any other: Windows allows it in folder
// names, and an installation folder typed or passed on the command line may hold
// one. Lists of paths (file specifications) are split by their readers first.
template <class C>
Text<C> DirectoryPart(View<C> path) {
  View<C> p = path;
  size_t slash = p.rfind(kBackslash<C>);
  if (slash == View<C>::npos) return HasDrive(p) ? Text<C>(p.substr(0, 2)) : Text<C>();
  size_t root = RootLength(p);
  // A root keeps its backslash ("C:\", "\"); so does a UNC server root.
  if (slash + 1 <= root && root <= 3) return Text<C>(p.substr(0, slash + 1));
  return Text<C>(p.substr(0, slash));
}

template <class C>
Text<C> FileNamePart(View<C> path) {
  size_t sep = LastSeparator(path);
  return Text<C>(sep == View<C>::npos ? path : path.substr(sep + 1));
}

template <class C>
size_t ExtensionPosition(View<C> path) {
  size_t dot = path.rfind(C('.'));
  if (dot == View<C>::npos) return dot;
  size_t slash = path.rfind(kBackslash<C>);
  if (slash != View<C>::npos && slash > dot) return View<C>::npos;
  return dot;
}

template <class C>
Text<C> RemoveExtension(View<C> path) {
  size_t dot = ExtensionPosition(path);
  return Text<C>(dot == View<C>::npos ? path : path.substr(0, dot));
}

template <class C>
Text<C> ChangeExtension(View<C> path, View<C> extension) {
  Text<C> out = RemoveExtension(path);
  if (extension.empty()) return out;
  if (extension[0] != C('.')) out += C('.');
  out += extension;
  return out;
}

template <class C>
Text<C> AddExtensionIfNone(View<C> path, View<C> extension) {
  if (ExtensionPosition(path) != View<C>::npos) return Text<C>(path);
  return ChangeExtension(path, extension);
}

template <class C>
Text<C> Join(View<C> directory, View<C> name) {
  if (directory.empty()) return Text<C>(name);
  if (name.empty()) return Text<C>(directory);
  Text<C> out(directory);
  C last = out.back();
  if (name[0] == kBackslash<C>) {
    if (last == kBackslash<C>) out.pop_back();
  } else if (last != kBackslash<C> && last != C(':')) {
    out += kBackslash<C>;
  }
  out += name;
  return out;
}

template <class C>
Text<C> CutAfterLastSeparator(View<C> path) {
  size_t sep = LastSeparator(path);
  return sep == View<C>::npos ? Text<C>() : Text<C>(path.substr(0, sep + 1));
}

template <class C>
bool Parent(Text<C>& path) {
  View<C> p(path);
  size_t root = RootLength(p);
  // A trailing backslash is not a component of its own.
  if (p.size() > root && p.back() == kBackslash<C>) p.remove_suffix(1);
  if (p.size() <= root) return false;
  size_t slash = p.rfind(kBackslash<C>);
  if (slash == View<C>::npos || slash + 1 < root) {
    // "C:name" climbs to "C:"; a single relative name has no parent.
    if (HasDrive(p) && p.size() > 2 && root == 0) {
      path = Text<C>(p.substr(0, 2));
      return true;
    }
    return false;
  }
  // Keep the root's own backslash ("C:\a" gives "C:\").
  size_t keep = slash < root ? root : slash;
  if (root == 3 && slash == 2) keep = 3;
  if (root == 1 && slash == 0) keep = 1;
  path = Text<C>(p.substr(0, keep));
  return true;
}

template <class C>
bool IsAbsolute(View<C> path) {
  size_t i = 0;
  while (i < path.size() && path[i] == C(' ')) ++i;
  View<C> p = path.substr(i);
  if (p.size() >= 2 && p[0] == kBackslash<C> && p[1] == kBackslash<C>) return true;
  return p.size() >= 3 && HasDrive(p) && p[2] == kBackslash<C>;
}

template <class C>
bool MakeAbsolute(View<C> path, View<C> base, Text<C>& out) {
  // Doubled separators after the start (a UNC path's own pair is the start)
  // make the path ambiguous.
  if (path.size() > 1 && path.substr(1).find(Text<C>(2, kBackslash<C>)) != View<C>::npos) return false;
  if (IsAbsolute(path)) {
    out = Text<C>(path);
    return true;
  }
  if (!IsAbsolute(base)) return false;
  Text<C> result(base);
  size_t root = RootLength(View<C>(result));
  if (!path.empty() && path[0] == kBackslash<C>) {
    // "\x": the base's root (drive or server and share), then the path.
    View<C> b(result);
    size_t keep = root == 3 ? 2 : b.find(kBackslash<C>, root + 1);
    if (keep == View<C>::npos) keep = b.size();
    out = Text<C>(b.substr(0, keep)) + Text<C>(path);
    return true;
  }
  View<C> rest = path;
  if (HasDrive(rest)) {
    // "D:x": the other drive, with the base's directory after its drive.
    Text<C> tail = result.size() > 2 && HasDrive(View<C>(result)) ? result.substr(2) : Text<C>(1, kBackslash<C>);
    result = Text<C>(rest.substr(0, 2)) + tail;
    rest.remove_prefix(2);
  }
  const C dotdot[] = {C('.'), C('.'), kBackslash<C>};
  const C dot[] = {C('.'), kBackslash<C>};
  for (;;) {
    if (rest.substr(0, 3) == View<C>(dotdot, 3)) {
      Parent(result);
      rest.remove_prefix(3);
    } else if (rest == View<C>(dotdot, 2)) {
      Parent(result);
      rest = View<C>();
    } else if (rest.substr(0, 2) == View<C>(dot, 2)) {
      rest.remove_prefix(2);
    } else {
      break;
    }
  }
  out = Join(View<C>(result), rest);
  return true;
}

template <class C>
C DriveLetter(View<C> path, C fallback) {
  if (!HasDrive(path)) return fallback;
  C c = path[0];
  return c >= C('a') && c <= C('z') ? C(c - C('a') + C('A')) : c;
}

template <class C>
void Split(View<C> path, Text<C>& directory, Text<C>& name) {
  directory = CutAfterLastSeparator(path);
  name = Text<C>(path.substr(directory.size()));
}

template <class C>
bool IsValidPath(View<C> path, unsigned options) {
  View<C> p = path;
  if (options & kTrimBlanks) {
    while (!p.empty() && p.front() == C(' ')) p.remove_prefix(1);
    while (!p.empty() && p.back() == C(' ')) p.remove_suffix(1);
  }
  if (p.size() >= 2 && p.front() == C('"') && p.back() == C('"')) p = p.substr(1, p.size() - 2);
  if (p.empty()) return false;
  size_t start = 0;
  if (p.size() >= 2 && p[1] == C(':')) {
    if (!IsLetter(p[0])) return false;
    start = 2;
  }
  const bool allowStar = options & (kAllowStar | kAllowWildcards);
  const bool allowQuestion = options & kAllowWildcards;
  for (size_t i = start; i < p.size(); ++i) {
    C c = p[i];
    switch (c) {
      case C('/'):
      case C('"'):
      case C('<'):
      case C('>'):
      case C('|'):
      case C(';'):
      case C(':'):
        return false;
      case C('*'):
        if (!allowStar) return false;
        break;
      case C('?'):
        if (!allowQuestion) return false;
        break;
      default:
        break;
    }
    // Two backslashes in a row only where a UNC path starts.
    if (c == kBackslash<C> && i > 1 && p[i - 1] == kBackslash<C>) return false;
  }
  return true;
}

template <class C>
bool IsValidEntryName(View<C> name) {
  if (name.empty()) return false;
  const C dots[] = {C('.'), C('.')};
  if (name == View<C>(dots, 1) || name == View<C>(dots, 2)) return false;
  for (C c : name) {
    switch (c) {
      case C('/'):
      case C('"'):
      case C('<'):
      case C('>'):
      case C('|'):
      case C('*'):
      case C('?'):
      case C(';'):
        return false;
      default:
        break;
    }
  }
  return true;
}

#define TV_INSTANTIATE(C)                                    \
  template Text<C> DirectoryPart<C>(View<C>);                \
  template Text<C> FileNamePart<C>(View<C>);                 \
  template size_t ExtensionPosition<C>(View<C>);             \
  template Text<C> RemoveExtension<C>(View<C>);              \
  template Text<C> ChangeExtension<C>(View<C>, View<C>);     \
  template Text<C> AddExtensionIfNone<C>(View<C>, View<C>);  \
  template Text<C> Join<C>(View<C>, View<C>);                \
  template Text<C> CutAfterLastSeparator<C>(View<C>);        \
  template bool Parent<C>(Text<C>&);                         \
  template bool IsAbsolute<C>(View<C>);                      \
  template bool MakeAbsolute<C>(View<C>, View<C>, Text<C>&); \
  template C DriveLetter<C>(View<C>, C);                     \
  template void Split<C>(View<C>, Text<C>&, Text<C>&);       \
  template bool IsValidPath<C>(View<C>, unsigned);           \
  template bool IsValidEntryName<C>(View<C>);
TV_INSTANTIATE(char)
TV_INSTANTIATE(wchar_t)
TV_INSTANTIATE(char16_t)
#undef TV_INSTANTIATE

}  // namespace tv::path

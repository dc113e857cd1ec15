// The engine's terminate handler. The C++ library's default one writes the
// uncaught exception's type, demangled, to the standard error stream, which a
// windowed program does not have, and brings the whole demangler (46 KB) into
// the image for it. The library names its default handler by this symbol, so
// this definition takes that one's place in the link; it ends the run as that
// one does after its message. Linked into the engine alone: the host tests
// keep the library's handler.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

// The one translation unit that compiles toml++'s implementation for the builder.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>

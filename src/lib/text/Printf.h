// Format checking for the printf-style functions of the library.
#pragma once

// gnu_printf rather than printf: on mingw the plain archetype checks against
// the old C runtime, which would reject %zu and %lld that the library's
// formatter (mingw's C99 stdio) supports.
#if defined(__clang__)
// clang has no gnu_printf archetype; its printf one already knows %zu and %lld.
#define TV_PRINTF(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#elif defined(__GNUC__)
#define TV_PRINTF(format_index, first_arg) __attribute__((format(gnu_printf, format_index, first_arg)))
#else
#define TV_PRINTF(format_index, first_arg)
#endif

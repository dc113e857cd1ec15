// Initial subkey tables of the Blowfish cipher (see BlowfishTables.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace tv::blowfish_tables {

inline constexpr int kRounds = 16;

extern const std::array<uint32_t, kRounds + 2> kInitialP;
extern const std::array<std::array<uint32_t, 256>, 4> kInitialS;

}  // namespace tv::blowfish_tables

// Decoding the installation script block and reading its fields into Settings.
//
// Works on byte ranges only: the engine passes the block from its mapped
// payload, the builder's dump and verify pass the block from a file. Every
// failure is returned as its corruption code; turning a code into the
// corruption report is the engine's job. The engine's side effects at fixed
// points of the read (background window, redirection, language choice) come
// through the hooks, so that this code stays free of system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "payload/PayloadFormat.h"
#include "payload/ScriptFields.h"
#include "payload/Settings.h"

namespace tv {

// The engine's side effects, called right after the field that carries the
// event (see ScriptEvent). The default does nothing.
class ScriptReadHooks {
 public:
  virtual ~ScriptReadHooks() = default;
  virtual void OnScriptEvent(ScriptEvent event, Settings& settings) {}
};

// A decoded script is refused beyond this size: far above any real script,
// and it keeps a forged stream that inflates without end from exhausting the
// 32-bit engine's address space.
inline constexpr size_t kMaxDecodedScriptSize = size_t{256} << 20;

// Inflates a whole zlib stream (with its zlib header) into `out`, whose
// capacity starts at 3 x input + 1,024 bytes and doubles while the output
// does not fit. False for a damaged or truncated stream, or one that would
// exceed maxSize.
bool InflateWhole(std::span<const uint8_t> packed, std::vector<uint8_t>& out, size_t maxSize = kMaxDecodedScriptSize);

// Copies the stored block, unscrambles it with the checksum (or, with
// ProductOption::kEnciphered, deciphers it with the kCipherKeySize-byte key),
// and inflates it. kScriptInflate when that fails.
CorruptionCode DecodeScriptBlock(std::span<const uint8_t> stored, uint32_t checksum, uint32_t productOptions,
                                 const uint8_t* cipherKey, std::vector<uint8_t>& script);

// Reads a decoded script field by field in table order, with every range
// check; the checksum is compared with the script's own checksum at its
// point in the order. settings.ProductOptions is set first, so hooks can
// change it. Returns kNone or the code of the first failed check.
CorruptionCode ReadScript(std::span<const uint8_t> script, uint32_t checksum, uint32_t productOptions,
                          Settings& settings, ScriptReadHooks* hooks = nullptr);

// DecodeScriptBlock, then ReadScript.
CorruptionCode ReadScriptBlock(const uint8_t* block, size_t size, uint32_t checksum, uint32_t productOptions,
                               const uint8_t* cipherKey, Settings& settings, ScriptReadHooks* hooks = nullptr);

// ReadScriptBlock without side effects, for the builder's dump and verify.
inline CorruptionCode DecodeScriptSettings(const uint8_t* block, size_t size, uint32_t checksum,
                                           uint32_t productOptions, const uint8_t* cipherKey, Settings& out) {
  return ReadScriptBlock(block, size, checksum, productOptions, cipherKey, out, nullptr);
}

}  // namespace tv

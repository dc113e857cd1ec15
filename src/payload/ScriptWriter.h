// The builder's side of the installation script: Settings to script bytes,
// driven by the same field table as the reader, then compressed and
// scrambled or enciphered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "payload/PayloadFormat.h"
#include "payload/ScriptFields.h"
#include "payload/Settings.h"

namespace tv {

// Why a Settings value cannot be stored. `code` is the corruption code the
// engine would report for it (kNone for values the format cannot express at
// all, such as a NUL inside a text); `field` names the field, with its entry
// index for lists ("shortcuts[3].name").
struct ScriptWriteError {
  CorruptionCode code = CorruptionCode::kNone;
  std::string field;
  std::string message;
};

// Where one top-level field lies in the encoded script (for tests and dumps).
struct ScriptFieldSpan {
  const ScriptField* field = nullptr;
  size_t offset = 0;
  size_t size = 0;
};

// The decoded form of the script. False, with the reason, when a value lies
// outside what the reader accepts.
bool EncodeScript(const Settings& settings, std::vector<uint8_t>& script, ScriptWriteError* error = nullptr,
                  std::vector<ScriptFieldSpan>* layout = nullptr);

// zlib-compresses a decoded script (with the zlib header) and scrambles it
// with `checksum`, or enciphers it when cipherKey (kCipherKeySize bytes) is
// given. Deterministic: the same script gives the same block. Empty when
// zlib fails (out of memory).
std::vector<uint8_t> PackScript(const std::vector<uint8_t>& script, uint32_t checksum, const uint8_t* cipherKey);

// The stored script block and the script checksum for the header. With a
// cipher key the header must carry ProductOption::kEnciphered and the key.
bool WriteScriptBlock(const Settings& settings, const uint8_t* cipherKey, std::vector<uint8_t>& block,
                      uint32_t& checksum, ScriptWriteError* error = nullptr);
// The same, with the reason as one line of text ("field: message").
bool WriteScriptBlock(const Settings& settings, const uint8_t* cipherKey, std::vector<uint8_t>& block,
                      uint32_t& checksum, std::string& error);

}  // namespace tv

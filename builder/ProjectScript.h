// Project files <-> Settings, driven by the script's field table: every
// script field is the key of its table ([product] name, [background] title,
// [[shortcuts]] ...), every script option bit is set by name or number in
// [options], every product option in [product_options], and the language
// table is [[languages]] with [texts] saying whether the built-in English
// texts fill the gaps.
//
// Values: integers for numbers (a boolean is accepted for a byte), strings for
// texts (UTF-8 in the file; 8-bit fields must stay inside code page 1252),
// inline tables for records, and for blobs either a file path relative to the
// project file, or { file = "..." }, { text = "..." } or { base64 = "..." }.
#pragma once

#include <string>

#include <toml++/toml.h>

#include "payload/ScriptFields.h"
#include "payload/Settings.h"

namespace tv {

// What a new project starts from before its file is applied: uninstall
// support, logging, compressed archive blocks and the folder page on; the
// installation folder is the product name under Program Files (the engine's
// rule for an empty folder text); the English language table; the engine
// image keeps what follows its payload section.
// The side and banner pictures are the builder's own (kBuiltInPicture until
// the product's name is known).
void SetNewProjectDefaults(Settings& settings);

// Stands for the builder's own picture in a new project's settings; loading a
// project draws it for the product's name. `side_picture = true` asks for it,
// `false` for none.
inline constexpr char kBuiltInPicture[] = "<the builder's own picture>";

// The builder's own picture of a wizard picture field (side_picture or
// banner_picture) for the settings' product name.
String BuiltInPicture(const ScriptField& field, const Settings& settings);

// Applies every table of a project file but [[files]] and [build] to
// settings. Errors name the file, the line and the key, and the path of a
// blob file that cannot be read.
bool LoadScriptSettings(const toml::table& root, const std::string& fileName, Settings& settings, std::string& error);

// Formatter flags under which a dumped project reads back exactly. toml++ 3.3
// drops the leading newline of a text in a multi-line string and writes line
// breaks into single-line literal strings, so every text is written as a
// basic string with escapes: toml::toml_formatter{root, kDumpFormatFlags}.
inline constexpr toml::format_flags kDumpFormatFlags =
    toml::toml_formatter::default_flags &
    ~(toml::format_flags::allow_literal_strings | toml::format_flags::allow_multi_line_strings);

// The inverse for dumps: adds to root every setting that differs from a new
// project's (the product name always), so that loading the result over the
// defaults gives the same settings.
void ScriptSettingsToToml(const Settings& settings, toml::table& root);

}  // namespace tv

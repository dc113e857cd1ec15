// The project-file mapping of the installation script, reduced to the product's name,
// version and publisher, for builds in which the full mapping (ProjectScript.h) is not
// present; with it, this file compiles to nothing.
#if !__has_include("ProjectScript.h")

#include "PayloadParts.h"

namespace tv {

namespace {

// Widens byte by byte without decoding, so it suits only ASCII literals such as the two below; a
// UTF-8 letter of two bytes would become two characters.
String WideText(const char* text) {
  std::u16string wide;
  for (const char* p = text; *p; ++p) wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return String::Wide(reinterpret_cast<const WChar*>(wide.c_str()));
}

}  // namespace

void SetNewProjectDefaults(Settings& settings) {
  // Clears whatever the caller had in settings, so this has to come before any project values are
  // loaded.
  settings = Settings{};
  for (int bit : {ScriptOption::kUninstallSupport, ScriptOption::kLogging, ScriptOption::kCompressedArchive,
                  ScriptOption::kFolderPage}) {
    settings.SetScriptOption(bit, true);
  }
  settings.ProductOptions = ProductOption::kKeepAfterSection;
  // Adds one language to both lists, so that the name and its row of texts share index 0.
  settings.Languages.Names.Append(WideText("English"));
  settings.Languages.Texts.Append().Append(WideText("<product> Setup"));
}

// Changes only what the project gives: an absent key leaves its field alone. When a key is not a
// text, the result is false, and keys read before it have already been stored.
bool LoadScriptSettings(const toml::table& root, const std::string& fileName, Settings& settings,
                        std::string& error) {
  const toml::table* product = root["product"].as_table();
  // Returns before the installation folder is set, so without a product table the settings stay
  // untouched.
  if (!product) return true;
  struct Key {
    const char* name;
    String* value;
  };
  for (Key key : {Key{"name", &settings.ProductName}, Key{"version", &settings.DisplayVersion},
                  Key{"publisher", &settings.Publisher}}) {
    const toml::node* node = product->get(key.name);
    if (!node) continue;
    // Only a TOML string yields a value: version = "1.5" is taken, the bare number 1.5 leads to
    // the error.
    auto text = node->value<std::string>();
    if (!text) {
      error = fileName + ":" + std::to_string(node->source().begin.line) + ": product." + key.name +
              ": expected a text";
      return false;
    }
    *key.value = String(text->c_str());
  }
  // Follows the product's name and replaces an earlier folder, even when the table has no name
  // key.
  settings.DefaultInstallationFolder = settings.ProductName;
  return true;
}

// Writes back the three keys LoadScriptSettings reads; the folder is left out because loading
// derives it from the name.
void ScriptSettingsToToml(const Settings& settings, toml::table& root) {
  toml::table product;
  product.insert("name", std::string(settings.ProductName.c_str()));
  product.insert("version", std::string(settings.DisplayVersion.c_str()));
  product.insert("publisher", std::string(settings.Publisher.c_str()));
  // Replaces a product table already in root as a whole, including other keys in it; other tables
  // stay.
  root.insert_or_assign("product", std::move(product));
}

}  // namespace tv

#endif

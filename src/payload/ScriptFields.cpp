/*
 * Describes the stored form of a script as compile-time tables: a row ties a number, a section, a
 * name and a field kind to a member of Settings or of a record inside it, with limits, presence
 * tests and events where they apply. F and Marker build the rows, and the chained calls of Field
 * refine them. Members are reached through type-erased slot and list functions, so one generic
 * loop can walk a table without knowing the types. Two static_asserts hold the main table to its
 * order and its list rules. SettingsEqual walks the same tables to compare two Settings, going
 * down into records and list entries.
 */
#include "payload/ScriptFields.h"

#include <cstring>

namespace tv {
namespace {

// Left undefined on purpose of the partial specialisation below: a template argument that is not a
// pointer to a data member stops the compilation here instead of giving a row with no type.
template <class M>
struct MemberTraits;
// Takes a pointer to member apart by pattern matching. For &ScriptDate::Year, Owner is ScriptDate
// and Type is the declared type of Year, so a row never has to repeat either.
template <class O, class T>
struct MemberTraits<T O::*> {
  using Owner = O;
  using Type = T;
};

// Tells a Vector of anything from other types; KindFits uses it to separate lists from plain
// records.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<Vector<T>> : std::true_type {};

// Each member gets its own instance of this function, so its address can stand in a row as an
// ordinary function pointer. The void pointer carries no type: the caller must pass an object of
// exactly the member's owner, a ShortcutEntry for a shortcut row and the Settings for a row of the
// main table.
template <auto Member>
void* SlotOf(void* owner) {
  using Traits = MemberTraits<decltype(Member)>;
  return &(static_cast<typename Traits::Owner*>(owner)->*Member);
}

// Count, resize and element access for one list type behind void pointers. The lambdas capture
// nothing, so they convert to plain function pointers and the whole object is a constant that rows
// can point to. The list passed in must be a V, since the casts check nothing.
template <class V>
inline constexpr ListAccess kListAccess = {
    [](const void* list) { return static_cast<const V*>(list)->Count(); },
    [](void* list, int32_t count) { static_cast<V*>(list)->SetCount(count); },
    [](void* list, int32_t index) -> void* { return &(*static_cast<V*>(list))[index]; },
};

// Whether a member of type T can carry a field of kind K; checked when the
// table is compiled, so a field can never be read into the wrong type.
template <class T>
constexpr bool KindFits(FieldKind kind) {
  // The switch tests size and type but not signedness, which F records apart. Enumeration members
  // fail the integral tests, so a row needs a true integer member.
  switch (kind) {
    case FieldKind::kByte:
      return std::is_integral_v<T> && sizeof(T) == 1;
    case FieldKind::kUInt16:
      return std::is_same_v<T, uint16_t>;
    case FieldKind::kInt32:
      return std::is_integral_v<T> && sizeof(T) == 4;
    case FieldKind::kInt64:
      return std::is_integral_v<T> && sizeof(T) == 8;
    case FieldKind::kDouble:
      return std::is_same_v<T, double>;
    // All text kinds and the blob accept the same member type, so this check cannot tell them
    // apart: a row with kText where kWideText belongs still compiles. The kind of a text row has
    // to be chosen with care by hand.
    case FieldKind::kText:
    case FieldKind::kTextAsUtf8:
    case FieldKind::kWideText:
    case FieldKind::kShortText:
    case FieldKind::kMediumText:
    case FieldKind::kBlob:
      return std::is_same_v<T, String>;
    case FieldKind::kBlobList:
      return std::is_same_v<T, Array>;
    case FieldKind::kRecord:
      return std::is_class_v<T> && !std::is_same_v<T, String> && !IsVector<T>::value;
    // Both list kinds need a Vector of records whose elements an entry table describes. Array is
    // kept out because it has a kind of its own, kBlobList, and no entry table.
    case FieldKind::kCountedList:
    case FieldKind::kMarkedList:
      return IsVector<T>::value && !std::is_same_v<T, Array>;
    case FieldKind::kLanguages:
      return std::is_same_v<T, LanguageTable>;
    // These kinds stand for no member of Settings, so F refuses them and such rows are made by
    // Marker.
    case FieldKind::kChecksum:
    case FieldKind::kEndMarker:
      return false;
  }
  return false;
}

// A field builder, so that each table row reads as one line.
struct Field : ScriptField {
  // Like the other calls of this struct, it changes a copy and returns it, which lets calls be
  // chained inside a constant expression. Field adds no data members to ScriptField, so nothing is
  // lost when the finished row is stored as its base type in a table.
  constexpr Field Limit(int64_t min, int64_t max, CorruptionCode code) const {
    Field f = *this;
    f.limit = {min, max, code};
    return f;
  }
  // A second range for a field that holds two counts. The languages row uses it: the first limit
  // bounds the number of languages, this one the number of texts, each with its own corruption
  // code.
  constexpr Field Limit2(int64_t min, int64_t max, CorruptionCode code) const {
    Field f = *this;
    f.limit2 = {min, max, code};
    return f;
  }
  // The predicate receives the whole Settings, not the record that owns the field. A field without
  // a predicate counts as present.
  constexpr Field When(bool (*predicate)(const Settings&)) const {
    Field f = *this;
    f.present = predicate;
    return f;
  }
  constexpr Field Then(ScriptEvent e) const {
    Field f = *this;
    f.event = e;
    return f;
  }
  // Keeps only the pointer, so the table must outlive the row; the entry tables here are
  // namespace-scope constants and do.
  constexpr Field Entries(const FieldTable* table) const {
    Field f = *this;
    f.entries = table;
    return f;
  }
  // Marks a field stored after the end marker. NumbersAscendTo91 insists on this flag for numbered
  // rows behind the marker and forbids it on those before.
  constexpr Field InTail() const {
    Field f = *this;
    f.tail = true;
    return f;
  }
  // The marker's text is not copied, so it must be a constant with static lifetime.
  constexpr Field EndsWith(const char* marker) const {
    Field f = *this;
    f.endMarker = marker;
    return f;
  }
};

// Builds a row from the member pointer alone: slot, signedness and list access all follow from its
// type. A change of a member's type in Settings therefore either carries through to the row or
// stops at the static_assert.
template <FieldKind Kind, auto Member>
constexpr Field F(int number, const char* section, const char* name) {
  using T = typename MemberTraits<decltype(Member)>::Type;
  static_assert(KindFits<T>(Kind), "the member's type cannot carry a field of this kind");
  Field f;
  f.number = number;
  f.section = section;
  f.name = name;
  f.kind = Kind;
  // KindFits accepts both int32_t and uint32_t for kInt32, so the row has to say which of them the
  // member is.
  f.isSigned = std::is_signed_v<T>;
  f.slot = &SlotOf<Member>;
  // The test looks at the member's type, not at Kind, so counted and marked lists both get their
  // access functions. It must be an if constexpr: kListAccess would not compile for a type such as
  // double, which has no Count or SetCount.
  if constexpr (KindFits<T>(FieldKind::kCountedList)) {
    f.list = &kListAccess<T>;
  }
  return f;
}

// The slot is left unset, as there is no member behind the row. Code that walks the table must
// look at the kind before it calls slot, as FieldEqual does.
constexpr Field Marker(FieldKind kind, int number, const char* name) {
  Field f;
  f.number = number;
  f.name = name;
  f.kind = kind;
  return f;
}

using K = FieldKind;
using C = CorruptionCode;
using E = ScriptEvent;
using S = Settings;

// The picture itself decides whether its transparent pixel is present. The picture's row stands
// directly before the dependent one, so a pass in table order already has the answer.
bool HasBackgroundPicture(const Settings& s) { return s.BackgroundPicture.Length() > 0; }
// One byte, field 40, switches fields 41 to 44 on or off together; it must stay ahead of them in
// the table.
bool HasCopyright(const Settings& s) { return s.CopyrightPos != 0; }
bool IsAddOn(const Settings& s) { return s.HasScriptOption(ScriptOption::kAddOn); }
bool HasUninstallSupport(const Settings& s) { return s.HasScriptOption(ScriptOption::kUninstallSupport); }

// ---- Records -----------------------------------------------------------------

constexpr ScriptField kDateFields[] = {
    F<K::kInt32, &ScriptDate::Year>(0, "", "year"),     F<K::kInt32, &ScriptDate::Month>(0, "", "month"),
    F<K::kInt32, &ScriptDate::Day>(0, "", "day"),       F<K::kInt32, &ScriptDate::Hour>(0, "", "hour"),
    F<K::kInt32, &ScriptDate::Minute>(0, "", "minute"), F<K::kInt32, &ScriptDate::Second>(0, "", "second"),
};
// Rows of a record carry number 0 and an empty section, because the record's own row in
// kScriptFields holds both. The record tables are defined ahead of kScriptFields, which takes
// their addresses.
constexpr FieldTable kDateTable = {"ScriptDate", kDateFields};

constexpr ScriptField kWindowsVersionFields[] = {
    F<K::kInt32, &WindowsVersion::Major>(0, "", "major"),
    F<K::kInt32, &WindowsVersion::Minor>(0, "", "minor"),
    F<K::kInt32, &WindowsVersion::Build>(0, "", "build"),
    F<K::kInt32, &WindowsVersion::Platform>(0, "", "platform"),
    F<K::kInt32, &WindowsVersion::ServicePack>(0, "", "service_pack"),
};
constexpr FieldTable kWindowsVersionTable = {"WindowsVersion", kWindowsVersionFields};

constexpr ScriptField kPageLayoutFields[] = {
    F<K::kInt32, &PageLayouts::Greeting>(0, "", "greeting"),
    F<K::kInt32, &PageLayouts::Language>(0, "", "language"),
    F<K::kInt32, &PageLayouts::Licence>(0, "", "licence"),
    F<K::kInt32, &PageLayouts::Readme>(0, "", "readme"),
    F<K::kInt32, &PageLayouts::InstallationFolder>(0, "", "installation_folder"),
    F<K::kInt32, &PageLayouts::StartMenuFolder>(0, "", "start_menu_folder"),
    F<K::kInt32, &PageLayouts::Progress>(0, "", "progress"),
    F<K::kInt32, &PageLayouts::Summary>(0, "", "summary"),
};
constexpr FieldTable kPageLayoutTable = {"PageLayouts", kPageLayoutFields};

// A marked list ends at an entry whose first field, a text, is the end marker.
constexpr ScriptField kFileDeletionFields[] = {
    F<K::kText, &FileDeletion::FileSpec>(0, "", "file"),
    F<K::kByte, &FileDeletion::Kind>(0, "", "kind"),
    F<K::kText, &FileDeletion::Argument>(0, "", "argument"),
    F<K::kByte, &FileDeletion::Flags>(0, "", "flags"),
};
// FileSpec has to remain the first row: it is the text in which the end marker is looked for.
constexpr FieldTable kFileDeletionTable = {"FileDeletion", kFileDeletionFields};

constexpr ScriptField kFileAssociationFields[] = {
    F<K::kInt32, &FileAssociation::Mode>(0, "", "mode"),
    F<K::kText, &FileAssociation::Extension>(0, "", "extension"),
    F<K::kText, &FileAssociation::Class>(0, "", "class"),
    F<K::kText, &FileAssociation::Label>(0, "", "label"),
    F<K::kText, &FileAssociation::Verb>(0, "", "verb"),
    F<K::kText, &FileAssociation::VerbLabel>(0, "", "verb_label"),
    F<K::kText, &FileAssociation::Command>(0, "", "command"),
    F<K::kWideText, &FileAssociation::Language>(0, "", "language"),
    F<K::kText, &FileAssociation::Icon>(0, "", "icon"),
};
// Language is the one wide text among these rows; the compile-time check would not notice if it
// were changed to kText.
constexpr FieldTable kFileAssociationTable = {"FileAssociation", kFileAssociationFields};

constexpr ScriptField kShortcutFields[] = {
    F<K::kText, &ShortcutEntry::Target>(0, "", "target"),
    F<K::kTextAsUtf8, &ShortcutEntry::Name>(0, "", "name"),
    F<K::kText, &ShortcutEntry::Icon>(0, "", "icon"),
    F<K::kText, &ShortcutEntry::Arguments>(0, "", "arguments"),
    F<K::kText, &ShortcutEntry::WorkingFolder>(0, "", "working_folder"),
    F<K::kByte, &ShortcutEntry::Desktop>(0, "", "desktop"),
    F<K::kByte, &ShortcutEntry::StartMenu>(0, "", "start_menu"),
    F<K::kByte, &ShortcutEntry::Startup>(0, "", "startup"),
    F<K::kText, &ShortcutEntry::Folder>(0, "", "folder"),
    F<K::kByte, &ShortcutEntry::Keep>(0, "", "keep"),
    F<K::kByte, &ShortcutEntry::ShowMode>(0, "", "show_mode"),
};
// Name has a text kind of its own, kTextAsUtf8, unlike the other texts of a shortcut.
constexpr FieldTable kShortcutTable = {"ShortcutEntry", kShortcutFields};

constexpr ScriptField kRegistrationValueFields[] = {
    F<K::kText, &RegistrationValue::Name>(0, "", "name"),
    F<K::kByte, &RegistrationValue::Type>(0, "", "type"),
    F<K::kText, &RegistrationValue::Value>(0, "", "value"),
};
constexpr FieldTable kRegistrationValueTable = {"RegistrationValue", kRegistrationValueFields};

constexpr ScriptField kAutoCloseFields[] = {
    F<K::kText, &AutoCloseEntry::WindowClass>(0, "", "window_class"),
    F<K::kText, &AutoCloseEntry::WindowTitle>(0, "", "window_title"),
    F<K::kText, &AutoCloseEntry::ApplicationName>(0, "", "application"),
    F<K::kByte, &AutoCloseEntry::Action>(0, "", "action"),
    F<K::kByte, &AutoCloseEntry::PhaseMask>(0, "", "phase_mask"),
};
// WindowClass is the row that carries the end marker. ListsAreWellFormed checks that the first row
// is a text but not which one, so swapping it with WindowTitle would compile and still change
// where the list ends.
constexpr FieldTable kAutoCloseTable = {"AutoCloseEntry", kAutoCloseFields};

// ---- The script --------------------------------------------------------------

constexpr ScriptField kScriptFields[] = {
    F<K::kInt64, &S::ScriptOptions>(1, "options", "script_options").Then(E::kOptionsRead),
    F<K::kByte, &S::AutomaticModeOverride>(2, "install", "automatic_mode").Then(E::kAutomaticModeRead),
    F<K::kText, &S::TaskbarText>(3, "background", "taskbar_text"),
    F<K::kWideText, &S::DisplayTitle>(4, "background", "title"),
    F<K::kDouble, &S::TitleSize>(5, "background", "title_size"),
    F<K::kInt32, &S::ProgressWindowPosition>(6, "wizard", "progress_position").Then(E::kProgressPositionRead),
    // The checksum is checked once the background window stands, so that
    // even a damaged script is reported over it.
    Marker(K::kChecksum, 0, "checksum").Limit(0, 0, C::kScriptChecksum),
    F<K::kUInt16, &S::MinimumStatusTime>(7, "wizard", "minimum_status_time")
        .Limit(0, kMaxMinimumStatusTime, C::kStatusTimeTooLong),
    F<K::kByte, &S::ShortcutMode>(8, "install", "shortcut_mode"),
    F<K::kRecord, &S::UninstallerDate>(9, "uninstall", "uninstaller_date").Entries(&kDateTable),
    F<K::kText, &S::Publisher>(10, "product", "publisher"),
    F<K::kText, &S::ProductName>(11, "product", "name").Then(E::kProductNameRead),
    F<K::kText, &S::ProductDescription>(12, "product", "description"),
    F<K::kByte, &S::Bitness>(13, "product", "bitness").Then(E::kBitnessRead),
    F<K::kByte, &S::SharedFolderBase>(14, "install", "shared_folder_base"),
    F<K::kText, &S::SharedPath>(15, "install", "shared_folder"),
    F<K::kText, &S::SharedFolderInInstallationFolder>(16, "install", "shared_folder_in_installation_folder"),
    F<K::kWideText, &S::ProductStartMenu>(17, "install", "start_menu_folder"),
    F<K::kText, &S::DisplayVersion>(18, "product", "version"),
    F<K::kText, &S::DefaultInstallationFolder>(19, "install", "folder"),
    F<K::kText, &S::ProductRegistry>(20, "product", "registry_key"),
    F<K::kText, &S::Registry2>(21, "install", "registry_entries"),
    F<K::kInt32, &S::BitmapSize>(22, "background", "picture_size").Limit(0, 100, C::kBadPercentage),
    F<K::kInt32, &S::StretchMode>(23, "background", "stretch_mode"),
    F<K::kMediumText, &S::LinkAddress>(24, "wizard", "link_address"),
    F<K::kBlobList, &S::LicenceTexts>(25, "wizard", "licences").Limit(0, kMaxLicenceTexts, C::kBadLicenceCount),
    F<K::kBlobList, &S::ReadmeTexts>(26, "wizard", "readmes").Limit(0, kMaxLicenceTexts, C::kBadReadmeCount),
    F<K::kText, &S::UninstallSubdir>(27, "uninstall", "subfolder"),
    F<K::kText, &S::UninstallerFileName>(28, "uninstall", "file_name"),
    F<K::kText, &S::UninstallKeyName>(29, "uninstall", "key_name"),
    F<K::kText, &S::PreviousLocationValue>(30, "install", "previous_location_value"),
    F<K::kWideText, &S::WizardText>(31, "wizard", "text"),
    F<K::kByte, &S::SidePictureFrame>(32, "wizard", "side_picture_frame"),
    F<K::kInt32, &S::TitleColor>(33, "background", "title_color"),
    F<K::kByte, &S::TitleShadow>(34, "background", "title_shadow"),
    F<K::kByte, &S::TitlePosition>(35, "background", "title_position"),
    F<K::kText, &S::TitleFont>(36, "background", "title_font"),
    F<K::kInt32, &S::TopColor>(37, "background", "top_color"),
    F<K::kInt32, &S::BottomColor>(38, "background", "bottom_color"),
    F<K::kBlob, &S::BackgroundPicture>(39, "background", "picture"),
    F<K::kInt32, &S::BitmapTPI>(39, "background", "transparent_pixel").When(&HasBackgroundPicture),
    F<K::kByte, &S::CopyrightPos>(40, "background", "copyright_position"),
    F<K::kInt32, &S::CopyrightColor>(41, "background", "copyright_color").When(&HasCopyright),
    F<K::kDouble, &S::CopyrightSize>(42, "background", "copyright_size").When(&HasCopyright),
    F<K::kWideText, &S::CopyrightText>(43, "background", "copyright_text").When(&HasCopyright),
    F<K::kText, &S::CopyrightFont>(44, "background", "copyright_font").When(&HasCopyright),
    F<K::kText, &S::MasterKeyName>(45, "master", "key_name").When(&IsAddOn),
    F<K::kText, &S::MasterProductName>(46, "master", "product_name").When(&IsAddOn),
    F<K::kText, &S::DesktopFolderName>(47, "install", "desktop_folder"),
    F<K::kBlob, &S::DesktopFolderIcon>(48, "install", "desktop_folder_icon"),
    F<K::kText, &S::PreInstallationBatch>(49, "batch", "pre_installation"),
    F<K::kText, &S::PostInstallationBatch>(50, "batch", "post_installation"),
    F<K::kText, &S::InstallationExitBatch>(51, "batch", "installation_exit"),
    F<K::kText, &S::UninstallBatch1>(52, "batch", "uninstall_before"),
    F<K::kText, &S::UninstallBatch2>(53, "batch", "uninstall_after"),
    F<K::kText, &S::UpgradeBatch>(54, "batch", "upgrade"),
    F<K::kText, &S::ReinstallBatch>(55, "batch", "reinstall"),
    F<K::kRecord, &S::MinimumWindowsVersion>(56, "install", "minimum_windows").Entries(&kWindowsVersionTable),
    F<K::kInt32, &S::ExcludedWindowsKinds>(57, "install", "excluded_windows"),
    F<K::kByte, &S::ArchiveInFile>(58, "payload", "archive_in_file"),
    F<K::kByte, &S::AdministratorRequirement>(59, "install", "administrator"),
    F<K::kText, &S::LaunchProgram1>(60, "summary", "launch_program_1"),
    F<K::kText, &S::LaunchProgram2>(61, "summary", "launch_program_2"),
    F<K::kText, &S::LaunchProgram3>(62, "summary", "launch_program_3"),
    F<K::kText, &S::NotifyUrlNew>(63, "notify", "new"),
    F<K::kText, &S::NotifyUrlUpgrade>(64, "notify", "upgrade"),
    F<K::kText, &S::NotifyUrlDowngrade>(65, "notify", "downgrade"),
    F<K::kText, &S::NotifyUrlReinstall>(66, "notify", "reinstall"),
    F<K::kText, &S::NotifyURL>(67, "notify", "uninstall"),
    F<K::kText, &S::UpgradeQuestionVersion>(68, "install", "upgrade_question_version"),
    F<K::kShortText, &S::NoDowngradeBelow>(69, "product", "no_downgrade_below"),
    F<K::kText, &S::InstallationPassword>(70, "wizard", "password"),
    F<K::kText, &S::MustUninstallVersion>(71, "install", "must_uninstall_version"),
    F<K::kText, &S::FirewallEntries>(72, "install", "firewall"),
    F<K::kInt64, &S::ExtraSpace>(73, "install", "extra_space"),
    F<K::kRecord, &S::Layouts>(73, "wizard", "layouts").Entries(&kPageLayoutTable),
    F<K::kBlob, &S::UninstallerIcon>(74, "uninstall", "icon").When(&HasUninstallSupport),
    F<K::kMarkedList, &S::ConditionalDeletions>(75, "", "conditional_deletions")
        .Entries(&kFileDeletionTable)
        .EndsWith(kDeletionListEnd)
        .Limit(0, kMaxScriptListEntries, C::kTooManyConditionalDeletions),
    F<K::kCountedList, &S::FileAssociations>(76, "", "associations")
        .Entries(&kFileAssociationTable)
        .Limit(0, kMaxScriptListEntries, C::kBadAssociationCount),
    F<K::kCountedList, &S::Shortcuts>(77, "", "shortcuts")
        .Entries(&kShortcutTable)
        .Limit(0, kMaxScriptListEntries, C::kBadShortcutCount),
    F<K::kText, &S::RootShortcutTarget>(78, "install", "root_shortcut_target"),
    F<K::kText, &S::RootShortcutName>(79, "install", "root_shortcut_name"),
    F<K::kWideText, &S::TaskbarPinTarget>(80, "install", "taskbar_pin_target"),
    F<K::kWideText, &S::TaskbarPinText>(81, "install", "taskbar_pin_text"),
    F<K::kCountedList, &S::RegistrationValues>(82, "", "registration_values")
        .Entries(&kRegistrationValueTable)
        .Limit(0, kMaxScriptListEntries, C::kBadRegistrationValueCount),
    F<K::kBlob, &S::ProductIcon>(83, "product", "icon"),
    F<K::kMarkedList, &S::AutoCloseEntries>(84, "", "close_applications")
        .Entries(&kAutoCloseTable)
        .EndsWith(kAutoCloseListEnd)
        .Limit(0, kMaxScriptListEntries, C::kTooManyCloseApplications),
    F<K::kLanguages, &S::Languages>(85, "", "languages")
        .Limit(1, kMaxLanguages, C::kBadLanguageCount)
        .Limit2(1, kMaxLanguageTexts, C::kBadTextCount)
        .Then(E::kLanguagesRead),
    Marker(K::kEndMarker, 89, "end_marker")
        .Limit(kScriptEndMarker, kScriptEndMarker, C::kNoEndMarker)
        .Then(E::kEndRead),
    F<K::kBlob, &S::SidePicture>(90, "wizard", "side_picture").InTail(),
    F<K::kBlob, &S::BannerPicture>(91, "wizard", "banner_picture").InTail(),
};

// The table's own consistency, checked when it is compiled.
constexpr bool NumbersAscendTo91() {
  // Holds the last number seen. Equal numbers may follow each other, as 39 does for the picture
  // and its transparent pixel and 73 for the extra space and the layouts; gaps are allowed too,
  // such as 85 to 89.
  int last = 0;
  bool pastMarker = false;
  for (const ScriptField& f : kScriptFields) {
    // Rows without a number, such as the checksum, escape every check of this loop.
    if (f.number == 0) continue;
    if (f.number < last) return false;
    // Only blobs follow the end marker: an absent tail reads as empty ones.
    if (pastMarker && (!f.tail || f.kind != FieldKind::kBlob || f.present != nullptr)) return false;
    if (!pastMarker && f.tail) return false;
    // Set after the tests, so the marker's own row is still judged as one before the tail. With
    // rows 85, 89, 90 and 91, the flag turns true at 89, and 90 and 91 must then be tail blobs.
    pastMarker = pastMarker || f.kind == FieldKind::kEndMarker;
    last = f.number;
  }
  // Catches a last blob that was dropped, and a new field added behind it without a change here.
  return last == 91;
}
static_assert(NumbersAscendTo91(), "script fields are listed in stored order, 1 to 89, then the tail's blobs");

// Looks at the rows of the main table only. A list or record placed inside an entry table would
// not be checked.
constexpr bool ListsAreWellFormed() {
  for (const ScriptField& f : kScriptFields) {
    const bool list = f.kind == FieldKind::kCountedList || f.kind == FieldKind::kMarkedList;
    // Must come before the marked-list test, which reads the first entry field through the pointer
    // checked here.
    if (list && (f.entries == nullptr || !f.limit.IsSet())) return false;
    // A marked list ends at a text, so each entry must start with one.
    if (f.kind == FieldKind::kMarkedList && f.entries->fields[0].kind != FieldKind::kText) {
      return false;
    }
    // A record needs its entry table because FieldEqual follows the pointer without testing it; it
    // needs no limit, having no count.
    if (f.kind == FieldKind::kRecord && f.entries == nullptr) return false;
  }
  return true;
}
static_assert(ListsAreWellFormed(), "every list has its entries and its limit; marked lists start with a text");

// Declared ahead because the two functions call each other: a record or list field compares its
// parts with FieldsEqual, which comes back to FieldEqual for each of them.
bool FieldsEqual(std::span<const ScriptField> table, const Settings& top, const void* a, const void* b);

// Here a and b are the owners of the field, which are the two Settings at the top level and two
// records or list entries further down. The top argument stays the outer Settings throughout, for
// the presence predicates.
bool FieldEqual(const ScriptField& f, const Settings& top, const void* a, const void* b) {
  switch (f.kind) {
    case K::kByte:
      // The slot takes a non-const pointer, hence the casts; the memory is only read. The sizes 1,
      // 2, 4 and 8 in these cases are those that KindFits demanded, so memcmp stays within the
      // member.
      return std::memcmp(f.slot(const_cast<void*>(a)), f.slot(const_cast<void*>(b)), 1) == 0;
    case K::kUInt16:
      return std::memcmp(f.slot(const_cast<void*>(a)), f.slot(const_cast<void*>(b)), 2) == 0;
    case K::kInt32:
      return std::memcmp(f.slot(const_cast<void*>(a)), f.slot(const_cast<void*>(b)), 4) == 0;
    case K::kInt64:
    // By bits, 0.0 and -0.0 differ, while two NaNs with the same bits are equal.
    case K::kDouble:
      // Doubles compare by their bits, as stored.
      return std::memcmp(f.slot(const_cast<void*>(a)), f.slot(const_cast<void*>(b)), 8) == 0;
    case K::kText:
    case K::kTextAsUtf8:
    case K::kWideText:
    case K::kShortText:
    case K::kMediumText:
    case K::kBlob:
      return f.Member<String>(a).Equal(f.Member<String>(b));
    case K::kBlobList: {
      const Array& x = f.Member<Array>(a);
      const Array& y = f.Member<Array>(b);
      // The counts must agree before the loop, which indexes both arrays by the count of the
      // first.
      if (x.Count() != y.Count()) return false;
      for (int32_t i = 0; i < x.Count(); ++i) {
        if (!x[i].Equal(y[i])) return false;
      }
      return true;
    }
    case K::kRecord:
      // The slots give the addresses of the nested records, which become the owners for the entry
      // table's rows.
      return FieldsEqual(f.entries->fields, top, f.slot(const_cast<void*>(a)), f.slot(const_cast<void*>(b)));
    case K::kCountedList:
    case K::kMarkedList: {
      void* x = f.slot(const_cast<void*>(a));
      void* y = f.slot(const_cast<void*>(b));
      const int32_t n = f.list->count(x);
      // Entries are compared by position, so the same entries in another order make the lists
      // unequal; two empty lists are equal.
      if (n != f.list->count(y)) return false;
      for (int32_t i = 0; i < n; ++i) {
        if (!FieldsEqual(f.entries->fields, top, f.list->element(x, i), f.list->element(y, i))) return false;
      }
      return true;
    }
    case K::kLanguages: {
      const LanguageTable& x = f.Member<LanguageTable>(a);
      const LanguageTable& y = f.Member<LanguageTable>(b);
      // Both outer counts are settled first, so the loops below can index y by the counts of x.
      if (x.Names.Count() != y.Names.Count() || x.Texts.Count() != y.Texts.Count()) return false;
      for (int32_t i = 0; i < x.Names.Count(); ++i) {
        if (!x.Names[i].Equal(y.Names[i])) return false;
      }
      for (int32_t n = 0; n < x.Texts.Count(); ++n) {
        const Array& tx = x.Texts[n];
        const Array& ty = y.Texts[n];
        // Each text has an array of its own, and its length is compared for each one rather than
        // taken from the number of names.
        if (tx.Count() != ty.Count()) return false;
        for (int32_t i = 0; i < tx.Count(); ++i) {
          if (!tx[i].Equal(ty[i])) return false;
        }
      }
      return true;
    }
    case K::kChecksum:
    case K::kEndMarker:
      // Marker rows have no slot, so there is nothing to compare and nothing may be called.
      return true;
  }
  // Reached only with a value outside the enumeration, which then counts as unequal.
  return false;
}

bool FieldsEqual(std::span<const ScriptField> table, const Settings& top, const void* a, const void* b) {
  for (const ScriptField& f : table) {
    if (f.present && !f.present(top)) continue;
    if (!FieldEqual(f, top, a, b)) return false;
  }
  return true;
}

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run.
std::span<const ScriptField> ScriptFieldTable() { return kScriptFields; }

// Compares exactly, case included, and returns the first match, or null when there is none. The
// section is not considered, and names repeat across sections: "icon" in the main table gives
// field 74 of "uninstall", not 83 of "product". The name must not be null, and the result points
// into the table passed in.
const ScriptField* FindScriptField(std::span<const ScriptField> table, const char* name) {
  for (const ScriptField& f : table) {
    if (std::strcmp(f.name, name) == 0) return &f;
  }
  return nullptr;
}

bool SettingsEqual(const Settings& a, const Settings& b) {
  // FieldsEqual asks only one Settings which fields are present. This pass first makes sure that
  // both give the same answers, so that a can stand for b and the result does not depend on the
  // order of the arguments.
  for (const ScriptField& f : kScriptFields) {
    if (f.present && f.present(a) != f.present(b)) return false;
  }
  return FieldsEqual(kScriptFields, a, &a, &b);
}

}  // namespace tv

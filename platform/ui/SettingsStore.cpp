/*
 * Wraps one QSettings ini file, addressing each value as "Section/Ident". Every read goes through
 * ReadString; ReadInteger and ReadBool parse its text with ParseDecimal and fall back to the
 * default. Every write goes through WriteString as text, so the file holds only strings. The data
 * folder is fixed when the store is constructed and is made again on each DataFolder call.
 */
#include "platform/ui/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cctype>
#include <charconv>

namespace ui {

namespace {

// QSettings groups keys by '/': Section "Option" and Ident "Width" give "Option/Width", which the
// ini file keeps as Width under [Option].
QString Key(const std::string& Section, const std::string& Ident) {
  return QString::fromStdString(Section) + QLatin1Char('/') + QString::fromStdString(Ident);
}

}  // namespace

// " +42 " gives 42 and "-7" gives -7; "12a" fails because Ptr stops before Last, and "99999999999"
// fails with result_out_of_range.
bool ParseDecimal(const std::string& Text, int& Value) {
  size_t Begin = 0;
  size_t End = Text.size();
  while (Begin < End && std::isspace(static_cast<unsigned char>(Text[Begin]))) ++Begin;
  while (End > Begin && std::isspace(static_cast<unsigned char>(Text[End - 1]))) --End;
  if (Begin < End && Text[Begin] == '+') {
    ++Begin;
    // from_chars takes a leading '-' but no '+', so the '+' is skipped here, and "+-5" is refused
    // so that it cannot read as -5.
    if (Begin < End && Text[Begin] == '-') return false;
  }
  // Blank text, or a lone "+", fails and leaves Value unchanged.
  if (Begin == End) return false;
  const char* First = Text.data() + Begin;
  const char* Last = Text.data() + End;
  int Parsed = 0;
  const auto [Ptr, Error] = std::from_chars(First, Last, Parsed);
  if (Error != std::errc() || Ptr != Last) return false;
  // Value is written only on success.
  Value = Parsed;
  return true;
}

std::string UserDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/" +
         OrganizationName + "/" + ProgramName;
}

// QSettings derives the user's ini path from the organisation and program names.
TSettingsStore::TSettingsStore()
    : FSettings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QString::fromLatin1(OrganizationName), QString::fromLatin1(ProgramName))),
      FDataFolder(UserDataFolder()) {}

TSettingsStore::TSettingsStore(const std::string& FileName)
    : FSettings(std::make_unique<QSettings>(QString::fromStdString(FileName), QSettings::IniFormat)),
      FDataFolder(QFileInfo(QString::fromStdString(FileName)).absolutePath().toStdString()) {}

TSettingsStore::~TSettingsStore() = default;

std::string TSettingsStore::ReadString(const std::string& Section, const std::string& Ident,
                                       const std::string& Default) const {
  const QVariant Value = FSettings->value(Key(Section, Ident));
  // An invalid variant means the key is absent.
  if (!Value.isValid()) return Default;
  // A hand-written value with commas in it comes back from the ini reader as a list.
  if (Value.typeId() == QMetaType::QStringList) return Value.toStringList().join(QLatin1Char(',')).toStdString();
  return Value.toString().toStdString();
}

int TSettingsStore::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const {
  int Value = Default;
  // A stored text such as "abc" or "3.5" reads as Default, as a missing key does.
  if (!ValueExists(Section, Ident) || !ParseDecimal(ReadString(Section, Ident, {}), Value)) return Default;
  return Value;
}

bool TSettingsStore::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  // "2" reads as true, while "x" falls back to Default through its 1 or 0.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TSettingsStore::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  FSettings->setValue(Key(Section, Ident), QString::fromStdString(Value));
}

void TSettingsStore::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
  // std::to_string writes plain decimal, which ParseDecimal reads back unchanged.
  WriteString(Section, Ident, std::to_string(Value));
}

void TSettingsStore::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

bool TSettingsStore::ValueExists(const std::string& Section, const std::string& Ident) const {
  return FSettings->contains(Key(Section, Ident));
}

bool TSettingsStore::UpdateFile() {
  FSettings->sync();
  // Only AccessError counts as a failure.
  return FSettings->status() != QSettings::AccessError;
}

std::string TSettingsStore::FileName() const { return FSettings->fileName().toStdString(); }

std::string TSettingsStore::DataFolder() const {
  // A folder that cannot be made shows as the failure of the first file written there.
  QDir().mkpath(QString::fromStdString(FDataFolder));
  return FDataFolder;
}

}  // namespace ui

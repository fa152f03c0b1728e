/*
 * Tests for TSettingsStore and its helpers: where the user's ini file and data folder lie, how
 * values are written to and read from an ini section, what unreadable or missing values fall back
 * to, and how ParseDecimal handles edge cases. The data-folder test turns off QStandardPaths test
 * mode through UserEnvironment so that HOME and XDG_DATA_HOME decide the paths. UserEnvironment
 * then puts each changed variable back and re-enables test mode when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "platform/ui/SettingsStore.h"

using namespace ui;

namespace {

// Returns an empty string when the file cannot be opened, so a missing file makes the later find()
// checks fail instead of throwing.
std::string FileText(const std::string& Name) {
  QFile File(QString::fromStdString(Name));
  if (!File.open(QIODevice::ReadOnly)) return {};
  return File.readAll().toStdString();
}

}  // namespace

TEST(SettingsStore, TheProgramsFileIsTheUsersAnimoraIniInTheTestFolder) {
  TSettingsStore Store;
  // The expected name is built by QSettings from the same organisation and application in user
  // scope, so the test follows whatever folder Qt resolves in this run.
  const QString Expected = QSettings(QSettings::IniFormat, QSettings::UserScope, "Veltrane", "Animora").fileName();
  EXPECT_EQ(Store.FileName(), Expected.toStdString());
  EXPECT_NE(Store.FileName().find("/Veltrane/Animora.ini"), std::string::npos);
}

// The user's environment as a user has it (the tests' own paths off), put back after.
class UserEnvironment {
 public:
  UserEnvironment() { QStandardPaths::setTestModeEnabled(false); }
  // A null saved value means the variable was absent before Set, so it is unset again rather than
  // set to an empty value.
  ~UserEnvironment() {
    for (const auto& [Name, Value] : FSaved)
      Value.isNull() ? qunsetenv(Name) : qputenv(Name, Value);
    // Turns test mode back on, so the suites that run later see the test paths again.
    QStandardPaths::setTestModeEnabled(true);
  }
  void Set(const char* Name, const QString& Value) {
    FSaved.emplace_back(Name, qgetenv(Name));
    Value.isNull() ? qunsetenv(Name) : qputenv(Name, Value.toUtf8());
  }

 private:
  // Holds each changed name with its earlier value. The names are stored as raw pointers, so they
  // must outlive this object; string literals do.
  std::vector<std::pair<const char*, QByteArray>> FSaved;
};

TEST(SettingsStore, TheProgramsDataFolderIsTheUsersXdgDataFolderMadeWhenMissing) {
  QTemporaryDir Home;
  UserEnvironment Environment;
  Environment.Set("HOME", Home.path());
  Environment.Set("XDG_DATA_HOME", Home.path() + "/data");
  const std::string Expected = (Home.path() + "/data/Veltrane/Animora").toStdString();
  // UserDataFolder only computes the path. The following check shows that it does not create the
  // folder, while DataFolder() on a store does create it.
  EXPECT_EQ(UserDataFolder(), Expected);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Expected)));
  EXPECT_EQ(TSettingsStore().DataFolder(), Expected);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Expected)).isDir());
  Environment.Set("XDG_DATA_HOME", QString());
  // Without XDG_DATA_HOME, the folder falls back to HOME/.local/share, followed by the same
  // organisation and application parts.
  EXPECT_EQ(UserDataFolder(), (Home.path() + "/.local/share/Veltrane/Animora").toStdString());
  // A store of another ini file keeps its data beside it.
  EXPECT_EQ(TSettingsStore(Home.path().toStdString() + "/tool.ini").DataFolder(), Home.path().toStdString());
}

TEST(SettingsStore, ValuesAreTextInTheirSectionAndRoundTrip) {
  QTemporaryDir Dir;
  const std::string Name = (Dir.path() + "/settings.ini").toStdString();
  {
    TSettingsStore Store(Name);
    Store.WriteInteger(OptionSection, "Width", 600);
    Store.WriteInteger(OptionSection, "Left", -12);
    Store.WriteBool(OptionSection, "ShowOpenWiz", false);
    Store.WriteString(OptionSection, "DefaultTransparent", "$00010101");
    // UpdateFile flushes the values to disk before FileText reads the raw text. Booleans are
    // written as 0 or 1, as the ShowOpenWiz=0 check shows.
    Store.UpdateFile();
    const std::string Text = FileText(Name);
    EXPECT_NE(Text.find("[Option]"), std::string::npos);
    EXPECT_NE(Text.find("Width=600"), std::string::npos);
    EXPECT_NE(Text.find("ShowOpenWiz=0"), std::string::npos);
  }
  TSettingsStore Again(Name);
  EXPECT_EQ(Again.ReadInteger(OptionSection, "Width", 1), 600);
  EXPECT_EQ(Again.ReadInteger(OptionSection, "Left", 1), -12);
  EXPECT_FALSE(Again.ReadBool(OptionSection, "ShowOpenWiz", true));
  EXPECT_EQ(Again.ReadString(OptionSection, "DefaultTransparent", ""), "$00010101");
  EXPECT_TRUE(Again.ValueExists(OptionSection, "Width"));
  // "Heigth" is a key absent from the file. ValueExists is scoped to its section, so Width under
  // "Other" is also absent.
  EXPECT_FALSE(Again.ValueExists(OptionSection, "Heigth"));
  EXPECT_FALSE(Again.ValueExists("Other", "Width"));
}

TEST(SettingsStore, MissingOrUnreadableValuesReadAsTheirDefaults) {
  QTemporaryDir Dir;
  const QString Name = Dir.path() + "/hand-edited.ini";
  {
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("[Option]\nWidth=wide\nTop= 40 \nLeft=12px\nHeigth=99999999999\nTB1Left=\nShowOpenWiz=yes\n"
               "Dither=2\nQuantize=+7\nNote=a,b\n");
  }
  // Traced cases: "Top= 40 " gives 40 because surrounding spaces are allowed. "12px", "wide", an
  // empty value and 99999999999 (too big for int) all give the default. "+7" gives 7.
  TSettingsStore Store(Name.toStdString());
  struct {
    const char* Ident;
    int Default;
    int Expected;
  } const Integers[] = {
      {"Width", 600, 600}, {"Top", 400, 40},     {"Left", 600, 600},   {"Heigth", 400, 400},
      {"TB1Left", 12, 12}, {"Quantize", 3, 7},   {"Missing", 5, 5},
  };
  for (const auto& C : Integers) EXPECT_EQ(Store.ReadInteger(OptionSection, C.Ident, C.Default), C.Expected) << C.Ident;
  // "yes" is not a number, so ReadBool returns whichever default it is given, as the two opposite
  // defaults show.
  EXPECT_TRUE(Store.ReadBool(OptionSection, "ShowOpenWiz", true));
  EXPECT_FALSE(Store.ReadBool(OptionSection, "ShowOpenWiz", false));
  EXPECT_TRUE(Store.ReadBool(OptionSection, "Dither", false));  // any number but 0
  EXPECT_EQ(Store.ReadString(OptionSection, "Note", ""), "a,b");
  EXPECT_EQ(Store.ReadString(OptionSection, "Absent", "dflt"), "dflt");
}

// ParseDecimal accepts blanks around the value, one optional sign and decimal digits within int
// range. 2147483648 is one past INT_MAX and fails, as do hex and "$" prefixes, decimals and
// doubled signs.
TEST(SettingsStore, DecimalParsing) {
  struct {
    const char* Text;
    bool Ok;
    int Value;
  } const Cases[] = {
      {"0", true, 0},       {"-5", true, -5},   {" 12 ", true, 12},   {"+3", true, 3},
      {"", false, 0},       {" ", false, 0},    {"1.5", false, 0},    {"0x10", false, 0},
      {"$10", false, 0},    {"2147483647", true, 2147483647},         {"2147483648", false, 0},
      {"--1", false, 0},    {"+-1", false, 0},
  };
  for (const auto& C : Cases) {
    int Value = 0;
    EXPECT_EQ(ParseDecimal(C.Text, Value), C.Ok) << C.Text;
    // On failure, the output value is left unchecked, so nothing is asserted about what
    // ParseDecimal writes into it.
    if (C.Ok) {
      EXPECT_EQ(Value, C.Value) << C.Text;
    }
  }
}

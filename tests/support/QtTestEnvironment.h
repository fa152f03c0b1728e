// One offscreen application object for the whole run of a suite, with the settings
// kept in a temporary folder instead of the user's.
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/ui/Application.h"

namespace testsupport {

class TQtTestEnvironment : public testing::Environment {
 public:
  // Offscreen always, or only where the caller's environment names no platform.
  enum TPlatform { ForceOffscreen, OffscreenByDefault };

  TQtTestEnvironment(const std::string& ProgramName, TPlatform Platform)
      : FName(ProgramName), FPlatform(Platform) {}

  void SetUp() override {
    if (FPlatform == ForceOffscreen || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    FSettingsDir = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettingsDir->path());
    QStandardPaths::setTestModeEnabled(true);
    FApp = std::make_unique<ui::TApplication>(FArgc, FArgv);
  }
  void TearDown() override {
    FApp.reset();
    FSettingsDir.reset();
  }

 private:
  std::string FName;
  TPlatform FPlatform;
  int FArgc = 1;
  char* FArgv[2] = {FName.data(), nullptr};
  std::unique_ptr<QTemporaryDir> FSettingsDir;
  std::unique_ptr<ui::TApplication> FApp;
};

}  // namespace testsupport

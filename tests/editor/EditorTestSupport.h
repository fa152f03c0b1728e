// Helpers of the editor tests: posted work, focus changes, a temporary start folder
// and a settings file of its own.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/SettingsStore.h"
#include "tests/ui/ScriptedDialogs.h"

namespace editortest {

// Runs what the controls and forms posted for later, such as their messages.
inline void RunPosted() { QCoreApplication::processEvents(); }

inline void SendFocus(QWidget& Widget, QEvent::Type Type) {
  QFocusEvent Event(Type, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&Widget, &Event);
}

// A fresh folder removed with the object.
struct StartFolder {
  QTemporaryDir Dir;
  std::string Path() const { return QDir(Dir.path()).absolutePath().toStdString(); }
};

// An ini file in a folder of its own.
struct TempSettings {
  StartFolder Folder;
  ui::TSettingsStore Store{Folder.Path() + "/Animora.ini"};
};

// The texts of the message boxes shown, with their captions.
inline std::vector<std::pair<std::string, std::string>> Messages(const uitest::TScriptedDialogs& Dialogs) {
  std::vector<std::pair<std::string, std::string>> Result;
  for (const uitest::TDialogCall& Call : Dialogs.Calls())
    if (Call.Kind == uitest::TDialogKind::Message) Result.emplace_back(Call.Text, Call.Caption);
  return Result;
}

// The patterns a dialog filter ("Description|*.a;*.b|...") lists more than once: twice
// in one entry's patterns or in the parentheses of its description, or in two entries
// besides those whose description begins with "All".
inline std::vector<std::string> RepeatedPatterns(const std::string& Filter) {
  const QStringList Parts = QString::fromStdString(Filter).split(QLatin1Char('|'));
  std::vector<std::string> Repeated;
  QStringList Typed;
  auto Check = [&Repeated](const QStringList& Patterns) {
    for (qsizetype I = 0; I < Patterns.size(); ++I)
      if (Patterns.indexOf(Patterns[I]) != I) Repeated.push_back(Patterns[I].toStdString());
  };
  for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
    const QString& Description = Parts[I];
    const QStringList Patterns = Parts[I + 1].split(QLatin1Char(';'));
    Check(Patterns);
    const qsizetype Open = Description.lastIndexOf(QLatin1Char('('));
    if (Open >= 0) Check(Description.mid(Open + 1).chopped(1).split(QLatin1Char(';')));
    if (!Description.startsWith(QStringLiteral("All"))) Typed += Patterns;
  }
  Check(Typed);
  return Repeated;
}

// What a peer program writes on its output; it must end well within a minute.
inline std::string PeerOutput(const QString& Program, const QStringList& Arguments) {
  QProcess Peer;
  Peer.start(Program, Arguments);
  EXPECT_TRUE(Peer.waitForFinished(60000)) << Program.toStdString();
  EXPECT_EQ(Peer.exitCode(), 0) << Peer.readAllStandardError().toStdString();
  return Peer.readAllStandardOutput().toStdString();
}

}  // namespace editortest

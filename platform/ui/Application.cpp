/*
 * Sets up the Qt application object, the display check and the bridge that lets worker threads
 * reach the GUI thread. The constructor installs a THandOffDispatcher, whose wake callback posts
 * one event; delivering that event calls base::CheckSynchronize, as ProcessMessages and the
 * destructor also do. Exceptions that escape notify or Guarded end in HandleException, which shows
 * them through Dialogs(). The title lives in file-level state, set by SetApplicationTitle and
 * otherwise taken from Qt's application name.
 */
#include "platform/ui/Application.h"

#include <QEvent>
#include <QFileInfo>
#include <QObject>
#include <atomic>
#include <cstdio>
#include <string_view>

#include "platform/base/Exceptions.h"
#include "platform/base/HandOff.h"
#include "platform/base/TempFiles.h"
#include "platform/ui/DialogService.h"

namespace ui {

namespace {

TApplication* Instance = nullptr;
std::string Title;
// Tells a title set to an empty string apart from no title at all, so SetApplicationTitle("")
// gives empty captions rather than the program's name.
bool TitleSet = false;

// registerEventType hands out a type id no other event in the process has, so event() can tell the
// dispatcher's own event apart from Qt's.
const QEvent::Type HandOffEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

bool HasDisplay(int argc, char** argv) {
  // Any -platform option counts as a display, whatever it names.
  for (int Index = 1; Index < argc; ++Index)
    if (std::string_view(argv[Index]) == "-platform" || std::string_view(argv[Index]) == "--platform") return true;
  const QByteArray Platform = qgetenv("QT_QPA_PLATFORM");
  // A platform such as offscreen needs no display variable, so it passes here; xcb and wayland
  // fall through to the DISPLAY and WAYLAND_DISPLAY check.
  if (!Platform.isEmpty() && !Platform.startsWith("xcb") && !Platform.startsWith("wayland")) return true;
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
  // Only the file name of argv[0] goes into the message; with argc 0 the name is empty.
  const QByteArray Name = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLocal8Bit() : "";
  std::fprintf(stderr, "%s needs a display to show its windows: neither DISPLAY nor WAYLAND_DISPLAY is set.\n",
               Name.constData());
  return false;
}

// Lives on the GUI thread; a worker's hand-off posts it an event, and the event runs the
// queue. One event is outstanding at a time.
class THandOffDispatcher : public QObject {
 public:
  THandOffDispatcher() {
    // The callback may run on any worker thread; exchange(true) lets only the first caller post
    // until event() clears the flag, so a burst of hand-offs costs one event.
    base::SetWakeMainThread([this] {
      if (!FPosted.exchange(true)) QCoreApplication::postEvent(this, new QEvent(HandOffEvent));
    });
  }
  // Unhooks the callback before the object goes, so later wakes no longer reach it.
  ~THandOffDispatcher() override { base::SetWakeMainThread(nullptr); }

  bool event(QEvent* Event) override {
    if (Event->type() != HandOffEvent) return QObject::event(Event);
    // Cleared before the queue runs, so a hand-off queued while CheckSynchronize works posts a
    // fresh event instead of waiting unseen.
    FPosted = false;
    base::CheckSynchronize();
    return true;
  }

 private:
  std::atomic<bool> FPosted = false;
};

namespace {

THandOffDispatcher* Dispatcher = nullptr;

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  base::RemoveTempFilesOnSignal();
  Instance = this;
  // The dispatcher belongs to the thread that builds the application, and its posted events are
  // delivered there.
  Dispatcher = new THandOffDispatcher;
}

TApplication::~TApplication() {
  delete Dispatcher;
  Dispatcher = nullptr;
  base::CheckSynchronize();  // no worker may be left waiting on a dispatcher that is gone
  Instance = nullptr;
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    HandleException();
    return true;
  }
}

TApplication* Application() { return Instance; }

std::string ApplicationTitle() {
  if (TitleSet) return Title;
  return QCoreApplication::applicationName().toStdString();
}

void SetApplicationTitle(const std::string& Value) {
  Title = Value;
  TitleSet = true;
}

void ProcessMessages() {
  QCoreApplication::processEvents();
  // Runs after the events, so hand-offs queued by those events are taken in the same call.
  base::CheckSynchronize();
}

void HandleException() {
  std::string Text;
  try {
    // Rethrows the exception being handled so that the catch clauses below can sort it by type;
    // outside a catch block this calls std::terminate.
    throw;
  } catch (const base::EAbort&) {
    return;
  } catch (const std::exception& E) {
    Text = E.what();
  } catch (...) {
    Text = "Unknown exception";
  }
  // Goes through Dialogs(), so a test's service receives the error box too.
  Dialogs().MessageBox(Text, ApplicationTitle(), mtError, mbOK);
}

void Guarded(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (...) {
    HandleException();
  }
}

}  // namespace ui

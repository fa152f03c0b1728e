/*
 * Loads the image-tools shared library from a folder, looks up its single exported entry function
 * and asks that function for one pointer per ordinal. The four pointers are stored, and each
 * TPlexor call forwards to one of them, passing std::string arguments as C strings. Any failure
 * during construction unloads the library and raises EPlexorError. A constructed object therefore
 * holds four non-null pointers.
 */
#include "plexor/Binding.h"

#include <QCoreApplication>
#include <QDir>

namespace plexor {

namespace {

// Asks Entry for the function of Ordinal and casts it to the pointer type F. A null answer becomes
// an EPlexorError naming the path and the ordinal; for example, ordinal 13 ends the text with "no
// entry for ordinal 13.".
template <typename F>
F Bind(TPlexorEntryFunction Entry, int Ordinal, const QString& Path) {
  void* Function = Entry(Ordinal);
  if (!Function)
    throw EPlexorError("Cannot bind the library \"" + Path.toStdString() + "\": it has no entry for ordinal " +
                       std::to_string(Ordinal) + ".");
  return reinterpret_cast<F>(Function);
}

}  // namespace

TPlexorLibrary::TPlexorLibrary(const std::string& Folder) {
  const QString Path = QDir(QString::fromStdString(Folder)).filePath(QLatin1String(LibraryFileName));
  FLibrary.setFileName(Path);
  if (!FLibrary.load())
    throw EPlexorError("Cannot load the library \"" + Path.toStdString() + "\": " +
                       FLibrary.errorString().toStdString());
  auto Entry = reinterpret_cast<TPlexorEntryFunction>(FLibrary.resolve(EntryName));
  if (!Entry) {
    // The reason is taken before unload, so it describes the failed resolve.
    const std::string Reason = FLibrary.errorString().toStdString();
    FLibrary.unload();
    throw EPlexorError("Cannot bind the library \"" + Path.toStdString() + "\": " + Reason);
  }
  // If any ordinal is missing, the library is unloaded and the same exception is rethrown to the
  // caller.
  try {
    FAbout = Bind<TPlexorAbout>(Entry, OrdinalAbout, Path);
    FScan = Bind<TPlexorScan>(Entry, OrdinalScan, Path);
    FCutWizard = Bind<TPlexorCutWizard>(Entry, OrdinalCutWizard, Path);
    FProgramOptions = Bind<TPlexorProgramOptions>(Entry, OrdinalProgramOptions, Path);
  } catch (...) {
    FLibrary.unload();
    throw;
  }
}

// The library stays loaded: windows it made may still be on their way out.
TPlexorLibrary::~TPlexorLibrary() = default;

void TPlexorLibrary::About(QWidget* Window) { FAbout(Window); }

// DataDir.c_str() stays valid for the whole call because DataDir outlives it.
uint8_t TPlexorLibrary::Scan(QWidget* Window, const std::string& DataDir) { return FScan(Window, DataDir.c_str()); }

void TPlexorLibrary::CutWizard(QWidget* Window, const std::string& DataDir) {
  FCutWizard(Window, DataDir.c_str());
}

void TPlexorLibrary::ProgramOptions(QWidget* Window) { FProgramOptions(Window); }

std::string ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

}  // namespace plexor

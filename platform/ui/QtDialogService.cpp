/*
 * Carries out TDialogService with Qt widgets. Each Execute method copies the platform dialog's
 * fields into a Qt dialog, runs it modally over the active window and writes the choice back only
 * on acceptance, so Cancel leaves the object unchanged. Open and save share Prepare and Finish,
 * which translate the "description|pattern" filter string and its 1-based index through
 * FileFilter. MessageBox maps the button set to Qt roles and returns the result of the button
 * clicked. The font dialog gains a colour button whose choice is held in a local until the dialog
 * is accepted.
 */
#include "platform/ui/QtDialogService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

#include "platform/ui/ColorConvert.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/PicturePreview.h"
#include "platform/ui/PrinterSetup.h"

namespace ui {

namespace {

// mtCustom shows no icon, and so does any value the switch does not name.
QMessageBox::Icon IconOf(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

// The role decides where Qt places the button and whether it accepts or rejects the box; the
// result returned comes from the button itself, not from its role.
QMessageBox::ButtonRole RoleOf(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes:
    case mbYesToAll: return QMessageBox::YesRole;
    case mbNo:
    case mbNoToAll: return QMessageBox::NoRole;
    case mbCancel:
    case mbAbort: return QMessageBox::RejectRole;
    case mbOK:
    case mbRetry:
    case mbIgnore:
    case mbAll: return QMessageBox::AcceptRole;
  }
  return QMessageBox::AcceptRole;
}

QString ToQString(const std::string& Text) { return QString::fromStdString(Text); }

// A window manager elides a caption that does not fit beside its title bar's icon and
// buttons: room for the caption in a bold title font and six squares as wide as a
// title bar is high.
int CaptionWidth(const QWidget& Window, const QString& Caption) {
  QFont Font = QApplication::font("QMdiSubWindowTitleBar");
  Font.setBold(true);
  // For a caption 100 pixels wide and a title bar 20 pixels high, this gives 100 + 6 * 20 = 220
  // pixels.
  return QFontMetrics(Font).horizontalAdvance(Caption) + 6 * Window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

// The common part of open and save: filters, folder, name and suffix.
void Prepare(QFileDialog& Box, const TOpenDialog& Dialog) {
  Box.setWindowTitle(ToQString(Dialog.Title()));
  // Descriptions such as "All (*.gif;*.bmp)" carry their patterns already.
  Box.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList Filters = QtNameFilters(Dialog.Filter());
  // A filter with no complete pair sets no filters at all; an index outside 1 to the filter count
  // leaves Qt's own choice selected.
  if (!Filters.isEmpty()) {
    Box.setNameFilters(Filters);
    const int Index = Dialog.FilterIndex();
    if (Index >= 1 && Index <= Filters.size()) Box.selectNameFilter(Filters[Index - 1]);
  }
  if (!Dialog.InitialDir().empty()) Box.setDirectory(ToQString(Dialog.InitialDir()));
  if (!Dialog.FileName().empty()) Box.selectFile(ToQString(Dialog.FileName()));
  // An empty DefaultExt sets an empty suffix, so names are kept as typed.
  Box.setDefaultSuffix(ToQString(Dialog.DefaultExt()));
}

bool Finish(QFileDialog& Box, TOpenDialog& Dialog) {
  // Returns before anything is written, so a rejected dialog or an empty selection leaves Dialog
  // untouched.
  if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty()) return false;
  std::vector<std::string> Files;
  for (const QString& File : Box.selectedFiles()) Files.push_back(File.toStdString());
  Dialog.SetFiles(Files);
  // Maps the Qt filter back to its pair; a filter that matches none gives 1.
  Dialog.SetFilterIndex(FilterIndexOf(Dialog.Filter(), Box.selectedNameFilter()));
  return true;
}

}  // namespace

TModalResult TQtDialogService::MessageBox(const std::string& Text, const std::string& Caption, TMsgDlgType Type,
                                          TMsgDlgButtons Buttons) {
  QMessageBox Box(IconOf(Type), ToQString(Caption), ToQString(Text), QMessageBox::NoButton, QApplication::activeWindow());
  // An empty set shows a single OK button, so the box can be closed and Made.front() below has an
  // element.
  if (Buttons.Empty()) Buttons = mbOK;
  std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> Made;
  for (TMsgDlgBtn Button : Buttons.Buttons())
    Made.emplace_back(Box.addButton(ToQString(ButtonCaption(Button)), RoleOf(Button)), Button);
  // The first button in Buttons() order is the default.
  Box.setDefaultButton(static_cast<QPushButton*>(Made.front().first));
  // A spacer across every column in a new last row keeps the box at least CaptionWidth wide, so
  // the title is not elided; this only happens when the layout is a grid.
  if (auto* Grid = qobject_cast<QGridLayout*>(Box.layout()))
    Grid->addItem(new QSpacerItem(CaptionWidth(Box, Box.windowTitle()), 0), Grid->rowCount(), 0, 1, Grid->columnCount());
  TMsgDlgBtn Escape;
  // When EscapeButton gives no button, Qt's own choice for Escape stands.
  if (EscapeButton(Buttons, Escape))
    for (const auto& [Widget, Button] : Made)
      if (Button == Escape) Box.setEscapeButton(Widget);
  Box.exec();
  // clickedButton matches none of the buttons when the box is closed without one, and that gives
  // mrCancel.
  for (const auto& [Widget, Button] : Made)
    if (Box.clickedButton() == Widget) return ModalResultOf(Button);
  return mrCancel;
}

bool TQtDialogService::ExecuteOpen(TOpenDialog& Dialog) {
  QFileDialog Box(QApplication::activeWindow());
  Box.setAcceptMode(QFileDialog::AcceptOpen);
  // Both modes accept existing files only.
  Box.setFileMode(Dialog.AllowMultiSelect() ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (Dialog.PicturePreview()) {
    // The preview lives in Qt's own dialog; a native one has no room for it.
    Box.setOption(QFileDialog::DontUseNativeDialog);
    AddPicturePreview(Box);
  }
  Prepare(Box, Dialog);
  return Finish(Box, Dialog);
}

bool TQtDialogService::ExecuteSave(TSaveDialog& Dialog) {
  QFileDialog Box(QApplication::activeWindow());
  Box.setAcceptMode(QFileDialog::AcceptSave);
  Box.setFileMode(QFileDialog::AnyFile);
  // Set to the inverse, so OverwritePrompt false overwrites without asking.
  Box.setOption(QFileDialog::DontConfirmOverwrite, !Dialog.OverwritePrompt());
  Prepare(Box, Dialog);
  // With Filter "GIF|*.gif|Bitmap|*.bmp;*.dib|All|*.*" and DefaultExt "gif", choosing Bitmap sets
  // the suffix "bmp"; All names no single extension, so the suffix falls back to "gif".
  if (!Dialog.DefaultExt().empty()) {
    // A name typed without an extension takes the one of the type chosen in the list.
    auto FollowType = [&Box, &Dialog](const QString& Chosen) {
      const std::string Extension = FilterExtension(Dialog.Filter(), FilterIndexOf(Dialog.Filter(), Chosen));
      Box.setDefaultSuffix(ToQString(Extension.empty() ? Dialog.DefaultExt() : Extension));
    };
    // Applies the filter that Prepare selected; the connection below only follows changes the user
    // makes.
    FollowType(Box.selectedNameFilter());
    // The lambda holds references to Box and Dialog; both outlive it, since Box owns the
    // connection and is destroyed when this method returns.
    QObject::connect(&Box, &QFileDialog::filterSelected, &Box, FollowType);
  }
  return Finish(Box, Dialog);
}

bool TQtDialogService::ExecuteColor(TColorDialog& Dialog) {
  // Cancel gives an invalid colour.
  const QColor Chosen = QColorDialog::getColor(ToQColor(Dialog.Color()), QApplication::activeWindow());
  if (!Chosen.isValid()) return false;
  Dialog.SetColor(FromQColor(Chosen));
  return true;
}

bool TQtDialogService::ExecuteFont(TFontDialog& Dialog) {
  QFontDialog Box(Dialog.Font(), QApplication::activeWindow());
  // Qt's own dialog, so that the colour choice can join it as a row of its own.
  Box.setOption(QFontDialog::DontUseNativeDialog);
  // A working copy; Dialog receives it only when the font dialog is accepted.
  QColor Color = ToQColor(Dialog.Color());
  auto* ColorButton = new QPushButton(QStringLiteral("&Color..."), &Box);
  // Draws the button's text in the current colour, so the choice is visible before the dialog is
  // accepted.
  auto ShowColor = [ColorButton, &Color] {
    ColorButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(Color.name()));
  };
  ShowColor();
  QObject::connect(ColorButton, &QPushButton::clicked, &Box, [&Box, &Color, ShowColor] {
    const QColor Chosen = QColorDialog::getColor(Color, &Box);
    // Cancelling the colour dialog keeps the previous colour.
    if (!Chosen.isValid()) return;
    Color = Chosen;
    ShowColor();
  });
  // A grid layout takes the button in a new row of its own; another layout adds it at the end.
  if (auto* Grid = qobject_cast<QGridLayout*>(Box.layout()))
    Grid->addWidget(ColorButton, Grid->rowCount(), 0);
  else if (Box.layout())
    Box.layout()->addWidget(ColorButton);
  if (Box.exec() != QDialog::Accepted) return false;
  Dialog.SetFont(Box.selectedFont());
  Dialog.SetColor(FromQColor(Color));
  return true;
}

bool TQtDialogService::ExecutePrint(TPrintDialog& Dialog) {
  // The dialog works on the printer in place; only whether it was accepted is returned.
  QPrintDialog Box(&Dialog.Printer(), QApplication::activeWindow());
  return Box.exec() == QDialog::Accepted;
}

bool TQtDialogService::ExecutePrinterSetup(TPrinterSetupDialog& Dialog) {
  return RunPrinterSetup(Dialog.Printer(), QApplication::activeWindow());
}

bool TQtDialogService::SelectDirectory(const std::string& Caption, std::string& Directory) {
  const QString Chosen =
      QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQString(Caption), ToQString(Directory));
  // An empty result means cancel, and Directory keeps its value.
  if (Chosen.isEmpty()) return false;
  Directory = Chosen.toStdString();
  return true;
}

}  // namespace ui

// The Qt service itself, driven offscreen: each dialog is answered from a timer once it
// is the active modal window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/PicturePreview.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/QtDialogService.h"

using namespace ui;

namespace {

// Calls Act with the modal window as soon as there is one.
void WhenModal(std::function<void(QWidget*)> Act) {
  // A zero-delay timer fires only once the service's blocking call has entered its event loop. If
  // no modal window is active yet, the lambda arms a new timer, so it polls on each turn of the
  // loop until the dialog appears. WhenModal must therefore be called before the blocking service
  // call.
  QTimer::singleShot(0, [Act] {
    if (QWidget* Modal = QApplication::activeModalWidget())
      Act(Modal);
    else
      WhenModal(Act);
  });
}

QAbstractButton* ButtonWithText(QMessageBox* Box, const QString& Text) {
  // The comparison is exact and includes the & mnemonic marker, so "&No" does not match "No".
  // Returns null when no button has that text.
  for (QAbstractButton* Button : Box->buttons())
    if (Button->text() == Text) return Button;
  return nullptr;
}

}  // namespace

TEST(QtDialogService, MessageBoxShowsTextCaptionAndButtonsAndReturnsTheClickedOne) {
  TQtDialogService Service;
  struct {
    TMsgDlgButtons Buttons;
    QString Click;
    TModalResult Result;
  } const Cases[] = {
      {mbYesNoCancel, "&No", mrNo},
      {mbOKCancel, "OK", mrOk},
      {mbAbort | mbIgnore | mbAll, "&All", mrAll},
  };
  for (const auto& C : Cases) {
    QString Caption, Text;
    QStringList Labels;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    // The captures by reference are filled inside the box's own event loop and read only after
    // MessageBox returns, so each case sets its own handler before its call.
    WhenModal([&](QWidget* Modal) {
      auto* Box = qobject_cast<QMessageBox*>(Modal);
      // Closing an unexpected modal window still ends the blocking call, so the test fails instead
      // of hanging.
      if (!Box) {
        ADD_FAILURE() << "no message box";
        Modal->close();
        return;
      }
      Caption = Box->windowTitle();
      Text = Box->text();
      Icon = Box->icon();
      for (QAbstractButton* Button : Box->buttons()) Labels << Button->text();
      QAbstractButton* Button = ButtonWithText(Box, C.Click);
      EXPECT_NE(Button, nullptr);
      // When the button is missing, rejecting still closes the box so the loop moves on to the
      // next case.
      if (Button) Button->click();
      else Box->reject();
    });
    EXPECT_EQ(Service.MessageBox("Save changes?", "Warning", mtWarning, C.Buttons), C.Result);
    EXPECT_EQ(Caption, "Warning");
    EXPECT_EQ(Text, "Save changes?");
    EXPECT_EQ(Icon, QMessageBox::Warning);
    // One shown button for each flag in the set, so mbYesNoCancel shows three and
    // mbAbort|mbIgnore|mbAll shows three.
    EXPECT_EQ(Labels.size(), static_cast<qsizetype>(C.Buttons.Buttons().size()));
  }
}

TEST(QtDialogService, AMessageBoxIsWideEnoughForItsCaptionBesideTheTitleBarsButtons) {
  TQtDialogService Service;
  int Width = 0;
  WhenModal([&Width](QWidget* Modal) {
    Width = Modal->width();
    // The cast assumes the modal window is the message box this test opens.
    static_cast<QMessageBox*>(Modal)->accept();
  });
  Service.MessageBox("GIF was optimized.", "Optimization", mtInformation, mbOK);
  // The caption in bold, an icon and three buttons, each about as wide as the bar is high.
  QFont Title = QApplication::font("QMdiSubWindowTitleBar");
  Title.setBold(true);
  const int Bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // With a 20-pixel title bar, for example, the box must be at least the bold width of
  // "Optimization" plus 100 pixels.
  EXPECT_GE(Width, QFontMetrics(Title).horizontalAdvance("Optimization") + 5 * Bar);
}

TEST(QtDialogService, EscapeGivesCancel) {
  TQtDialogService Service;
  // Reject is what Escape triggers on a message box, and the service must report it as mrCancel
  // even though OK and Cancel are the only buttons.
  WhenModal([](QWidget* Modal) { static_cast<QMessageBox*>(Modal)->reject(); });
  EXPECT_EQ(Service.MessageBox("Overwrite", "Attention", mtInformation, mbOKCancel), mrCancel);
}

TEST(QtDialogService, SaveDialogAddsTheDefaultExtensionAndReportsTheFilter) {
  QTemporaryDir Dir;
  TQtDialogService Service;
  TSaveDialog Dialog;
  Dialog.SetFilter("Gif files|*.gif|Bmp files|*.bmp");
  // The filter index counts from one, so 2 preselects Bmp files.
  Dialog.SetFilterIndex(2);
  Dialog.SetDefaultExt("bmp");
  Dialog.SetInitialDir(Dir.path().toStdString());
  QStringList Filters;
  QString Selected;
  WhenModal([&](QWidget* Modal) {
    auto* Box = qobject_cast<QFileDialog*>(Modal);
    if (!Box) {
      ADD_FAILURE() << "no file dialog";
      Modal->close();
      return;
    }
    Filters = Box->nameFilters();
    // The list holds the full "description (patterns)" strings, while the selection is reported by
    // its description alone.
    Selected = Box->selectedNameFilter();
    // "frame" has no extension, so the default extension bmp makes it frame.bmp inside the initial
    // folder.
    Box->selectFile("frame");
    static_cast<QDialog*>(Box)->accept();
  });
  ASSERT_TRUE(Service.ExecuteSave(Dialog));
  EXPECT_EQ(Filters, QStringList({"Gif files (*.gif)", "Bmp files (*.bmp)"}));
  EXPECT_EQ(Selected, "Bmp files");
  EXPECT_EQ(Dialog.FileName(), (Dir.path() + "/frame.bmp").toStdString());
  EXPECT_EQ(Dialog.FilterIndex(), 2);
}

TEST(QtDialogService, ANameWithoutExtensionTakesTheChosenTypes) {
  QTemporaryDir Dir;
  TQtDialogService Service;
  struct {
    int Chosen;
    const char* Typed;
    const char* Written;
  } const Cases[] = {{2, "noext", "noext.bmp"}, {3, "clip", "clip.jpg"}, {4, "any", "any.gif"},
                     {1, "still", "still.gif"}, {2, "typed.gif", "typed.gif"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    TSaveDialog Dialog;
    Dialog.SetFilter("Gif files|*.gif|Bmp files|*.bmp|Jpg files|*.jpg;*.jpeg|All files|*.*");
    Dialog.SetDefaultExt("gif");
    Dialog.SetInitialDir(Dir.path().toStdString());
    WhenModal([&](QWidget* Modal) {
      auto* Box = qobject_cast<QFileDialog*>(Modal);
      auto* Types = Modal->findChild<QComboBox*>("fileTypeCombo");
      auto* Name = Modal->findChild<QLineEdit*>("fileNameEdit");
      if (!Box || !Types || !Name) {
        ADD_FAILURE() << "no file dialog with a file-type list and a name";
        Modal->close();
        return;
      }
      // As a click on the list's entry does.
      Types->setCurrentIndex(C.Chosen - 1);
      emit Types->activated(C.Chosen - 1);
      emit Types->textActivated(Types->currentText());
      Name->setText(C.Typed);
      static_cast<QDialog*>(Box)->accept();
    });
    ASSERT_TRUE(Service.ExecuteSave(Dialog));
    EXPECT_EQ(Dialog.FileName(), (Dir.path() + "/" + C.Written).toStdString());
    EXPECT_EQ(Dialog.FilterIndex(), C.Chosen);
  }
}

// The descriptions carry their own patterns, so the list shows each once; the choice
// the user makes there is the index reported.
TEST(QtDialogService, FileTypeListShowsTheDescriptionsAloneAndReportsTheChosenOne) {
  QTemporaryDir Dir;
  // An empty frame.bmp is created because an open dialog accepts only a file that exists.
  const QString Picture = Dir.path() + "/frame.bmp";
  {
    QFile File(Picture);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  }
  TQtDialogService Service;
  TOpenDialog Dialog;
  Dialog.SetFilter("All (*.gif;*.bmp)|*.gif;*.bmp|Gif files|*.gif|Bmp files|*.bmp|Jpeg (*.jpg)|*.jpg");
  // Index 4 preselects Jpeg, which appears as combo entry 3.
  Dialog.SetFilterIndex(4);
  Dialog.SetInitialDir(Dir.path().toStdString());
  QStringList Shown;
  int Started = -1;
  WhenModal([&](QWidget* Modal) {
    auto* Box = qobject_cast<QFileDialog*>(Modal);
    auto* Types = Modal->findChild<QComboBox*>("fileTypeCombo");
    if (!Box || !Types) {
      ADD_FAILURE() << "no file dialog with a file-type list";
      Modal->close();
      return;
    }
    for (int I = 0; I < Types->count(); ++I) Shown << Types->itemText(I);
    Started = Types->currentIndex();
    // Combo entry 2 is Bmp files, which must come back as filter index 3.
    Types->setCurrentIndex(2);
    emit Types->activated(2);
    Box->selectFile(Picture);
    static_cast<QDialog*>(Box)->accept();
  });
  ASSERT_TRUE(Service.ExecuteOpen(Dialog));
  EXPECT_EQ(Shown, QStringList({"All (*.gif;*.bmp)", "Gif files", "Bmp files", "Jpeg (*.jpg)"}));
  EXPECT_EQ(Started, 3);
  EXPECT_EQ(Dialog.FilterIndex(), 3);
  EXPECT_EQ(Dialog.FileName(), Picture.toStdString());
}

TEST(QtDialogService, CancelledOpenDialogChangesNothing) {
  TQtDialogService Service;
  TOpenDialog Dialog;
  Dialog.SetFileName("/kept/name.gif");
  // Rejecting must leave the name given before the call and an empty list of files.
  WhenModal([](QWidget* Modal) { static_cast<QDialog*>(Modal)->reject(); });
  EXPECT_FALSE(Service.ExecuteOpen(Dialog));
  EXPECT_EQ(Dialog.FileName(), "/kept/name.gif");
  EXPECT_TRUE(Dialog.Files().empty());
}

namespace {

// The items of the combo box Name in Window.
QStringList ComboItems(QWidget* Window, const char* Name) {
  QStringList Items;
  // Gives an empty list when the window has no combo box of that name.
  if (auto* Combo = Window->findChild<QComboBox*>(Name))
    for (int I = 0; I < Combo->count(); ++I) Items << Combo->itemText(I);
  return Items;
}

}  // namespace

TEST(QtDialogService, PrinterSetupSetsPaperAndOrientationOnThePrinterAndKeepsItsOutputFile) {
  // Runs once with no output file and once with a PDF path, to show that the setup leaves either
  // one as it was.
  for (const QString& OutputFile : {QString(), QStringLiteral("/kept/place.pdf")}) {
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setOutputFileName(OutputFile);
    TQtDialogService Service;
    QStringList PrintOffers;
    // The print dialog is opened only to collect its printer list, then rejected, so ExecutePrint
    // returns false.
    WhenModal([&](QWidget* Modal) {
      PrintOffers = ComboItems(Modal, "printers");
      static_cast<QDialog*>(Modal)->reject();
    });
    TPrintDialog Print(Printer);
    EXPECT_FALSE(Service.ExecutePrint(Print));

    bool PageSetup = false;
    QString Title;
    QStringList Offers, Buttons;
    WhenModal([&](QWidget* Modal) {
      PageSetup = qobject_cast<QPageSetupDialog*>(Modal) != nullptr;
      Title = Modal->windowTitle();
      Offers = ComboItems(Modal, "PrinterChoice");
      for (auto* Box : Modal->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* Button : Box->buttons()) Buttons << Button->text();
      auto* Sizes = Modal->findChild<QComboBox*>("pageSizeCombo");
      auto* Landscape = Modal->findChild<QRadioButton*>("landscape");
      // If a widget is missing, the click or selection is skipped, and the A5 and landscape checks
      // below fail instead of crashing.
      if (Sizes) Sizes->setCurrentIndex(Sizes->findText("A5"));
      if (Landscape) Landscape->click();
      static_cast<QDialog*>(Modal)->accept();
    });
    TPrinterSetupDialog Setup(Printer);
    ASSERT_TRUE(Service.ExecutePrinterSetup(Setup));
    EXPECT_TRUE(PageSetup);
    EXPECT_EQ(Title, "Printer Setup");
    EXPECT_FALSE(PrintOffers.isEmpty());
    // The page setup must offer the same printers as the print dialog and as PrinterChoices.
    EXPECT_EQ(Offers, PrintOffers);
    EXPECT_EQ(Offers, PrinterChoices());
    // A Print button is looked for both with and without its mnemonic.
    EXPECT_FALSE(Buttons.contains("&Print") || Buttons.contains("Print")) << Buttons.join(", ").toStdString();
    EXPECT_EQ(Printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(Printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(Printer.outputFileName(), OutputFile);
  }
}

TEST(QtDialogService, CancelledPrinterSetupChangesNothing) {
  QPrinter Printer(QPrinter::HighResolution);
  const QPageLayout Before = Printer.pageLayout();
  TQtDialogService Service;
  WhenModal([](QWidget* Modal) {
    // The landscape click is made before rejecting, so an unchanged layout shows that changes
    // reach the printer only when the dialog is accepted.
    if (auto* Landscape = Modal->findChild<QRadioButton*>("landscape")) Landscape->click();
    static_cast<QDialog*>(Modal)->reject();
  });
  TPrinterSetupDialog Setup(Printer);
  EXPECT_FALSE(Service.ExecutePrinterSetup(Setup));
  EXPECT_TRUE(Printer.pageLayout().isEquivalentTo(Before));
  EXPECT_TRUE(Printer.outputFileName().isEmpty());
}

TEST(QtDialogService, PictureOpenDialogPreviewsTheFileUnderTheCursorAndTakesSeveralFiles) {
  QTemporaryDir Dir;
  const QString Picture = Dir.path() + "/wide.bmp";
  {
    graphics::TBitmap Bitmap;
    Bitmap.SetPixelFormat(graphics::pf24bit);
    // A 24-bit bitmap of 320 by 80, four times as wide as it is high.
    Bitmap.SetWidth(320);
    Bitmap.SetHeight(80);
    Bitmap.SaveToFile(Picture.toStdString());
  }
  TQtDialogService Service;
  TOpenDialog Dialog;
  // Multiple selection must put the dialog in ExistingFiles mode.
  Dialog.SetAllowMultiSelect(true);
  Dialog.SetPicturePreview(true);
  QFileDialog::FileMode Mode = QFileDialog::AnyFile;
  QSize Shown;
  bool TextForNoPicture = false;
  WhenModal([&](QWidget* Modal) {
    auto* Box = qobject_cast<QFileDialog*>(Modal);
    auto* Preview = Modal->findChild<QLabel*>("PicturePreview");
    if (!Box || !Preview) {
      ADD_FAILURE() << "no file dialog with a preview";
      Modal->close();
      return;
    }
    Mode = Box->fileMode();
    // The test emits the signal the dialog sends as the cursor moves over a file. The pixmap is
    // read right after, so the preview must update during the emit.
    emit Box->currentChanged(Picture);
    Shown = Preview->pixmap().size();
    // A file that does not exist must clear the pixmap and show text instead.
    emit Box->currentChanged(Dir.path() + "/missing.bmp");
    TextForNoPicture = Preview->pixmap().isNull() && !Preview->text().isEmpty();
    Box->reject();
  });
  EXPECT_FALSE(Service.ExecuteOpen(Dialog));
  EXPECT_EQ(Mode, QFileDialog::ExistingFiles);
  // Fitted into the square with its proportions kept.
  EXPECT_EQ(Shown, QSize(PicturePreviewSide, PicturePreviewSide / 4));
  EXPECT_TRUE(TextForNoPicture);
}

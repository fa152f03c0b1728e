/*
 * Checks the help window against a scratch folder and against the pages the build ships.
 * HelpFolder writes two linked pages into a Help folder under a fresh start folder, and each
 * HelpForm test builds a THelpForm from that folder's path and a printer, then reads its browser,
 * clicks its tool buttons or closes it. The ShippedHelp tests read the Help folder under
 * ANIMORA_PROGRAM_DIR instead, checking that its index loads and that local links and page files
 * match each other.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

#include "editor/forms/HelpDlg.h"
#include "tests/editor/EditorTestSupport.h"

using editortest::StartFolder;
using uitest::TScriptedDialogs;

namespace {

// ASSERT_TRUE in a helper returning void fails the test and returns from this helper only, so the
// caller goes on.
void WritePage(const QString& FileName, const QString& Html) {
  QFile File(FileName);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(Html.toUtf8());
}

struct HelpFolder {
  HelpFolder() {
    const QString Help = QString::fromStdString(Start.Path()) + "/Help";
    QDir().mkpath(Help);
    // The index carries a link to second.htm; the history test opens that page by setSource rather
    // than through the link.
    WritePage(Help + "/index.htm",
              "<html><head><title>Start</title></head><body>First page "
              "<a href=\"second.htm\">next</a></body></html>");
    WritePage(Help + "/second.htm", "<html><head><title>Second</title></head><body>Second page</body></html>");
  }
  // Builds the same file URL the browser reports as its source, so the two compare equal.
  QUrl Page(const char* Name) const {
    return QUrl::fromLocalFile(QString::fromStdString(Start.Path()) + "/Help/" + Name);
  }
  StartFolder Start;
};

TEST(HelpForm, OpensTheIndexPageOfTheFolderGiven) {
  HelpFolder Folder;
  QPrinter Printer;
  editor::THelpForm Form(Folder.Start.Path(), Printer);
  EXPECT_EQ(Form.windowTitle(), "Help");
  EXPECT_EQ(Form.WebBrowser()->objectName(), "WebBrowser");
  EXPECT_EQ(Form.WebBrowser()->source(), Folder.Page("index.htm"));
  EXPECT_TRUE(Form.WebBrowser()->toPlainText().contains("First page"));
  EXPECT_EQ(Form.WebBrowser()->documentTitle(), "Start");
}

TEST(HelpForm, BackAndForwardWalkTheHistory) {
  HelpFolder Folder;
  QPrinter Printer;
  editor::THelpForm Form(Folder.Start.Path(), Printer);
  EXPECT_EQ(Form.findChild<QToolButton*>("BackButton")->text(), "Back");
  EXPECT_EQ(Form.findChild<QToolButton*>("ForwardButton")->text(), "  Forward  ");
  EXPECT_EQ(Form.findChild<QToolButton*>("PrintButton")->text(), "Print");
  // Opening a second page adds a history entry, which Back then leaves and Forward returns to.
  Form.WebBrowser()->setSource(Folder.Page("second.htm"));
  EXPECT_TRUE(Form.WebBrowser()->toPlainText().contains("Second page"));
  Form.findChild<QToolButton*>("BackButton")->click();
  EXPECT_EQ(Form.WebBrowser()->source(), Folder.Page("index.htm"));
  Form.findChild<QToolButton*>("ForwardButton")->click();
  EXPECT_EQ(Form.WebBrowser()->source(), Folder.Page("second.htm"));
}

TEST(HelpForm, PrintsThePageThroughThePrintDialog) {
  HelpFolder Folder;
  // The first Print dialog is cancelled and the second accepted, so only the second click may
  // write the PDF.
  TScriptedDialogs Dialogs({uitest::Cancel(uitest::TDialogKind::Print), uitest::AcceptPrint()});
  QPrinter Printer;
  editor::THelpForm Form(Folder.Start.Path(), Printer);
  const QString Pdf = QString::fromStdString(Folder.Start.Path()) + "/page.pdf";
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(Pdf);
  Form.findChild<QToolButton*>("PrintButton")->click();
  EXPECT_FALSE(QFileInfo::exists(Pdf));
  Form.findChild<QToolButton*>("PrintButton")->click();
  EXPECT_GT(QFileInfo(Pdf).size(), 0);
  EXPECT_TRUE(Dialogs.Done());
}

TEST(HelpForm, AMissingPageSaysSo) {
  StartFolder Start;
  QPrinter Printer;
  editor::THelpForm Form(Start.Path(), Printer);
  // With no Help folder in the start folder, the browser shows a message naming the page it looked
  // for.
  EXPECT_TRUE(Form.WebBrowser()->toPlainText().contains("cannot be found"));
  EXPECT_TRUE(Form.WebBrowser()->toPlainText().contains("/Help/index.htm"));
}

TEST(HelpForm, ClosingFreesTheWindow) {
  HelpFolder Folder;
  QPrinter Printer;
  QPointer<editor::THelpForm> Form = new editor::THelpForm(Folder.Start.Path(), Printer);
  Form->show();
  Form->close();
  // Closing must lead to a deferred deletion: once pending DeferredDelete events are delivered the
  // form is deleted and the QPointer reads null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Form.isNull());
}

// The pages that ship in the program folder of the build.
QStringList ShippedPages() {
  // Only files matching *.htm, sorted by name; the macro is a string literal joined to "/Help" at
  // compile time.
  return QDir(QStringLiteral(ANIMORA_PROGRAM_DIR "/Help")).entryList({"*.htm"}, QDir::Files, QDir::Name);
}

TEST(ShippedHelp, TheIndexIsThereAndLoads) {
  ASSERT_TRUE(ShippedPages().contains("index.htm"));
  const std::string ProgramDir = ANIMORA_PROGRAM_DIR;
  QPrinter Printer;
  editor::THelpForm Form(ProgramDir, Printer);
  EXPECT_FALSE(Form.WebBrowser()->documentTitle().isEmpty());
  EXPECT_FALSE(Form.WebBrowser()->toPlainText().contains("cannot be found"));
}

TEST(ShippedHelp, EveryLinkLeadsToAShippedPageAndEveryPageIsLinked) {
  const QDir Help(QStringLiteral(ANIMORA_PROGRAM_DIR "/Help"));
  const QRegularExpression Link("href=\"([^\"]+)\"");
  // The index is the entry page, so it counts as linked without any page pointing to it.
  QStringList Linked{"index.htm"};
  for (const QString& Name : ShippedPages()) {
    QFile Page(Help.filePath(Name));
    ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
    const QString Html = QString::fromUtf8(Page.readAll());
    EXPECT_TRUE(Html.contains("<title>")) << Name.toStdString();
    for (const QRegularExpressionMatch& Match : Link.globalMatch(Html)) {
      // The fragment is cut off: "second.htm#top" checks second.htm, and "#top" alone leaves an
      // empty target, which is skipped.
      const QString Target = Match.captured(1).section('#', 0, 0);
      // Targets with a colon, such as mailto: or https: addresses, are not files in the folder and
      // are not checked.
      if (Target.isEmpty() || Target.contains(':')) continue;
      EXPECT_TRUE(QFileInfo::exists(Help.filePath(Target))) << Name.toStdString() << " -> " << Target.toStdString();
      Linked << Target;
    }
  }
  for (const QString& Name : ShippedPages()) EXPECT_TRUE(Linked.contains(Name)) << Name.toStdString();
}

}  // namespace

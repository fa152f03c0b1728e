/*
 * Help browser window. The constructor wires back, forward and print to the browser and loads
 * Help/index.htm below the program folder. When that file is missing, the browser shows a message
 * naming the path it looked for. Printing goes to the printer passed in and happens only after the
 * print dialog is accepted.
 */
#include "editor/forms/HelpDlg.h"

#include <QFileInfo>
#include <QPrinter>
#include <QUrl>

#include "platform/ui/DialogService.h"
#include "ui_HelpDlg.h"

namespace editor {

THelpForm::THelpForm(const std::string& ProgramDir, QPrinter& Printer, QWidget* Parent)
    : QWidget(Parent), Ui(std::make_unique<::Ui::THelpForm>()), FPrinter(Printer) {
  Ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  connect(Ui->BackButton, &QToolButton::clicked, this, &THelpForm::BackButtonClick);
  connect(Ui->ForwardButton, &QToolButton::clicked, this, &THelpForm::ForwardButtonClick);
  connect(Ui->PrintButton, &QToolButton::clicked, this, &THelpForm::PrintButtonClick);
  FormCreate(ProgramDir);
}

THelpForm::~THelpForm() = default;

QTextBrowser* THelpForm::WebBrowser() const { return Ui->WebBrowser; }

QString THelpForm::StartPage(const std::string& ProgramDir) {
  return QString::fromStdString(ProgramDir) + QStringLiteral("/Help/index.htm");
}

void THelpForm::FormCreate(const std::string& ProgramDir) {
  const QString Page = StartPage(ProgramDir);
  if (QFileInfo(Page).isFile())
    Ui->WebBrowser->setSource(QUrl::fromLocalFile(Page));
  else
    Ui->WebBrowser->setHtml(QStringLiteral("<p>The help page %1 cannot be found.</p>").arg(Page.toHtmlEscaped()));
}

void THelpForm::BackButtonClick() { Ui->WebBrowser->backward(); }

void THelpForm::ForwardButtonClick() { Ui->WebBrowser->forward(); }

void THelpForm::PrintButtonClick() {
  ui::TPrintDialog Dialog(FPrinter);
  // The dialog is made on FPrinter and the browser prints to that same printer; a cancelled dialog
  // prints nothing.
  if (Dialog.Execute()) Ui->WebBrowser->print(&FPrinter);
}

}  // namespace editor

/*
 * Builds the move-frame dialog: two integer-only fields for the current and the new frame number,
 * both starting at 1. Ok accepts and Cancel rejects, and the caller reads the numbers through the
 * two field accessors.
 */
#include "editor/forms/MoveFrame.h"

#include "editor/controls/EditN.h"
#include "ui_MoveFrame.h"

namespace editor {

TMoveFrameForm::TMoveFrameForm(QWidget* Parent)
    : QDialog(Parent), Ui(std::make_unique<::Ui::TMoveFrameForm>()) {
  Ui->setupUi(this);
  for (TEditN* Edit : {Ui->CurrentEdit, Ui->NewEdit}) {
    Edit->SetEditType(etInteger);
    Edit->setText(QStringLiteral("1"));
  }
  connect(Ui->OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(Ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TMoveFrameForm::~TMoveFrameForm() = default;

TEditN* TMoveFrameForm::CurrentEdit() const { return Ui->CurrentEdit; }
TEditN* TMoveFrameForm::NewEdit() const { return Ui->NewEdit; }

}  // namespace editor

/*
 * Ok and accept() both run FormCloseQuery, which checks each field against its own range and then
 * the combined animation size. The dialog closes only when every check passes; the getters read
 * the fields as they stand.
 */
#include "editor/forms/NewGIF.h"

#include <optional>

#include "editor/AnimationSize.h"
#include "editor/controls/EditN.h"
#include "editor/forms/CheckedField.h"
#include "platform/ui/DialogService.h"
#include "ui_NewGIF.h"

namespace editor {

TCreateGIFForm::TCreateGIFForm(QWidget* Parent) : QDialog(Parent), Ui(std::make_unique<::Ui::TCreateGIFForm>()) {
  Ui->setupUi(this);
  connect(Ui->OkButton, &QPushButton::clicked, this, &TCreateGIFForm::FormCloseQuery);
  connect(Ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TCreateGIFForm::~TCreateGIFForm() = default;

TEditN* TCreateGIFForm::FrameCountEdit() const { return Ui->FrameCountEdit; }
TEditN* TCreateGIFForm::FrameWidthEdit() const { return Ui->FrameWidthEdit; }
TEditN* TCreateGIFForm::FrameHeightEdit() const { return Ui->FrameHeightEdit; }
// An empty or unreadable field reads as 0.
int TCreateGIFForm::FrameCount() const { return ReadInteger(*Ui->FrameCountEdit).value_or(0); }
int TCreateGIFForm::FrameWidth() const { return ReadInteger(*Ui->FrameWidthEdit).value_or(0); }
int TCreateGIFForm::FrameHeight() const { return ReadInteger(*Ui->FrameHeightEdit).value_or(0); }

void TCreateGIFForm::accept() { FormCloseQuery(); }

void TCreateGIFForm::FormCloseQuery() {
  struct Field {
    TEditN* Edit;
    const char* Name;
    int Max;
  };
  const Field Fields[] = {{Ui->FrameCountEdit, "Frame count", MaxFrameCount},
                          {Ui->FrameWidthEdit, "Frame width", MaxFrameSide},
                          {Ui->FrameHeightEdit, "Frame height", MaxFrameSide}};
  int Values[3];
  // The fields are checked in the order count, width, height, and the first one that fails ends
  // the check with the dialog still open.
  for (int I = 0; I < 3; ++I) {
    const std::optional<int> Value = CheckedInteger(*Fields[I].Edit, Fields[I].Name, 1, Fields[I].Max);
    if (!Value) return;
    Values[I] = *Value;
  }
  // AnimationSizeProblem takes width, height and count, hence the reordering of Values; any
  // non-empty text refuses the whole size.
  if (const std::string Problem = AnimationSizeProblem(Values[1], Values[2], Values[0]); !Problem.empty()) {
    ui::Dialogs().MessageBox(Problem, "Error!", ui::mtInformation, ui::mbOK);
    return;
  }
  // Calls the base accept directly, since this class's accept would come back here.
  QDialog::accept();
}

}  // namespace editor

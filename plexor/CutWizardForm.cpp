/*
 * Implements the cut wizard. TCutView paints the image with the rectangles of a vector it does not
 * own and turns each left-button drag into a rectangle reported through OnRectDrawn.
 * TCutWizardForm owns that vector: it adds reported rectangles, lists them, removes the selected
 * one and saves them all with SaveCuts. The view keeps a pointer to the form's vector, so each
 * change goes through RefillList, which rebuilds the list and repaints the view.
 */
#include "plexor/CutWizardForm.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <filesystem>

#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "plexor/ExchangeImage.h"
#include "ui_CutWizardForm.h"

namespace plexor {

// N keeps counting across rectangles, so each file name is searched from after the last one used.
// With Cut1.bmp already present, the first cut becomes Cut2.bmp and the next starts its search at
// Cut3.bmp.
std::vector<std::string> SaveCuts(const graphics::TDIBImage& Image, const std::vector<base::TRect>& Rects,
                                  const std::string& Folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> Saved;
  int N = 1;
  for (const base::TRect& Rect : Rects) {
    const graphics::TDIBImage Cut = CropDIB(Image, Rect);
    // Rectangles that clip to nothing are skipped and use up no number.
    if (Cut.Width == 0 || Cut.Height == 0) continue;
    fs::path Target;
    do Target = fs::path(Folder) / ("Cut" + std::to_string(N++) + ".bmp");
    while (fs::exists(fs::symlink_status(Target)));
    WriteBMPFile(Target.string(), Cut);
    Saved.push_back(Target.string());
  }
  return Saved;
}

TCutView::TCutView(const QImage& Image, QWidget* Parent) : QWidget(Parent), FImage(Image) {
  setObjectName("CutView");
  setFixedSize(FImage.size());
  setCursor(Qt::CrossCursor);
}

void TCutView::SetRects(const std::vector<base::TRect>* Rects) {
  FRects = Rects;
  update();
}

// Normalises the drag's corners so that left and top come before right and bottom, and clamps them
// to the image. Dragging from (50,40) to (-10,90) on a 64 x 64 image gives Left 0, Top 40, Right
// 50, Bottom 64.
base::TRect TCutView::Band() const {
  const int Left = std::clamp(std::min(FStart.x(), FEnd.x()), 0, FImage.width());
  const int Top = std::clamp(std::min(FStart.y(), FEnd.y()), 0, FImage.height());
  const int Right = std::clamp(std::max(FStart.x(), FEnd.x()), 0, FImage.width());
  const int Bottom = std::clamp(std::max(FStart.y(), FEnd.y()), 0, FImage.height());
  return base::Rect(Left, Top, Right, Bottom);
}

void TCutView::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.drawImage(0, 0, FImage);
  Painter.setBrush(Qt::NoBrush);
  Painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
  // Width()-1 and Height()-1 keep the outline on the rectangle's last pixels, because QPainter
  // draws a 1-pixel-pen rectangle one pixel wider and taller than the sizes given.
  const auto Outline = [&](const base::TRect& R) { Painter.drawRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1); };
  if (FRects)
    for (const base::TRect& R : *FRects) Outline(R);
  if (FDragging) Outline(Band());
}

void TCutView::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  // Start and end begin equal, so a click without movement yields an empty band that
  // mouseReleaseEvent does not report.
  FStart = FEnd = Event->position().toPoint();
  FDragging = true;
}

void TCutView::mouseMoveEvent(QMouseEvent* Event) {
  if (!FDragging) return;
  FEnd = Event->position().toPoint();
  update();
}

void TCutView::mouseReleaseEvent(QMouseEvent* Event) {
  // A release of another button during a left drag does not end the drag.
  if (!FDragging || Event->button() != Qt::LeftButton) return;
  FEnd = Event->position().toPoint();
  FDragging = false;
  // With FDragging cleared, the repaint shows only the stored rectangles; the new one appears once
  // the handler has added it and RefillList repaints.
  const base::TRect Drawn = Band();
  update();
  // Empty bands (zero width or height) are never reported.
  if (!Drawn.IsEmpty() && OnRectDrawn) ui::Guarded([&] { OnRectDrawn(Drawn); });
}

TCutWizardForm::TCutWizardForm(graphics::TDIBImage Image, std::string DataDir, QWidget* Parent)
    : TForm(Parent), Ui(std::make_unique<::Ui::TCutWizardForm>()), FImage(std::move(Image)),
      FDataDir(std::move(DataDir)) {
  Ui->setupUi(this);
  // The view holds the image of this run, so it is made here, not in the layout.
  FView = new TCutView(QImageFromDIB(FImage));
  // The view reads FRects through this pointer on every paint, so the form's later edits to FRects
  // show after an update.
  FView->SetRects(&FRects);
  FView->OnRectDrawn = [this](const base::TRect& R) { AddRect(R); };
  Ui->ImageScroll->setWidget(FView);
  connect(Ui->RemoveBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { RemoveBtnClick(); }));
  connect(Ui->SaveBtn, &QPushButton::clicked, this, ui::GuardedSlot([this] { SaveBtnClick(); }));
  // Close only ends the modal run; rectangles are written to disk only by Save.
  SetButtonModalResult(Ui->CloseBtn, ui::mrOk);
}

TCutWizardForm::~TCutWizardForm() = default;

void TCutWizardForm::AddRect(const base::TRect& Rect) {
  FRects.push_back(Rect);
  RefillList();
  // The new rectangle becomes the selected row, so Remove acts on it at once.
  Ui->RectList->setCurrentRow(Ui->RectList->count() - 1);
}

void TCutWizardForm::RemoveBtnClick() {
  const int Row = Ui->RectList->currentRow();
  // Row is -1 when nothing is selected; then there is nothing to remove.
  if (Row < 0 || Row >= static_cast<int>(FRects.size())) return;
  FRects.erase(FRects.begin() + Row);
  RefillList();
  // Keeps the selection on the same row, or on the new last row. Removing row 2 of 3 selects row
  // min(2, 1) = 1; emptying the list sets -1.
  Ui->RectList->setCurrentRow(std::min(Row, Ui->RectList->count() - 1));
}

void TCutWizardForm::SaveBtnClick() {
  if (FRects.empty()) {
    ui::MessageDlg("Draw a rectangle around each figure first.", ui::mtInformation, ui::mbOK);
    return;
  }
  // Folder starts at the data folder, is passed by reference to the dialog, and is the folder the
  // message below reports.
  std::string Folder = FDataDir;
  if (!ui::Dialogs().SelectDirectory("Save the figures to", Folder)) return;
  const std::vector<std::string> Saved = SaveCuts(FImage, FRects, Folder);
  // The count is the number of files written, which is lower than the number of rectangles when
  // some clip to nothing.
  ui::MessageDlg(std::to_string(Saved.size()) + " figures saved in " + Folder + ".", ui::mtInformation, ui::mbOK);
}

void TCutWizardForm::RefillList() {
  Ui->RectList->clear();
  for (const base::TRect& R : FRects)
    Ui->RectList->addItem(QStringLiteral("%1, %2: %3 x %4").arg(R.Left).arg(R.Top).arg(R.Width()).arg(R.Height()));
  FView->update();
}

}  // namespace plexor

/*
 * Shows the global colour table of the preview's image as a grid, with six status-bar panels that
 * describe the entry under the mouse and a colour dialog that recolours an entry on click. Each
 * show reloads the table from the preview. A new colour goes into the preview copy's table first.
 * That table is then copied into the project image, the copy's frame bitmaps are released, the
 * project is marked changed with pcShown, and the grid is repainted.
 */
#include "editor/forms/FrameOptionForm.h"

#include <QLabel>
#include <QShowEvent>
#include <QStatusBar>

#include "editor/Preview.h"
#include "editor/Project.h"
#include "editor/StatusPanels.h"
#include "editor/controls/PaletteGrid.h"
#include "platform/graphics/ColorText.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "ui_FrameOptionForm.h"

namespace editor {

namespace {

constexpr const char* PanelLabels[] = {"Index:", "Color:", "Red:", "Green:", "Blue:", "Hex:"};

// The texts panel Index can show: entry indexes and colour channels have up to three
// digits, colours are a name or "$" and eight hexadecimal digits, the hexadecimal value six.
QStringList PanelTexts(const QFontMetrics& Metrics, int Index) {
  // Index must lie in 0..5. Panel 1 gets one text for each widest colour text, so its width fits
  // the longest of them.
  const QString Label = QString::fromLatin1(PanelLabels[Index]);
  switch (Index) {
    case 1: return Labelled(Label, WidestColorTexts(Metrics));
    case 5: return {Label + WidestNumber(Metrics, 6, true)};
    default: return {Label + WidestNumber(Metrics, 3)};
  }
}

}  // namespace

TFrameOptionForm::TFrameOptionForm(TProject& Project, TGifPreview& Preview, QWidget* Parent)
    : QWidget(Parent), Ui(std::make_unique<::Ui::TFrameOptionForm>()), FProject(Project), FPreview(Preview) {
  Ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // The order of PanelLabels fixes the order of the panels, and the Values array in
  // PaintBoxPaletteMouseMove must follow the same order.
  for (const char* Label : PanelLabels) {
    auto* Panel = new QLabel(QString::fromLatin1(Label), this);
    Panel->setFrameShape(QFrame::Panel);
    Panel->setFrameShadow(QFrame::Sunken);
    // Together the panels give the window its least width.
    FitPanelWidth(*Panel, PanelTexts(Panel->fontMetrics(), static_cast<int>(FPanels.size())));
    Ui->StatusBar1->addWidget(Panel);
    FPanels.push_back(Panel);
  }
  connect(Ui->PaintBoxPalette, &TPaletteGrid::GridMouseMove, this,
          [this](int X, int Y) { ui::Guarded([&] { PaintBoxPaletteMouseMove(X, Y); }); });
  connect(Ui->PaintBoxPalette, &TPaletteGrid::GridMouseUp, this,
          [this](int X, int Y) { ui::Guarded([&] { PaintBoxPaletteMouseUp(X, Y); }); });
  connect(Ui->ExitButton, &QToolButton::clicked, this, ui::GuardedSlot([this] { ExitButtonClick(); }));
}

TFrameOptionForm::~TFrameOptionForm() = default;

TPaletteGrid* TFrameOptionForm::PaintBoxPalette() const { return Ui->PaintBoxPalette; }
QLabel* TFrameOptionForm::StatusPanel(int Index) const { return FPanels.at(static_cast<size_t>(Index)); }

void TFrameOptionForm::ShowColorMap(gif::TGIFColorMap* Map) {
  // Without an open project, or with no map, the grid and FHasPaletteValue keep their previous
  // state.
  if (!FProject.IsOpen() || Map == nullptr) return;
  // An empty table leaves FHasPaletteValue false.
  FHasPaletteValue = Map->Count() > 0;
  Ui->PaintBoxPalette->ShowColors(ColorsOf(*Map));
}

void TFrameOptionForm::ShowPreviewColorMap() {
  gif::TGIFImage* Shown = FPreview.PreviewGif();
  if (Shown) ShowColorMap(Shown->GetGlobalColorMap());
}

void TFrameOptionForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  ui::Guarded([this] { FormShow(); });
}

void TFrameOptionForm::FormShow() { ShowPreviewColorMap(); }

void TFrameOptionForm::PaintBoxPaletteMouseMove(int X, int Y) {
  const int Index = Ui->PaintBoxPalette->IndexAt(X, Y);
  if (Index < 0) {
    // Outside every cell the panels go back to their bare labels.
    for (size_t I = 0; I < FPanels.size(); ++I) FPanels[I]->setText(QString::fromLatin1(PanelLabels[I]));
    return;
  }
  const base::TColor Color = Ui->PaintBoxPalette->Colors(Index);
  // Red is the low byte and blue the third byte of the colour value.
  const int Red = Color & 0xFF, Green = Color >> 8 & 0xFF, Blue = Color >> 16 & 0xFF;
  // The hex text is red, green, blue, each two digits, in upper case: red 0x12, green 0x34, blue
  // 0x56 gives "123456".
  const QString Values[] = {QString::number(Index),
                            QString::fromStdString(graphics::ColorToString(Color)),
                            QString::number(Red),
                            QString::number(Green),
                            QString::number(Blue),
                            QStringLiteral("%1").arg(Red * 65536 + Green * 256 + Blue, 6, 16, QLatin1Char('0')).toUpper()};
  for (size_t I = 0; I < FPanels.size(); ++I) FPanels[I]->setText(QString::fromLatin1(PanelLabels[I]) + Values[I]);
}

void TFrameOptionForm::PaintBoxPaletteMouseUp(int X, int Y) {
  gif::TGIFImage* Shown = FPreview.PreviewGif();
  gif::TGIFImage* Project = FProject.Image();
  const int Index = Ui->PaintBoxPalette->IndexAt(X, Y);
  // Cells whose index lies at or past the preview table's count are ignored, as are clicks made
  // while the preview or project image is missing.
  if (Index < 0 || !Shown || !Project || Index >= Shown->GetGlobalColorMap()->Count()) return;
  ui::TColorDialog ColorDialog1;
  ColorDialog1.SetColor(Ui->PaintBoxPalette->Colors(Index));
  if (!ColorDialog1.Execute()) return;
  gif::TGIFGlobalColorMap* Table = Shown->GetGlobalColorMap();
  // Only the low 24 bits of the chosen colour are stored.
  Table->SetColors(Index, ColorDialog1.Color() & 0xFFFFFF);
  Project->GetGlobalColorMap()->Assign(Table);
  // Each frame of the copy drops its bitmap, so none keeps pixels drawn with the old table.
  for (int I = 0; I < Shown->Frames().Count(); ++I) Shown->Frames().SubImages(I)->ReleaseBitmap();
  FProject.Changed(pcShown);
  ShowColorMap(Table);
}

void TFrameOptionForm::ExitButtonClick() {
  // The window lives in an MDI frame, which closes with it.
  QWidget* Window = parentWidget() ? parentWidget() : this;
  Window->close();
}

}  // namespace editor

/*
 * Edits one frame of the project's GIF in an MDI child form. The frame is read into the bitmap
 * FPicture, the drawing tools paint on its canvas, and StoreFrame writes the picture back into the
 * frame it came from, found again by identity. Mouse-down starts a gesture for the tool checked in
 * the main window; mouse-move draws NotXor rubber bands or pen strokes; mouse-up draws the final
 * shape or lifts a selection into FSelection. A lifted selection floats over the picture until it
 * is committed, dropped or deleted. One level of undo and redo lives in FUndoBitmap and
 * FRedoBitmap, and each edit that alters the picture first calls BeginChange. Whether the frame is
 * modified is held only in the text of the last status panel.
 */
#include "editor/Client.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

#include "editor/Preview.h"
#include "editor/StatusPanels.h"
#include "editor/controls/ComboBox97.h"
#include "editor/controls/EditN.h"
#include "editor/controls/FrameView.h"
#include "editor/effects/DrawingColors.h"
#include "editor/forms/CheckedField.h"
#include "editor/forms/TextDlg.h"
#include "gif/FramePixels.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/ColorText.h"
#include "platform/graphics/Palettes.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapImage.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ColorConvert.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FontConvert.h"
#include "ui_Client.h"

namespace editor {

namespace {

// The combo item index is the style's value, and ApplyPenBrush clamps to these counts.
constexpr int PenStyleCount = 7;
constexpr int BrushStyleCount = 8;
// The panel's border takes this much on each side.
constexpr int PanelBorder = 4;
// The frame display stays within these sides.
constexpr int MaxDisplaySide = 32767;

// The order gives each panel's index for PanelTexts and ShowStatus. The last title is empty, so
// the modified panel starts blank and a new form reads as unmodified.
constexpr const char* PanelTitles[] = {"X", "Y", "Color", "Red", "Green", "Blue", "Hex", ""};
constexpr int ModifiedPanel = 7;
constexpr const char* ModifiedText = "Modified";

// The texts panel Index can show: coordinates of up to five digits, negative off the
// frame; a colour's name or "$" and eight hexadecimal digits; channels of three digits;
// the hexadecimal value's six.
QStringList PanelTexts(const QFontMetrics& Metrics, int Index) {
  const QString Label = QString::fromLatin1(PanelTitles[Index]) + QLatin1Char(':');
  switch (Index) {
    case 0:
    case 1: return {Label + QLatin1Char('-') + WidestNumber(Metrics, 5)};
    case 2: return Labelled(Label, WidestColorTexts(Metrics));
    case 6: return {Label + WidestNumber(Metrics, 6, true)};
    case ModifiedPanel: return {QString::fromLatin1(ModifiedText)};
    default: return {Label + WidestNumber(Metrics, 3)};
  }
}

base::TPoint ToPoint(QPoint Point) { return base::Point(Point.x(), Point.y()); }

// A style list item's sample, drawn by the drawing tools themselves.
QIcon StyleSample(bool Pen, int Style) {
  graphics::TBitmap Sample;
  Sample.SetPixelFormat(graphics::pf24bit);
  Sample.SetWidth(48);
  Sample.SetHeight(14);
  graphics::TCanvas& Canvas = Sample.Canvas();
  Canvas.Brush().SetColor(graphics::clWhite);
  Canvas.Brush().SetStyle(graphics::bsSolid);
  Canvas.FillRect(base::Rect(0, 0, 48, 14));
  if (Pen) {
    Canvas.Pen().SetColor(graphics::clBlack);
    Canvas.Pen().SetStyle(static_cast<graphics::TPenStyle>(Style));
    Canvas.MoveTo(0, 7);
    Canvas.LineTo(48, 7);
  } else {
    Canvas.Brush().SetColor(graphics::clBlack);
    Canvas.Brush().SetStyle(static_cast<graphics::TBrushStyle>(Style));
    Canvas.Pen().SetStyle(graphics::psClear);
    // Drawn one pixel past the bitmap on each far side, so that with no pen the pattern reaches
    // the right and bottom edges.
    Canvas.Rectangle(0, 0, 49, 15);
  }
  return QIcon(QPixmap::fromImage(ui::BitmapToQImage(Sample)));
}

// A picture with transparency lies on white, as it would on a new page.
QImage Flattened(const QImage& Image) {
  // An image without alpha is returned unchanged; one with alpha is composed over opaque white.
  if (!Image.hasAlphaChannel()) return Image;
  QImage White(Image.size(), QImage::Format_RGB32);
  White.fill(Qt::white);
  QPainter Painter(&White);
  Painter.drawImage(0, 0, Image);
  return White;
}

// A blank bitmap of Width x Height in Like's format and colours.
std::unique_ptr<graphics::TBitmap> BitmapLike(graphics::TBitmap& Like, int Width, int Height) {
  auto Bitmap = std::make_unique<graphics::TBitmap>();
  Bitmap->SetPixelFormat(Like.PixelFormat());
  // The new bitmap gets its own copy of Like's palette, so its indexes name the same colours.
  if (gdi::HPALETTE Palette = Like.Palette()) Bitmap->SetPalette(graphics::CopyPalette(Palette));
  Bitmap->SetWidth(Width);
  Bitmap->SetHeight(Height);
  return Bitmap;
}

// Where the shadow of a text at Point goes, D away toward Position (0 left-top, 1
// right-top, 2 right-bottom, 3 left-bottom; none for another). Far out of the canvas's
// range it stays at the range's edge, where it shows no more than it would further out.
std::optional<base::TPoint> ShadowPlace(base::TPoint Point, int D, int Position) {
  // Rows follow the Position numbering given above.
  constexpr int Signs[][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  if (Position < 0 || Position > 3) return std::nullopt;
  auto Move = [D](int From, int Sign) {
    // The sum is taken in 64 bits and clamped back: From = INT32_MAX - 1 moved by D = 5 to the
    // right gives INT32_MAX. A negative D, which the dialog allows, moves the shadow the other
    // way.
    return static_cast<int>(std::clamp<int64_t>(int64_t{From} + int64_t{Sign} * D, INT32_MIN, INT32_MAX));
  };
  return base::Point(Move(Point.X, Signs[Position][0]), Move(Point.Y, Signs[Position][1]));
}

}  // namespace

TGifClientForm::TGifClientForm(TProject& Project, TGiffer& Main, int Index, QWidget* Parent)
    : QWidget(Parent), Ui(std::make_unique<::Ui::TGifClientForm>()), FProject(Project), FMain(Main) {
  Ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // Runs before FPicture exists; FormCreate connects the style lists only after filling them, so
  // no change handler reaches ApplyPenBrush before the picture is set.
  FormCreate();
  // Index must name an existing frame; the pointer is dereferenced without a check.
  gif::TGIFSubImage& Frame = *Project.Image()->Frames().SubImages(Index);
  FPicture = gif::ReadFrameBitmap(Frame);
  if (!FPicture) throw base::EInvalidOperation("The current frame is empty.");
  FEditFrame = &Frame;
  // Later code reads this handle before touching FEditFrame, which can leave the project while the
  // form is open.
  FEditFrameAlive = Frame.Alive();
  FEditIndexValue = Index;
  // Without a transparent frame and its extension, FTransparent keeps its initial value;
  // KeepOpaque takes a negative one to mean no transparent index.
  if (Frame.Transparent() && Frame.GraphicControlExtension())
    FTransparent = Frame.GraphicControlExtension()->TransparentColor();
  // Picture plus the panel border on both sides: a 100x50 frame gives 108x58.
  FRealSize = QSize(FPicture->Width() + 2 * PanelBorder, FPicture->Height() + 2 * PanelBorder);
  // Undo and redo refill this bitmap, so its canvas keeps the pen and brush.
  Ui->FramePaint->SetPicture(FPicture.get());
  RestoreRealSize();
  // It opens showing its frame whole, as far as the area allows.
  resize(sizeHint());
}

QSize TGifClientForm::sizeHint() const {
  // The scroll box's own hint is capped at a few lines of text.
  const QSize Hint = QWidget::sizeHint();
  const int Frame = 2 * Ui->ScrollBox1->frameWidth();
  const QSize Whole = Ui->ImagePanel->size() + QSize(Frame, Frame);
  // Width is the larger of the default hint and the panel plus the scroll box frame. Height adds
  // whatever the panel outgrows the scroll box's own hint: a panel 108 high with a frame of 1
  // needs 110, and a scroll hint of 60 adds 50.
  return {std::max(Hint.width(), Whole.width()),
          Hint.height() + std::max(0, Whole.height() - Ui->ScrollBox1->sizeHint().height())};
}

// Closing lets the main window go; a form freed with the main window must not reach
// back into it.
TGifClientForm::~TGifClientForm() = default;

void TGifClientForm::FormCreate() {
  for (const char* Title : PanelTitles) {
    auto* Panel = new QLabel(QString::fromLatin1(Title), this);
    // FPanels.size() before the push is this panel's index, so the names run StatusPanel0 to
    // StatusPanel7.
    Panel->setObjectName(QStringLiteral("StatusPanel%1").arg(FPanels.size()));
    Panel->setFrameShape(QFrame::Panel);
    Panel->setFrameShadow(QFrame::Sunken);
    FitPanelWidth(*Panel, PanelTexts(Panel->fontMetrics(), static_cast<int>(FPanels.size())));
    Ui->StatusBar1->addWidget(Panel);
    FPanels.push_back(Panel);
  }
  FillStyleLists();
  Ui->FramePaint->OnMouseDown = [this](QMouseEvent* Event) {
    ui::Guarded([this, Event] { FramePaintMouseDown(Event); });
  };
  Ui->FramePaint->OnMouseMove = [this](QMouseEvent* Event) {
    ui::Guarded([this, Event] { FramePaintMouseMove(Event); });
  };
  Ui->FramePaint->OnMouseUp = [this](QMouseEvent* Event) { ui::Guarded([this, Event] { FramePaintMouseUp(Event); }); };
  connect(Ui->ChangePenColor, &QToolButton::clicked, this, ui::GuardedSlot([this] { ChangePenColorClick(); }));
  connect(Ui->ChangeBrushColor, &QToolButton::clicked, this, ui::GuardedSlot([this] { ChangeBrushColorClick(); }));
  connect(Ui->PenWidthEdit, &QLineEdit::textChanged, this, ui::GuardedSlot([this] { PenWidthEditChange(); }));
  connect(Ui->PenStyleCB, &QComboBox::currentIndexChanged, this, ui::GuardedSlot([this] { PenStyleCBChange(); }));
  connect(Ui->BrushStyleCB, &QComboBox::currentIndexChanged, this, ui::GuardedSlot([this] { BrushStyleCBChange(); }));
}

void TGifClientForm::FillStyleLists() {
  for (int Style = 0; Style < PenStyleCount; ++Style)
    Ui->PenStyleCB->addItem(StyleSample(true, Style), QString::number(Style));
  for (int Style = 0; Style < BrushStyleCount; ++Style)
    Ui->BrushStyleCB->addItem(StyleSample(false, Style), QString::number(Style));
  Ui->PenStyleCB->setIconSize(QSize(48, 14));
  Ui->BrushStyleCB->setIconSize(QSize(48, 14));
  // Both lists start on style 0, so their first item matches the canvas's style value 0.
  Ui->PenStyleCB->setCurrentIndex(0);
  Ui->BrushStyleCB->setCurrentIndex(0);
}

TFrameView* TGifClientForm::FramePaint() const { return Ui->FramePaint; }
QWidget* TGifClientForm::ImagePanel() const { return Ui->ImagePanel; }
TEditN* TGifClientForm::PenWidthEdit() const { return Ui->PenWidthEdit; }
TComboBox97* TGifClientForm::PenStyleCB() const { return Ui->PenStyleCB; }
TComboBox97* TGifClientForm::BrushStyleCB() const { return Ui->BrushStyleCB; }
// at() throws on an index outside the eight panels.
QLabel* TGifClientForm::StatusPanel(int Index) const { return FPanels.at(static_cast<size_t>(Index)); }

void TGifClientForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // FormShow runs on the first show only; later shows, for example after a restore, leave the
  // editor state alone.
  if (FShown) return;
  FShown = true;
  ui::Guarded([this] { FormShow(); });
}

void TGifClientForm::FormShow() {
  FMain.SetFrameEditor(this);
  FMain.ReleaseToolButtons();
  FMain.Action("CursorlButton")->setChecked(true);
  // Gesture and selection state is reset, and fresh empty bitmaps mean that neither Undo nor Redo
  // has anything yet.
  FDrawingValue = false;
  DropSelection();
  FUndoBitmap = std::make_unique<graphics::TBitmap>();
  FRedoBitmap = std::make_unique<graphics::TBitmap>();
  // The tools first: switching them on turns on the whole Edit menu.
  FMain.EnableEditTools(true);
  FMain.SetUndoEnabled(false);
  FMain.SetRedoEnabled(false);
  FMain.UpdatePasteEnabled();
  graphics::TCanvas& Canvas = FPicture->Canvas();
  FBrushColor = Canvas.Brush().Color();
  SetSwatch(Ui->BrushShape, FBrushColor);
  FPenColor = Canvas.Pen().Color();
  SetSwatch(Ui->ColorShape, FPenColor);
  // Setting the text fires PenWidthEditChange, and ApplyPenBrush then writes the canvas's own
  // settings back to it.
  Ui->PenWidthEdit->setText(QString::number(Canvas.Pen().Width()));
  ApplyPenBrush();
}

void TGifClientForm::closeEvent(QCloseEvent* Event) {
  bool Close = FDiscarding;
  if (!Close) {
    try {
      Close = CheckModified();
    } catch (...) {
      ui::HandleException();
    }
  }
  if (!Close) {
    Event->ignore();
    return;
  }
  Event->accept();
  FUndoBitmap.reset();
  FRedoBitmap.reset();
  // Another form may have become the main window's editor since; only the current one unregisters
  // and turns off the tools.
  if (FMain.FrameEditor() == this) {
    FMain.SetFrameEditor(nullptr);
    FMain.EnableEditTools(false);
  }
}

bool TGifClientForm::CheckModified() {
  if (!FrameModified()) return true;
  // Yes stores and closes; No closes without storing; Cancel, or any other answer, keeps the form
  // open.
  switch (ui::MessageDlg("Frame was modified Save changes?", ui::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrYes:
      StoreFrame();
      return true;
    case ui::mrNo:
      return true;
    default:
      return false;
  }
}

void TGifClientForm::Discard() {
  // Set before closing, so closeEvent closes without asking about changes.
  FDiscarding = true;
  (parentWidget() ? parentWidget() : static_cast<QWidget*>(this))->close();
}

void TGifClientForm::ShowEditor() {
  if (auto* Frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    Frame->showNormal();
    if (Frame->mdiArea()) Frame->mdiArea()->setActiveSubWindow(Frame);
    return;
  }
  showNormal();
}

bool TGifClientForm::IsActiveChild() const {
  auto* Frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  return Frame && Frame->mdiArea() && Frame->mdiArea()->activeSubWindow() == Frame;
}

bool TGifClientForm::FrameModified() const { return !FPanels[ModifiedPanel]->text().isEmpty(); }

void TGifClientForm::SetModifiedMark(bool On) {
  FPanels[ModifiedPanel]->setText(On ? QString::fromLatin1(ModifiedText) : QString());
}

TGifClientForm::TTool TGifClientForm::CurrentTool() const {
  const std::pair<const char*, TTool> Tools[] = {{"CursorlButton", TTool::Cursor},    {"SelectButton", TTool::Select},
                                                 {"GetColorButton", TTool::GetColor}, {"PenButton", TTool::Pen},
                                                 {"LongPenButton", TTool::LongPen},   {"LineButton", TTool::Line},
                                                 {"QuadButton", TTool::Quad},         {"EllipseButton", TTool::Ellipse},
                                                 {"FillButton", TTool::Fill},         {"TextButton", TTool::Text}};
  // The first checked action in list order wins; each name must exist in the main window, as the
  // result is dereferenced.
  for (const auto& [Name, Tool] : Tools)
    if (FMain.Action(Name)->isChecked()) return Tool;
  return TTool::None;
}

void TGifClientForm::SetPaintBoxCursor(Qt::CursorShape Cursor) { Ui->FramePaint->setCursor(Cursor); }

// The size last asked for: the panel itself stops at what a widget can paint.
QSize TGifClientForm::ImagePanelSize() const { return FPanelSize; }

void TGifClientForm::SetImagePanelSize(QSize Size) {
  FPanelSize = Size;
  // The display inside the border stays between 1 and the largest side a widget paints.
  const int Least = 1 + 2 * PanelBorder, Most = MaxDisplaySide + 2 * PanelBorder;
  // Size 40000 is held to 32767 + 8 = 32775; the smallest is 9, leaving a one-pixel display.
  Ui->ImagePanel->setFixedSize(std::clamp(Size.width(), Least, Most), std::clamp(Size.height(), Least, Most));
  Ui->FramePaint->Invalidate();
}

void TGifClientForm::RestoreRealSize() { SetImagePanelSize(FRealSize); }

// Widths alone are compared.
bool TGifClientForm::AtRealSize() const { return FPanelSize.width() == FRealSize.width(); }

void TGifClientForm::PictureResized(bool WasRealSize) {
  // After the picture changes size, the panel follows only if it showed the real size before.
  FRealSize = QSize(FPicture->Width() + 2 * PanelBorder, FPicture->Height() + 2 * PanelBorder);
  if (WasRealSize) RestoreRealSize();
}

void TGifClientForm::SetSwatch(QWidget* Shape, base::TColor Color) {
  QPalette Colors = Shape->palette();
  Colors.setColor(QPalette::Window, ui::ToQColor(Color));
  Shape->setPalette(Colors);
}

void TGifClientForm::ApplyPenBrush() {
  graphics::TCanvas& Canvas = FPicture->Canvas();
  Canvas.Pen().SetColor(FPenColor);
  bool Ok = false;
  const int Width = Ui->PenWidthEdit->text().toInt(&Ok);
  // Text that is not a number, or a negative width, leaves the pen width as it was.
  if (Ok && Width >= 0) Canvas.Pen().SetWidth(Width);
  Canvas.Pen().SetStyle(
      static_cast<graphics::TPenStyle>(std::clamp(Ui->PenStyleCB->currentIndex(), 0, PenStyleCount - 1)));
  Canvas.Brush().SetColor(FBrushColor);
  Canvas.Brush().SetStyle(
      static_cast<graphics::TBrushStyle>(std::clamp(Ui->BrushStyleCB->currentIndex(), 0, BrushStyleCount - 1)));
}

base::TColor TGifClientForm::Ink(base::TColor Color) {
  // DIBINDEX turns the index chosen by DrawingIndex into a colour that names that palette index,
  // so drawing writes the index rather than the nearest RGB match.
  return static_cast<base::TColor>(gdi::DIBINDEX(DrawingIndex(*FPicture, FTransparent, Color)));
}

void TGifClientForm::UseInks(TTool Tool) {
  graphics::TCanvas& Canvas = FPicture->Canvas();
  const bool Shape = Tool == TTool::Quad || Tool == TTool::Ellipse;
  // Only the colours a tool paints become index colours; the rest keep the RGB values
  // ApplyPenBrush set.
  if (Tool == TTool::Pen || Tool == TTool::LongPen || Tool == TTool::Line ||
      (Shape && Canvas.Pen().Style() != graphics::psClear))
    Canvas.Pen().SetColor(Ink(FPenColor));
  // A solid brush is also the opaque background of text.
  const graphics::TBrushStyle Brush = Canvas.Brush().Style();
  if (Tool == TTool::Fill || (Tool == TTool::Text && Brush == graphics::bsSolid) ||
      (Shape && Brush != graphics::bsClear))
    Canvas.Brush().SetColor(Ink(FBrushColor));
}

void TGifClientForm::ChangePenColorClick() {
  ui::TColorDialog ColorDialog1;
  ColorDialog1.SetColor(FPenColor);
  // A cancelled dialog changes nothing.
  if (!ColorDialog1.Execute()) return;
  FPenColor = ColorDialog1.Color();
  SetSwatch(Ui->ColorShape, FPenColor);
  ApplyPenBrush();
}

void TGifClientForm::ChangeBrushColorClick() {
  ui::TColorDialog ColorDialog1;
  ColorDialog1.SetColor(FBrushColor);
  if (!ColorDialog1.Execute()) return;
  FBrushColor = ColorDialog1.Color();
  SetSwatch(Ui->BrushShape, FBrushColor);
  ApplyPenBrush();
}

void TGifClientForm::PenWidthEditChange() {
  // An empty field is skipped, so clearing it to type a new number keeps the old width.
  if (!Ui->PenWidthEdit->text().isEmpty()) ApplyPenBrush();
}

void TGifClientForm::PenStyleCBChange() { ApplyPenBrush(); }
void TGifClientForm::BrushStyleCBChange() { ApplyPenBrush(); }

void TGifClientForm::BeginRubberBand() {
  FSavedPenMode = FPicture->Canvas().Pen().Mode();
  // NotXor makes a band drawn twice over the same place restore the pixels beneath it.
  FPicture->Canvas().Pen().SetMode(graphics::pmNotXor);
}

void TGifClientForm::EndRubberBand() {
  FPicture->Canvas().Pen().SetMode(FSavedPenMode);
  // Select changed the pen and brush styles, so both are reloaded, then turned to index inks for
  // the tool.
  ApplyPenBrush();
  UseInks(FGestureTool);
}

void TGifClientForm::BeginChange() {
  // Only one level is kept: the previous undo copy is overwritten.
  FUndoBitmap->Assign(FPicture.get());
  FMain.SetUndoEnabled(true);
  // What Redo would bring back is older than this change.
  FRedoBitmap = std::make_unique<graphics::TBitmap>();
  FMain.SetRedoEnabled(false);
}

void TGifClientForm::FramePaintMouseDown(QMouseEvent* Event) {
  // Widget coordinates become frame pixel coordinates.
  const QPoint Point = Ui->FramePaint->FramePoint(Event->position().toPoint());
  // A press inside the floating selection starts a drag, whatever tool is checked.
  if (HasSelection() && QRect(SelectionAt(), QSize(FSelection->Width(), FSelection->Height())).contains(Point))
    return SelectImageMouseDown(Point);
  // A second button in the middle of a gesture starts nothing, so no band is left behind.
  if (FDrawingValue || FDragging) return;
  const base::TPoint P = ToPoint(Point);
  graphics::TCanvas& Canvas = FPicture->Canvas();
  const TTool Tool = CurrentTool();
  switch (Tool) {
    case TTool::None:
    case TTool::Cursor:
      return;
    case TTool::GetColor: {
      const base::TColor Color = Canvas.Pixels(P.X, P.Y);
      // A negative colour, as for a point off the picture, is ignored.
      if (Color < 0) return;
      if (Event->button() == Qt::LeftButton) {
        FPenColor = Color;
        SetSwatch(Ui->ColorShape, Color);
      } else if (Event->button() == Qt::RightButton) {
        FBrushColor = Color;
        SetSwatch(Ui->BrushShape, Color);
      }
      // The left button sets the pen and the right button the brush; other buttons only reload
      // both.
      ApplyPenBrush();
      return;
    }
    case TTool::Text:
      return TextTool(P);
    default:
      break;
  }
  // A floating selection lands before a new gesture draws.
  if (HasSelection()) CommitSelection();
  // Lifting changes nothing, so it keeps the undo state as it is.
  if (Tool != TTool::Select) BeginChange();
  FDrawingValue = true;
  FBandShown = false;
  FGestureTool = Tool;
  FStart = FLast = P;
  UseInks(Tool);
  if (Tool == TTool::Fill) {
    // fsSurface fills the connected area of the clicked pixel's colour.
    Canvas.FloodFill(P.X, P.Y, Canvas.Pixels(P.X, P.Y), graphics::fsSurface);
    Ui->FramePaint->Invalidate();
    // The gesture stays open, so mouse-up marks the frame modified.
    return;
  }
  BeginRubberBand();
  switch (Tool) {
    case TTool::Pen:
    case TTool::LongPen:
      // Pen tools draw straight into the picture, so the band mode ends as soon as the first pixel
      // is set.
      Canvas.SetPixels(P.X, P.Y, Canvas.Pen().Color());
      EndRubberBand();
      Ui->FramePaint->Invalidate();
      break;
    case TTool::Select:
      // The selection band is a dotted outline with no fill.
      Canvas.Pen().SetStyle(graphics::psDot);
      Canvas.Brush().SetStyle(graphics::bsClear);
      break;
    default:
      break;
  }
}

void TGifClientForm::DrawBand(base::TPoint Point) {
  graphics::TCanvas& Canvas = FPicture->Canvas();
  switch (FGestureTool) {
    case TTool::Quad:
    case TTool::Select:
      // Under NotXor, calling this again with the same Point erases what it drew.
      Canvas.Rectangle(FStart.X, FStart.Y, Point.X, Point.Y);
      break;
    case TTool::Line:
      Canvas.MoveTo(FStart.X, FStart.Y);
      Canvas.LineTo(Point.X, Point.Y);
      break;
    case TTool::Ellipse:
      Canvas.Ellipse(FStart.X, FStart.Y, Point.X, Point.Y);
      break;
    default:
      break;
  }
}

void TGifClientForm::ShowStatus(base::TPoint Point) {
  FPanels[0]->setText(QStringLiteral("X:%1").arg(Point.X));
  FPanels[1]->setText(QStringLiteral("Y:%1").arg(Point.Y));
  // Past the frame there is no colour to show.
  if (Point.X < 0 || Point.Y < 0 || Point.X >= FPicture->Width() || Point.Y >= FPicture->Height()) {
    for (size_t Panel = 2; Panel <= 6; ++Panel) FPanels[Panel]->clear();
    return;
  }
  const base::TColor Color = FPicture->Canvas().Pixels(Point.X, Point.Y);
  FPanels[2]->setText(QStringLiteral("Color:") + QString::fromStdString(graphics::ColorToString(Color)));
  // TColor keeps red in the low byte: 0x00FF8000 gives Red 0, Green 128, Blue 255 and Hex
  // "0080FF".
  const int Red = Color & 0xFF, Green = (Color >> 8) & 0xFF, Blue = (Color >> 16) & 0xFF;
  FPanels[3]->setText(QStringLiteral("Red:%1").arg(Red));
  FPanels[4]->setText(QStringLiteral("Green:%1").arg(Green));
  FPanels[5]->setText(QStringLiteral("Blue:%1").arg(Blue));
  // Six digits and the terminator fit in eight bytes.
  char Hex[8];
  std::snprintf(Hex, sizeof Hex, "%02X%02X%02X", Red, Green, Blue);
  FPanels[6]->setText(QStringLiteral("Hex:") + QString::fromLatin1(Hex));
}

void TGifClientForm::FramePaintMouseMove(QMouseEvent* Event) {
  const QPoint Point = Ui->FramePaint->FramePoint(Event->position().toPoint());
  if (FDragging) return SelectImageMouseMove(Point);
  const base::TPoint Q = ToPoint(Point);
  // Coordinates show on every move, even when no gesture is open.
  ShowStatus(Q);
  if (!FDrawingValue) return;
  graphics::TCanvas& Canvas = FPicture->Canvas();
  switch (FGestureTool) {
    case TTool::Quad:
    case TTool::Select:
    case TTool::Line:
    case TTool::Ellipse:
      // The band at the last point is erased before the new one is drawn.
      if (FBandShown) DrawBand(FLast);
      DrawBand(Q);
      FBandShown = true;
      break;
    case TTool::Pen:
      // Pen sets only the pixel under each move event, while LongPen joins the points with lines.
      Canvas.SetPixels(Q.X, Q.Y, Canvas.Pen().Color());
      break;
    case TTool::LongPen:
      Canvas.MoveTo(FLast.X, FLast.Y);
      Canvas.LineTo(Q.X, Q.Y);
      break;
    default:
      break;
  }
  FLast = Q;
  Ui->FramePaint->Invalidate();
}

void TGifClientForm::FramePaintMouseUp(QMouseEvent* Event) {
  const QPoint Point = Ui->FramePaint->FramePoint(Event->position().toPoint());
  if (FDragging) return SelectImageMouseUp();
  if (!FDrawingValue) return;
  FDrawingValue = false;
  const base::TPoint R = ToPoint(Point);
  graphics::TCanvas& Canvas = FPicture->Canvas();
  const bool Band = FBandShown;
  FBandShown = false;
  // The last band is erased before the final shape is drawn in the normal mode.
  if (Band) DrawBand(FLast);
  switch (FGestureTool) {
    case TTool::Quad:
      EndRubberBand();
      Canvas.Rectangle(FStart.X, FStart.Y, R.X, R.Y);
      break;
    case TTool::Line:
      EndRubberBand();
      Canvas.MoveTo(FStart.X, FStart.Y);
      Canvas.LineTo(R.X, R.Y);
      break;
    case TTool::Ellipse:
      EndRubberBand();
      Canvas.Ellipse(FStart.X, FStart.Y, R.X, R.Y);
      break;
    case TTool::LongPen:
      Canvas.MoveTo(FLast.X, FLast.Y);
      Canvas.LineTo(R.X, R.Y);
      break;
    case TTool::Select:
      EndRubberBand();
      Ui->FramePaint->Invalidate();
      // Lifting is refused while the panel is scaled; the band is already gone and nothing
      // changes.
      if (!AtRealSize()) {
        ui::Dialogs().MessageBox("This operation work in the image real size.", "Error!", ui::mtInformation, ui::mbOK);
        return;
      }
      Lift(FStart, R);
      return;
    default:
      break;
  }
  EndRubberBand();
  SetModifiedMark(true);
  Ui->FramePaint->Invalidate();
}

void TGifClientForm::Lift(base::TPoint Start, base::TPoint End) {
  const int Width = FPicture->Width(), Height = FPicture->Height();
  base::TRect Rect = base::Rect(std::min(Start.X, End.X), std::min(Start.Y, End.Y), std::max(Start.X, End.X),
                                std::max(Start.Y, End.Y));
  Rect.Left = std::clamp(Rect.Left, 0, Width);
  Rect.Top = std::clamp(Rect.Top, 0, Height);
  Rect.Right = std::clamp(Rect.Right, Rect.Left, Width);
  Rect.Bottom = std::clamp(Rect.Bottom, Rect.Top, Height);
  FSelRectValue = Rect;
  // An empty rectangle is still recorded, but no selection is made.
  if (Rect.IsEmpty()) return;
  FSelection = BitmapLike(*FPicture, Rect.Width(), Rect.Height());
  FSelection->Canvas().CopyRect(base::Rect(0, 0, Rect.Width(), Rect.Height()), FPicture->Canvas(), Rect);
  FPasted = false;
  Ui->FramePaint->SetSelection(FSelection.get(), QPoint(Rect.Left, Rect.Top));
  ShowSelection();
  // Undo stays off while the lift floats; a moved commit turns it back on through BeginChange.
  FMain.SetUndoEnabled(false);
}

void TGifClientForm::ShowSelection() {
  Ui->FramePaint->SetOutline(QRect(Ui->FramePaint->SelectionAt(), QSize(FSelection->Width(), FSelection->Height())));
}

// A selection counts only while its outline is valid as well.
bool TGifClientForm::HasSelection() const { return FSelection != nullptr && Ui->FramePaint->Outline().isValid(); }

QPoint TGifClientForm::SelectionAt() const { return Ui->FramePaint->SelectionAt(); }

void TGifClientForm::SelectImageMouseDown(QPoint Point) {
  FDragging = true;
  FDragStart = Point;
}

void TGifClientForm::SelectImageMouseMove(QPoint Point) {
  // Only the outline follows the mouse; the picture moves when the button goes up.
  Ui->FramePaint->SetOutline(Ui->FramePaint->Outline().translated(Point - FDragStart));
  FDragStart = Point;
}

void TGifClientForm::SelectImageMouseUp() {
  FDragging = false;
  Ui->FramePaint->SetSelection(FSelection.get(), Ui->FramePaint->Outline().topLeft());
}

void TGifClientForm::DropSelection() {
  FDragging = false;
  Ui->FramePaint->SetSelection(nullptr, QPoint());
  Ui->FramePaint->SetOutline(QRect());
  FSelection.reset();
}

void TGifClientForm::CommitSelection() {
  if (!HasSelection()) return;
  const QPoint At = SelectionAt();
  // A lift dropped back where it came from changes nothing, so it records no undo step and sets no
  // modified mark.
  const bool Moves = FPasted || At != QPoint(FSelRectValue.Left, FSelRectValue.Top);
  // A moved lift is a change of its own; a paste took its undo copy when it came.
  if (Moves && !FPasted) BeginChange();
  FPicture->Canvas().SetCopyMode(graphics::cmSrcCopy);
  FPicture->Canvas().Draw(At.x(), At.y(), FSelection.get());
  DropSelection();
  if (Moves) SetModifiedMark(true);
}

void TGifClientForm::Whiten(const base::TRect& Rect) {
  graphics::TCanvas& Canvas = FPicture->Canvas();
  // Whiteness fills Rect with white whatever the source, and the copy mode is then set back.
  Canvas.SetCopyMode(graphics::cmWhiteness);
  Canvas.CopyRect(Rect, Canvas, Rect);
  Canvas.SetCopyMode(graphics::cmSrcCopy);
}

void TGifClientForm::CopySelection() {
  ui::TClipboard* Clipboard = FMain.Clipboard();
  if (!Clipboard) return;
  // Without a selection, the whole picture is copied.
  Clipboard->SetImage(ui::BitmapToQImage(HasSelection() ? *FSelection : *FPicture));
}

void TGifClientForm::CutSelection() {
  CopySelection();
  DeleteSelection();
}

void TGifClientForm::DeleteSelection() {
  BeginChange();
  if (HasSelection()) {
    // A lifted selection takes its pixels with it; a pasted one has no place in the frame.
    if (!FPasted) Whiten(FSelRectValue);
    DropSelection();
  } else {
    // With no selection, the whole picture is whitened.
    Whiten(base::Rect(0, 0, FPicture->Width(), FPicture->Height()));
  }
  SetModifiedMark(true);
  Ui->FramePaint->Invalidate();
}

void TGifClientForm::PasteClipboard() {
  ui::TClipboard* Clipboard = FMain.Clipboard();
  if (!Clipboard || !Clipboard->HasImage()) return;
  const QImage OnClipboard = Clipboard->Image();
  // The reader refused the picture it announced.
  if (OnClipboard.isNull()) throw base::Exception("The picture on the clipboard cannot be read.");
  // A frame the project could not take back is refused before anything changes.
  const bool Placed = *FEditFrameAlive;
  // The check uses the grown size: a 100x50 frame with an 80x120 paste is checked as 100x120.
  gif::TGIFSubImage::CheckFrameFit(Placed ? FEditFrame->Left() : 0, Placed ? FEditFrame->Top() : 0,
                                   std::max(FPicture->Width(), OnClipboard.width()),
                                   std::max(FPicture->Height(), OnClipboard.height()));
  graphics::TBitmap Pasted;
  ui::AssignQImage(Pasted, Flattened(OnClipboard));
  if (HasSelection()) CommitSelection();
  BeginChange();
  const bool WasRealSize = AtRealSize();
  // The picture only grows, never shrinks, to hold the paste.
  if (Pasted.Width() > FPicture->Width()) FPicture->SetWidth(Pasted.Width());
  if (Pasted.Height() > FPicture->Height()) FPicture->SetHeight(Pasted.Height());
  PictureResized(WasRealSize);
  // In the frame's colours, so the picture shows what it will leave in the frame.
  FSelection = BitmapLike(*FPicture, Pasted.Width(), Pasted.Height());
  FSelection->Canvas().Draw(0, 0, &Pasted);
  KeepOpaque(Pasted);
  FPasted = true;
  // The paste floats at the frame's top-left until it is committed.
  Ui->FramePaint->SetSelection(FSelection.get(), QPoint(0, 0));
  ShowSelection();
  SetModifiedMark(true);
}

void TGifClientForm::KeepOpaque(graphics::TBitmap& Pasted) {
  if (FTransparent < 0) return;
  // Converted to 24 bits, so each scan line has three bytes per pixel, in blue, green, red order.
  Pasted.SetPixelFormat(graphics::pf24bit);
  auto ColorAt = [&Pasted](int X, int Y) {
    const uint8_t* Pixel = Pasted.ScanLine(Y) + X * 3;
    return static_cast<base::TColor>(Pixel[2] | (Pixel[1] << 8) | (Pixel[0] << 16));
  };
  // The map keeps each distinct colour once, so DrawingIndex runs once per colour.
  std::map<base::TColor, uint8_t> Inks;
  for (int Y = 0; Y < FSelection->Height(); ++Y) {
    const uint8_t* Row = FSelection->ScanLine(Y);
    for (int X = 0; X < FSelection->Width(); ++X)
      if (Row[X] == FTransparent) Inks.emplace(ColorAt(X, Y), 0);
  }
  if (Inks.empty()) return;
  for (auto& [Color, Index] : Inks) Index = DrawingIndex(*FSelection, FTransparent, Color);
  for (int Y = 0; Y < FSelection->Height(); ++Y) {
    uint8_t* Row = FSelection->ScanLine(Y);
    for (int X = 0; X < FSelection->Width(); ++X)
      if (Row[X] == FTransparent) Row[X] = Inks[ColorAt(X, Y)];
  }
  FSelection->Changed(FSelection.get());
  // Colours added for the picture join the frame's table, so it lands as it shows.
  FPicture->SetPalette(graphics::CopyPalette(FSelection->Palette()));
}

void TGifClientForm::UndoEdit() {
  // An empty undo copy means there is nothing to undo.
  if (FUndoBitmap->Empty()) return;
  // A floating picture lands first, so Redo brings it back with the rest.
  if (HasSelection()) CommitSelection();
  const bool WasRealSize = AtRealSize();
  FMain.SetRedoEnabled(true);
  // Undo and Redo swap the current picture with the stored one; Undo is then off, as one level is
  // kept.
  FRedoBitmap->Assign(FPicture.get());
  FPicture->Assign(FUndoBitmap.get());
  FMain.SetUndoEnabled(false);
  PictureResized(WasRealSize);
  SetModifiedMark(true);
  Ui->FramePaint->Invalidate();
}

void TGifClientForm::RedoEdit() {
  if (HasSelection()) CommitSelection();
  // Committing a moved selection was a change, and a change ends Redo.
  if (FRedoBitmap->Empty()) return;
  const bool WasRealSize = AtRealSize();
  FMain.SetRedoEnabled(false);
  FPicture->Assign(FRedoBitmap.get());
  FMain.SetUndoEnabled(true);
  PictureResized(WasRealSize);
  SetModifiedMark(true);
  Ui->FramePaint->Invalidate();
}

void TGifClientForm::TextTool(base::TPoint Point) {
  TTextForm& Form = *FMain.Forms().TextForm;
  if (Form.exec() != QDialog::Accepted) return;
  const bool Shadow = Form.ShadowCB()->isChecked();
  int Displacement = 0;
  if (Shadow) {
    bool Ok = false;
    Displacement = Form.DispEdit()->text().toInt(&Ok);
    // A displacement that is not a number shows an error and leaves the picture untouched, with no
    // undo step.
    if (!Ok) return ShowConversionError(Form.DispEdit()->text());
  }
  if (HasSelection()) CommitSelection();
  BeginChange();
  graphics::TCanvas& Canvas = FPicture->Canvas();
  const std::string Text = Form.TextEdit()->text().toStdString();
  ui::AssignQFont(Canvas.Font(), Form.SimpleLabel()->font());
  if (Shadow) {
    Canvas.Font().SetColor(Ink(Form.ShadowColor()));
    // The brush stays clear for the main text as well, so neither text has a background;
    // ApplyPenBrush restores the brush afterwards.
    Canvas.Brush().SetStyle(graphics::bsClear);
    // A position outside 0 to 3 draws no shadow, but the text is still drawn.
    if (const std::optional<base::TPoint> At = ShadowPlace(Point, Displacement, Form.PosComboBox()->currentIndex()))
      Canvas.TextOut(At->X, At->Y, Text);
  } else {
    UseInks(TTool::Text);
  }
  Canvas.Font().SetColor(Ink(Form.FontColor()));
  Canvas.TextOut(Point.X, Point.Y, Text);
  // Pen and brush go back to RGB colours after the index inks.
  ApplyPenBrush();
  SetModifiedMark(true);
  Ui->FramePaint->Invalidate();
}

void TGifClientForm::StoreFrame() {
  if (HasSelection()) CommitSelection();
  gif::TGIFImage* Project = FProject.Image();
  int Index = -1;
  // The frame is found again by pointer, since frames may have moved in the project; the stored
  // index is updated.
  for (int I = 0; Project && *FEditFrameAlive && I < Project->Frames().Count(); ++I)
    if (Project->Frames().SubImages(I) == FEditFrame) Index = I;
  if (Index < 0) throw base::EInvalidOperation("The frame being edited is no longer in the project.");
  FEditIndexValue = Index;
  gif::StoreFrameBitmap(*Project->Frames().SubImages(Index), *FPicture);
  // The project hears that pictures changed before the modified mark is cleared.
  FProject.Changed(pcPictures);
  SetModifiedMark(false);
}

}  // namespace editor

/*
 * Frame wizard. It lists the project's frames in a drag list, shows the selected frame's bitmap,
 * and lets the user insert picture files, delete, reorder by dragging, rescan a frame, or add a
 * scanned frame. Thumbnails are drawn lazily in a queued call. They are cached in FImageList, and
 * each list item stores its slot index under ThumbnailRole. Every edit goes through Changed, which
 * sets FOwnChange so that the preview's following Rebound signal is ignored. Any other rebind
 * rebuilds the list, or closes the window when the project image is gone. Closing disconnects from
 * the preview and calls OnFormClose.
 */
#include "editor/forms/MapDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "editor/ExchangeFile.h"
#include "editor/FileFilters.h"
#include "editor/Preview.h"
#include "editor/controls/DragListBox.h"
#include "gif/GIFImage.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Colors.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapImage.h"
#include "platform/ui/HourGlass.h"
#include "plexor/Binding.h"
#include "ui_MapDlg.h"

namespace editor {

namespace {

// Item data under this role is an index into FImageList, or -1 while no thumbnail is drawn.
constexpr int ThumbnailRole = Qt::UserRole;
// Between the thumbnail and the item's text.
constexpr int TextGap = 8;

// Use sees the frame's bitmap; one rendered only for this is not kept in the project.
void UseFrameBitmap(gif::TGIFSubImage& Frame, const std::function<void(graphics::TBitmap&)>& Use) {
  const bool WasCached = Frame.HasBitmap();
  // The destructor also runs when Use throws, so a bitmap rendered only for this call is released
  // either way.
  struct TRelease {
    gif::TGIFSubImage& Frame;
    bool Keep;
    ~TRelease() {
      if (!Keep) Frame.ReleaseBitmap();
    }
  } Release{Frame, WasCached};
  // If the frame yields no bitmap, Use is not called.
  if (graphics::TBitmap* Bitmap = Frame.GetBitmap()) Use(*Bitmap);
}

// Marks a change as the wizard's own, so that the preview's re-binding is not taken
// for another window's.
class TOwnChange {
 public:
  // The previous value is restored on destruction, so a nested TOwnChange leaves the flag true
  // until the outermost one ends.
  explicit TOwnChange(bool& Flag) : FFlag(Flag), FWas(Flag) { FFlag = true; }
  ~TOwnChange() { FFlag = FWas; }
  TOwnChange(const TOwnChange&) = delete;
  TOwnChange& operator=(const TOwnChange&) = delete;

 private:
  bool& FFlag;
  bool FWas;
};

}  // namespace

TMapForm::TMapForm(TProject& Project, TGifPreview& Preview, plexor::TPlexor& Plexor, std::string DataDir,
                   QWidget* Parent)
    : QWidget(Parent),
      Ui(std::make_unique<::Ui::TMapForm>()),
      FProject(Project),
      FPreview(Preview),
      FPlexor(Plexor),
      FDataDir(std::move(DataDir)) {
  Ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  OpenDialog.SetFilter(MapOpenFilter);
  OpenDialog.SetAllowMultiSelect(true);
  OpenDialog.SetPicturePreview(true);

  TDragListBox* Picker = Ui->ImagePicker;
  // Rows are as tall as the thumbnail side or the font height, whichever is larger.
  Picker->SetItemHeight(std::max(ThumbnailSide, Picker->fontMetrics().height()));
  Picker->OnDrawItem = [this](QPainter& Painter, int Index, const QRect& Rect, bool Selected) {
    ImagePickerDrawItem(Painter, Index, Rect, Selected);
  };
  Picker->OnStartDrag = [this] { ImagePickerStartDrag(); };
  Picker->OnDragOver = [this](QObject* Source) { return ImagePickerDragOver(Source); };
  Picker->OnDragDrop = [this](int X, int Y) { ImagePickerDragDrop(X, Y); };
  Picker->OnKeyDown = [this](int Key) { ImagePickerKeyDown(Key); };
  // The view follows the selection, by mouse or by keyboard. A mouse press makes the row
  // current before it selects it, so the current row alone would show the old selection.
  connect(Picker, &QListWidget::itemSelectionChanged, this, ui::GuardedSlot([this] { ImagePickerClick(); }));

  // Route connects a button's clicked signal to a member handler through ui::GuardedSlot.
  auto Route = [this](QPushButton* Button, void (TMapForm::*Handler)()) {
    connect(Button, &QPushButton::clicked, this, ui::GuardedSlot([this, Handler] { (this->*Handler)(); }));
  };
  Route(Ui->InsertButton, &TMapForm::InsertButtonClick);
  Route(Ui->DelButton, &TMapForm::DelButtonClick);
  Route(Ui->ScanButton, &TMapForm::ScanButtonClick);
  Route(Ui->CreateScanButton, &TMapForm::CreateScanButtonClick);
  Route(Ui->CloseBtn, &TMapForm::CloseBtnClick);
  // Every rebind of the preview reaches ProjectChanged, which skips the wizard's own changes.
  connect(&FPreview, &TGifPreview::Rebound, this, ui::GuardedSlot([this] { ProjectChanged(); }));
}

TMapForm::~TMapForm() {
  // The list outlives this part of the form while it is taken down; it must not call back.
  Ui->ImagePicker->disconnect(this);
  Ui->ImagePicker->OnDrawItem = nullptr;
}

TDragListBox* TMapForm::ImagePicker() const { return Ui->ImagePicker; }
QLabel* TMapForm::ImageView() const { return Ui->ImageView; }

QPushButton* TMapForm::Button(const char* Name) const {
  auto* Found = findChild<QPushButton*>(QString::fromLatin1(Name));
  // A missing button throws base::Exception with its name.
  if (!Found) throw base::Exception(std::string("No button ") + Name);
  return Found;
}

int TMapForm::ThumbnailIndex(int Item) const {
  const QListWidgetItem* Found = Ui->ImagePicker->item(Item);
  // Gives -1 for a missing item as well as for one without a thumbnail.
  return Found ? Found->data(ThumbnailRole).toInt() : -1;
}

const QImage& TMapForm::Thumbnail(int Item) {
  // Returned for a missing item, a missing project image or a row past the frame count.
  static const QImage None;
  QListWidgetItem* Found = Ui->ImagePicker->item(Item);
  gif::TGIFImage* Project = FProject.Image();
  if (!Found || !Project || Item >= Project->Frames().Count()) return None;
  const int Cached = Found->data(ThumbnailRole).toInt();
  if (Cached >= 0) return FImageList[static_cast<size_t>(Cached)];
  ui::THourGlass Busy;
  graphics::TBitmap Thumb;
  // The thumbnail is a 24-bit square filled with the window colour, with the frame stretched over
  // the whole square.
  Thumb.SetPixelFormat(graphics::pf24bit);
  Thumb.SetWidth(ThumbnailSide);
  Thumb.SetHeight(ThumbnailSide);
  const base::TRect Whole = base::Rect(0, 0, ThumbnailSide, ThumbnailSide);
  Thumb.Canvas().Brush().SetColor(graphics::clWindow);
  Thumb.Canvas().FillRect(Whole);
  UseFrameBitmap(*Project->Frames().SubImages(Item),
                 [&](graphics::TBitmap& Bitmap) { Thumb.Canvas().StretchDraw(Whole, &Bitmap); });
  // The new image's slot is recorded in the item, so later draws use the cache.
  FImageList.push_back(ui::BitmapToQImage(Thumb));
  Found->setData(ThumbnailRole, static_cast<int>(FImageList.size() - 1));
  return FImageList.back();
}

void TMapForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // FormShow runs only on the first show; later shows keep the list as it is.
  if (FShown) return;
  FShown = true;
  ui::Guarded([this] { FormShow(); });
}

void TMapForm::FormShow() {
  RebuildPicker(0);
  if (Ui->ImagePicker->count() > 1) Ui->ImagePicker->setCurrentRow(1);
}

void TMapForm::RebuildPicker(int Keep) {
  std::vector<int> Kept;
  // The first Keep items keep their thumbnail slots and all others start at -1. With Keep 2 and
  // five frames, items 0 and 1 keep theirs and items 2 to 4 are redrawn. FImageList is never
  // shrunk.
  for (int Item = 0; Item < std::min(Keep, Ui->ImagePicker->count()); ++Item) Kept.push_back(ThumbnailIndex(Item));
  Ui->ImagePicker->clear();
  const int Count = FProject.FrameCount();
  for (int Frame = 0; Frame < Count; ++Frame) {
    auto* Item = new QListWidgetItem(QStringLiteral("Frame %1").arg(Frame + 1));
    Item->setData(ThumbnailRole, Frame < static_cast<int>(Kept.size()) ? Kept[static_cast<size_t>(Frame)] : -1);
    Ui->ImagePicker->addItem(Item);
  }
  Ui->ImagePicker->setCurrentRow(-1);
}

void TMapForm::DropThumbnails(int First, int Last) {
  for (int Item = First; Item <= Last; ++Item) {
    QListWidgetItem* Found = Ui->ImagePicker->item(Item);
    if (!Found) continue;
    const int Cached = Found->data(ThumbnailRole).toInt();
    // The slot stays so that other items' indexes hold; its pixels go.
    if (Cached >= 0) FImageList[static_cast<size_t>(Cached)] = QImage();
    Found->setData(ThumbnailRole, -1);
  }
  Ui->ImagePicker->viewport()->update();
}

void TMapForm::ImagePickerDrawItem(QPainter& Painter, int Index, const QRect& Rect, bool Selected) {
  const QPalette& Colors = Ui->ImagePicker->palette();
  Painter.fillRect(Rect, Selected ? Colors.highlight() : Colors.base());
  const int Cached = ThumbnailIndex(Index);
  if (Cached >= 0)
    Painter.drawImage(Rect.topLeft(), FImageList[static_cast<size_t>(Cached)]);
  else
    RequestThumbnail(Index);
  QRect TextRect = Rect;
  TextRect.setLeft(Rect.left() + ThumbnailSide + TextGap);
  Painter.setPen(Selected ? Colors.highlightedText().color() : Colors.text().color());
  const QListWidgetItem* Item = Ui->ImagePicker->item(Index);
  if (Item) Painter.drawText(TextRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Item->text());
}

void TMapForm::RequestThumbnail(int Item) {
  // Only a request that finds the queue empty posts the call; later ones join it, and duplicates
  // are skipped. Paints of rows 3, 4 and 3 give FRequested {3, 4} and one queued call.
  const bool Queued = !FRequested.empty();
  if (std::find(FRequested.begin(), FRequested.end(), Item) == FRequested.end()) FRequested.push_back(Item);
  if (Queued) return;
  QMetaObject::invokeMethod(
      this, [this] { ui::Guarded([this] { DrawRequestedThumbnails(); }); }, Qt::QueuedConnection);
}

void TMapForm::DrawRequestedThumbnails() {
  // The queue is taken whole and reset, so requests made while rendering start a new queued call.
  const std::vector<int> Items = std::move(FRequested);
  FRequested.clear();
  ui::THourGlass Busy;
  for (int Item : Items) Thumbnail(Item);
  Ui->ImagePicker->viewport()->update();
}

int TMapForm::SelectedFrame() const {
  const QList<QListWidgetItem*> Selected = Ui->ImagePicker->selectedItems();
  // The first selected item decides the frame.
  const int Row = Selected.isEmpty() ? -1 : Ui->ImagePicker->row(Selected.first());
  const gif::TGIFImage* Project = FProject.Image();
  if (!Project || Row < 0 || Row >= Project->Frames().Count()) return -1;
  return Row;
}

void TMapForm::ImagePickerClick() {
  // The view is cleared first, so it stays empty when nothing is selected or the frame has no
  // bitmap.
  Ui->ImageView->setPixmap(QPixmap());
  Ui->ImageView->adjustSize();
  Ui->ImageView->repaint();
  const int Frame = SelectedFrame();
  if (Frame < 0) return;
  UseFrameBitmap(*FProject.Image()->Frames().SubImages(Frame), [this](graphics::TBitmap& Bitmap) {
    Ui->ImageView->setPixmap(QPixmap::fromImage(ui::BitmapToQImage(Bitmap)));
    Ui->ImageView->adjustSize();
  });
}

void TMapForm::Changed(TProjectChange What) {
  TOwnChange Own(FOwnChange);
  FProject.Changed(What);
}

void TMapForm::InsertButtonClick() {
  gif::TGIFImage* Project = FProject.Image();
  if (!Project) return;
  if (!ui::Dialogs().ExecuteOpen(OpenDialog)) return;
  const int Before = Project->Frames().Count();
  ui::THourGlass Busy;
  // pcFrames is signalled only if at least one frame was added. The frames that existed before
  // keep their thumbnails.
  auto Finish = [&] {
    if (Project->Frames().Count() > Before) Changed(pcFrames);
    RebuildPicker(Before);
  };
  // Every file that can be read is added; those that cannot are named together after.
  std::string Refused;
  for (const std::string& File : OpenDialog.Files()) {
    try {
      graphics::TBitmap Bitmap;
      LoadPictureBitmap(File, Bitmap);
      Project->AddFrame(&Bitmap);
    } catch (const std::exception& Error) {
      // Messages are joined by a blank line, one per refused file.
      Refused += (Refused.empty() ? "" : "\n\n") + ("Cannot add the picture " + File + ":\n" + Error.what());
    }
  }
  Finish();
  // The error is thrown after Finish, so frames added from the readable files stay and the list
  // shows them.
  if (!Refused.empty()) throw base::Exception(Refused);
}

void TMapForm::DelButtonClick() {
  gif::TGIFImage* Project = FProject.Image();
  const int Frame = SelectedFrame();
  if (Frame < 0) return;
  // The last remaining frame is never deleted.
  if (Project->Frames().Count() == 1) {
    ui::Dialogs().MessageBox("Can not delete frame. Frame count=1.", "Error!", ui::mtInformation, ui::mbOK);
    return;
  }
  if (ui::Dialogs().MessageBox("Are you sure that you want delete this frame?", "Warning", ui::mtInformation,
                               ui::mbOKCancel) != ui::mrOk)
    return;
  Project->Frames().Delete(Frame);
  Changed(pcFrames);
  // The frames after it have moved up, so only those before keep their thumbnails.
  RebuildPicker(Frame);
}

void TMapForm::ImagePickerKeyDown(int Key) {
  if (Key == Qt::Key_Delete) DelButtonClick();
}

void TMapForm::ImagePickerStartDrag() { FDraggedIndex = SelectedFrame(); }

bool TMapForm::ImagePickerDragOver(QObject* Source) { return Source == Ui->ImagePicker; }

void TMapForm::ImagePickerDragDrop(int X, int Y) {
  const int From = FDraggedIndex;
  // The drag index is cleared before any early return, so a later drop cannot reuse it.
  FDraggedIndex = -1;
  const int Target = Ui->ImagePicker->ItemAtPos(QPoint(X, Y));
  gif::TGIFImage* Project = FProject.Image();
  if (!Project || From < 0 || Target < 0 || From == Target) return;
  const int Count = Project->Frames().Count();
  // Both ends must lie within the current frame count.
  if (From >= Count || Target >= Count) return;
  Project->Frames().Move(From, Target);
  Changed(pcFrames);
  // Only the frames from the lower to the higher index have moved. From 1 to Target 4 drops the
  // thumbnails of items 1 to 4.
  DropThumbnails(std::min(From, Target), std::max(From, Target));
  Ui->ImagePicker->setCurrentRow(Target);
  ImagePickerClick();
}

bool TMapForm::Scan(graphics::TBitmap& Image) {
  // Only a result of 1 counts as a scan. The picture is then read from the exchange file in
  // FDataDir.
  if (FPlexor.Scan(this, FDataDir) != 1) return false;
  ReadExchangeFile(FDataDir, Image);
  return true;
}

void TMapForm::ScanButtonClick() {
  const int Frame = SelectedFrame();
  if (Frame < 0) return;
  graphics::TBitmap Image;
  if (!Scan(Image)) return;
  // The frame keeps its timing and extensions; its pixels are the scan's.
  FProject.Image()->Frames().SubImages(Frame)->Assign(&Image);
  Changed(pcPictures);
  // Only the rescanned frame's thumbnail is dropped.
  DropThumbnails(Frame, Frame);
  ImagePickerClick();
}

void TMapForm::CreateScanButtonClick() {
  gif::TGIFImage* Project = FProject.Image();
  if (!Project) return;
  graphics::TBitmap Image;
  if (!Scan(Image)) return;
  const int Before = Project->Frames().Count();
  Project->AddFrame(&Image);
  Changed(pcFrames);
  // The scanned frame is appended, so all earlier frames keep their thumbnails.
  RebuildPicker(Before);
  if (Ui->ImagePicker->count() > 1) Ui->ImagePicker->setCurrentRow(1);
}

void TMapForm::ProjectChanged() {
  // The wizard's own edits already updated the list.
  if (FOwnChange) return;
  if (!FProject.Image()) {
    // Without a project image the wizard closes itself.
    CloseBtnClick();
    return;
  }
  const int Row = Ui->ImagePicker->currentRow();
  RebuildPicker(0);
  // The previous current row is restored when it still exists; -1 leaves no current row.
  if (Row < Ui->ImagePicker->count()) Ui->ImagePicker->setCurrentRow(Row);
}

void TMapForm::CloseBtnClick() {
  QWidget* Window = parentWidget() ? parentWidget() : this;
  Window->close();
}

void TMapForm::closeEvent(QCloseEvent* Event) {
  // Until it is freed, a closed wizard no longer follows the project.
  disconnect(&FPreview, nullptr, this, nullptr);
  // OnFormClose is called only when it is set.
  if (OnFormClose) OnFormClose();
  Event->accept();
}

}  // namespace editor

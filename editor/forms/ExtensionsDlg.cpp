/*
 * A panel that lists each frame of the preview's copy of the GIF with its extension blocks and
 * local colour table, shows the selected block's fields and writes edits back to the same frame of
 * the project. Each tree node carries a block index or a mark in BlockRole, and the frame number
 * is parsed from the frame node's text into FTreeFrameValue. Values are read from the copy
 * (CopyFrame) and written to the project (ProjectFrame) only after the two frames' blocks still
 * line up by index and type. Every write ends with FProject.Changed(pcBlocks). The Save button's
 * enabled state doubles as the unsaved-edit flag checked on close and on selection change.
 */
#include "editor/forms/ExtensionsDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <typeinfo>

#include "editor/ExtensionText.h"
#include "editor/Preview.h"
#include "editor/Project.h"
#include "editor/controls/ComboBox97.h"
#include "editor/controls/EditN.h"
#include "editor/controls/PaletteGrid.h"
#include "editor/forms/CheckedField.h"
#include "editor/forms/EditPropDlg.h"
#include "editor/forms/ExtensTypeDlg.h"
#include "gif/GIFImage.h"
#include "platform/base/Rounding.h"
#include "platform/graphics/ColorText.h"
#include "platform/graphics/Colors.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogService.h"
#include "ui_ExtensionsDlg.h"

namespace editor {

namespace {

// The role holds the extension's list index (0 or more) for block nodes, FrameNodeMark for frame
// nodes and PaletteNodeMark for the local table node.
constexpr int BlockRole = Qt::UserRole;
constexpr int FrameNodeMark = -1;
constexpr int PaletteNodeMark = -2;
constexpr const char* NotSaved = "Extension has not be saved";
// A local table and a block of no known kind.
constexpr const char* PaletteIcon = ":/icons/palette.png";

// Values 0 to 3 take their name from DisposalNames; any other shows its number, as 5 gives
// "Undefined (5)".
QString DisposalName(int Value) {
  if (Value >= 0 && Value < 4) return QString::fromLatin1(DisposalNames[Value]);
  return QStringLiteral("Undefined (%1)").arg(Value);
}

void ShowError(const std::string& Text) { ui::Dialogs().MessageBox(Text, "Error!", ui::mtError, ui::mbOK); }

// Text as an integer in Min..Max, or the problem shown and none.
std::optional<int> CheckedValue(const QString& Text, const std::string& Name, int64_t Min, int64_t Max,
                                int Divisor = 1, bool Round = false) {
  bool Ok = false;
  const int Value = Text.trimmed().toInt(&Ok);
  if (!Ok) {
    ShowConversionError(Text);
    return std::nullopt;
  }
  const int64_t Stored = Round ? base::Round(Value / static_cast<double>(Divisor)) : Value / Divisor;
  if (Value < 0 || Stored < Min || Stored > Max) {
    ShowError(Name + " is out of range.");
    return std::nullopt;
  }
  return static_cast<int>(Stored);
}

// The loop, delay and index values of the graphic control extension the Easy page
// and the Save button write.
struct TControlValues {
  // Empty optionals are not written, so the control keeps its old delay, index or disposal; the
  // two flags are always written.
  std::optional<int> Delay, TransparentColor, Disposal;
  bool Transparent = false, UserInput = false;
  void WriteTo(gif::TGIFGraphicControlExtension& Control) const {
    if (Delay) Control.SetDelay(static_cast<uint16_t>(*Delay));
    Control.SetTransparent(Transparent);
    if (TransparentColor) Control.SetTransparentColor(static_cast<uint8_t>(*TransparentColor));
    Control.SetUserInput(UserInput);
    if (Disposal) Control.SetDisposal(static_cast<gif::TFrameDisposal>(*Disposal));
  }
};

}  // namespace

TExtensionsForm::TExtensionsForm(TProject& Project, TGifPreview& Preview, TEditPropertyForm& EditProperty,
                                 TExtensType& ExtensType, QWidget* Parent)
    : QWidget(Parent),
      Ui(std::make_unique<::Ui::TExtensionsForm>()),
      FProject(Project),
      FPreview(Preview),
      FEditProperty(EditProperty),
      FExtensType(ExtensType) {
  Ui->setupUi(this);
  // Qt deletes the form once it closes, so ignoring the close event in closeEvent is what keeps it
  // alive with unsaved edits.
  setAttribute(Qt::WA_DeleteOnClose);
  for (TEditN* Edit : {Ui->DelayEdit, Ui->TransparentEdit, Ui->Loop}) Edit->SetEditType(etInteger);
  Ui->DisposalCB->SetFlat(true);
  Ui->PaintBoxPalette->SetEmptyCellColor(graphics::clBlack);
  Ui->ListViewInfo->setColumnWidth(0, 100);
  Ui->ListViewInfo->setColumnWidth(1, 200);
  Ui->ListViewInfo->addAction(Ui->Editproperty);
  Ui->Splitter1->setSizes({193, 323});
  // Enter does not break a comment's line.
  Ui->MemoPreview->installEventFilter(this);
  // The order matters: FPanels[0] shows the index and FPanels[1] the colour for
  // PaintBoxPaletteMouseMove.
  for (const char* Label : {"Index:", "Color:"}) {
    auto* Panel = new QLabel(QString::fromLatin1(Label), this);
    Panel->setMinimumWidth(std::string_view(Label) == "Index:" ? 150 : 100);
    Ui->StatusBar1->addWidget(Panel);
    FPanels.push_back(Panel);
  }
  // Each button handler is routed through ui::GuardedSlot, with the member pointer captured by
  // value.
  const auto Route = [this](QAbstractButton* Button, void (TExtensionsForm::*Handler)()) {
    connect(Button, &QAbstractButton::clicked, this, ui::GuardedSlot([this, Handler] { (this->*Handler)(); }));
  };
  Route(Ui->SaveButton, &TExtensionsForm::SaveButtonClick);
  Route(Ui->EditButton, &TExtensionsForm::EditpropertyClick);
  Route(Ui->DelButton, &TExtensionsForm::DelButtonClick);
  Route(Ui->AddButton, &TExtensionsForm::AddButtonClick);
  Route(Ui->Button1, &TExtensionsForm::Button1Click);
  connect(Ui->Editproperty, &QAction::triggered, this, ui::GuardedSlot([this] { EditpropertyClick(); }));
  connect(Ui->ExtenTree, &QTreeWidget::currentItemChanged, this, ui::GuardedSlot([this] { ExtenTreeChange(); }));
  // Left unguarded because MemoPreviewChange only enables the Save button.
  connect(Ui->MemoPreview, &QPlainTextEdit::textChanged, this, [this] { MemoPreviewChange(); });
  connect(Ui->PaintBoxPalette, &TPaletteGrid::GridMouseMove, this,
          [this](int X, int Y) { ui::Guarded([&] { PaintBoxPaletteMouseMove(X, Y); }); });
  connect(Ui->PaintBoxPalette, &TPaletteGrid::GridMouseUp, this,
          [this](int X, int Y) { ui::Guarded([&] { PaintBoxPaletteMouseUp(X, Y); }); });
}

TExtensionsForm::~TExtensionsForm() = default;

QTreeWidget* TExtensionsForm::ExtenTree() const { return Ui->ExtenTree; }
QTreeWidget* TExtensionsForm::ListViewInfo() const { return Ui->ListViewInfo; }
QPlainTextEdit* TExtensionsForm::MemoPreview() const { return Ui->MemoPreview; }
TPaletteGrid* TExtensionsForm::PaintBoxPalette() const { return Ui->PaintBoxPalette; }
QLabel* TExtensionsForm::StatusPanel(int Index) const { return FPanels.at(static_cast<size_t>(Index)); }

void TExtensionsForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // FormShow hides both previews and refills the tree on every show, so a shown form always starts
  // from the current copy.
  ui::Guarded([this] { FormShow(); });
}

void TExtensionsForm::FormShow() {
  Ui->PaintBoxPalette->hide();
  Ui->MemoPreview->hide();
  Ui->SaveButton->setEnabled(false);
  RefillExtensionTree();
}

bool TExtensionsForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Ui->MemoPreview && Event->type() == QEvent::KeyPress) {
    const auto* Press = static_cast<QKeyEvent*>(Event);
    if (Press->key() == Qt::Key_Return || Press->key() == Qt::Key_Enter) {
      // The memo takes no Return of its own; Ctrl+Return starts the comment's next line.
      if ((Press->modifiers() & Qt::ControlModifier) && !Ui->MemoPreview->isReadOnly())
        Ui->MemoPreview->insertPlainText(QStringLiteral("\n"));
      // Return and Enter are consumed here in every case, so the memo never breaks a line on its
      // own.
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

// With Save enabled the user is asked, and Cancel keeps the form open with its edits.
void TExtensionsForm::closeEvent(QCloseEvent* Event) {
  if (Ui->SaveButton->isEnabled() &&
      ui::Dialogs().MessageBox(NotSaved, "Warning", ui::mtInformation, ui::mbOKCancel) != ui::mrOk) {
    Event->ignore();
    return;
  }
  Event->accept();
}

// Null when no preview image exists or FTreeFrameValue is out of range, as it is at -1 before any
// frame is selected.
gif::TGIFSubImage* TExtensionsForm::CopyFrame() const {
  gif::TGIFImage* Copy = FPreview.PreviewGif();
  if (!Copy || FTreeFrameValue < 0 || FTreeFrameValue >= Copy->Frames().Count()) return nullptr;
  return Copy->Frames().SubImages(FTreeFrameValue);
}

gif::TGIFSubImage* TExtensionsForm::ProjectFrame() const {
  gif::TGIFImage* Project = FProject.Image();
  if (!Project || FTreeFrameValue < 0 || FTreeFrameValue >= Project->Frames().Count()) return nullptr;
  return Project->Frames().SubImages(FTreeFrameValue);
}

// Frame nodes have no parent and the palette node's mark is negative, so only extension nodes give
// an index.
std::optional<int> TExtensionsForm::SelectedBlock() const {
  const QTreeWidgetItem* Node = Ui->ExtenTree->currentItem();
  if (!Node || !Node->parent()) return std::nullopt;
  const int Index = Node->data(0, BlockRole).toInt();
  return Index >= 0 ? std::optional<int>(Index) : std::nullopt;
}

void TExtensionsForm::EnableTools() {
  const bool Open = FProject.Image() != nullptr;
  Ui->AddButton->setEnabled(Open);
  Ui->Button1->setEnabled(Open);
  if (!Open) Ui->SaveButton->setEnabled(false);
  // The palette node also counts as a block here; ExtenTreeChange disables these tools again when
  // a table is shown.
  const bool Block = Open && Ui->ExtenTree->currentItem() && Ui->ExtenTree->currentItem()->parent();
  Ui->EditButton->setEnabled(Block);
  Ui->DelButton->setEnabled(Block);
  Ui->Editproperty->setEnabled(Block);
}

void TExtensionsForm::RefillExtensionTree() {
  {
    // Signals are blocked while the tree is cleared and rebuilt, so currentItemChanged does not
    // fire for each step; ExtenTreeChange then runs once with no current item.
    const QSignalBlocker Quiet(Ui->ExtenTree);
    Ui->ExtenTree->clear();
    if (gif::TGIFImage* Copy = FPreview.PreviewGif()) {
      for (int I = 0; I < Copy->Frames().Count(); ++I) {
        gif::TGIFSubImage& Frame = *Copy->Frames().SubImages(I);
        // The text must keep the form "Frame N" with N zero-based: ExtenTreeChange reads the
        // number after the first blank, and SelectBlock takes the top-level position as the frame
        // number.
        auto* Node = new QTreeWidgetItem(Ui->ExtenTree, {QStringLiteral("Frame %1").arg(I)});
        Node->setData(0, BlockRole, FrameNodeMark);
        for (int E = 0; E < Frame.Extensions()->Count(); ++E) AddExtensionNode(Node, Frame, E);
        if (Frame.ColorMap()->Count() > 0) {
          auto* Palette = new QTreeWidgetItem(Node, {QStringLiteral("Local Palette")});
          Palette->setIcon(0, QIcon(QString::fromLatin1(PaletteIcon)));
          Palette->setData(0, BlockRole, PaletteNodeMark);
        }
      }
    }
    Ui->ExtenTree->expandAll();
    Ui->ExtenTree->setCurrentItem(nullptr);
  }
  ExtenTreeChange();
}

// The first matching type wins; any other kind keeps the "Unknown extension" text and the palette
// icon.
void TExtensionsForm::AddExtensionNode(QTreeWidgetItem* FrameNode, gif::TGIFSubImage& Frame, int Index) {
  const gif::TGIFExtension* Block = Frame.Extensions()->Extensions(Index);
  const char* Text = "Unknown extension";
  const char* Icon = PaletteIcon;
  if (dynamic_cast<const gif::TGIFGraphicControlExtension*>(Block)) {
    Text = "Graphic Control Extension";
    Icon = ":/icons/graphiccontrol.png";
  } else if (dynamic_cast<const gif::TGIFTextExtension*>(Block)) {
    Text = "Text extension";
    Icon = ":/icons/plaintext.png";
  } else if (dynamic_cast<const gif::TGIFCommentExtension*>(Block)) {
    Text = "Comment Extension";
    Icon = ":/icons/comment.png";
  } else if (dynamic_cast<const gif::TGIFAppExtNSLoop*>(Block)) {
    Text = "Netscape Loop Extension";
    Icon = ":/icons/loop.png";
  } else if (dynamic_cast<const gif::TGIFApplicationExtension*>(Block)) {
    Text = "Application Extension";
    Icon = ":/icons/application.png";
  }
  auto* Node = new QTreeWidgetItem(FrameNode, {QString::fromLatin1(Text)});
  Node->setIcon(0, QIcon(QString::fromLatin1(Icon)));
  Node->setData(0, BlockRole, Index);
}

void TExtensionsForm::ClearEasyPage() {
  for (TEditN* Edit : {Ui->DelayEdit, Ui->TransparentEdit, Ui->Loop}) Edit->clear();
  Ui->DisposalCB->setCurrentIndex(-1);
  Ui->Transparent->setChecked(false);
  Ui->UserInput->setChecked(false);
}

void TExtensionsForm::ExtenTreeChange() {
  Ui->MemoPreview->hide();
  Ui->PaintBoxPalette->hide();
  QTreeWidgetItem* Node = Ui->ExtenTree->currentItem();
  if (Node) {
    const QTreeWidgetItem* FrameNode = Node->parent() ? Node->parent() : Node;
    const QString Text = FrameNode->text(0);
    const qsizetype Blank = Text.indexOf(QLatin1Char(' '));
    // "Frame 3" gives 3, and a text with no blank gives -1, which CopyFrame and ProjectFrame treat
    // as no frame.
    FTreeFrameValue = Blank < 0 ? -1 : Text.mid(Blank + 1).toInt();
  }
  EnableTools();
  // Save still enabled here means the previous block had unsaved edits; the selection has already
  // moved, so they are only warned about and dropped.
  if (Ui->SaveButton->isEnabled()) {
    ui::Dialogs().MessageBox(NotSaved, "Warning", ui::mtInformation, ui::mbOK);
    Ui->SaveButton->setEnabled(false);
  }
  // The loop field is editable only for frame 0, the only frame to which Button1Click adds a loop
  // block.
  Ui->Loop->setEnabled(FTreeFrameValue == 0);
  ClearEasyPage();
  gif::TGIFSubImage* Frame = CopyFrame();
  if (Frame) {
    for (int E = 0; E < Frame->Extensions()->Count(); ++E) {
      const gif::TGIFExtension* Block = Frame->Extensions()->Extensions(E);
      if (const auto* Control = dynamic_cast<const gif::TGIFGraphicControlExtension*>(Block)) {
        // The stored delay is in hundredths of a second and is shown in milliseconds, so 15 is
        // shown as "150".
        Ui->DelayEdit->setText(QString::number(Control->Delay() * 10));
        Ui->TransparentEdit->setText(QString::number(Control->TransparentColor()));
        Ui->Transparent->setChecked(Control->Transparent());
        Ui->UserInput->setChecked(Control->UserInput());
        const int Disposal = static_cast<int>(Control->Disposal());
        // Disposals of 4 and above leave the combo empty, so Button1Click does not write a
        // disposal for them.
        Ui->DisposalCB->setCurrentIndex(Disposal < 4 ? Disposal : -1);
      } else if (const auto* Loop = dynamic_cast<const gif::TGIFAppExtNSLoop*>(Block)) {
        Ui->Loop->setText(QString::number(Loop->Loops()));
      }
    }
  }
  Ui->ListViewInfo->setUpdatesEnabled(false);
  Ui->ListViewInfo->clear();
  // Only the user's typing is an edit.
  const QSignalBlocker Quiet(Ui->MemoPreview);
  Ui->MemoPreview->clear();
  FSelectedValue = nullptr;
  // The palette mark selects the frame's own colour map and an index in range selects that
  // extension; anything else leaves FSelectedValue null and the info list empty.
  if (Node && Node->parent() && Frame) {
    const int Index = Node->data(0, BlockRole).toInt();
    if (Index == PaletteNodeMark)
      FSelectedValue = Frame->ColorMap();
    else if (Index >= 0 && Index < Frame->Extensions()->Count())
      FSelectedValue = Frame->Extensions()->Extensions(Index);
  }
  if (const auto* Table = dynamic_cast<const gif::TGIFColorMap*>(FSelectedValue)) {
    AddNumberRow(QStringLiteral("Count"), Table->Count());
    AddYesNoRow(QStringLiteral("Optimized"), Table->Optimized());
    AddTextRow(QStringLiteral("BitsPerPixel"), QStringLiteral("%1 bits").arg(Table->BitsPerPixel()));
    Ui->PaintBoxPalette->show();
    LayoutPaletteGrid(*Table);
    // A table is not edited through the block tools; its colours are changed by clicking grid
    // cells.
    Ui->EditButton->setEnabled(false);
    Ui->DelButton->setEnabled(false);
    Ui->Editproperty->setEnabled(false);
  } else if (const auto* Comment = dynamic_cast<const gif::TGIFCommentExtension*>(FSelectedValue)) {
    QStringList Lines;
    // StoreExtension computes the same flag from the project comment's data, so lines are encoded
    // back the way they were decoded.
    const bool Latin1 = Latin1Comment(Comment->Data());
    for (int I = 0; I < Comment->Text().Count(); ++I) Lines << CommentText(Comment->Text().Strings(I), Latin1);
    Ui->MemoPreview->setReadOnly(false);
    Ui->MemoPreview->show();
    Ui->MemoPreview->setPlainText(Lines.join(QLatin1Char('\n')));
    Ui->SaveButton->setEnabled(false);
  } else if (const auto* Control = dynamic_cast<const gif::TGIFGraphicControlExtension*>(FSelectedValue)) {
    // StoreExtension reads these rows by position: 0 Delay, 1 Transparent, 2 TransparentColor, 3
    // Prompt, 4 Disposal; the loop block's row 0 is Loops.
    AddTextRow(QStringLiteral("Delay"), QString::number(Control->Delay() * 10));
    AddYesNoRow(QStringLiteral("Transparent"), Control->Transparent());
    AddNumberRow(QStringLiteral("TransparentColor"), Control->TransparentColor());
    AddYesNoRow(QStringLiteral("Prompt"), Control->UserInput());
    AddTextRow(QStringLiteral("Disposal"), DisposalName(static_cast<int>(Control->Disposal())));
  } else if (const auto* Loop = dynamic_cast<const gif::TGIFAppExtNSLoop*>(FSelectedValue)) {
    AddNumberRow(QStringLiteral("Loops"), Loop->Loops());
  } else if (const auto* Unknown = dynamic_cast<const gif::TGIFUnknownAppExtension*>(FSelectedValue)) {
    QStringList Lines;
    for (const std::string& Line : HexDump(*Unknown)) Lines << QString::fromLatin1(Line.c_str());
    // A dump that cannot be written back is not for editing.
    Ui->MemoPreview->setReadOnly(true);
    Ui->MemoPreview->show();
    Ui->MemoPreview->setPlainText(Lines.join(QLatin1Char('\n')));
    Ui->SaveButton->setEnabled(false);
    AddTextRow(QStringLiteral("Identifier"), QString::fromStdString(Unknown->Identifier()));
    AddTextRow(QStringLiteral("Authentication"), QString::fromStdString(Unknown->Authentication()));
    AddNumberRow(QStringLiteral("Data Blocks"), static_cast<int>(Unknown->Blocks().size()));
  }
  Ui->ListViewInfo->setUpdatesEnabled(true);
}

void TExtensionsForm::AddTextRow(const QString& Name, const QString& Text) {
  new QTreeWidgetItem(Ui->ListViewInfo, {Name, Text});
}

void TExtensionsForm::AddNumberRow(const QString& Name, int Value) { AddTextRow(Name, QString::number(Value)); }

void TExtensionsForm::AddYesNoRow(const QString& Name, bool Value) {
  AddTextRow(Name, Value ? QStringLiteral("Yes") : QStringLiteral("No"));
}

QString TExtensionsForm::RowValue(int Row) const {
  const QTreeWidgetItem* Item = Ui->ListViewInfo->topLevelItem(Row);
  return Item ? Item->text(1) : QString();
}

// Only the named rows open the property dialog, and only their matching editor is shown. An
// accepted value goes into the row's text unchecked and just enables Save; it is checked when
// stored.
void TExtensionsForm::EditpropertyClick() {
  QTreeWidgetItem* Row = Ui->ListViewInfo->currentItem();
  if (!Row) return;
  const QString Name = Row->text(0);
  FEditProperty.PropertyName()->setText(Name);
  QWidget* Editor = nullptr;
  if (Name == QLatin1String("Disposal")) {
    // findText gives -1 for an "Undefined (n)" row, leaving the combo empty.
    FEditProperty.DispComboBox()->setCurrentIndex(FEditProperty.DispComboBox()->findText(Row->text(1)));
    Editor = FEditProperty.DispComboBox();
  } else if (Name == QLatin1String("Transparent") || Name == QLatin1String("Prompt")) {
    FEditProperty.ValueComboBox()->setCurrentIndex(Row->text(1) == QLatin1String("Yes") ? 0 : 1);
    Editor = FEditProperty.ValueComboBox();
  } else if (Name == QLatin1String("TransparentColor") || Name == QLatin1String("Loops") ||
             Name == QLatin1String("Delay")) {
    FEditProperty.EditValue()->setText(Row->text(1));
    Editor = FEditProperty.EditValue();
  } else {
    return;
  }
  for (QWidget* Each : {static_cast<QWidget*>(FEditProperty.DispComboBox()),
                        static_cast<QWidget*>(FEditProperty.ValueComboBox()),
                        static_cast<QWidget*>(FEditProperty.EditValue())})
    Each->setVisible(Each == Editor);
  if (FEditProperty.exec() == QDialog::Accepted) {
    if (Editor == FEditProperty.EditValue())
      Row->setText(1, FEditProperty.EditValue()->text());
    else
      Row->setText(1, static_cast<QComboBox*>(Editor)->currentText());
    Ui->SaveButton->setEnabled(true);
  }
  // Each editor shown here is hidden again, so the next call starts from all three hidden.
  Editor->hide();
}

void TExtensionsForm::MemoPreviewChange() {
  // A read-only memo holding a hex dump never enables Save, and neither does a memo edited while
  // no project image is open.
  if (!Ui->MemoPreview->isReadOnly() && FProject.Image()) Ui->SaveButton->setEnabled(true);
}

void TExtensionsForm::SaveButtonClick() {
  const std::optional<int> Block = SelectedBlock();
  // Needs an extension node, a parsed frame number and an open project.
  if (!Block || FTreeFrameValue == -1 || !FProject.Image()) return;
  StoreExtension(*Block);
}

void TExtensionsForm::StoreExtension(int Index) {
  gif::TGIFSubImage* Copy = CopyFrame();
  gif::TGIFSubImage* Project = ProjectFrame();
  // typeid on the dereferenced blocks compares their dynamic types. A block missing from either
  // list or of another kind at the same index means the copy and the project no longer line up, so
  // nothing is written.
  if (!Copy || !Project || Index >= Copy->Extensions()->Count() || Index >= Project->Extensions()->Count() ||
      typeid(*Copy->Extensions()->Extensions(Index)) != typeid(*Project->Extensions()->Extensions(Index))) {
    ShowError("The extension is no longer in the project.");
    return;
  }
  gif::TGIFExtension* Target = Project->Extensions()->Extensions(Index);
  if (auto* Comment = dynamic_cast<gif::TGIFCommentExtension*>(Target)) {
    const bool Latin1 = Latin1Comment(Comment->Data());
    Comment->Text().Clear();
    // Splitting on the same newline the display joined with lets unchanged text come back line for
    // line.
    for (const QString& Line : Ui->MemoPreview->toPlainText().split(QLatin1Char('\n')))
      Comment->Text().Add(CommentBytes(Line, Latin1));
  } else if (auto* Control = dynamic_cast<gif::TGIFGraphicControlExtension*>(Target)) {
    TControlValues Values;
    // The Delay row is in milliseconds and is rounded to hundredths; it must fit 65535 after
    // division.
    Values.Delay = CheckedValue(RowValue(0), "Delay", 0, 65535, 10, true);
    // A failed check returns with Save still enabled, so the value can be corrected and saved
    // again.
    if (!Values.Delay) return;
    Values.TransparentColor = CheckedValue(RowValue(2), "Transparent color index", 0, 255);
    if (!Values.TransparentColor) return;
    Values.Transparent = RowValue(1) == QLatin1String("Yes");
    Values.UserInput = RowValue(3) == QLatin1String("Yes");
    // A row matching no name, such as "Undefined (5)", leaves Disposal unset, and the control
    // keeps its disposal.
    for (int D = 0; D < 4; ++D)
      if (RowValue(4) == QLatin1String(DisposalNames[D])) Values.Disposal = D;
    Values.WriteTo(*Control);
  } else if (auto* Loop = dynamic_cast<gif::TGIFAppExtNSLoop*>(Target)) {
    const std::optional<int> Loops = CheckedValue(RowValue(0), "Loops", 0, 65535);
    if (!Loops) return;
    Loop->SetLoops(static_cast<uint16_t>(*Loops));
  }
  Ui->SaveButton->setEnabled(false);
  // Frame and Index are used after Changed to reselect the stored block, found by its frame
  // position and its role.
  const int Frame = FTreeFrameValue;
  FProject.Changed(pcBlocks);
  SelectBlock(Frame, Index);
}

void TExtensionsForm::SelectBlock(int Frame, int Index) {
  QTreeWidgetItem* FrameNode = Ui->ExtenTree->topLevelItem(Frame);
  if (!FrameNode) return;
  for (int I = 0; I < FrameNode->childCount(); ++I)
    if (FrameNode->child(I)->data(0, BlockRole).toInt() == Index) {
      Ui->ExtenTree->setCurrentItem(FrameNode->child(I));
      return;
    }
}

void TExtensionsForm::DelButtonClick() {
  const std::optional<int> Block = SelectedBlock();
  gif::TGIFSubImage* Project = ProjectFrame();
  // A stale index past the project's list is ignored rather than deleted.
  if (!Block || !Project || *Block >= Project->Extensions()->Count()) return;
  if (ui::Dialogs().MessageBox("Are you sure that you want delete this extension?", "Warning", ui::mtInformation,
                               ui::mbOKCancel) != ui::mrOk)
    return;
  Project->Extensions()->Delete(*Block);
  Ui->SaveButton->setEnabled(false);
  FProject.Changed(pcBlocks);
}

void TExtensionsForm::AddButtonClick() {
  gif::TGIFSubImage* Project = ProjectFrame();
  if (!Project) return;
  // The loop option is offered only for frame 0, and a comment is preselected.
  FExtensType.NetscapeLoop()->setVisible(FTreeFrameValue == 0);
  FExtensType.CommentRB()->setChecked(true);
  if (FExtensType.exec() != QDialog::Accepted) return;
  const bool Control = FExtensType.GraphContrExt()->isChecked();
  // Loop is checked against frame 0 again, so a loop block can only be added there.
  const bool Loop = !Control && FExtensType.NetscapeLoop()->isChecked() && FTreeFrameValue == 0;
  // A frame holds one graphic control block, and frame 0 one loop block: a second would
  // take the place of the first in every reader.
  gif::TGIFExtensionList& Blocks = *Project->Extensions();
  // The scan runs only for a control or loop block; comments may be added any number of times.
  for (int E = 0; (Control || Loop) && E < Blocks.Count(); ++E) {
    const gif::TGIFExtension* Block = Blocks.Extensions(E);
    if (Control ? dynamic_cast<const gif::TGIFGraphicControlExtension*>(Block) == nullptr
                : dynamic_cast<const gif::TGIFAppExtNSLoop*>(Block) == nullptr)
      continue;
    // The project's block index is used as the tree role, which only matches while the copy and
    // the project line up.
    SelectBlock(FTreeFrameValue, E);
    const QTreeWidgetItem* Shown = Ui->ExtenTree->currentItem();
    ui::Dialogs().MessageBox("Frame " + std::to_string(FTreeFrameValue) + " already has its " +
                                 (Shown ? Shown->text(0).toStdString() : std::string("block")) +
                                 ", now selected: a frame holds only one.",
                             "Information", ui::mtInformation, ui::mbOK);
    return;
  }
  if (Control)
    Blocks.Add(std::make_unique<gif::TGIFGraphicControlExtension>(Project));
  else if (Loop)
    Blocks.Add(std::make_unique<gif::TGIFAppExtNSLoop>(Project));
  else
    Blocks.Add(std::make_unique<gif::TGIFCommentExtension>(Project));
  FProject.Changed(pcBlocks);
}

void TExtensionsForm::Button1Click() {
  gif::TGIFSubImage* Copy = CopyFrame();
  gif::TGIFSubImage* Project = ProjectFrame();
  if (!Copy || !Project) return;
  // Every value is checked before anything is written.
  TControlValues Values;
  // Here the delay is truncated, not rounded: "155" ms is stored as 15. An empty field leaves
  // Delay unset.
  if (!Ui->DelayEdit->text().isEmpty() && !(Values.Delay = CheckedValue(Ui->DelayEdit->text(), "Delay", 0, 65535, 10)))
    return;
  if (!Ui->TransparentEdit->text().isEmpty() &&
      !(Values.TransparentColor = CheckedValue(Ui->TransparentEdit->text(), "Transparent color index", 0, 255)))
    return;
  std::optional<int> Loops;
  if (!Ui->Loop->text().isEmpty() && !(Loops = CheckedValue(Ui->Loop->text(), "Loops", 0, 65535))) return;
  Values.Transparent = Ui->Transparent->isChecked();
  Values.UserInput = Ui->UserInput->isChecked();
  if (Ui->DisposalCB->currentIndex() >= 0) Values.Disposal = Ui->DisposalCB->currentIndex();
  gif::TGIFExtensionList& Blocks = *Project->Extensions();
  // Different counts mean the lists diverged; with equal counts, positions whose types differ are
  // skipped below.
  if (Blocks.Count() != Copy->Extensions()->Count()) {
    ShowError("The extension is no longer in the project.");
    return;
  }
  bool HasControl = false, HasLoop = false;
  // Each graphic control and loop block whose type matches at its position takes the values.
  for (int E = 0; E < Blocks.Count(); ++E) {
    const gif::TGIFExtension* Shown = Copy->Extensions()->Extensions(E);
    gif::TGIFExtension* Target = Blocks.Extensions(E);
    if (typeid(*Shown) != typeid(*Target)) continue;
    if (auto* Control = dynamic_cast<gif::TGIFGraphicControlExtension*>(Target)) {
      Values.WriteTo(*Control);
      HasControl = true;
    } else if (auto* Loop = dynamic_cast<gif::TGIFAppExtNSLoop*>(Target)) {
      if (Loops) Loop->SetLoops(static_cast<uint16_t>(*Loops));
      HasLoop = true;
    }
  }
  // A frame with no control block gets a new one carrying these values.
  if (!HasControl) {
    auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Project);
    Values.WriteTo(*Control);
    Blocks.Add(std::move(Control));
  }
  // A loop block is added only while the loop field is enabled, that is for frame 0, even when the
  // field is empty.
  if (!HasLoop && Ui->Loop->isEnabled()) {
    auto Loop = std::make_unique<gif::TGIFAppExtNSLoop>(Project);
    if (Loops) Loop->SetLoops(static_cast<uint16_t>(*Loops));
    Blocks.Add(std::move(Loop));
  }
  FProject.Changed(pcBlocks);
}

void TExtensionsForm::LayoutPaletteGrid(const gif::TGIFColorMap& Table) {
  Ui->PaintBoxPalette->ShowColors(ColorsOf(Table));
}

void TExtensionsForm::PaintBoxPaletteMouseMove(int X, int Y) {
  const int Index = Ui->PaintBoxPalette->IndexAt(X, Y);
  // Outside every cell both panels go back to their bare labels.
  if (Index < 0) {
    FPanels[0]->setText(QStringLiteral("Index:"));
    FPanels[1]->setText(QStringLiteral("Color:"));
    return;
  }
  FPanels[0]->setText(QStringLiteral("Index:%1").arg(Index));
  FPanels[1]->setText(
      QStringLiteral("Color:") + QString::fromStdString(graphics::ColorToString(Ui->PaintBoxPalette->Colors(Index))));
}

void TExtensionsForm::PaintBoxPaletteMouseUp(int X, int Y) {
  const int Index = Ui->PaintBoxPalette->IndexAt(X, Y);
  gif::TGIFSubImage* Copy = CopyFrame();
  gif::TGIFSubImage* Project = ProjectFrame();
  // Only indexes inside the copy's local table can be edited.
  if (Index < 0 || !Copy || !Project || Index >= Copy->ColorMap()->Count()) return;
  ui::TColorDialog ColorDialog1;
  ColorDialog1.SetColor(Ui->PaintBoxPalette->Colors(Index));
  if (!ColorDialog1.Execute()) return;
  // The colour is masked to 24 bits and written into the copy's local table first; the project's
  // table is then assigned from it, so both tables match.
  Copy->ColorMap()->SetColors(Index, ColorDialog1.Color() & 0xFFFFFF);
  Project->ColorMap()->Assign(Copy->ColorMap());
  Copy->SetBitmapCached(false);
  FProject.Changed(pcShown);
  // The grid is redrawn from the updated table so the clicked cell shows its new colour.
  LayoutPaletteGrid(*Copy->ColorMap());
}

}  // namespace editor

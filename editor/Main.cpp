/*
 * Implements the main window. It builds the generated UI and routes each menu item and tool button
 * by object name to a handler. Each action carries an on flag that is kept together with its
 * enabled state. It owns the project's lifecycle: reset, the recent-projects list, and asking
 * about unsaved changes before the program closes. Child windows are made on demand inside the MDI
 * area beside the permanent preview window. The constructor wires everything up. The first show
 * event restores the stored layout and queues FormShow, which loads the file from the command line
 * or resets the project, and may then open the start-up chooser.
 */
#include "editor/Main.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>

#include "editor/ChildWindows.h"
#include "editor/ExchangeFile.h"
#include "editor/Preview.h"
#include "editor/forms/ExtensionsDlg.h"
#include "editor/forms/FrameOptionForm.h"
#include "editor/forms/HelpDlg.h"
#include "editor/forms/MapDlg.h"
#include "editor/forms/OptimizerForm.h"
#include "editor/forms/OpenWizDlg.h"
#include "editor/forms/RotationEffectDlg.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Rounding.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/HourGlass.h"
#include "editor/QtPainterClock.h"
#include "platform/ui/Shell.h"
#include "plexor/Binding.h"
#include "ui_Main.h"

// Resources of a static library are registered by hand.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace editor {

namespace {

constexpr const char* AnimoraHomePageUrl = "https://www.veltrane.example/animora/";
constexpr const char* VeltraneHomePageUrl = "https://www.veltrane.example/";
constexpr const char* ContactMailUrl = "mailto:animora@veltrane.example";

// The ten drawing tool actions. ToolButtons looks each one up and throws if any is missing.
// ToolButtonClick unchecks all of them before checking the one that was clicked.
constexpr std::array ToolButtonNames = {"CursorlButton", "SelectButton",  "GetColorButton", "PenButton",
                                        "LongPenButton", "LineButton",    "EllipseButton",  "QuadButton",
                                        "FillButton",    "TextButton"};

// A dynamic property on an action that records whether the program has switched it on. SetOn
// writes it, CommandOn reads it, and an action never passed to SetOn reads false.
constexpr const char* OnProperty = "animoraOn";
// Maximized is tested first, so a window that reports both states counts as maximized.
TWindowState StateOf(const QWidget& Window) {
  if (Window.isMaximized()) return wsMaximized;
  if (Window.isMinimized()) return wsMinimized;
  return wsNormal;
}

}  // namespace

// Works in 64 bits so that doubling a very large side cannot overflow int, then clamps the result
// to MinZoomSide through QWIDGETSIZE_MAX. Example with side 10: zsGrowHalf gives 15, zsDouble
// gives 20, zsShrinkHalf gives 5 and zsHalve gives 5. zsHalve uses integer division, which
// truncates, while zsShrinkHalf rounds. Any result below MinZoomSide is raised to it.
int ZoomSide(int Side, TZoomStep Step) {
  int64_t Result = Side;
  switch (Step) {
    case zsGrowHalf:
      Result = base::Round(Side * 1.5);
      break;
    case zsDouble:
      Result = int64_t{Side} * 2;
      break;
    case zsShrinkHalf:
      Result = base::Round(Side * 0.5);
      break;
    case zsHalve:
      Result = Side / 2;
      break;
  }
  return static_cast<int>(std::clamp<int64_t>(Result, MinZoomSide, QWIDGETSIZE_MAX));
}

// The longer real side leads and is zoomed through ZoomSide. The other side is derived from the
// real picture's proportions rather than from the panel, so repeated zooms do not pile up
// rounding. Example: Real 200x100, Panel 200x100 and zsDouble give Lead 400, Ratio 0.5 and Follow
// 200, so the result is 400x200. std::max(1, ...) keeps an empty real size from dividing by zero;
// there, Ratio is 0 and Follow becomes MinZoomSide.
QSize ZoomPanel(QSize Panel, QSize Real, TZoomStep Step) {
  const bool Wide = Real.width() >= Real.height();
  const int Lead = ZoomSide(Wide ? Panel.width() : Panel.height(), Step);
  const double Ratio = Wide ? double(Real.height()) / std::max(1, Real.width())
                            : double(Real.width()) / std::max(1, Real.height());
  const int Follow = static_cast<int>(std::clamp<int64_t>(base::Round(Lead * Ratio), MinZoomSide, QWIDGETSIZE_MAX));
  return Wide ? QSize(Lead, Follow) : QSize(Follow, Lead);
}

// The order of steps matters. The status bar wraps widgets that setupUi creates, the preview needs
// FStatus, and the start-up forms are built after the preview. All actions are switched on before
// FormCreate switches the edit tools off again.
TGiffer::TGiffer(ui::TSettingsStore& Store, plexor::TPlexor& Plexor, std::unique_ptr<ui::TClipboard> Clipboard,
                 std::unique_ptr<ui::TShell> Shell, QWidget* Parent)
    : QMainWindow(Parent),
      Ui(std::make_unique<::Ui::TGiffer>()),
      FStore(Store),
      FSettings(Store),
      FPlexor(Plexor),
      FClipboard(std::move(Clipboard)),
      FShell(std::move(Shell)),
      FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  InitIconResources();
  Ui->setupUi(this);
  FStatus = std::make_unique<TStatusBar>(*Ui->StatusBar1, *Ui->ProgressBar);
  InstallQtPainterClock();
  // The Save button is on while the project has unsaved changes; it hears of a change
  // first, so that it is on even when showing the change fails.
  FProject.Watch(*this, [this](TProjectChange) { SetOn(Ui->SaveButton, FProject.Modified()); });
  // FPreviewWindow is kept so that other code can tell the permanent preview apart from the child
  // windows made on demand.
  FPreview = new TGifPreview(*this, FProject, *FStatus, this);
  // The preview is there from the start, empty until the first project.
  FPreviewWindow = Ui->MdiArea->addSubWindow(FPreview);
  // With delete-on-close turned off, closing the preview's sub-window only hides it. FPreview and
  // FPreviewWindow then stay valid for the life of the main window.
  FPreviewWindow->setAttribute(Qt::WA_DeleteOnClose, false);
  FPreviewWindow->show();
  FForms = std::make_unique<TStartupForms>(*this, FProject, FSettings);
  // Windows that show the preview's copy follow it.
  connect(FPreview, &TGifPreview::Rebound, this, ui::GuardedSlot([this] {
    if (FFrameOptionForm) FFrameOptionForm->ShowPreviewColorMap();
    if (FExtensionsForm) FExtensionsForm->RefillExtensionTree();
  }));
  // Covers every action setupUi created, so each one's on flag starts as true and CommandOn agrees
  // with the enabled state from the start.
  for (QAction* Each : findChildren<QAction*>()) SetOn(Each, true);
  AddLinks();
  ConnectCommands();
  BindOpenWizForm();
  FormCreate();
}

TGiffer::~TGiffer() = default;

void TGiffer::AddLinks() {
  // Each link is a rich-text label. Its text is HTML-escaped, so any markup in it shows literally.
  // Its anchor goes nowhere; activating the link only calls Handler through GuardedSlot.
  auto AddLink = [this](const char* Name, const QString& Text, void (TGiffer::*Handler)()) {
    auto* Link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(Text.toHtmlEscaped()), this);
    Link->setObjectName(QString::fromLatin1(Name));
    Link->setContentsMargins(8, 0, 8, 0);
    connect(Link, &QLabel::linkActivated, this, ui::GuardedSlot([this, Handler] { (this->*Handler)(); }));
    Ui->ToolBar3->addSeparator();
    Ui->ToolBar3->addWidget(Link);
  };
  AddLink("HomePage", QStringLiteral("Veltrane Animora Pro 1.3 Home Page"), &TGiffer::HomePageClick);
  AddLink("Label6", QStringLiteral("Write to us"), &TGiffer::Label6Click);
}

// Several names share one handler so that a menu item and its tool button act alike. Action throws
// for a name the UI lacks, so a wrong name here makes the constructor throw.
void TGiffer::ConnectCommands() {
  struct TRoute {
    const char* Name;
    void (TGiffer::*Handler)();
  };
  const TRoute Routes[] = {
      {"Create1", &TGiffer::CreateButtonClick},
      {"CreateButton", &TGiffer::CreateButtonClick},
      {"Openproject1", &TGiffer::OpenButtonClick},
      {"OpenButton", &TGiffer::OpenButtonClick},
      {"Saveas1", &TGiffer::Saveas1Click},
      {"Print1", &TGiffer::PrintClick},
      {"PrintButton", &TGiffer::PrintClick},
      {"PrinterSetup1", &TGiffer::PrinterSetup1Click},
      {"Exit1", &TGiffer::CloseButtonClick},
      {"CloseButton", &TGiffer::CloseButtonClick},
      {"Undo1", &TGiffer::UndoButtonClick},
      {"UndoButton", &TGiffer::UndoButtonClick},
      {"Redo1", &TGiffer::Redo1Click},
      {"RedoButton", &TGiffer::Redo1Click},
      {"Cut1", &TGiffer::CutButtonClick},
      {"CutButton", &TGiffer::CutButtonClick},
      {"Copy1", &TGiffer::CopyButtonClick},
      {"CopyButton", &TGiffer::CopyButtonClick},
      {"Paste1", &TGiffer::PasteButtonClick},
      {"PasteButton", &TGiffer::PasteButtonClick},
      {"Delete2", &TGiffer::DeleteButtonClick},
      {"DeleteButton", &TGiffer::DeleteButtonClick},
      {"SaveFrame", &TGiffer::SaveFrameClick},
      {"Exchange1", &TGiffer::Exchange1Click},
      {"Addframe1", &TGiffer::Addframe1Click},
      {"EditFrame", &TGiffer::EditFrameClick},
      {"Delete1", &TGiffer::Delete1Click},
      {"Moveframe1", &TGiffer::Moveframe1Click},
      {"Frameoption1", &TGiffer::Frameoption1Click},
      {"Insertfromfile1", &TGiffer::Insertfromfile1Click},
      {"ImportFrameButton", &TGiffer::Insertfromfile1Click},
      {"Export1", &TGiffer::Export1Click},
      {"ExportFrameButton", &TGiffer::Export1Click},
      {"Scanningframe1", &TGiffer::ScanButtonClick},
      {"ScanButton", &TGiffer::ScanButtonClick},
      {"Extensions1", &TGiffer::ExtensButtonClick},
      {"ExtensButton", &TGiffer::ExtensButtonClick},
      {"Globalpalette1", &TGiffer::GlobalOptionClick},
      {"GlobalOption", &TGiffer::GlobalOptionClick},
      {"Optimizepalette1", &TGiffer::Optimizepalette1Click},
      {"OptimizeButton", &TGiffer::Optimizepalette1Click},
      {"Optimize1", &TGiffer::Optimize1Click},
      {"Optimizeframesize1", &TGiffer::Optimizeframesize1Click},
      {"Fallwall1", &TGiffer::Fallwall1Click},
      {"Rain1", &TGiffer::Rain1Click},
      {"Moveapart1", &TGiffer::Moveapart1Click},
      {"Lines1", &TGiffer::Lines1Click},
      {"Rotation1", &TGiffer::Rotation1Click},
      {"GIFWizard1", &TGiffer::GIFWizard1Click},
      {"WizardButton", &TGiffer::GIFWizard1Click},
      {"MapofGIF1", &TGiffer::MapofGIF1Click},
      {"ImportButton", &TGiffer::MapofGIF1Click},
      {"Cutwizard1", &TGiffer::Cutwizard1Click},
      {"CuWizButton", &TGiffer::Cutwizard1Click},
      {"Scale50B", &TGiffer::Scale50BClick},
      {"Scale100B", &TGiffer::Scale100BClick},
      {"Scale50S", &TGiffer::Scale50SClick},
      {"Scale100S", &TGiffer::Scale100SClick},
      {"Realsize1", &TGiffer::Realsize1Click},
      {"Programoption1", &TGiffer::Programoption1Click},
      {"Cascade1", &TGiffer::Cascade1Click},
      {"Tile1", &TGiffer::Tile1Click},
      {"Next1", &TGiffer::Next1Click},
      {"Previous1", &TGiffer::Previous1Click},
      {"Help2", &TGiffer::Help2Click},
      {"AnimoraHomePage1", &TGiffer::AnimoraHomePage1Click},
      {"Homepage1", &TGiffer::Homepage1Click},
      {"About1", &TGiffer::AboutClick},
      {"ToolButton2", &TGiffer::AboutClick},
  };
  for (const TRoute& Route : Routes)
    connect(Action(Route.Name), &QAction::triggered, this,
            ui::GuardedSlot([this, Handler = Route.Handler] { (this->*Handler)(); }));
  // Saving reports through its result; here only the save itself matters.
  for (const char* Name : {"Saveproject1", "SaveButton"})
    connect(Action(Name), &QAction::triggered, this, ui::GuardedSlot([this] { SaveButtonClick(); }));
  // Each tool button passes itself, so one handler serves all ten tools.
  for (QAction* Button : ToolButtons())
    connect(Button, &QAction::triggered, this, ui::GuardedSlot([this, Button] { ToolButtonClick(Button); }));
  // The window list is rebuilt each time the Window menu is about to open, so it reflects the
  // sub-windows at that moment.
  connect(Ui->Window1, &QMenu::aboutToShow, this, [this] { ListWindows(); });
  // Only activation of the preview's own sub-window is passed on. Child is null when no sub-window
  // is active.
  connect(Ui->MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* Child) {
    if (Child && Child == FPreviewWindow) ui::Guarded([this] { FPreview->FormActivate(); });
  });
}

// Searches all children by object name and throws instead of returning null, so callers never need
// a null check.
QAction* TGiffer::Action(const char* Name) const {
  auto* Found = findChild<QAction*>(QString::fromLatin1(Name));
  if (!Found) throw base::Exception(std::string("No command ") + Name);
  return Found;
}

bool TGiffer::CommandOn(const QAction* Action) { return Action->property(OnProperty).toBool(); }

std::vector<QAction*> TGiffer::ToolButtons() const {
  std::vector<QAction*> Buttons;
  for (const char* Name : ToolButtonNames) Buttons.push_back(Action(Name));
  return Buttons;
}

QMenu* TGiffer::LastProjectsMenu() const { return Ui->Lastprojects1; }
QMdiArea* TGiffer::MdiArea() const { return Ui->MdiArea; }

// Only bars 1, 3 and 4 exist; any other index gives null.
QToolBar* TGiffer::ToolBar(int Index) const {
  switch (Index) {
    case 1:
      return Ui->ToolBar1;
    case 3:
      return Ui->ToolBar3;
    case 4:
      return Ui->ToolBar4;
    default:
      return nullptr;
  }
}

// The flag and the enabled state are written together, so CommandOn and the widget agree.
void TGiffer::SetOn(QAction* Command, bool On) {
  Command->setProperty(OnProperty, On);
  Command->setEnabled(On);
}

void TGiffer::SetOn(const char* Name, bool On) { SetOn(Action(Name), On); }

// Switches the menu through its menuAction, which greys the menu's title; the items inside keep
// their own state. This is why EnableEditTools switches the Edit menu's items separately.
void TGiffer::SetMenuOn(QMenu* Menu, bool On) { SetOn(Menu->menuAction(), On); }

// The start-up chooser gets callbacks instead of a pointer back to the window. Its buttons
// therefore run the same handlers as the matching menu commands.
void TGiffer::BindOpenWizForm() {
  TOpenWizForm* Form = FForms->OpenWizForm.get();
  Form->CreateButtonClick = [this] { CreateButtonClick(); };
  Form->OpenButtonClick = [this] { OpenButtonClick(); };
  Form->GIFWizard1Click = [this] { GIFWizard1Click(); };
  Form->HasProject = [this] { return FProject.Image() != nullptr; };
  Form->OpenImportWizard = [this] { MapofGIF1Click(); };
}

void TGiffer::FormCreate() {
  // The flag is set in the GIF library's global defaults, so it applies to every image loaded
  // afterwards, not just one project.
  gif::GIFLibraryDefaults().DrawFlags |= gif::dfUnbuffered;
  // The working directory is recorded once at start-up; later changes to the current directory do
  // not alter it.
  FStartDirValue = QDir::currentPath().toStdString();
  FDataDirValue = FStore.DataFolder();
  EnableEditTools(false);
  // Nothing is open yet, so nothing is unsaved.
  FProject.SetModified(false);
  // Paste follows the clipboard: every change checks again whether the clipboard holds an image.
  if (FClipboard) FClipboard->OnChange = [this] { UpdatePasteEnabled(); };
}

// Later show events return at the FShown check, so the layout is restored and FormShow queued only
// once.
void TGiffer::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown) return;
  FShown = true;
  // Before the window reaches the screen, so that it does not move once it is there.
  ui::Guarded([this] { ApplyLayout(ReadLayout(FSettings)); });
  // After the window is on screen, so that the chooser opens over it.
  QMetaObject::invokeMethod(this, [this] { ui::Guarded([this] { FormShow(); }); }, Qt::QueuedConnection);
}

// The steps run in this order: the colour defaults, then loading or resetting the project, the
// paste state, the stored recent list, and finally the chooser. The chooser runs modally only when
// its show-next-time setting is on.
void TGiffer::FormShow() {
  ReadColorDefaults(FSettings);
  if (!FArguments.empty()) {
    // A file that cannot be loaded is reported and the start goes on with the empty project.
    try {
      LoadProject(FArguments.front());
    } catch (...) {
      ui::HandleException();
    }
  } else {
    ResetProject();
  }
  UpdatePasteEnabled();
  TRecentProjects Stored;
  // Stored entries go through AddRecentFile one at a time, so FRecent.Add judges each one and the
  // menu is rebuilt after each accepted path.
  Stored.LoadFromFile(RecentProjectsFileName(FDataDirValue));
  for (const std::string& Path : Stored.Items()) AddRecentFile(Path);
  TOpenWizForm& Chooser = *FForms->OpenWizForm;
  Chooser.ShowNextTime()->setChecked(FSettings.ReadBool(option::ShowOpenWiz));
  if (Chooser.ShowNextTime()->isChecked()) Chooser.exec();
}

// If FormClose throws, the error is reported and Close stays false, so the window stays open.
void TGiffer::closeEvent(QCloseEvent* Event) {
  // A conversion in progress locks the window; it closes once that has ended.
  if (!isEnabled()) {
    Event->ignore();
    return;
  }
  bool Close = false;
  try {
    Close = FormClose();
  } catch (...) {
    ui::HandleException();
  }
  if (Close)
    Event->accept();
  else
    Event->ignore();
}

// The layout is written while every window still has its place. ResetProject then adds the open
// project's file to the recent list, and only after that does WriteRecentFile store the list.
bool TGiffer::FormClose() {
  FPreview->StopPlaying();
  // Nothing is closed before the answer, so Cancel leaves every window as it was.
  if (!AskSaveChanges()) return false;
  WriteLayout(FSettings, CurrentLayout());
  FStore.UpdateFile();
  ResetProject();
  // A recent list that cannot be written must not keep the program from ending.
  try {
    WriteRecentFile();
  } catch (...) {
    ui::HandleException();
  }
  // The windows made on demand go with the program; the preview is the main window's own.
  for (QMdiSubWindow* Child : Ui->MdiArea->subWindowList())
    if (Child != FPreviewWindow) Child->deleteLater();
  return true;
}

void TGiffer::WriteRecentFile() { FRecent.SaveToFile(RecentProjectsFileName(FDataDirValue)); }

void TGiffer::resizeEvent(QResizeEvent* Event) {
  QMainWindow::resizeEvent(Event);
  FormResize();
}

void TGiffer::FormResize() { FStatus->FollowWindowWidth(width()); }

// Status tips from menus and buttons go to the program's own status bar. Returning true stops Qt's
// default handling of the tip.
bool TGiffer::event(QEvent* Event) {
  if (Event->type() == QEvent::StatusTip) {
    FStatus->ShowMessage(static_cast<QStatusTipEvent*>(Event)->tip());
    return true;
  }
  return QMainWindow::event(Event);
}

// The file name is taken into the recent list before DropImage clears the project. The frame
// editor is discarded while the image it edits still exists. The preview is rebound only after the
// child windows that follow it have been closed.
void TGiffer::ResetProject() {
  if (!FProject.FileName().empty()) AddRecentFile(FProject.FileName());
  // Whatever the editor held was stored or given up when the project was asked about.
  if (FFrameEditor) FFrameEditor->Discard();
  FProject.DropImage();
  CloseFrameOptionForm();
  CloseChildWindow(FOptimizerForm);
  FPreview->Rebind();
  setWindowTitle(QString::fromLatin1(MainCaption));
  EnableFrameTools(false);
  FProject.SetOpen(false);
  FProject.SetModified(false);
}

// The cut, copy, paste, delete and save-frame buttons, the Edit menu and its items, the View menu
// and the drawing tools are switched together. Switching on leaves Undo and Redo as they were, for
// the editor to set.
void TGiffer::EnableEditTools(bool On) {
  for (const char* Name : {"CutButton", "CopyButton", "PasteButton", "DeleteButton", "SaveFrame"}) SetOn(Name, On);
  SetMenuOn(Ui->Edit1, On);
  for (QAction* Item : Ui->Edit1->actions()) SetOn(Item, On);
  SetMenuOn(Ui->View1, On);
  for (QAction* Button : ToolButtons()) SetOn(Button, On);
  // Undo and Redo follow the open editor's own steps; without one there are none.
  if (!On) {
    SetUndoEnabled(false);
    SetRedoEnabled(false);
  }
}

// Switches the commands that need an open project; the preview switches its own buttons through
// EnableTools.
void TGiffer::EnableFrameTools(bool On) {
  for (const char* Name : {"ImportButton", "CuWizButton", "Saveproject1", "Saveas1", "Print1", "PrinterSetup1",
                           "GlobalOption", "ExtensButton", "ImportFrameButton", "ExportFrameButton", "OptimizeButton",
                           "ScanButton", "PrintButton"})
    SetOn(Name, On);
  FPreview->EnableTools(On);
  for (QMenu* Menu : {Ui->Frame1, Ui->Draw1, Ui->GIF1, Ui->Effect1, Ui->Wizard1}) SetMenuOn(Menu, On);
}

void TGiffer::UpdatePasteEnabled() {
  // Paste is on only when there is a clipboard object and it holds an image; without a clipboard
  // object Paste stays off.
  const bool On = FClipboard && FClipboard->HasAnyFormat() && FClipboard->HasImage();
  SetOn("PasteButton", On);
  SetOn("Paste1", On);
}

// Only errors are shown; every other severity returns at once. Choosing Ignore lets the GIF
// operation go on, and any other answer throws, which ends the operation in progress.
void TGiffer::GifWarning(base::TObject*, gif::TGIFSeverity Severity, const std::string& Message) {
  if (Severity != gif::sevError) return;
  const std::string Text = "GIF Message:\rSeverity: Error\rMessage:  " + Message;
  if (ui::MessageDlg(Text, ui::mtWarning, ui::mbAbort | ui::mbIgnore | ui::mbAll) == ui::mrIgnore) return;
  throw base::Exception("GIF file aborted");
}

// Dereferences FProject.Image() without a check, so it must be called only once an image is
// loaded.
void TGiffer::BindProjectEvents() {
  gif::TGIFImage& Image = *FProject.Image();
  Image.OnGIFWarning = [this](base::TObject* Sender, gif::TGIFSeverity Severity, const std::string& Message) {
    GifWarning(Sender, Severity, Message);
  };
  Image.OnProgress = [this](base::TObject*, base::TProgressStage Stage, uint8_t PercentDone, bool, const base::TRect&,
                            const std::string& Msg) {
    FStatus->ShowProgress(Stage, PercentDone, Msg);
  };
  Image.SetBackdropColor(graphics::clWindow);
}

void TGiffer::ReleaseToolButtons() {
  if (FFrameEditor) FFrameEditor->SetPaintBoxCursor(Qt::ArrowCursor);
  for (QAction* Button : ToolButtons()) Button->setChecked(false);
}

// For the drawing tools, a pending selection is committed before the tools change; for the cursor
// and select tools it is committed after the switch. Only the cursor tool keeps the arrow that
// ReleaseToolButtons set; every other tool, select included, gets a cross.
void TGiffer::ToolButtonClick(QAction* Button) {
  const bool Cursor = Button == Ui->CursorlButton;
  const bool Select = Button == Ui->SelectButton;
  auto Commit = [this] {
    if (FFrameEditor && FFrameEditor->HasSelection()) FFrameEditor->CommitSelection();
  };
  if (!Cursor && !Select) Commit();
  ReleaseToolButtons();
  Button->setChecked(true);
  if (!Cursor && FFrameEditor) FFrameEditor->SetPaintBoxCursor(Qt::CrossCursor);
  if (Cursor || Select) Commit();
}

// A missing shell and a failed open both end in the same error message.
void TGiffer::OpenUrl(const std::string& Address) {
  if (!FShell || !FShell->OpenUrl(Address))
    ui::MessageDlg("No mail or web program could be started to open " + Address + ".", ui::mtError, ui::mbOK);
}

// The menu is rebuilt only when FRecent.Add reports that the list changed.
void TGiffer::AddRecentFile(const std::string& Path) {
  if (FRecent.Add(Path)) RebuildRecentMenu();
}

// Each item keeps its own copy of the path, so clicking it loads that path even if FRecent has
// changed since the last rebuild.
void TGiffer::RebuildRecentMenu() {
  Ui->Lastprojects1->clear();
  for (const std::string& Path : FRecent.Items()) {
    const QString Caption = QString::fromStdString(Path);
    QAction* Item = Ui->Lastprojects1->addAction(Caption);
    connect(Item, &QAction::triggered, this, ui::GuardedSlot([this, Caption] { RecentFileClick(Caption); }));
  }
}

// The preview's StopGif button is set before the file check, so it is set even when the file is
// missing.
void TGiffer::RecentFileClick(const QString& Path) {
  FPreview->Button("StopGif")->setChecked(true);
  if (!QFileInfo(Path).isFile()) {
    ui::Dialogs().MessageBox("File not found.", "Error!", ui::mtInformation, ui::mbOK);
    return;
  }
  LoadProject(Path.toStdString());
}

void TGiffer::PrinterSetup1Click() {
  ui::TPrinterSetupDialog Dialog(*FPrinter);
  Dialog.Execute();
}

void TGiffer::CloseButtonClick() { close(); }

// A visible selection is committed before the panel changes size. The new size comes from
// ZoomPanel, using the current panel size and the real picture size.
void TGiffer::Zoom(TZoomStep Step) {
  if (!FFrameEditor) return;
  if (FFrameEditor->SelectionPanelVisible()) FFrameEditor->CommitSelection();
  FFrameEditor->SetImagePanelSize(
      ZoomPanel(FFrameEditor->ImagePanelSize(), FFrameEditor->RealImagePanelSize(), Step));
}

void TGiffer::Scale50BClick() { Zoom(zsGrowHalf); }
void TGiffer::Scale100BClick() { Zoom(zsDouble); }
void TGiffer::Scale50SClick() { Zoom(zsShrinkHalf); }
void TGiffer::Scale100SClick() { Zoom(zsHalve); }

void TGiffer::Realsize1Click() {
  if (!FFrameEditor) return;
  if (FFrameEditor->SelectionPanelVisible()) FFrameEditor->CommitSelection();
  FFrameEditor->RestoreRealSize();
}

void TGiffer::Programoption1Click() {
  FPlexor.ProgramOptions(this);
  ReadColorDefaults(FSettings);
}

// A stored width or height of zero or less means nothing usable was stored, and the preview keeps
// its current geometry.
void TGiffer::PlacePreview(const TWindowBounds& Bounds) {
  if (Bounds.Width <= 0 || Bounds.Height <= 0) return;
  // Stored sizes below the window's minimum would cut off its tools; a stored place
  // outside the area comes back inside it.
  FPreviewWindow->setGeometry(FitInside(QRect(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height),
                                        FPreviewWindow->minimumSizeHint(), Ui->MdiArea->viewport()->rect()));
}

// The items from the previous opening are deleted first, so the menu never gathers duplicates;
// FWindowItems holds only the separator and the items added here. The check mark shows the active
// sub-window. QPointer lets an item whose window has since been deleted do nothing when clicked.
void TGiffer::ListWindows() {
  for (QAction* Item : FWindowItems) delete Item;
  FWindowItems.clear();
  const QList<QMdiSubWindow*> Children = Ui->MdiArea->subWindowList();
  if (Children.isEmpty()) return;
  FWindowItems.push_back(Ui->Window1->addSeparator());
  for (QMdiSubWindow* Child : Children) {
    QAction* Item = Ui->Window1->addAction(Child->windowTitle());
    Item->setCheckable(true);
    Item->setChecked(Child == Ui->MdiArea->activeSubWindow());
    const QPointer<QMdiSubWindow> Target(Child);
    connect(Item, &QAction::triggered, this, [this, Target] {
      if (!Target) return;
      if (Target->isMinimized()) Target->showNormal();
      Ui->MdiArea->setActiveSubWindow(Target);
    });
    FWindowItems.push_back(Item);
  }
}

// Qt's own tiling grows the main window when the children's least sizes need more room.
void TGiffer::Cascade1Click() { CascadeChildren(*Ui->MdiArea); }
void TGiffer::Tile1Click() { TileChildren(*Ui->MdiArea); }
void TGiffer::Next1Click() { Ui->MdiArea->activateNextSubWindow(); }
void TGiffer::Previous1Click() { Ui->MdiArea->activatePreviousSubWindow(); }

// A form that is already in the MDI area has its sub-window as parent, so it is only shown and
// restored from minimized or maximized. For a new form, its own size is read before addSubWindow
// wraps it, so that PlaceNewChild can size the new window around it.
void TGiffer::ShowChildWindow(QWidget* Form) {
  if (QWidget* Window = Form->parentWidget()) {
    Window->show();
    Window->showNormal();
    return;
  }
  const QSize Own = Form->size();
  QMdiSubWindow* Window = Ui->MdiArea->addSubWindow(Form);
  PlaceNewChild(*Ui->MdiArea, *Window, Own);
  Window->show();
}

// Closes the wrapping sub-window when there is one, else the form itself. Null is ignored, so
// callers need not check.
void TGiffer::CloseChildWindow(QWidget* Form) {
  if (!Form) return;
  (Form->parentWidget() ? Form->parentWidget() : Form)->close();
}

void TGiffer::CloseFrameOptionForm() { CloseChildWindow(FFrameOptionForm); }

void TGiffer::Help2Click() {
  if (!FHelpForm) FHelpForm = new THelpForm(plexor::ProgramFolder(), *FPrinter);
  ShowChildWindow(FHelpForm);
}

TMapForm* TGiffer::MapForm() const { return FMapForm; }

// An existing wizard is shown even without a project. FMapForm is read through data(), a guarded
// pointer that becomes null by itself once the form is deleted.
void TGiffer::MapofGIF1Click() {
  if (FMapForm) return ShowChildWindow(FMapForm);
  // It works on the project, so there is nothing to show without one.
  if (!FProject.Image()) return;
  FMapForm = new TMapForm(FProject, *FPreview, FPlexor, FDataDirValue);
  // A wizard that closes late must not make the main window forget a newer one.
  FMapForm->OnFormClose = [this, Form = FMapForm.data()] {
    if (FMapForm == Form) FMapForm = nullptr;
  };
  ShowChildWindow(FMapForm);
}

void TGiffer::AnimoraHomePage1Click() { OpenUrl(AnimoraHomePageUrl); }
void TGiffer::Homepage1Click() { OpenUrl(VeltraneHomePageUrl); }
void TGiffer::HomePageClick() { OpenUrl(AnimoraHomePageUrl); }
void TGiffer::Label6Click() { OpenUrl(ContactMailUrl); }
void TGiffer::AboutClick() { FPlexor.About(this); }

void TGiffer::UndoButtonClick() {
  if (FFrameEditor) FFrameEditor->UndoEdit();
}
void TGiffer::Redo1Click() {
  if (FFrameEditor) FFrameEditor->RedoEdit();
}
void TGiffer::CutButtonClick() {
  if (FFrameEditor) FFrameEditor->CutSelection();
}
void TGiffer::CopyButtonClick() {
  if (FFrameEditor) FFrameEditor->CopySelection();
}
void TGiffer::PasteButtonClick() {
  if (FFrameEditor) FFrameEditor->PasteClipboard();
}
void TGiffer::DeleteButtonClick() {
  if (FFrameEditor) FFrameEditor->DeleteSelection();
}
void TGiffer::SaveFrameClick() {
  if (FFrameEditor && FFrameEditor->IsActiveChild()) FFrameEditor->StoreFrame();
}
void TGiffer::SetUndoEnabled(bool On) {
  SetOn("UndoButton", On);
  SetOn("Undo1", On);
}
void TGiffer::SetRedoEnabled(bool On) {
  SetOn("RedoButton", On);
  SetOn("Redo1", On);
}
void TGiffer::Addframe1Click() { FPreview->AddButtonClick(); }
void TGiffer::EditFrameClick() { FPreview->EditButtonClick(); }
void TGiffer::Delete1Click() { FPreview->DelButtonClick(); }
void TGiffer::Frameoption1Click() { FPreview->OptionButtonClick(); }
void TGiffer::ScanButtonClick() {
  // Nothing to scan into is found out before the scan, not after it.
  FProject.CurrentFrame();
  // Only a result of 1 loads the exchange bitmap; any other result leaves the project untouched
  // here.
  if (FPlexor.Scan(this, FDataDirValue) == 1) LoadExchangeBitmap();
}

void TGiffer::Rotation1Click() { FForms->RotationEffectForm->exec(); }
// An empty current frame throws before anything is written. The bitmap is written to the data
// folder, and the cut wizard is started with that same folder.
void TGiffer::Cutwizard1Click() {
  graphics::TBitmap* Bitmap = FProject.CurrentFrame().GetBitmap();
  if (!Bitmap) throw base::EInvalidOperation("The current frame is empty.");
  WriteExchangeFile(FDataDirValue, *Bitmap);
  FPlexor.CutWizard(this, FDataDirValue);
}

// Fits the window, frame included, into the available area of the screen under its top-left
// corner, falling back to the primary screen. The frame margins are the differences between
// frameGeometry and geometry. Example: a title bar still reported as 0 high is raised to the
// style's title height, say 30, so the window is kept 30 pixels further from the top. The minimum
// size is widened by the frame, so fitting cannot squeeze the inside below minimumSize.
void TGiffer::KeepOnScreen() {
  const QScreen* Screen = QGuiApplication::screenAt(geometry().topLeft());
  if (!Screen) Screen = QGuiApplication::primaryScreen();
  if (!Screen) return;
  const QRect Inside = geometry(), Outside = frameGeometry();
  QMargins Frame(Inside.left() - Outside.left(), Inside.top() - Outside.top(), Outside.right() - Inside.right(),
                 Outside.bottom() - Inside.bottom());
  // The window manager frames the window only once it is on screen: until then the
  // title bar gets at least the style's height.
  Frame.setTop(std::max(Frame.top(), style()->pixelMetric(QStyle::PM_TitleBarHeight)));
  const QSize Extra(Frame.left() + Frame.right(), Frame.top() + Frame.bottom());
  const QRect Fitted = FitInside(Inside.marginsAdded(Frame), minimumSize() + Extra, Screen->availableGeometry());
  setGeometry(Fitted.marginsRemoved(Frame));
}

// When the window is maximized or minimized, its normal geometry is stored, so the next start
// restores the normal size rather than the full-screen one. Tool bar positions are stored relative
// to the bottom of the menu bar.
TLayout TGiffer::CurrentLayout() const {
  TLayout Layout;
  // The inside's place, as ApplyLayout puts it back: the frame's differs from one
  // window manager to the next and is not known before the window is on screen.
  const QRect Normal = normalGeometry().isValid() && StateOf(*this) != wsNormal ? normalGeometry() : geometry();
  Layout.Main = {Normal.x(), Normal.y(), Normal.width(), Normal.height()};
  Layout.MainState = StateOf(*this);
  const int Offset = menuBar()->height();
  auto Position = [Offset](const QToolBar* Bar) { return base::TPoint{Bar->x(), Bar->y() - Offset}; };
  Layout.ToolBar1 = Position(Ui->ToolBar1);
  Layout.ToolBar4 = Position(Ui->ToolBar4);
  Layout.ToolBar3 = Position(Ui->ToolBar3);
  const QRect Bounds = FPreviewWindow->geometry();
  Layout.Preview = {Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height()};
  Layout.PreviewState = StateOf(*FPreviewWindow);
  return Layout;
}

// The geometry is set and fitted to the screen first, and maximizing comes last, so the stored
// normal size stays the one to restore to. Example: bars stored at (0,0), (200,0) and (0,30) give
// two rows, the first two bars side by side and the third below them after a break. Every bar and
// its break is removed first, so the rows are rebuilt from the start. removeToolBar hides a bar,
// so each one is shown again.
void TGiffer::ApplyLayout(const TLayout& Layout) {
  setGeometry(Layout.Main.Left, Layout.Main.Top, Layout.Main.Width, Layout.Main.Height);
  KeepOnScreen();
  // Docked tool bars keep their rows: bars stored at one height share a row, ordered
  // from left to right.
  std::vector<std::pair<base::TPoint, QToolBar*>> Bars = {
      {Layout.ToolBar1, Ui->ToolBar1}, {Layout.ToolBar4, Ui->ToolBar4}, {Layout.ToolBar3, Ui->ToolBar3}};
  std::stable_sort(Bars.begin(), Bars.end(), [](const auto& A, const auto& B) {
    return A.first.Y != B.first.Y ? A.first.Y < B.first.Y : A.first.X < B.first.X;
  });
  for (const auto& Bar : Bars) {
    if (toolBarBreak(Bar.second)) removeToolBarBreak(Bar.second);
    removeToolBar(Bar.second);
  }
  for (size_t Index = 0; Index < Bars.size(); ++Index) {
    if (Index > 0 && Bars[Index].first.Y != Bars[Index - 1].first.Y) addToolBarBreak();
    addToolBar(Bars[Index].second);
    Bars[Index].second->show();
  }
  PlacePreview(Layout.Preview);
  if (Layout.MainState == wsMaximized) setWindowState(windowState() | Qt::WindowMaximized);
}

}  // namespace editor

/*
 * Places MDI child windows in the area's viewport: a new child goes to a cascade place, while Tile
 * and Cascade rearrange every visible child. Each target rectangle comes from the viewport, the
 * child's least size and a cascade step equal to the title-bar height. It then passes through
 * FitInside, which moves a window into the area and shrinks it, but never below its least size.
 * Cascade places are diagonal offsets from the viewport's top-left, and both placement paths wrap
 * back to the corner when they run out.
 */
#include "editor/ChildWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// Larger of the size hint and any explicit minimum, in each dimension separately.
QSize LeastSize(const QWidget& Window) { return Window.minimumSizeHint().expandedTo(Window.minimumSize()); }

QRect AreaRect(const QMdiArea& Area) { return Area.viewport()->rect(); }

// The children Tile and Cascade arrange, in Order, back to normal where maximised.
QList<QMdiSubWindow*> Arranged(QMdiArea& Area, QMdiArea::WindowOrder Order) {
  QList<QMdiSubWindow*> Children;
  for (QMdiSubWindow* Child : Area.subWindowList(Order)) {
    if (Child->isHidden() || Child->isMinimized()) continue;
    // Restored before its geometry is set, so the rectangle given later applies to a normal
    // window.
    if (Child->isMaximized()) Child->showNormal();
    Children << Child;
  }
  return Children;
}

// Place 2 with Step 20 in an area at (0,0) gives (40,40).
QPoint CascadePlace(const QRect& Area, int Step, int Place) { return Area.topLeft() + QPoint(Place * Step, Place * Step); }

// A window of Size at Corner, made smaller where it would leave Area, not below Least.
QRect FittedFrom(QPoint Corner, QSize Size, QSize Least, const QRect& Area) {
  // Room runs from Corner to the area's right and bottom edges: area 0..800 with the corner at x
  // 700 leaves 100. A 300-wide window is cut to 100 there, and FitInside then raises it to Least
  // and moves it left if needed.
  const QSize Room(Area.left() + Area.width() - Corner.x(), Area.top() + Area.height() - Corner.y());
  return FitInside(QRect(Corner, Size.boundedTo(Room)), Least, Area);
}

}  // namespace

QRect FitInside(const QRect& Window, const QSize& Least, const QRect& Area) {
  // Least wins over the area: a window whose least width is wider than the area stays that wide.
  const int Width = std::max(std::min(Window.width(), Area.width()), Least.width());
  const int Height = std::max(std::min(Window.height(), Area.height()), Least.height());
  // The window is pulled back so its right edge lies inside, and the max keeps its left edge
  // inside when the window is wider than the area. Area 0..500, window at 450 and 200 wide: Left =
  // min(450, 300) = 300.
  const int Left = std::max(std::min(Window.left(), Area.left() + Area.width() - Width), Area.left());
  const int Top = std::max(std::min(Window.top(), Area.top() + Area.height() - Height), Area.top());
  return {Left, Top, Width, Height};
}

std::vector<QRect> TileCells(int Count, const QRect& Area) {
  std::vector<QRect> Cells;
  if (Count <= 0) return Cells;
  // Count 5 gives 3 columns and 2 rows: 3 cells in the first row and 2 half-width cells in the
  // second.
  const int Columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Count))));
  const int Rows = (Count + Columns - 1) / Columns;
  for (int Row = 0; Row < Rows; ++Row) {
    const int InRow = std::min(Columns, Count - Row * Columns);
    // Edges come from cumulative integer division, so neighbouring cells share edges, leave no
    // gaps, and the last one reaches the area's edge.
    const int Top = Area.top() + Area.height() * Row / Rows;
    const int Bottom = Area.top() + Area.height() * (Row + 1) / Rows;
    for (int Column = 0; Column < InRow; ++Column) {
      const int Left = Area.left() + Area.width() * Column / InRow;
      const int Right = Area.left() + Area.width() * (Column + 1) / InRow;
      Cells.emplace_back(Left, Top, Right - Left, Bottom - Top);
    }
  }
  return Cells;
}

int CascadePlaces(const QRect& Area, int Step) {
  if (Step <= 0) return 1;
  // Area 800x600 with Step 20: 300 / 20 = 15 places.
  return std::max(1, std::min(Area.width(), Area.height()) / 2 / Step);
}

int CascadeStep(const QMdiSubWindow& Window) {
  QStyleOptionTitleBar Option;
  Option.initFrom(&Window);
  // Kept at least 1, so a style that reports no title bar still cascades.
  return std::max(1, Window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &Option, &Window));
}

void PlaceNewChild(QMdiArea& Area, QMdiSubWindow& Window, const QSize& FormSize) {
  const QRect Bounds = AreaRect(Area);
  const QSize Least = LeastSize(Window);
  // The frame and the title bar around the form.
  const QMargins Frame = Window.contentsMargins();
  // The subwindow's margins hold its frame and title bar, so the child is sized by form plus
  // margins.
  const QSize Whole = FormSize + QSize(Frame.left() + Frame.right(), Frame.top() + Frame.bottom());
  // Bounded to the viewport first, then raised to the least size, which wins when the viewport is
  // smaller.
  const QSize Size = Whole.boundedTo(Bounds.size()).expandedTo(Least);
  const int Step = CascadeStep(Window);
  std::vector<QPoint> Taken;
  for (QMdiSubWindow* Other : Area.subWindowList())
    if (Other != &Window && !Other->isHidden() && !Other->isMinimized()) Taken.push_back(Other->pos());
  const int Places = CascadePlaces(Bounds, Step);
  int Chosen = -1;
  // A place counts as taken only when another child's corner lies exactly on it.
  for (int Place = 0; Place < Places && Chosen < 0; ++Place)
    if (std::find(Taken.begin(), Taken.end(), CascadePlace(Bounds, Step, Place)) == Taken.end()) Chosen = Place;
  // Every place taken: round again from the corner, as the platform does.
  if (Chosen < 0) Chosen = static_cast<int>(Taken.size()) % Places;
  Window.setGeometry(FittedFrom(CascadePlace(Bounds, Step, Chosen), Size, Least, Bounds));
}

void TileChildren(QMdiArea& Area) {
  const QList<QMdiSubWindow*> Children = Arranged(Area, QMdiArea::CreationOrder);
  const std::vector<QRect> Cells = TileCells(static_cast<int>(Children.size()), AreaRect(Area));
  for (qsizetype Index = 0; Index < Children.size(); ++Index)
    Children[Index]->setGeometry(FitInside(Cells[static_cast<size_t>(Index)], LeastSize(*Children[Index]), AreaRect(Area)));
}

void CascadeChildren(QMdiArea& Area) {
  // From the back to the front, so that the active child ends on top, its title shown.
  const QList<QMdiSubWindow*> Children = Arranged(Area, QMdiArea::StackingOrder);
  if (Children.isEmpty()) return;
  const QRect Bounds = AreaRect(Area);
  // The step is taken from the child at the back; all children use the same step.
  const int Step = CascadeStep(*Children.front());
  const int Places = CascadePlaces(Bounds, Step);
  for (qsizetype Index = 0; Index < Children.size(); ++Index) {
    QMdiSubWindow& Child = *Children[Index];
    // Each keeps its size as far as it fits from its place.
    Child.setGeometry(
        FittedFrom(CascadePlace(Bounds, Step, static_cast<int>(Index % Places)), Child.size(), LeastSize(Child), Bounds));
    Child.raise();
  }
}

}  // namespace editor

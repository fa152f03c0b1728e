#include "editor/ProgramSetup.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>

#include "gif/Library.h"
#include "platform/graphics/PixelLimits.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtGlyphRasterizer.h"

// Resources of a static library are registered by hand.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace editor {

TProgramSetup::TProgramSetup() {
  ui::SetApplicationTitle("Animora Pro");
  InitIconResources();
  // Every window without an icon of its own shows the application's, dialogs included.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/animora.png")));
  ui::InstallQtGlyphRasterizer();
  gif::InitializeGIFLibrary();
  // Any picture a frame can hold is read, clipboard pictures included, even in the
  // widest format the readers make (8 bytes a pixel); larger ones are refused by size.
  QImageReader::setAllocationLimit(static_cast<int>(graphics::MaxFramePixels * 8 >> 20));
}

TProgramSetup::~TProgramSetup() { gif::FinalizeGIFLibrary(); }

}  // namespace editor

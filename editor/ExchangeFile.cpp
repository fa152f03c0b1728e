/*
 * Builds the path of gif.dat under a data folder, and saves or loads an image there through the
 * graphic's own file methods.
 */
#include "editor/ExchangeFile.h"

namespace editor {

std::string ExchangeFileName(const std::string& DataDir) { return DataDir + "/gif.dat"; }

void WriteExchangeFile(const std::string& DataDir, graphics::TGraphic& Image) {
  Image.SaveToFile(ExchangeFileName(DataDir));
}

void ReadExchangeFile(const std::string& DataDir, graphics::TGraphic& Image) {
  Image.LoadFromFile(ExchangeFileName(DataDir));
}

}  // namespace editor

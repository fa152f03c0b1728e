/*
 * Tests that a picture passes through the exchange file: WriteExchangeFile stores it as a BMP
 * under the name ExchangeFileName gives for a folder, ReadExchangeFile loads it back unchanged, a
 * later write replaces an earlier one, and a missing or malformed file raises while the picture
 * handed in keeps its old contents. DIBPicture's whole state is one TDIBImage, so comparing Image
 * compares everything that went through the file.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "editor/ExchangeFile.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/BmpCodec.h"
#include "tests/editor/EditorTestSupport.h"

using editortest::StartFolder;

namespace {

// A picture that is nothing but its BMP image.
class DIBPicture : public graphics::TGraphic {
 public:
  ANIMORA_CLASS(DIBPicture)
  bool Empty() const override { return Image.Width == 0; }
  int Width() const override { return Image.Width; }
  int Height() const override { return Image.Height; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  // Image is assigned only after ReadBMP returns, so a read that throws leaves the picture as it
  // was.
  void LoadFromStream(base::TStream& Stream) override { Image = graphics::ReadBMP(Stream); }
  void SaveToStream(base::TStream& Stream) override { graphics::WriteBMP(Stream, Image); }
  graphics::TDIBImage Image;
};

DIBPicture TwoByTwo() {
  DIBPicture Picture;
  Picture.Image.Width = 2;
  Picture.Image.Height = 2;
  Picture.Image.BitCount = 24;
  // Two rows of two 24-bit pixels take 6 bytes each, padded to 8 as BMP rows are, giving these 16
  // bytes.
  Picture.Image.Bits = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  return Picture;
}

TEST(ExchangeFile, LiesInTheFolderGiven) {
  EXPECT_EQ(editor::ExchangeFileName("/opt/animora"), "/opt/animora/gif.dat");
}

TEST(ExchangeFile, ABitmapGoesThroughUnchanged) {
  StartFolder Start;
  DIBPicture Written = TwoByTwo();
  editor::WriteExchangeFile(Start.Path(), Written);
  QFile File(QString::fromStdString(editor::ExchangeFileName(Start.Path())));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  // "BM" is the BMP signature, so the file on disk is a plain bitmap.
  EXPECT_EQ(File.read(2), "BM");

  DIBPicture Read;
  editor::ReadExchangeFile(Start.Path(), Read);
  EXPECT_EQ(Read.Image, Written.Image);
}

TEST(ExchangeFile, EachWriterOverwritesIt) {
  StartFolder Start;
  DIBPicture First = TwoByTwo();
  editor::WriteExchangeFile(Start.Path(), First);
  DIBPicture Second = TwoByTwo();
  // One changed byte tells the second picture from the first in the read-back.
  Second.Image.Bits[0] = 77;
  editor::WriteExchangeFile(Start.Path(), Second);
  DIBPicture Read;
  editor::ReadExchangeFile(Start.Path(), Read);
  EXPECT_EQ(Read.Image.Bits[0], 77);
}

TEST(ExchangeFile, MissingOrMalformedRaisesAndLeavesThePicture) {
  StartFolder Start;
  DIBPicture Read = TwoByTwo();
  // With no file written yet the read raises EFOpenError; a file that starts like a bitmap but is
  // not one raises EInvalidGraphic below.
  EXPECT_THROW(editor::ReadExchangeFile(Start.Path(), Read), base::EFOpenError);
  QFile File(QString::fromStdString(editor::ExchangeFileName(Start.Path())));
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write("BM not really a bitmap");
  File.close();
  EXPECT_THROW(editor::ReadExchangeFile(Start.Path(), Read), base::EInvalidGraphic);
  EXPECT_EQ(Read.Image, TwoByTwo().Image);
}

}  // namespace

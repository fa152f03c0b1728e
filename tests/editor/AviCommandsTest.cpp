// AVI videos opened as projects and projects saved as AVI videos, with ffmpeg making the
// videos and checking the files written, at test time.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <map>

#include "editor/AviConversion.h"
#include "editor/Preview.h"
#include "gif/AppExtNSLoop.h"
#include "platform/avi/AVIVideoReader.h"
#include "tests/avi/AviTestSupport.h"
#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;
using uitest::TScriptedDialogs;

namespace {

// One AviFrameDelay input, a scale and a rate, with the delay it must give in hundredths of a
// second.
struct TDelayCase {
  uint32_t Scale;
  uint32_t Rate;
  uint16_t Delay;
};

// The delay is scale / rate seconds times 100, rounded to nearest. For example, 1/15 gives 6.67,
// so 7; 1/200 gives 0.5, so 1; 1/201 gives 0.4975, so 0; 3/2 gives 150. Results stop at 65535.
// UINT32_MAX/UINT32_MAX must give 100, so the product may not overflow. A rate of 0 gives 5 for a
// scale of 500 and 65535 for UINT32_MAX.
TEST(AviFrameDelay, RoundsScaleOverRateInHundredths) {
  for (const TDelayCase Case : {TDelayCase{1, 15, 7}, TDelayCase{500, 0, 5}, TDelayCase{1, 200, 1},
                                TDelayCase{1, 201, 0}, TDelayCase{3, 2, 150}, TDelayCase{1000000000, 1, 65535},
                                TDelayCase{UINT32_MAX, 0, 65535}, TDelayCase{UINT32_MAX, UINT32_MAX, 100}})
    EXPECT_EQ(editor::AviFrameDelay(Case.Scale, Case.Rate), Case.Delay) << Case.Scale << "/" << Case.Rate;
}

// A frame of Image at Left, Top with the pixel rows given, its disposal and, when
// Transparent is 0 or more, that transparent index.
void AddFrame(gif::TGIFImage& Image, uint16_t Left, uint16_t Top, std::vector<std::vector<uint8_t>> Rows,
              gif::TFrameDisposal Disposal, int Transparent = -1) {
  // The control extension carries the disposal and, when asked for, the transparent index. It is
  // attached before the frame's bounds are set.
  auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
  auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get());
  Control->SetDisposal(Disposal);
  if (Transparent >= 0) {
    Control->SetTransparent(true);
    Control->SetTransparentColor(static_cast<uint8_t>(Transparent));
  }
  Frame->Extensions()->Add(std::move(Control));
  // Width comes from the first row and height from the row count, so every row must be as long as
  // the first.
  Frame->SetBounds(Left, Top, static_cast<uint16_t>(Rows[0].size()), static_cast<uint16_t>(Rows.size()));
  Frame->AllocatePixels();
  for (size_t Y = 0; Y < Rows.size(); ++Y) std::copy(Rows[Y].begin(), Rows[Y].end(), Frame->Scanline(static_cast<int>(Y)));
  Image.Frames().Add(std::move(Frame));
}

// Colour indexes 0, 1 and 2 follow the order in which the colours are added; the background given
// to the screen is the colour at index 0.
TEST(AviScreen, DrawsEachFrameAsAPlayerShowsIt) {
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(4);
  Image.Header().SetScreenHeight(2);
  for (const base::TColor Colour : {0x000000, 0xFFFFFF, 0x0000FF}) Image.GetGlobalColorMap()->Add(Colour);
  using gif::TFrameDisposal;
  // Frame 0 fills the screen with 1 and is disposed to background, so frame 1 is drawn on zeros.
  // Frame 1 is disposed to previous, so frame 2 is drawn on those zeros again. Frames 2 and 3
  // stay.
  AddFrame(Image, 0, 0, {{1, 1, 1, 1}, {1, 1, 1, 1}}, TFrameDisposal::fdBackground);
  AddFrame(Image, 1, 0, {{0, 2}}, TFrameDisposal::fdPrevious, 0);
  AddFrame(Image, 3, 1, {{1}}, TFrameDisposal::fdDoNotDispose);
  AddFrame(Image, 2, 1, {{2, 2, 2}}, TFrameDisposal::fdDoNotDispose);
  // The palette is deleted once its colour table has been taken, before any frame is drawn.
  const gdi::HPALETTE Palette = Image.GetGlobalColorMap()->MakePalette();
  editor::TAviScreen Screen(4, 2, editor::ColorTableOf(Palette), 0x000000);
  gdi::DeleteObject(Palette);
  // Rows bottom-up: the screen's second row first.
  const std::vector<std::vector<uint8_t>> Expected = {
      {1, 1, 1, 1, 1, 1, 1, 1},
      {0, 0, 0, 0, 0, 0, 2, 0},  // on the cleared screen; its transparent pixel shows it
      {0, 0, 0, 1, 0, 0, 0, 0},  // the screen before the second frame, and one white pixel
      {0, 0, 2, 2, 0, 0, 0, 0},  // cut at the screen's right edge
  };
  // Each Rows() result holds the screen's two rows of four, bottom row first, after the frames
  // drawn so far.
  for (int Index = 0; Index < 4; ++Index) {
    Screen.Draw(*Image.Frames().SubImages(Index));
    EXPECT_EQ(Screen.Rows(), Expected[Index]) << "after frame " << Index;
  }
}

class AviCommandsTest : public MainWindowTest {
 protected:
  // Makes a 24 x 16 raw video with ffmpeg in the start folder, with Frames frames at Rate frames a
  // second, and returns its path.
  std::string Video(const std::string& Name, const std::string& PixelFormat, int Rate, int Frames) {
    return avitest::MakeVideo(Start.Path(), Name, "rawvideo", PixelFormat, 24, 16, Rate, Frames).string();
  }
  // Opens Name through the open command; Dialogs answers what follows the file choice.
  static void OpenThrough(editor::TGiffer& Giffer, const std::string& Name, TScriptedDialogs& Dialogs,
                          std::vector<uitest::TDialogAnswer> Answers = {}) {
    // The file choice is queued first and the extra answers after it, in order. Only then is the
    // command triggered, because the dialogs come up during the trigger.
    Dialogs.Then(uitest::OpenFiles({Name}));
    for (auto& Answer : Answers) Dialogs.Then(std::move(Answer));
    Giffer.Action("OpenButton")->trigger();
  }
  static int Delay(const gif::TGIFSubImage& Frame) {
    // -1 marks a frame without a control extension, apart from a real delay of 0.
    return Frame.GraphicControlExtension() ? Frame.GraphicControlExtension()->Delay() : -1;
  }
};

TEST_F(AviCommandsTest, AVideoOpensAsTheGIFBesideItWithItsTiming) {
  editor::TGiffer& Giffer = Shown();
  const std::string Clip = Video("clip", "pal8", 15, 4);
  bool LockedMeanwhile = false;
  // The timer fires from the event loop while the conversion runs, so it sees the window as it is
  // mid-conversion.
  QTimer::singleShot(0, [&] {
    LockedMeanwhile = !Giffer.isEnabled();
    // Closing waits for the conversion.
    Giffer.close();
  });
  TScriptedDialogs Dialogs;
  OpenThrough(Giffer, Clip, Dialogs);
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_TRUE(LockedMeanwhile);
  EXPECT_TRUE(Giffer.isEnabled());
  EXPECT_TRUE(Giffer.isVisible());
  // The project takes the video's name with .gif, in the video's folder.
  EXPECT_EQ(Giffer.Project().FileName(), InStart("clip.gif"));
  EXPECT_EQ(Giffer.windowTitle(), "Veltrane Animora Pro: clip.gif");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(InStart("clip.gif"))));
  gif::TGIFImage* Project = Giffer.Project().Image();
  ASSERT_NE(Project, nullptr);
  ASSERT_EQ(Project->Frames().Count(), 4);
  EXPECT_EQ(Project->Width(), 24);
  // The loop extension comes first on frame 0, then every frame's delay (100 / 15).
  const gif::TGIFExtensionList& First = *Project->Frames().SubImages(0)->Extensions();
  // Only frame 0 has two extensions. A loop count of 0 means the animation repeats forever.
  ASSERT_EQ(First.Count(), 2);
  auto* Loop = dynamic_cast<gif::TGIFAppExtNSLoop*>(First.Extensions(0));
  ASSERT_NE(Loop, nullptr);
  EXPECT_EQ(Loop->Loops(), 0);
  for (int Index = 0; Index < 4; ++Index) {
    // 100 / 15 = 6.67 hundredths, rounded to 7 as in AviFrameDelay.
    EXPECT_EQ(Delay(*Project->Frames().SubImages(Index)), 7) << Index;
    if (Index > 0) {
      EXPECT_EQ(Project->Frames().SubImages(Index)->Extensions()->Count(), 1);
    }
  }
  // The 8-bit frames keep their colours exactly.
  const avitest::Bytes Expected = avitest::DecodeWithFFmpeg(Clip);
  graphics::TBitmap* Third = Project->Frames().SubImages(2)->GetBitmap();
  ASSERT_NE(Third, nullptr);
  for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{13, 5}, std::pair{23, 15}}) {
    // Decoded frames follow one another at 24 x 16 x 3 bytes each. For frame 2 at (13, 5) the
    // offset is 2304 + (24 * 5 + 13) * 3 = 2703.
    const size_t At = size_t{2} * 24 * 16 * 3 + (size_t{24} * Y + X) * 3;
    // The pixel's three decoded bytes enter the colour in reverse order: the third at the low end,
    // the first at bits 16 to 23.
    EXPECT_EQ(Third->Canvas().Pixels(X, Y), graphics::TColor(Expected[At + 2] | Expected[At + 1] << 8 | Expected[At] << 16))
        << X << "," << Y;
  }
}

TEST_F(AviCommandsTest, AnExistingGIFIsOverwrittenOnlyWhenTheUserAgrees) {
  maintest::WriteGIF(InStart("first.gif"));
  editor::TGiffer& Giffer = Shown({InStart("first.gif")});
  const std::string Clip = Video("clip", "bgr24", 10, 2);
  maintest::WriteGIF(InStart("clip.gif"), 5, 5);
  const avitest::Bytes Old = avitest::LoadFile(InStart("clip.gif"));
  TScriptedDialogs Refused;
  // Calls()[0] is the file choice, so [1] is the overwrite question. Cancel must keep both the old
  // clip.gif bytes and the open project.
  OpenThrough(Giffer, Clip, Refused, {uitest::Press(ui::mrCancel)});
  ASSERT_TRUE(Refused.Done());
  EXPECT_EQ(Refused.Calls()[1].Text, "File exists. Overwrite?");
  EXPECT_EQ(Refused.Calls()[1].Caption, "Attention");
  EXPECT_EQ(avitest::LoadFile(InStart("clip.gif")), Old);
  EXPECT_EQ(Giffer.Project().FileName(), InStart("first.gif"));

  TScriptedDialogs Agreed;
  // OK replaces clip.gif and opens it as the project, with the video's two frames.
  OpenThrough(Giffer, Clip, Agreed, {uitest::Press(ui::mrOk)});
  ASSERT_TRUE(Agreed.Done());
  EXPECT_EQ(Giffer.Project().FileName(), InStart("clip.gif"));
  ASSERT_NE(Giffer.Project().Image(), nullptr);
  EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), 2);
}

// A file to import, the name it is saved under, and the text its error dialog must show.
struct TBadVideoCase {
  const char* Name;
  avitest::Bytes File;
  const char* Text;
};

TEST_F(AviCommandsTest, AFailedImportChangesNothing) {
  maintest::WriteGIF(InStart("first.gif"));
  editor::TGiffer& Giffer = Shown({InStart("first.gif")});
  gif::TGIFImage* Project = Giffer.Project().Image();
  avitest::TAviSpec Empty;
  Empty.Format = avitest::Format(4, 1, 8);
  avitest::TAviSpec Short = Empty;
  // Frame chunks of 4 and 2 bytes for a 4 x 1 picture at 8 bits a pixel: the second chunk is too
  // short.
  Short.Chunks = {{"00db", {1, 2, 3, 4}}, {"00db", {1, 2}}};
  // Nine different 8192 x 8192 pictures hold more pixels than an animation may.
  avitest::TAviSpec Large;
  Large.Format = avitest::Format(8192, 8192, 8, gdi::BI_RLE8);
  Large.Chunks = {{"00dc", {0, 1}}};
  // Eight more chunks follow the first, each differing in its second byte.
  for (uint8_t Colour = 1; Colour < 9; ++Colour) Large.Chunks.push_back({"00dc", {1, Colour, 0, 1}, 0});
  const std::vector<TBadVideoCase> Cases = {
      {"garbage", avitest::Bytes{'R', 'I', 'F', 'F', 9, 9, 9}, "Failed to open AVI file"},
      {"no frames", avitest::BuildAvi(Empty), "The AVI video holds no frames."},
      {"short frame", avitest::BuildAvi(Short), "Failed to decompress AVI frame"},
      {"too large together", avitest::BuildAvi(Large), "The AVI video is too large to import."},
      // Eight MJPEG frames of 8192 x 8192 whose JPEG data ends at the start of the scan.
      {"mjpeg without scan data", avitest::LoadFile(avitest::TestData("mjpeg-8192-no-scan-data-x8.avi")),
       "Failed to decompress AVI frame"},
  };
  // Each bad file is opened over the same project, which must come through every failure.
  for (const TBadVideoCase& Case : Cases) {
    const std::string Name = InStart(std::string(Case.Name) + ".avi");
    avitest::SaveFile(Name, Case.File);
    TScriptedDialogs Dialogs;
  OpenThrough(Giffer, Name, Dialogs, {uitest::Press(ui::mrOk)});
    ASSERT_TRUE(Dialogs.Done()) << Case.Name;
    // Calls()[1] follows the file choice and carries the error text.
    EXPECT_EQ(Dialogs.Calls()[1].Text, Case.Text) << Case.Name;
    // The same image object stays as the project, not a reloaded copy.
    EXPECT_EQ(Giffer.Project().Image(), Project) << Case.Name;
    EXPECT_EQ(Giffer.Project().FileName(), InStart("first.gif")) << Case.Name;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(InStart(std::string(Case.Name) + ".gif")))) << Case.Name;
    EXPECT_TRUE(Giffer.isEnabled()) << Case.Name;
  }
  // The first project's frames are still there after all five failures.
  EXPECT_EQ(Project->Frames().Count(), 2);
}

TEST_F(AviCommandsTest, AVideoCutShortOpensWithAWarningThatFramesAreMissing) {
  editor::TGiffer& Giffer = Shown();
  // Of the five frames declared, only the first is left in the file.
  const std::string Cut = avitest::CutAfterFirstFrame(Video("clip", "bgr24", 5, 5), "cut.avi").string();
  TScriptedDialogs Dialogs;
  OpenThrough(Giffer, Cut, Dialogs, {uitest::Press(ui::mrOk)});
  ASSERT_TRUE(Dialogs.Done());
  // Exactly two dialogs: the file choice and the warning.
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[1].Text, "The AVI video declares 5 frames but holds 1: frames are missing");
  EXPECT_EQ(Dialogs.Calls()[1].Type, ui::mtWarning);
  ASSERT_NE(Giffer.Project().Image(), nullptr);
  EXPECT_EQ(Giffer.Project().Image()->Frames().Count(), 1);
  EXPECT_EQ(Giffer.Project().FileName(), InStart("cut.gif"));
}

TEST_F(AviCommandsTest, APictureThatStaysIsKeptOnceWithTheDelaysOfItsFrames) {
  editor::TGiffer& Giffer = Shown();
  // 41 frames of 4096 x 4096 would pass what an animation may hold; two pictures do not.
  avitest::TAviSpec Spec;
  Spec.Format = avitest::Format(4096, 4096, 8, gdi::BI_RLE8, {0x000000, 0xFFFFFF});
  Spec.Chunks = {{"00dc", {0, 1}}};
  // Only chunk 20 changes the picture; every other chunk leaves it as it was. So chunks 0 to 19
  // show one picture and chunks 20 to 40 show the other.
  for (int I = 1; I <= 40; ++I)
    Spec.Chunks.push_back(I == 20 ? avitest::TChunk{"00dc", {1, 1, 0, 1}, 0}
                                  : avitest::TChunk{"00dc", I % 2 ? avitest::Bytes{0, 1} : avitest::Bytes{}, 0});
  const std::string Name = InStart("still.avi");
  avitest::SaveFile(Name, avitest::BuildAvi(Spec));
  TScriptedDialogs Dialogs;
  OpenThrough(Giffer, Name, Dialogs);
  ASSERT_TRUE(Dialogs.Done());
  gif::TGIFImage* Project = Giffer.Project().Image();
  ASSERT_NE(Project, nullptr);
  ASSERT_EQ(Project->Frames().Count(), 2);
  // Each video frame counts for 10 hundredths here, so 20 frames give 200 and the remaining 21
  // give 210.
  EXPECT_EQ(Delay(*Project->Frames().SubImages(0)), 20 * 10);
  EXPECT_EQ(Delay(*Project->Frames().SubImages(1)), 21 * 10);
  // The second picture is kept at the full 4096-pixel width.
  EXPECT_EQ(Project->Frames().SubImages(1)->Width(), 4096);
}

// A GIF of three 8 x 6 frames with the delays given, black and white on a global table.
void WriteGIFWithDelays(const std::string& FileName, std::vector<uint16_t> Delays) {
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(8);
  Image.Header().SetScreenHeight(6);
  Image.GetGlobalColorMap()->Add(0x000000);
  Image.GetGlobalColorMap()->Add(0xFFFFFF);
  for (size_t Index = 0; Index < Delays.size(); ++Index) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    auto Control = std::make_unique<gif::TGIFGraphicControlExtension>(Frame.get());
    Control->SetDelay(Delays[Index]);
    Frame->Extensions()->Add(std::move(Control));
    Frame->SetBounds(0, 0, 8, 6);
    Frame->AllocatePixels();
    // Value 1 appears only in column Index, so each frame differs from the others.
    for (int Y = 0; Y < 6; ++Y)
      for (int X = 0; X < 8; ++X) Frame->Scanline(Y)[X] = static_cast<uint8_t>(X == static_cast<int>(Index));
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(FileName);
}

std::string Probe(const std::string& FileName) {
  // Prints width, height, frame rate and packet count of the first video stream as one CSV line,
  // in the order the expected strings show.
  return avitest::RunCommand("ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                             "stream=nb_frames,r_frame_rate,width,height -of csv=p=0 '" + FileName + "'");
}

TEST_F(AviCommandsTest, SavingAsAVIWritesEveryFrameWithTheGlobalTable) {
  WriteGIFWithDelays(InStart("clip.gif"), {0, 25, 10});
  editor::TGiffer& Giffer = Shown({InStart("clip.gif")});
  // A frame without pixels keeps its place as an empty chunk.
  Giffer.Project().Image()->Frames().Add(std::make_unique<gif::TGIFSubImage>(Giffer.Project().Image()));
  // Rebind makes the preview see the added frame. SetModified lets the test check that the save
  // clears the flag.
  Giffer.Preview()->Rebind();
  Giffer.Project().SetModified(true);
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("out.avi"))});
  Giffer.Action("Saveas1")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_FALSE(Giffer.Project().Modified());
  // The first delay that is not 0 sets the rate: 100 / 25 frames a second.
  EXPECT_EQ(Probe(InStart("out.avi")), "8,6,4/1,4\n");
  avi::TAVIVideoReader Video(InStart("out.avi"));
  ASSERT_EQ(Video.Length(), 4);
  const avitest::Bytes File = avitest::LoadFile(InStart("out.avi"));
  // Starts at 1, so reading 0 from the file shows that the last chunk, the empty frame, has size
  // 0.
  uint32_t LastChunkSize = 1;
  std::memcpy(&LastChunkSize, File.data() + File.size() - 4, 4);
  EXPECT_EQ(LastChunkSize, 0u);
  const auto FrameBytes = [&](int Position) {
    const auto* Start = reinterpret_cast<const uint8_t*>(&Video.Frame(Position));
    // A frame is a 40-byte header, a 256-entry table of 1024 bytes and 8 x 6 = 48 bytes of 8-bit
    // pixels.
    return avitest::Bytes(Start, Start + 40 + 1024 + 48);
  };
  const avitest::Bytes Before = FrameBytes(2);
  EXPECT_EQ(FrameBytes(3), Before) << "the empty frame repeats the one before";
  EXPECT_NE(FrameBytes(0), Before);
  const gdi::BITMAPINFOHEADER& Frame = Video.Frame(1);
  // Frames stay at 8 bits a pixel.
  EXPECT_EQ(Frame.biBitCount, 8);
  EXPECT_EQ(Video.Format().size(), 40u + 2 * 4) << "the global table";
  // Frame 1 is white in its column 1; rows are bottom-up.
  const uint8_t* Bits = reinterpret_cast<const uint8_t*>(&Frame) + 40 + 1024;
  EXPECT_EQ(Bits[1], 1);
  EXPECT_EQ(Bits[0], 0);
  // Row 5 in file order is the screen's top row; its column 1 is white too.
  EXPECT_EQ(Bits[8 * 5 + 1], 1);
}

TEST_F(AviCommandsTest, FramesWithTablesOfTheirOwnAreComposedOnTheScreenInTheWebCube) {
  // A picture opened as a project has one frame with a local table; a second, smaller
  // frame at an offset comes from the preview's Add.
  gif::TGIFImage Image;
  Image.Header().SetScreenWidth(10);
  Image.Header().SetScreenHeight(8);
  // Both frames have a two-entry local table and no global table exists; their first colours
  // differ.
  for (int Index = 0; Index < 2; ++Index) {
    auto Frame = std::make_unique<gif::TGIFSubImage>(&Image);
    Frame->ColorMap()->Add(Index == 0 ? 0x0000FF : 0x00FF00);
    Frame->ColorMap()->Add(0x000000);
    if (Index == 0)
      Frame->SetBounds(0, 0, 10, 8);
    else
      Frame->SetBounds(6, 5, 4, 3);
    Frame->AllocatePixels();
    Image.Frames().Add(std::move(Frame));
  }
  Image.SaveToFile(InStart("local.gif"));
  editor::TGiffer& Giffer = Shown({InStart("local.gif")});
  // The export must leave the preview's draw flags as it found them.
  const gif::TGIFDrawFlags Flags = Giffer.Preview()->PreviewGif()->DrawFlags();
  TScriptedDialogs Dialogs({uitest::SaveAs(InStart("out.avi"))});
  Giffer.Action("Saveas1")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_EQ(Giffer.Preview()->PreviewGif()->DrawFlags(), Flags);
  // Two frames with no delay give a rate of 100 frames a second.
  EXPECT_EQ(Probe(InStart("out.avi")), "10,8,100/1,2\n");
  avi::TAVIVideoReader Video(InStart("out.avi"));
  // The format's table holds the 216 colours of the web cube, at 4 bytes each.
  EXPECT_EQ(Video.Format().size(), 40u + 216 * 4);
  const gdi::BITMAPINFOHEADER& Second = Video.Frame(1);
  const auto* Table = reinterpret_cast<const gdi::RGBQUAD*>(reinterpret_cast<const uint8_t*>(&Second) + 40);
  const uint8_t* Bits = reinterpret_cast<const uint8_t*>(Table) + 1024;
  // Rows are padded to 12 bytes for a width of 10 and stored bottom-up, so screen row Y is file
  // row 7 - Y.
  const auto ColourAt = [&](int X, int Y) {
    const gdi::RGBQUAD& C = Table[Bits[(7 - Y) * 12 + X]];
    return C.rgbRed | C.rgbGreen << 8 | C.rgbBlue << 16;
  };
  EXPECT_EQ(ColourAt(0, 0), 0x0000FF) << "the first frame stays beneath";
  // Pixels that were never set stay at index 0, each frame's first colour. (7, 6) lies in the
  // second frame's area, from (6, 5) to (9, 7).
  EXPECT_EQ(ColourAt(7, 6), 0x00FF00) << "the second frame at its place";
}

TEST_F(AviCommandsTest, RefusedExportsLeaveTheOldFileAlone) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({InStart("clip.gif")});
  TScriptedDialogs Nowhere({uitest::SaveAs(InStart("missing/out.avi")), uitest::Press(ui::mrOk)});
  Giffer.Action("Saveas1")->trigger();
  ASSERT_TRUE(Nowhere.Done());
  // Calls()[0] is the save dialog, so the error is at [1]; the message names the path and gives
  // the system's reason.
  EXPECT_EQ(Nowhere.Calls()[1].Text, "Failed to create AVI file: Cannot create file \"" + InStart("missing/out.avi") +
                                         "\". No such file or directory");

  Giffer.Project().Image()->Frames().Clear();
  Giffer.Preview()->Rebind();
  avitest::SaveFile(InStart("out.avi"), {'o', 'l', 'd'});
  // With no frames the export cannot take a bitmap. Yes answers the overwrite question and OK
  // dismisses the error, which sits at [2].
  TScriptedDialogs Dialogs(
      {uitest::SaveAs(InStart("out.avi")), uitest::Press(ui::mrYes), uitest::Press(ui::mrOk)});
  Giffer.Action("Saveas1")->trigger();
  ASSERT_TRUE(Dialogs.Done());
  EXPECT_EQ(Dialogs.Calls()[2].Text, "Failed to retrieve bitmap info");
  // The refused export leaves the three old bytes in place.
  EXPECT_EQ(avitest::LoadFile(InStart("out.avi")), (avitest::Bytes{'o', 'l', 'd'}));
  EXPECT_TRUE(Giffer.isEnabled());
}

// Whether each menu of the window can be opened, by name.
std::map<std::string, bool> MenuStates(const editor::TGiffer& Giffer) {
  std::map<std::string, bool> States;
  // Each menu is keyed by its object name and judged by its own menu action.
  for (const QMenu* Menu : Giffer.findChildren<QMenu*>())
    States[Menu->objectName().toStdString()] = Menu->menuAction()->isEnabled();
  return States;
}

TEST_F(AviCommandsTest, TheLockOfAConversionPutsBackTheMenusAsItFoundThem) {
  maintest::WriteGIF(InStart("clip.gif"));
  editor::TGiffer& Giffer = Shown({InStart("clip.gif")});
  const std::map<std::string, bool> Before = MenuStates(Giffer);
  // No frame editor is open, so its menus are off.
  ASSERT_FALSE(Before.at("Edit1"));
  ASSERT_FALSE(Before.at("View1"));
  // With some menus off and some on, the comparisons show whether the lock restores each menu's
  // own state instead of enabling them all.
  ASSERT_TRUE(Before.at("Frame1"));
  TScriptedDialogs Saved({uitest::SaveAs(InStart("out.avi"))});
  Giffer.Action("Saveas1")->trigger();
  ASSERT_TRUE(Saved.Done());
  // The states are compared after a successful save, a refused save and an open.
  EXPECT_EQ(MenuStates(Giffer), Before) << "after a save";
  TScriptedDialogs Refused({uitest::SaveAs(InStart("missing/out.avi")), uitest::Press(ui::mrOk)});
  Giffer.Action("Saveas1")->trigger();
  ASSERT_TRUE(Refused.Done());
  EXPECT_EQ(MenuStates(Giffer), Before) << "after a refused save";
  TScriptedDialogs Opened;
  OpenThrough(Giffer, Video("video", "pal8", 15, 2), Opened);
  ASSERT_TRUE(Opened.Done());
  ASSERT_EQ(Giffer.Project().FileName(), InStart("video.gif"));
  EXPECT_EQ(MenuStates(Giffer), Before) << "after an open";
}

}  // namespace

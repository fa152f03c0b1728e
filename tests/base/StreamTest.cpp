#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "platform/base/Exceptions.h"
#include "platform/base/Stream.h"
#include "platform/base/TempFiles.h"
#include "tests/base/FileSizeLimit.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

using namespace base;
namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test {
 protected:
  std::string Path(const char* Name) const { return (Dir / Name).string(); }
  size_t EntryCount() const { return std::distance(fs::directory_iterator(Dir), fs::directory_iterator()); }
  const testsupport::TTempFolder Temp{"animora-stream-"};
  const fs::path Dir = Temp.Path();
};

}  // namespace

TEST(MemoryStream, ReadWriteSeekAndCheckedReads) {
  TMemoryStream S;
  S.WriteBuffer("abcdef", 6);
  EXPECT_EQ(S.Size(), 6);
  S.SetPosition(4);
  char Buf[4] = {};
  EXPECT_EQ(S.Read(Buf, 4), 2);
  EXPECT_EQ(std::string(Buf, 2), "ef");
  EXPECT_EQ(S.Read(Buf, 1), 0);
  S.SetPosition(5);
  EXPECT_THROW(S.ReadBuffer(Buf, 2), EReadError);
  S.Seek(10, TSeekOrigin::soBeginning);  // writing past the end extends with zeros
  S.WriteBuffer("z", 1);
  EXPECT_EQ(S.Size(), 11);
  EXPECT_EQ(S.Memory()[7], 0);
  EXPECT_EQ(S.Seek(-1, TSeekOrigin::soEnd), 10);
  S.SetSize(3);
  EXPECT_EQ(S.Position(), 3);
}

TEST_F(FileTest, AtomicSaveReplacesTheTargetOnlyOnSuccess) {
  const std::string Target = Path("out.bin");
  WriteFileAtomically(Target, [](TStream& S) { S.WriteBuffer("old", 3); });
  ASSERT_EQ(testsupport::ReadText(Target), "old");
  chmod(Target.c_str(), 0640);

  EXPECT_THROW(WriteFileAtomically(Target, [](TStream& S) {
                 S.WriteBuffer("partial", 7);
                 throw EWriteError("Stream write error");
               }),
               EWriteError);
  EXPECT_EQ(testsupport::ReadText(Target), "old");
  EXPECT_EQ(EntryCount(), 1u) << "the temporary file is removed";

  WriteFileAtomically(Target, [](TStream& S) { S.WriteBuffer("new", 3); });
  EXPECT_EQ(testsupport::ReadText(Target), "new");
  struct stat Info {};
  stat(Target.c_str(), &Info);
  EXPECT_EQ(Info.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileTest, FileStreamErrorsNameTheFile) {
  try {
    TFileStream S(Path("missing"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& E) {
    EXPECT_NE(std::string(E.what()).find("Cannot open file \"" + Path("missing") + "\"."), std::string::npos);
  }
  EXPECT_THROW(TFileStream(Path("no/such/dir"), fmCreate), EFCreateError);
  EXPECT_THROW(WriteFileAtomically(Path("no/such/dir"), [](TStream&) {}), EFCreateError);
  EXPECT_THROW(TFileStream(Dir.string(), fmOpenRead), EFOpenError);
}

TEST_F(FileTest, FileStreamRoundTripsThroughMemoryStream) {
  TMemoryStream M;
  M.WriteBuffer("0123456789", 10);
  M.SaveToFile(Path("m.bin"));
  TFileStream F(Path("m.bin"), fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(F.Size(), 10);
  F.SetPosition(8);
  char Two[2];
  F.ReadBuffer(Two, 2);
  EXPECT_EQ(std::string(Two, 2), "89");
  TMemoryStream Back;
  Back.LoadFromFile(Path("m.bin"));
  EXPECT_EQ(Back.Bytes(), M.Bytes());
}

namespace {

std::string WriteErrorOf(const std::function<void()>& Body) {
  try {
    filesizetest::WithFileSizeLimit(4096, Body);
  } catch (const EWriteError& E) {
    return E.what();
  }
  return "no EWriteError";
}

}  // namespace

TEST_F(FileTest, AFailedWriteNamesTheFileAndTheReason) {
  const std::string Target = Path("out.bin");
  const std::string TooLarge = "Cannot write file \"" + Target + "\". File too large";
  const std::vector<char> Big(10000, 'x');
  struct Case {
    const char* What;
    std::function<void()> Body;
    std::string Expected;
  };
  const Case Cases[] = {
      {"a file stream on a full device",
       [] {
         TFileStream Full("/dev/full", fmOpenWrite);
         Full.WriteBuffer("x", 1);
       },
       "Cannot write file \"/dev/full\". No space left on device"},
      {"a file stream", [&] { TFileStream(Target, fmCreate).WriteBuffer(Big.data(), 10000); }, TooLarge},
      {"a file stream's size", [&] { TFileStream(Target, fmCreate).SetSize(10000); }, TooLarge},
      // The temporary file's name means nothing to the user: the target's is given.
      {"an atomic save",
       [&] { WriteFileAtomically(Target, [&](TStream& S) { S.WriteBuffer(Big.data(), 10000); }); }, TooLarge},
  };
  for (const Case& C : Cases) EXPECT_EQ(WriteErrorOf(C.Body), C.Expected) << C.What;
}

TEST_F(FileTest, TemporaryFilesCarryTheProgramsName) {
  TAtomicFileStream Stream(Path("out.bin"));
  EXPECT_TRUE(std::regex_match(fs::path(Stream.FileName()).filename().string(),
                               std::regex("out\\.bin\\.base_tests-[0-9a-f]{8}\\.tmp")))
      << Stream.FileName();
}

TEST_F(FileTest, TheLongestNameAFolderTakesSavesAtomically) {
  const std::string Target = Path(std::string(NAME_MAX, 'n').c_str());
  WriteFileAtomically(Target, [](TStream& S) { S.WriteBuffer("long", 4); });
  EXPECT_EQ(testsupport::ReadText(Target), "long");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileTest, ASignalRemovesTheRegisteredFilesAndEndsTheProgram) {
  // In a child: an unfinished atomic save, a file registered through its folder, a
  // folder registered with what it holds (a link in it is not followed) and a file
  // that is not registered; then the signal.
  struct Case {
    int Signal;
    bool IgnoredBefore;  // as under nohup: the signal stays ignored
  };
  for (const Case C : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGQUIT, false},
                       Case{SIGHUP, true}}) {
    fs::remove_all(Dir);
    fs::create_directories(Dir / "sub");
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      std::signal(C.Signal, C.IgnoredBefore ? SIG_IGN : SIG_DFL);
      RemoveTempFilesOnSignal();
      TAtomicFileStream Save(Path("out.bin"));
      Save.WriteBuffer("unfinished", 10);
      const int Sub = open(Path("sub").c_str(), O_RDONLY | O_DIRECTORY);
      close(openat(Sub, ".part", O_WRONLY | O_CREAT, 0666));
      const TTempFileGuard Part(".part", Sub);
      close(open(Path("kept").c_str(), O_WRONLY | O_CREAT, 0666));
      fs::create_directories(Dir / "tree/a/b");
      close(open(Path("tree/a/b/file").c_str(), O_WRONLY | O_CREAT, 0666));
      fs::create_symlink(Path("kept"), Dir / "tree/link");
      const TTempFileGuard Tree(Path("tree"), AT_FDCWD, TTempKind::Folder);
      raise(C.Signal);
      _exit(7);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    std::vector<std::string> Left;
    for (const auto& Entry : fs::recursive_directory_iterator(Dir))
      Left.push_back(fs::relative(Entry.path(), Dir).string());
    std::sort(Left.begin(), Left.end());
    if (C.IgnoredBefore) {
      EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 7) << C.Signal;
      EXPECT_EQ(Left.size(), 9u) << C.Signal;
    } else {
      EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == C.Signal) << C.Signal << " status " << Status;
      EXPECT_EQ(Left, (std::vector<std::string>{"kept", "sub"})) << C.Signal;
    }
  }
}

/*
 * Exercises the stream layer: memory and file streams, atomic saves that write a temporary file
 * and then replace the target, error messages that name the file, and removal of registered
 * temporary files when a signal arrives. Each FileTest case works in its own temporary folder.
 * Several cases count the folder's entries afterwards, so a leftover temporary file shows up as an
 * extra entry. Some cases change process-wide state: a file size limit, the program's short name
 * or signal handling. They either restore it within the case or change it only in a forked child.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
  // Counts only the folder's direct entries, not those below. An atomic save of a file in Dir puts
  // its temporary file among them.
  size_t EntryCount() const { return std::distance(fs::directory_iterator(Dir), fs::directory_iterator()); }
  const testsupport::TTempFolder Temp{"animora-stream-"};
  // Must stay declared after Temp: members are built in declaration order, so Temp has to exist
  // before its path is read here.
  const fs::path Dir = Temp.Path();
};

}  // namespace

// Read returns a short count near the end: asking for 4 bytes at position 4 of 6 gives 2, then 0.
// ReadBuffer instead throws EReadError when fewer bytes remain than asked, here 1 of 2.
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
  // Seeking to 10 and writing one byte gives size 11, with bytes 6 to 9 zero; index 7 is one of
  // them.
  EXPECT_EQ(S.Size(), 11);
  EXPECT_EQ(S.Memory()[7], 0);
  // soEnd counts from the size: 11 - 1 = 10.
  EXPECT_EQ(S.Seek(-1, TSeekOrigin::soEnd), 10);
  S.SetSize(3);
  // Shrinking below the position pulls the position back to the new size, 3, rather than leaving
  // it at 10.
  EXPECT_EQ(S.Position(), 3);
}

// A writer that throws must leave the target's old bytes and no temporary file. A later successful
// save replaces the contents but keeps the target's permission bits.
TEST_F(FileTest, AtomicSaveReplacesTheTargetOnlyOnSuccess) {
  const std::string Target = Path("out.bin");
  WriteFileAtomically(Target, [](TStream& S) { S.WriteBuffer("old", 3); });
  ASSERT_EQ(testsupport::ReadText(Target), "old");
  // The check at the end expects exactly this mode after the replacement.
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

// Each open failure maps to its own exception. A missing file gives EFOpenError with the quoted
// path in its message. A missing folder gives EFCreateError, both for a created stream and for an
// atomic save. A folder opened for reading gives EFOpenError.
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
  // Reading at position 8 gets the last two of the ten bytes. LoadFromFile must then reproduce the
  // whole buffer.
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

// Runs Body under a 4096-byte file size limit and returns the EWriteError message, or a fixed text
// when none is thrown. Any other exception passes through after the limit and the SIGXFSZ handling
// are restored.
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
  // With the limit at 4096 bytes, writing or sizing to 10000 bytes fails with EFBIG, whose system
  // text ends this message.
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
         // Opening /dev/full succeeds but every write to it fails with ENOSPC, so the size limit
         // plays no part in this case.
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
  // Each case runs under its own limit, and What names the failing case in the test output.
  for (const Case& C : Cases) EXPECT_EQ(WriteErrorOf(C.Body), C.Expected) << C.What;
}

// The temporary name must be the target's name, the name this test program runs under, eight hex
// digits and .tmp. FileName gives that temporary path, not the target's.
TEST_F(FileTest, TemporaryFilesCarryTheProgramsName) {
  TAtomicFileStream Stream(Path("out.bin"));
  EXPECT_TRUE(std::regex_match(fs::path(Stream.FileName()).filename().string(),
                               std::regex("out\\.bin\\.base_tests-[0-9a-f]{8}\\.tmp")))
      << Stream.FileName();
}

TEST_F(FileTest, TheLongestNameAFolderTakesSavesAtomically) {
  // A NAME_MAX-byte target leaves no room to append anything, so the temporary name has to be
  // shortened. A single entry afterwards shows the temporary file was renamed over the target
  // rather than left behind.
  const std::string Target = Path(std::string(NAME_MAX, 'n').c_str());
  WriteFileAtomically(Target, [](TStream& S) { S.WriteBuffer("long", 4); });
  EXPECT_EQ(testsupport::ReadText(Target), "long");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(FileTest, ASaveWritesOnlyARegularFileAndFollowsLinks) {
  // Each case makes "t" and what it leads to, saves "new" to "t", and either finds the
  // save in the file named or the refusal with everything as it was.
  struct Case {
    const char* What;
    std::function<void()> Make;
    std::string Refusal;  // empty: the save succeeds
    const char* SavedIn;  // the regular file that holds the save
  };
  // A relative link target resolves against the link's own folder, so Link("f", "real/g") leads to
  // real/f.
  const auto Link = [this](const char* To, const char* Name) { fs::create_symlink(To, Dir / Name); };
  // The stream is flushed and closed at the end of the full expression, before the save runs.
  const auto Old = [this](const char* Name) { std::ofstream(Dir / Name) << "old"; };
  const std::string NotRegular = Path("t") + " is not a regular file";
  std::vector<Case> Cases = {
      {"a FIFO", [&] { mkfifo(Path("t").c_str(), 0644); }, NotRegular, nullptr},
      {"a folder", [&] { fs::create_directory(Dir / "t"); }, NotRegular, nullptr},
      {"a link to a FIFO", [&] { mkfifo(Path("fifo").c_str(), 0644), Link("fifo", "t"); }, NotRegular, nullptr},
      {"a loop of links", [&] { Link("u", "t"), Link("t", "u"); }, "A loop of symbolic links", nullptr},
      {"a link to a file in another folder", [&] { Old("real/f"), Link((Dir / "real/f").c_str(), "t"); }, "", "real/f"},
      {"a chain of relative links", [&] { Old("real/f"), Link("real/g", "t"), Link("f", "real/g"); }, "", "real/f"},
      {"a link to a file not made yet", [&] { Link("real/f", "t"); }, "", "real/f"},
  };
  // A device is made only in this folder, and only where the system allows it.
  if (geteuid() == 0)
    Cases.push_back({"a device", [&] { mknod(Path("t").c_str(), S_IFCHR | 0600, makedev(1, 7)); }, NotRegular, nullptr});
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case starts from a Dir holding only the folder real, so nothing from the previous case
    // can interfere.
    fs::remove_all(Dir);
    fs::create_directories(Dir / "real");
    C.Make();
    struct stat Before {};
    // lstat describes t itself, not what it leads to, so the comparison below catches a link that
    // was replaced by a regular file.
    lstat(Path("t").c_str(), &Before);
    try {
      WriteFileAtomically(Path("t"), [](TStream& S) { S.WriteBuffer("new", 3); });
      EXPECT_EQ(C.Refusal, "");
    } catch (const EFCreateError& E) {
      EXPECT_EQ(E.what(), C.Refusal);
    }
    struct stat After {};
    lstat(Path("t").c_str(), &After);
    EXPECT_EQ(After.st_mode, Before.st_mode) << "what the name is stays";
    EXPECT_EQ(After.st_ino, Before.st_ino);
    if (C.SavedIn) {
      EXPECT_EQ(testsupport::ReadText(Path(C.SavedIn)), "new");
    }
    // No .tmp file may remain after a refused or a successful save, including inside real, where
    // saves through links put theirs.
    for (const auto& Entry : fs::recursive_directory_iterator(Dir))
      EXPECT_NE(Entry.path().extension(), ".tmp") << "left: " << Entry.path();
  }
  // The temporary file goes beside the file the link names, where the rename can reach.
  fs::create_symlink("real/f", Dir / "beside");
  // beside leads to real/f, which does not exist at this point; the stream's FileName is its
  // temporary file, not the target.
  const TAtomicFileStream Stream(Path("beside"));
  EXPECT_EQ(fs::path(Stream.FileName()).parent_path(), Dir / "real");
}

// A forked child prepares the files and raises the signal; the parent inspects what is left after
// waitpid.
TEST_F(FileTest, ASignalRemovesTheRegisteredFilesAndEndsTheProgram) {
  // In a child: an unfinished atomic save, a file registered through its folder, a
  // folder registered with what it holds (a link in it is not followed), more files
  // than one block of the registry holds, and a file that is not registered; then the
  // signal. Every signal whose default action ends a program is tried.
  struct Case {
    int Signal;
    bool IgnoredBefore;  // as under nohup or trap '': the signal stays ignored
  };
  // The two ignored cases come first; the loop below adds every listed signal with its default
  // action.
  std::vector<Case> Cases = {{SIGHUP, true}, {SIGXFSZ, true}};
  for (const int Signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGXCPU, SIGALRM, SIGVTALRM, SIGPROF,
                           SIGUSR1, SIGUSR2, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX})
    Cases.push_back({Signal, false});
  constexpr int ManyFiles = 150;
  for (const Case C : Cases) {
    fs::remove_all(Dir);
    fs::create_directories(Dir / "sub");
    fs::create_directories(Dir / "many");
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      // The disposition is set before RemoveTempFilesOnSignal is called, so that call already sees
      // the signal ignored in the IgnoredBefore cases.
      std::signal(C.Signal, C.IgnoredBefore ? SIG_IGN : SIG_DFL);
      RemoveTempFilesOnSignal();
      TAtomicFileStream Save(Path("out.bin"));
      Save.WriteBuffer("unfinished", 10);
      // The .part file is registered by its name relative to the descriptor of sub, not by a full
      // path.
      const int Sub = open(Path("sub").c_str(), O_RDONLY | O_DIRECTORY);
      close(openat(Sub, ".part", O_WRONLY | O_CREAT, 0666));
      const TTempFileGuard Part(".part", Sub);
      close(open(Path("kept").c_str(), O_WRONLY | O_CREAT, 0666));
      fs::create_directories(Dir / "tree/a/b");
      close(open(Path("tree/a/b/file").c_str(), O_WRONLY | O_CREAT, 0666));
      // tree/link leads to kept, which must survive the removal of tree.
      fs::create_symlink(Path("kept"), Dir / "tree/link");
      // Registered as a folder, tree is removed together with everything below it.
      const TTempFileGuard Tree(Path("tree"), AT_FDCWD, TTempKind::Folder);
      std::vector<TTempFileGuard> Many;
      for (int I = 0; I < ManyFiles; ++I) {
        const std::string Name = (Dir / "many" / std::to_string(I)).string();
        close(open(Name.c_str(), O_WRONLY | O_CREAT, 0666));
        Many.emplace_back(Name);
      }
      // When the signal is ignored, the child reaches _exit(7), which runs no destructors. None of
      // the guards or the unfinished save then removes anything.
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
      // Nothing was removed. sub, sub/.part, many, kept, tree, tree/a, tree/a/b, tree/a/b/file,
      // tree/link and the save's temporary file make 10, plus the 150 numbered files.
      EXPECT_EQ(Left.size(), 10u + ManyFiles) << C.Signal;
    } else {
      EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == C.Signal) << C.Signal << " status " << Status;
      // Only kept and the two folders whose files were registered one by one remain. The child
      // must end through the signal itself, not through _exit.
      EXPECT_EQ(Left, (std::vector<std::string>{"kept", "many", "sub"})) << C.Signal;
    }
  }
}

// The program's short name becomes 229 bytes of p followed by a two-byte UTF-8 character. It is
// restored right after the save, so later tests see the real name.
TEST_F(FileTest, ARenamedProgramStillFindsRoomForItsTemporaryNames) {
  // A program named with 230 bytes, saving to the longest name a folder takes.
  char* const Saved = program_invocation_short_name;
  std::string Long(229, 'p');
  Long += "\xc3\xa9";  // cut, if at all, before the character, never inside it
  program_invocation_short_name = Long.data();
  const std::string Owner = TempFileOwner();
  const std::string Target = Path(std::string(NAME_MAX, 'n').c_str());
  WriteFileAtomically(Target, [](TStream& S) { S.WriteBuffer("long", 4); });
  program_invocation_short_name = Saved;
  // TempFileOwner gives at most 32 bytes, all of them p, so the cut falls before the two-byte
  // character.
  EXPECT_LE(Owner.size(), 32u);
  EXPECT_EQ(Owner, std::string(Owner.size(), 'p'));
  EXPECT_EQ(testsupport::ReadText(Target), "long");
  // When they fit, TempNameFor joins the prefix, the name and the suffix as they are.
  EXPECT_EQ(TempNameFor(".", "abc", ".x.part"), ".abc.x.part");
  // A 300-byte name is cut so that the whole result is exactly NAME_MAX bytes.
  EXPECT_EQ(TempNameFor(".", std::string(300, 'a'), ".x.part").size(), size_t{NAME_MAX});
}

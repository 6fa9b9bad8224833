// Where hushkite-render writes, and what it leaves: a symbolic link stays a link and its target
// gets the audio, a device or a FIFO is written straight into, a replaced file keeps its
// permissions (and owner, where the user may keep it), names up to the folder's limit work,
// and a run ended by a signal leaves no temporary file and exits with 128 + the signal.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/HostTestSupport.h"
#include "host/OutputFile.h"

using namespace hosttest;

namespace {

constexpr int kRate = 48000;

// Files whose name shows they are a run's temporary files.
std::vector<std::string> TemporaryFiles(const ScratchFolder& folder)
{
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Root()))
  {
    const std::string name = entry.path().filename().string();
    if (name.find(".hushkite-") != std::string::npos)
      found.push_back(name);
  }
  return found;
}

struct stat StatOf(const std::string& path)
{
  struct stat info{};
  stat(path.c_str(), &info);
  return info;
}

// Polls `condition` for up to ten seconds.
bool WaitFor(const std::function<bool()>& condition)
{
  for (int i = 0; i < 1000; ++i)
  {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Opens the FIFO for writing once its reader has opened it, and writes all of `bytes`, giving up
// after ten seconds (a reader that failed must not leave the test waiting). Returns the open
// descriptor, or -1.
int FeedFifo(const std::string& path, const std::string& bytes)
{
  int fd = -1;
  if (!WaitFor([&]() { return (fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }))
    return -1;
  size_t sent = 0;
  WaitFor([&]() {
    const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
    sent += n > 0 ? static_cast<size_t>(n) : 0;
    return sent == bytes.size();
  });
  return fd;
}

bool IsLink(const std::string& path)
{
  struct stat info{};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

TEST(RenderOutputs, ThroughALinkTheTargetIsWrittenAndTheLinkStays)
{
  ScratchFolder folder;
  WriteAudio(folder.Path("in.wav"), ToneAudio(1, kRate, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  ASSERT_EQ(RunRender({folder.Path("in.wav"), folder.Path("plain.wav")}).exitStatus, 0);
  std::filesystem::create_directory(folder.Path("takes"));
  WriteBytes(folder.Path("takes/old.wav"), "an earlier take\n");
  std::filesystem::create_symlink("takes/old.wav", folder.Path("link.wav"));
  std::filesystem::create_symlink("takes/new.wav", folder.Path("dangling.wav"));

  for (const auto& [link, target] : {std::pair<std::string, std::string>{"link.wav", "takes/old.wav"},
                                     {"dangling.wav", "takes/new.wav"}})
  {
    SCOPED_TRACE(link);
    const ProcessResult run = RunRender({folder.Path("in.wav"), folder.Path(link)});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(IsLink(folder.Path(link)));
    EXPECT_EQ(std::filesystem::read_symlink(folder.Path(link)).string(), target);
    EXPECT_EQ(ReadInts(folder.Path(target)), ReadInts(folder.Path("plain.wav")));
  }
  EXPECT_EQ(TemporaryFiles(folder), std::vector<std::string>{});
}

// /dev/null (reached through a link, so that nothing but the link names it) stays the system's
// device: the figures are printed and nothing is replaced.
TEST(RenderOutputs, DeviceIsWrittenStraightInto)
{
  ScratchFolder folder;
  WriteAudio(folder.Path("in.wav"), ToneAudio(1, kRate, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  std::filesystem::create_symlink("/dev/null", folder.Path("null.wav"));
  const ProcessResult run = RunRender({folder.Path("in.wav"), folder.Path("null.wav")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("deepest reduction"), std::string::npos);
  EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
  EXPECT_TRUE(IsLink(folder.Path("null.wav")));
  EXPECT_EQ(TemporaryFiles(folder), std::vector<std::string>{});
}

// A FIFO gets the stream of a format that libsndfile writes into pipes (AU), and stays a FIFO.
TEST(RenderOutputs, FifoIsWrittenStraightInto)
{
  ScratchFolder folder;
  WriteAudio(folder.Path("in.au"), ToneAudio(1, kRate, 0.3), SF_FORMAT_AU | SF_FORMAT_PCM_16);
  ASSERT_EQ(RunRender({folder.Path("in.au"), folder.Path("plain.au")}).exitStatus, 0);
  const std::string fifo = folder.Path("stream");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);

  std::string received;
  std::thread reader([&]() { received = ReadBytes(fifo); });
  const ProcessResult run = RunRender({folder.Path("in.au"), fifo});
  reader.join();
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
  WriteBytes(folder.Path("received.au"), received);
  EXPECT_EQ(ReadInts(folder.Path("received.au")), ReadInts(folder.Path("plain.au")));
}

// The replaced output keeps its permission bits; a new one gets those of any new file.
TEST(RenderOutputs, ReplacedFileKeepsItsMode)
{
  ScratchFolder folder;
  WriteAudio(folder.Path("in.wav"), ToneAudio(1, kRate, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  for (const mode_t mode : {0600, 0640, 0604, 0660, 0755})
  {
    SCOPED_TRACE(mode);
    const std::string out = folder.Path("out-" + std::to_string(mode) + ".wav");
    WriteBytes(out, "old\n");
    chmod(out.c_str(), mode);
    const ProcessResult run = RunRender({folder.Path("in.wav"), out});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(StatOf(out).st_mode & 07777, mode);
    EXPECT_GT(ReadInts(out).size(), 0u);
  }
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(RunRender({folder.Path("in.wav"), folder.Path("new.wav")}).exitStatus, 0);
  EXPECT_EQ(StatOf(folder.Path("new.wav")).st_mode & 07777, 0666 & ~mask);
}

// Root may replace another user's file (it could write it), and gives the new one its owner.
TEST(RenderOutputs, ReplacedFileKeepsItsOwnerForRoot)
{
  if (geteuid() != 0)
    GTEST_SKIP() << "only root may give a file to another user";
  ScratchFolder folder;
  WriteAudio(folder.Path("in.wav"), ToneAudio(1, kRate, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  const std::string out = folder.Path("theirs.wav");
  WriteBytes(out, "someone else's take\n");
  ASSERT_EQ(chown(out.c_str(), 65534, 65534), 0);
  chmod(out.c_str(), 0644);
  const ProcessResult run = RunRender({folder.Path("in.wav"), out});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(StatOf(out).st_uid, 65534u);
  EXPECT_EQ(StatOf(out).st_gid, 65534u);
  EXPECT_EQ(StatOf(out).st_mode & 07777, 0644u);
}

// Names up to the folder's limit (255 bytes here), for the output and the picture alike, also
// when the temporary name has to cut a name made of two-byte characters.
TEST(RenderOutputs, NamesUpToTheFoldersLimitAreWritten)
{
  ScratchFolder folder;
  WriteAudio(folder.Path("in.wav"), ToneAudio(1, kRate, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  std::string accented = "x";
  for (int i = 0; i < 125; ++i)
    accented += "\xC3\xA9"; // é
  for (const std::string& stem : {std::string(235, 'a'), std::string(251, 'b'), accented})
  {
    SCOPED_TRACE(stem.size());
    const std::string out = folder.Path(stem + ".wav");
    const std::string picture = folder.Path(stem + ".png");
    const ProcessResult run = RunRender({"--editor-png", picture, folder.Path("in.wav"), out});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_GT(ReadInts(out).size(), 0u);
    EXPECT_GT(ReadBytes(picture).size(), 0u);
  }
  EXPECT_EQ(TemporaryFiles(folder), std::vector<std::string>{});
}

TEST(RenderOutputs, TemporaryNameFitsTheLimitAndCutsNoCharacter)
{
  EXPECT_EQ(TemporaryNamePattern("out.wav", 255), ".out.wav.hushkite-XXXXXX");
  EXPECT_EQ(TemporaryNamePattern(std::string(255, 'a'), 255), "." + std::string(238, 'a') + ".hushkite-XXXXXX");
  // 119 two-byte characters: 238 bytes would end inside the 120th, so the name keeps 237.
  std::string accented = "x";
  for (int i = 0; i < 127; ++i)
    accented += "\xC3\xA9";
  const std::string pattern = TemporaryNamePattern(accented, 255);
  EXPECT_LE(pattern.size(), 255u);
  EXPECT_EQ(pattern, "." + accented.substr(0, 237) + ".hushkite-XXXXXX");
}

// An input read from a FIFO has no length known beforehand: the WAV output is written as RF64
// that falls back to a WAV with an extensible header (WAVEX) when it fits, and says so.
TEST(RenderOutputs, InputFromAFifoGivesAWavThatNeverWraps)
{
  ScratchFolder folder;
  const std::string wav = WavBytes(kRate, 1, 2 * kRate / 2, 2 * kRate / 2);
  WriteBytes(folder.Path("in.wav"), wav);
  ASSERT_EQ(RunRender({folder.Path("in.wav"), folder.Path("plain.wav")}).exitStatus, 0);
  const std::string fifo = folder.Path("live");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  StartedRender render = StartRender({fifo, folder.Path("out.wav")});
  const int feed = FeedFifo(fifo, wav);
  if (feed >= 0)
    close(feed);
  const ProcessResult run = FinishRender(render);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  SF_INFO info{};
  ReadAudio(folder.Path("out.wav"), &info);
  EXPECT_EQ(info.format, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16);
  EXPECT_EQ(SummaryText(run.out, "output"), folder.Path("out.wav") + " (WAVEX (Microsoft), Signed 16 bit PCM)");
  EXPECT_EQ(ReadInts(folder.Path("out.wav")), ReadInts(folder.Path("plain.wav")));
}

namespace {

struct SignalCase
{
  const char* name;
  int signal;
  int exitStatus;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
  *out << c.name;
}

class RenderInterrupted : public testing::TestWithParam<SignalCase>
{
};

} // namespace

// The input is a FIFO that the test feeds, so that the render is certainly under way (its
// temporary file exists) when the signal comes, and no timing decides the outcome.
TEST_P(RenderInterrupted, LeavesNoTemporaryFileAndExitsWith128PlusTheSignal)
{
  const SignalCase& c = GetParam();
  ScratchFolder folder;
  const std::string fifo = folder.Path("live");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  StartedRender render = StartRender({"--block", "64", fifo, folder.Path("out.wav")});
  // Ten seconds announced, one second sent.
  const int feed = FeedFifo(fifo, WavBytes(kRate, 1, 2 * 10 * kRate, 2 * kRate));
  EXPECT_GE(feed, 0);
  EXPECT_TRUE(WaitFor([&]() { return !TemporaryFiles(folder).empty(); }));

  kill(render.pid, c.signal);
  if (feed >= 0)
    close(feed);
  const ProcessResult run = FinishRender(render);
  EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
  EXPECT_NE(run.err.find(std::string("hushkite-render: interrupted by ") + c.name), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(TemporaryFiles(folder), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(folder.Path("out.wav")));
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderInterrupted,
                         testing::Values(SignalCase{"SIGINT", SIGINT, 130}, SignalCase{"SIGTERM", SIGTERM, 143},
                                         SignalCase{"SIGHUP", SIGHUP, 129}, SignalCase{"SIGQUIT", SIGQUIT, 131},
                                         SignalCase{"SIGPIPE", SIGPIPE, 141}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// The program's own arguments: a bad one is one line naming it and exit code 2; help and version
// are on standard output; output that cannot be written is a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/storage/SqliteKeyValueStore.h"
#include "program/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using rr::test::RunProgram;

fs::path Scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("rr-cli-test-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir / name;
}

TEST(CommandLineTest, BadArgumentsAreNamedAndExitWithTwo) {
  const std::string png = Scratch("shot.png").string();
  const std::string data = Scratch("data").string();
  const std::string aFile = Scratch("a-file").string();
  std::ofstream(aFile) << "not a folder";
  auto shot = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"screenshot", "--out", png, "--size", "90x160", "--data-dir", data};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  const struct {
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {shot({"--state", "Game", "--stage", "99"}), "--stage 99: out of range"},
      {{"--headless", "--stage", "99", "--data-dir", data}, "--stage 99: out of range"},
      {{"--stage=99", "--data-dir", data}, "--stage 99: out of range"},  // the window, before it opens
      {shot({"--stage", "0"}), "--stage 0"},  // stages count from 1
      {shot({"--stage", "-1"}), "--stage -1"},
      {shot({"--stage", "+2"}), "--stage +2"},
      {shot({"--stage", "0x2"}), "--stage 0x2"},
      {shot({"--state", "Team", "--stage", "2"}), "--stage: the state Team plays no stage"},
      {{"verify-stages", "--stage", "2"}, "--stage: verify-stages does not play one stage"},
      {shot({"--stage", "2x"}), "--stage 2x"},
      {shot({"--stage", "99999999999999999999"}), "--stage 99999999999999999999"},
      {{"--headless", "--seconds", "-1"}, "--seconds -1"},
      {{"--headless", "--seconds", "abc"}, "--seconds abc"},
      {{"--headless", "--seconds", "1e300"}, "--seconds 1e300"},
      {{"--headless", "--seconds", "nan"}, "--seconds nan"},
      {{"--headless", "--seconds"}, "--seconds needs a value"},
      {{"--headless", "--seconds", "0x10"}, "--seconds 0x10"},
      {{"--headless", "--seconds=1e3"}, "--seconds 1e3"},
      {{"--headless", "--seconds", "inf"}, "--seconds inf"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--headless", "--data-dir", ""}, "--data-dir: empty"},
      {{"--headless", "--data-dir="}, "--data-dir: empty"},
      {{"store-results", "--data-dir", data, "--count", "-1"}, "--count -1"},
      {{"store-results", "--data-dir", data, "--count", "1.5"}, "--count 1.5"},
      {shot({"--size", "0x0"}), "--size 0x0"},
      {shot({"--size", "9000x9000"}), "--size 9000x9000"},
      {shot({"--size", "big"}), "--size big"},
      {shot({"--state", "Nowhere"}), "--state Nowhere: unknown state"},
      {{"screenshot", "--out", "/dev/full", "--data-dir", data}, "--out /dev/full"},
      {{"screenshot", "--out", aFile + "/x.png", "--data-dir", data}, "--out " + aFile + "/x.png"},
      {{"screenshot", "--data-dir", data}, "screenshot needs --out"},
      {{"--headless", "--data-dir", aFile}, "--data-dir " + aFile},
      {{"--headless", "--data-dir", aFile + "/saves"}, "--data-dir " + aFile + "/saves"},
      {{"verify-stages", "/no/such/content"}, "verify-stages /no/such/content"},
      {{"verify-stages", aFile}, "verify-stages " + aFile + ": neither a content folder nor a pack"},
      {{"solve-stage", "1", "--threads", "-1"}, "--threads -1"},
      {{"solve-stage", "1", "--threads=0"}, "--threads 0"},
      {{"solve-stage", "1", "--max-tries", "abc"}, "--max-tries abc"},
      {{"solve-stage", "1", "--max-tries", "99999999999999999999"}, "--max-tries 99999999999999999999"},
      {{"solve-stage", "0x10"}, "0x10: not a stage position"},
      {{"solve-stage", "0"}, "0: not a stage position"},
      {{"solve-stage", "2", "99"}, "99: out of range, there are"},
      {{"solve-stage", "--all=1"}, "--all takes no value"},
      {{"solve-stage", "--plot="}, "--plot: empty"},
      {{"solve-stage", "--all", "--plot", aFile + "/curve.png"}, "--plot " + aFile + "/curve.png: no folder"},
      {{"fly"}, "unknown command: fly"},
      {{"--fly"}, "unknown argument: --fly"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.arguments) line += a + " ";
    SCOPED_TRACE(line);
    auto result = RunProgram(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    const std::string program = c.arguments[0] == "solve-stage" ? "solve-stage: " : "ricochet-rink: ";
    EXPECT_NE(result.output.find(program + c.named), std::string::npos) << result.output;
  }
  EXPECT_FALSE(fs::exists(png));
  fs::remove_all(Scratch("").parent_path());
}

// Help and version on standard output with exit 0, in their short and long forms, and options
// with their value attached as well as after them.
TEST(CommandLineTest, HelpVersionAndAttachedValues) {
  const struct {
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {{"--help"}, "usage: ricochet-rink"},
      {{"-h"}, "Exit codes: 0 done"},
      {{"--version"}, "ricochet-rink " RR_VERSION "\n"},
      {{"-V"}, "ricochet-rink " RR_VERSION "\n"},
      {{"solve-stage", "--help"}, "usage: ricochet-rink solve-stage"},
      {{"solve-stage", "-h"}, "Exit codes:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[c.arguments.size() - 1]);
    auto result = RunProgram(c.arguments, rr::test::StandardOutput::Alone);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
  }
  // The stage's number is the one the stage list shows: the headless run names it back.
  const std::string data = Scratch("attached").string();
  for (const auto& stage : {std::vector<std::string>{"--stage=2"}, std::vector<std::string>{"--stage", "2"}}) {
    std::vector<std::string> args = {"--headless", "--seconds=0.2", "--data-dir=" + data};
    args.insert(args.end(), stage.begin(), stage.end());
    auto result = RunProgram(args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Stage 2: "), std::string::npos) << result.output;
  }
  fs::remove_all(Scratch("").parent_path());
}

// Output that cannot be written is never a success: one line says so and the exit is not 0.
TEST(CommandLineTest, OutputThatCannotBeWrittenFails) {
  const std::string data = Scratch("unwritten").string();
  const std::vector<std::string> commands[] = {
      {"--version"},
      {"--help"},
      {"solve-stage", "--help"},
      {"store-results", "--data-dir", data, "--count", "3"},
  };
  for (auto output : {rr::test::StandardOutput::DevFull, rr::test::StandardOutput::ClosedPipe}) {
    for (const auto& arguments : commands) {
      SCOPED_TRACE(arguments[0] + (output == rr::test::StandardOutput::DevFull ? " > /dev/full" : " | closed"));
      auto result = RunProgram(arguments, output);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.exitCode, 1) << result.output;
      EXPECT_NE(result.output.find("ricochet-rink: cannot write the output: "), std::string::npos) << result.output;
      EXPECT_EQ(result.output.find("cannot write the output"), result.output.rfind("cannot write the output"))
          << "more than one line: " << result.output;
    }
  }
  fs::remove_all(Scratch("").parent_path());
}

// verify-stages writes its saves where it is told, reads the content it is given, and
// removes the temporary folder it made even when interrupted.
TEST(CommandLineTest, VerifyStagesUsesItsFoldersAndCleansUp) {
  const fs::path data = Scratch("verify-data");
  auto result = RunProgram({"verify-stages", RR_TEST_FIXTURES "/no-stages", "--data-dir", data.string()});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("no controller or no stages"), std::string::npos) << result.output;
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite"));

  auto tempOf = [](pid_t pid) { return fs::temp_directory_path() / ("rr-verify-stages-" + std::to_string(pid)); };
  for (int delayMs : {0, 100, 300}) {
    SCOPED_TRACE(delayMs);
    rr::test::RunningProgram run({"verify-stages"});
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    run.Kill(SIGTERM);
    run.Wait();
    EXPECT_FALSE(fs::exists(tempOf(run.Pid())));
  }
  // A killed run cannot clean up; the next run removes what it left.
  pid_t killed;
  {
    rr::test::RunningProgram run({"verify-stages"});
    std::string line;
    ASSERT_TRUE(run.ReadLine(line)) << "no stage line";
    run.Kill(SIGKILL);
    run.Wait();
    killed = run.Pid();
  }
  ASSERT_TRUE(fs::exists(tempOf(killed)));
  RunProgram({"verify-stages", RR_TEST_FIXTURES "/no-stages"});
  EXPECT_FALSE(fs::exists(tempOf(killed)));
  fs::remove_all(Scratch("").parent_path());
}

}  // namespace

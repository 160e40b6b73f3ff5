// The program's own arguments: a bad one is one line naming it and exit code 2.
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
      {shot({"--stage", "-1"}), "--stage -1"},
      {shot({"--stage", "2x"}), "--stage 2x"},
      {shot({"--stage", "99999999999999999999"}), "--stage 99999999999999999999"},
      {{"--headless", "--seconds", "-1"}, "--seconds -1"},
      {{"--headless", "--seconds", "abc"}, "--seconds abc"},
      {{"--headless", "--seconds", "1e300"}, "--seconds 1e300"},
      {{"--headless", "--seconds", "nan"}, "--seconds nan"},
      {{"--headless", "--seconds"}, "--seconds needs a value"},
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
      {{"fly"}, "unknown command: fly"},
      {{"--fly"}, "unknown argument: --fly"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.arguments) line += a + " ";
    SCOPED_TRACE(line);
    auto result = RunProgram(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("ricochet-rink: " + c.named), std::string::npos) << result.output;
  }
  EXPECT_FALSE(fs::exists(png));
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

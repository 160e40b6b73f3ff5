// The analytics service: events as JSON lines with their time in a bounded file, posted to a
// collector when one is set; its prerequisite check holds even when the file cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/Analytics.h"
#include "platform/LoopbackServer.h"

namespace {

std::filesystem::path Folder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("rr-analytics-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  return dir;
}

std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(AnalyticsTest, EventsAreTimedJsonLinesInARotatedFile) {
  auto dir = Folder("file");
  engine::FileAnalytics analytics(dir / "sub" / "analytics.jsonl", 400);
  ASSERT_TRUE(analytics.CheckAvailable());  // makes the folder
  analytics.LogEvent("scene_command");
  analytics.LogEvent("a \"quoted\" name");
  auto lines = Lines(analytics.File());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["event"], "a \"quoted\" name");
  const std::string time = lines[0]["time"];
  EXPECT_EQ(time.size(), 24u);  // 2026-12-25T03:30:00.123Z
  EXPECT_EQ(time.back(), 'Z');
  for (int i = 0; i < 40; ++i) analytics.LogEvent("stage_started");
  // Past the bound the file starts again and the old one is kept once beside it.
  EXPECT_LE(std::filesystem::file_size(analytics.File()), 400u);
  std::filesystem::path old = analytics.File();
  old += ".1";
  EXPECT_TRUE(std::filesystem::exists(old));
  EXPECT_LE(std::filesystem::file_size(old), 400u);
  EXPECT_EQ(analytics.Events().size(), 42u);
  std::filesystem::remove_all(dir);
}

// A data folder that cannot be written must not turn the services off that wait for this check.
TEST(AnalyticsTest, AvailableWhenTheFileCannotBeWritten) {
  auto dir = Folder("blocked");
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a-file") << "x";
  engine::FileAnalytics analytics(dir / "a-file" / "analytics.jsonl");
  EXPECT_TRUE(analytics.CheckAvailable());
  analytics.LogEvent("stage_started");
  EXPECT_EQ(analytics.Events(), std::vector<std::string>{"stage_started"});
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsTest, EventsArePostedToTheCollector) {
  rr_test::LoopbackServer server;
  std::mutex mutex;
  std::vector<std::string> bodies;
  server.server.Post("/analytics", [&](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(mutex);
    bodies.push_back(req.body);
  });
  server.Start();
  auto dir = Folder("collector");
  engine::FileAnalytics analytics(dir / "analytics.jsonl");
  analytics.SetCollector(server.Url("/analytics"));
  ASSERT_TRUE(analytics.CheckAvailable());
  analytics.LogEvent("stage_cleared");
  analytics.LogEvent("bonus_received");
  analytics.Flush(std::chrono::milliseconds(3000));
  std::lock_guard lock(mutex);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(bodies[0])["event"], "stage_cleared");
  EXPECT_EQ(nlohmann::json::parse(bodies[1])["event"], "bonus_received");

  // A collector that is not a web address is refused; the file still gets the events.
  engine::FileAnalytics local(dir / "local.jsonl");
  local.SetCollector("file:///etc/passwd");
  ASSERT_TRUE(local.CheckAvailable());
  local.LogEvent("stage_failed");
  EXPECT_EQ(Lines(local.File()).size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace

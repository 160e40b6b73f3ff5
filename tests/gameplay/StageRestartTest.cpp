// Content is read once: playing a stage again opens no file under the asset root that was read
// before, nor lists a folder. The watch is the kernel's (inotify), so it sees every reader, the
// game's own and the libraries'; it sees other processes too, so the game runs on a private copy
// of its content. (A stage may pick a sound or a team at random: a first play of one loads it.)
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/DataLists.h"
#include "engine/core/Resources.h"
#include "gameplay/BootedApp.h"
#include "StageVerifier.h"

namespace {

// Every file and folder opened below a root while it watches.
class OpenWatch {
 public:
  explicit OpenWatch(const std::filesystem::path& root) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    Add(root);
    for (auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.is_directory()) Add(entry.path());
    Opened();  // the walk above opened every folder
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool Ok() const { return fd_ >= 0; }

  struct Opening {
    std::string path;
    bool folder;
  };
  std::vector<Opening> Opened() {
    std::vector<Opening> out;
    alignas(inotify_event) char buffer[1 << 16];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        out.push_back({folders_[e->wd] + "/" + (e->len ? e->name : ""), (e->mask & IN_ISDIR) != 0});
        p += sizeof(inotify_event) + e->len;
      }
    return out;
  }

 private:
  void Add(const std::filesystem::path& folder) {
    const int wd = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    if (wd >= 0) folders_[wd] = folder.string();
  }
  int fd_;
  std::map<int, std::string> folders_;
};

TEST(StageRestartTest, PlayingAStageAgainReadsNothingItReadBefore) {
  namespace fs = std::filesystem;
  const fs::path assets = fs::temp_directory_path() / ("rr-restart-assets-" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::copy(RR_TEST_FIXTURES "/../../assets", assets, fs::copy_options::recursive);
  struct Remove {
    fs::path path;
    ~Remove() { fs::remove_all(path); }
  } remove{assets};
  rr_test::BootedApp booted(assets, "rr-restart-");
  ASSERT_GT(rr::DataLists::GetSettings()->AttackStages.size(), 2u);
  OpenWatch watch(assets);
  ASSERT_TRUE(watch.Ok());
  std::map<std::string, int> fileOpens;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    rr::ChooseStage(*booted.app, 2);
    ASSERT_TRUE(rr::PlayDemo(*booted.app).goal);
    for (const auto& opening : watch.Opened()) {
      if (!opening.folder) EXPECT_EQ(++fileOpens[opening.path], 1) << opening.path << " read again";
      else if (round > 0) ADD_FAILURE() << opening.path << " listed again";
    }
  }
}

}  // namespace

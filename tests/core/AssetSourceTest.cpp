// Content read from a folder and from a pack: the same bytes and listings; a damaged pack keeps
// what is intact, leaves out and names what is not, and the program stops on one it cannot use.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/core/AssetPack.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "program/ProgramRun.h"
#include "render/SdlTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetSource;

// Holds what the logger reports during its lifetime. The callback captures this, so the object has
// to stay at one address until the destructor unsubscribes it.
struct LogLines {
  LogLines() {
    id = engine::Logger::Subscribe([this](engine::LogLevel, const std::string& m, const std::string&) { lines.push_back(m); });
  }
  ~LogLines() { engine::Logger::Unsubscribe(id); }
  int Count(const std::string& part) const {
    int n = 0;
    // Each comparison adds 0 or 1, so a line that contains the part twice still counts once.
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::string All() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
  int id;
  std::vector<std::string> lines;
};

// A file that can't be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncation matters because the tests write over one file again and again; a shorter pack must
// not keep the tail of a longer one.
void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(AssetSourceTest, TheBuildsPackServesTheShippedContentAsTheFolderDoes) {
  auto folder = AssetSource::At(RR_ASSET_DIR);
  auto pack = AssetSource::At(RR_ASSET_PACK);
  ASSERT_EQ(pack->Fault(), "");
  // The root goes in by hand, as the empty name, because the directory iterator yields what is
  // under the root but not the root itself.
  std::set<std::string> folders{""};
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(RR_ASSET_DIR)) {
    const std::string name = fs::relative(entry.path(), RR_ASSET_DIR).generic_string();
    if (entry.is_directory()) {
      folders.insert(name);
      continue;
    }
    ++files;
    auto fromFolder = folder->Read(name), fromPack = pack->Read(name);
    ASSERT_TRUE(fromFolder && fromPack) << name;
    EXPECT_TRUE(*fromFolder == *fromPack) << name << " differs";
    EXPECT_TRUE(pack->Exists(name)) << name;
  }
  // Guards against a wrong or nearly empty folder, where the comparisons above would pass without
  // having compared much.
  EXPECT_GT(files, 100);
  for (const auto& f : folders) EXPECT_EQ(folder->List(f), pack->List(f)) << "'" << f << "'";
  // A folder is not an asset, in either.
  EXPECT_FALSE(pack->Exists("Sprites"));
  EXPECT_FALSE(pack->Read("Sprites").has_value());
  EXPECT_FALSE(folder->Exists("Sprites"));
  EXPECT_FALSE(pack->Read("Sprites/No Such.svg").has_value());
}

// Where each entry's fields sit in a pack, to make it lie.
struct IndexEntry {
  size_t nameAt, offsetAt, sizeAt;
  uint64_t offset, size;
};

// Reads a little-endian number, starting from the highest byte: 2C 01 gives 0x012C, or 300. The
// cast to unsigned char keeps bytes of 0x80 and above from being sign-extended into the result.
uint64_t Le(const std::string& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The reverse of Le. It overwrites bytes in place, so the string must already reach at + bytes.
void PutLe(std::string& b, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Walks the index of an intact pack; it does no bounds checks of its own. The entry count is the
// four bytes at position 8. An entry is a two-byte name length, the name, then 24 bytes that begin
// with the offset and the size, eight bytes each. "A/1.txt" has 7 characters, so its entry takes 2
// + 7 + 24 = 33 bytes, with the offset 9 bytes in and the size 17 bytes in.
std::vector<IndexEntry> Index(const std::string& b) {
  std::vector<IndexEntry> out;
  size_t at = engine::kPackHeaderSize;
  for (uint64_t i = 0, n = Le(b, 8, 4); i < n; ++i) {
    const size_t nameLength = Le(b, at, 2);
    IndexEntry e{at + 2, at + 2 + nameLength, at + 10 + nameLength, 0, 0};
    e.offset = Le(b, e.offsetAt, 8);
    e.size = Le(b, e.sizeAt, 8);
    out.push_back(e);
    at += 2 + nameLength + 24;
  }
  return out;
}

TEST(AssetSourceTest, ADamagedPackKeepsWhatIsIntactAndNamesWhatIsNot) {
  rr_test::TempAssets folder;
  folder.AddFile("A/1.txt", "first");
  folder.AddFile("A/2.txt", std::string(300, 'b'));
  folder.AddFile("B/3.txt", std::string(500, 'c'));
  // Packed before content.pack is written into the same folder, so the pack holds just the three
  // texts.
  const std::string good = engine::PackFolder(folder.Root());
  ASSERT_EQ(Index(good).size(), 3u);
  // In the order of the index: the cases below rely on ix[0], ix[1] and ix[2] being these files.
  const std::vector<std::string> names{"A/1.txt", "A/2.txt", "B/3.txt"};

  struct Case {
    const char* what;
    std::function<void(std::string&, const std::vector<IndexEntry>&)> spoil;
    std::string fault;                 // empty: the pack is used
    std::set<std::string> unreadable;  // of the three
    std::string logged;
  } cases[] = {
      {"intact", [](auto&, auto&) {}, "", {}, ""},
      {"cut inside the last asset", [](auto& b, auto& ix) { b.resize(ix[2].offset + 100); }, "", {"B/3.txt"},
       "is cut short"},
      {"cut before the second asset", [](auto& b, auto& ix) { b.resize(ix[1].offset); }, "", {"A/2.txt", "B/3.txt"},
       "2 assets missing: A/2.txt, B/3.txt"},
      {"cut inside the index", [](auto& b, auto&) { b.resize(engine::kPackHeaderSize + 12); }, "cut short inside its index",
       {}, ""},
      {"cut inside the header", [](auto& b, auto&) { b.resize(10); }, "too short", {}, ""},
      {"not a pack at all", [](auto& b, auto&) { b[0] = 'X'; }, "not a content pack", {}, ""},
      {"a count past the file", [](auto& b, auto&) { PutLe(b, 8, 0xFFFFFF00u, 4); }, "cut short inside its index", {}, ""},
      {"an offset into the index", [](auto& b, auto& ix) { PutLe(b, ix[0].offsetAt, 4, 8); }, "", {"A/1.txt"},
       "left out: A/1.txt"},
      {"a size past the end", [](auto& b, auto& ix) { PutLe(b, ix[1].sizeAt, uint64_t{1} << 40, 8); }, "", {"A/2.txt"},
       "left out: A/2.txt"},
      {"bytes not what the index says", [](auto& b, auto& ix) { b[ix[2].offset + 7] ^= 1; }, "", {"B/3.txt"},
       "B/3.txt is damaged"},
      {"a name climbing out", [](auto& b, auto& ix) { b.replace(ix[0].nameAt, 3, "../"); }, "", {"A/1.txt"},
       "left out: a bad name"},
      {"a name twice", [](auto& b, auto& ix) { b.replace(ix[1].nameAt, 7, "A/1.txt"); }, "", {"A/2.txt"},
       "A/1.txt (twice)"},
  };
  const fs::path file = folder.Root() / "content.pack";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    // The positions come from the good pack, because an index read from bytes already spoiled
    // could not be relied on.
    c.spoil(bytes, Index(good));
    WriteFile(file, bytes);
    // Subscribed before the pack is opened, so that messages from opening count too. A new one per
    // case starts the count at zero.
    LogLines log;
    auto pack = AssetSource::At(file);
    // An empty fault is found in any text, so for the usable packs it is the equality check
    // further down that decides.
    EXPECT_NE(pack->Fault().find(c.fault), std::string::npos) << pack->Fault();
    if (!c.fault.empty()) {
      EXPECT_FALSE(pack->Read("A/1.txt").has_value());
      continue;
    }
    EXPECT_EQ(pack->Fault(), "");
    // With a name twice, the first entry keeps it: A/1.txt must still give its own bytes, while
    // A/2.txt, whose entry was renamed, is gone.
    for (const auto& name : names) {
      auto got = pack->Read(name);
      EXPECT_EQ(got.has_value(), !c.unreadable.count(name)) << name;
      if (got) {
        EXPECT_EQ(*got, ReadFile(folder.Root() / name)) << name;
      }
    }
    pack->Read("B/3.txt");  // a second read of a damaged entry is not logged again
    if (c.logged.empty()) EXPECT_TRUE(log.lines.empty()) << log.All();
    else EXPECT_EQ(log.Count(c.logged), 1) << log.All();
  }
}

// A pack cut short loses media first: the game still starts on what is left and names what is
// lost. One it cannot use at all stops it with one line naming the pack and the trouble.
TEST(AssetSourceTest, TheProgramStartsOnACutPackAndStopsOnOneItCannotUse) {
  rr_test::TempAssets scratch;
  const std::string shipped = ReadFile(RR_ASSET_PACK);
  struct Case {
    const char* what;
    std::string bytes;
    int exitCode;
    std::vector<std::string> said;
  } cases[] = {
      {"cut in half", shipped.substr(0, shipped.size() / 2), 0, {"is cut short", "assets missing: Sounds/", "Main menu reached"}},
      {"not a pack", "a text file where the pack should be", 3, {"broken content", "is not a content pack"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path pack = scratch.Root() / "ricochet-rink.pack";
    WriteFile(pack, c.bytes);
    // The child process inherits this variable, which points it at the pack instead of a folder.
    setenv("RR_ASSET_DIR", pack.c_str(), 1);
    auto result = rr::test::RunProgram({"--headless", "--seconds", "1", "--data-dir", (scratch.Root() / "data").string()});
    // Cleared before the checks, so later tests in this process don't pass the test pack on to
    // their own programs.
    unsetenv("RR_ASSET_DIR");
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    for (const auto& part : c.said) EXPECT_NE(result.output.find(part), std::string::npos) << part << "\n" << result.output;
    // Both outcomes have to name the pack file, the start that succeeds as well as the one that
    // stops.
    EXPECT_NE(result.output.find(pack.string()), std::string::npos) << result.output;
  }
}

}  // namespace

// Content that would crash, hang or exhaust the game is refused at load with a named error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "GameTypes.h"
#include "engine/core/ContentError.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "program/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Zero times gives an empty string. The cases use it for nesting far too deep to write out by
// hand.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A node nested `levels` deep: {"name": "N", "children": [{...}]}.
std::string NestedNodes(int levels, const std::string& innermost = R"({"name": "Leaf"})") {
  // The innermost node sits below the repeated ones, so 80 levels make a tree 81 nodes deep. Each
  // opening leaves one array and one object open, which the matching "]}" closes.
  return Repeat(R"({"name": "N", "children": [)", levels) + innermost + Repeat("]}", levels);
}

// The members are public because the case table's functions reach them through a plain
// ContentLimitsTest reference, which protected access would not allow from a test's derived class.
class ContentLimitsTest : public ::testing::Test {
 public:
  void SetUp() override {
    rr::RegisterGameTypes();
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // An output stream does not create folders, so the parent is made first. The stream is a
  // temporary that closes at the end of the statement, so the text is on disk before anything
  // loads it.
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << text;
  }

  // The process id keeps test processes running side by side out of each other's files. Tests
  // within one process share the path, which is why TearDown removes it.
  fs::path root = fs::temp_directory_path() / ("rr-content-limits-" + std::to_string(getpid()));
};

// Each case builds a small asset folder, loads one asset from it and expects a ContentError whose
// message contains every listed part.
TEST_F(ContentLimitsTest, BadFilesAreRefusedNamingFileAndPlace) {
  // The object is left open here; each case that uses it adds one field and the closing brace.
  const std::string settings = R"({"type": "AppSettings", )";
  const struct {
    const char* name;
    std::function<void(ContentLimitsTest&)> make;
    std::string load;  // the asset to load
    std::vector<std::string> named;
  } cases[] = {
      {"power past a float", [&](auto& t) { t.Write("Settings/A.json", settings + R"("PuckShootPower": 1e39})"); },
       "Settings/A", {"Settings/A.json: /PuckShootPower: ", "too large"}},
      {"power past any number", [&](auto& t) { t.Write("Settings/A.json", settings + R"("PuckShootPower": 1e400})"); },
       "Settings/A", {"Settings/A.json: line 1, column ", "number overflow"}},
      {"endless path preview", [&](auto& t) { t.Write("Settings/A.json", settings + R"("PuckTrajectoryLength": 1000000000})"); },
       "Settings/A", {"/PuckTrajectoryLength: 'PuckTrajectoryLength' is 1000000000, outside 0 to 1000"}},
      {"count past an int", [&](auto& t) { t.Write("Settings/A.json", settings + R"("TryiesEasyCount": 99999999999})"); },
       "Settings/A", {"/TryiesEasyCount: the integer 99999999999 is out of range"}},
      {"negative probability", [&](auto& t) { t.Write("Settings/A.json", settings + R"("ChallengeProbability": -0.5})"); },
       "Settings/A", {"'ChallengeProbability' is -0.5, outside 0 to 1"}},
      {"three-star tries at the int limit",
       [](auto& t) { t.Write("Stages/S.json", R"({"name": "S", "components": [{"type": "Attack", "ThreeStarTryies": 2147483647}]})"); },
       "Stages/S", {"Stages/S.json: /components/0/ThreeStarTryies: 'ThreeStarTryies' is 2147483647"}},
      {"negative mass",
       [](auto& t) { t.Write("Prefabs/P.json", R"({"name": "P", "components": [{"type": "RigidBody2D", "Mass": -1}]})"); },
       "Prefabs/P", {"Prefabs/P.json: /components/0/Mass: 'Mass' is -1"}},
      {"position out of the world",
       [](auto& t) { t.Write("Prefabs/P.json", R"({"name": "P", "position": [1e30, 0]})"); },
       "Prefabs/P", {"Prefabs/P.json: /position: 'position' is 1e+30"}},
      {"clip key at an endless time",
       [](auto& t) {
         // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the text
         // parses and the error can name the key's place. 1e400 above overflows a double too and
         // is refused earlier, by line and column.
         t.Write("Animations/C.json",
                 R"({"type": "AnimationClip", "Length": 1, "Tracks": [{"Path": "", "Property": "rotation", "Keys": [[0, 0], [1e39, 1]]}]})");
       },
       "Animations/C", {"Animations/C.json: /Tracks/0/Keys/1/0: ", "too large"}},
      {"timeline track ending at an endless time",
       [](auto& t) {
         // 1e8 fits a float easily, so only the range check on End can refuse it.
         t.Write("Timelines/T.json",
                 R"({"type": "TimelineAsset", "Tracks": [{"Name": "A", "Kind": "Activation", "Start": 0, "End": 1e8}]})");
       },
       "Timelines/T", {"Timelines/T.json: /Tracks/0/End: 'End' is 100000000, outside 0 to "}},
      {"timeline track starting before its start",
       [](auto& t) {
         t.Write("Timelines/T.json",
                 R"({"type": "TimelineAsset", "Tracks": [{"Name": "A", "Kind": "Activation", "Start": -1, "End": 1}]})");
       },
       "Timelines/T", {"Timelines/T.json: /Tracks/0/Start: 'Start' is -1, outside 0 to "}},
      {"deeply nested record value",
       [](auto& t) {
         // The brackets are balanced, so the text is valid JSON and depth is the only thing wrong
         // with it.
         t.Write("Animations/C.json", R"({"type": "AnimationClip", "Length": 1, "Events": [{"Time": 0, "Argument": )" +
                                          Repeat("[", 20000) + Repeat("]", 20000) + "}]}");
       },
       "Animations/C", {"Animations/C.json: nested deeper than 200 levels"}},
      {"deeply nested nodes", [](auto& t) { t.Write("Prefabs/P.json", NestedNodes(80)); }, "Prefabs/P",
       {"Prefabs/P.json: /children/0", "nodes nested deeper than 64 levels"}},
      {"nodes made too deep by a template",
       [](auto& t) {
         // Neither file is too deep alone: each nests 40 levels, under the limit of 64. Only with
         // Deep expanded at the bottom of P does the tree pass it, at about 80.
         t.Write("Prefabs/Deep.json", NestedNodes(40));
         t.Write("Prefabs/P.json", NestedNodes(40, R"({"prefab": "Prefabs/Deep"})"));
       },
       "Prefabs/P", {"Prefabs/P.json: ", "/prefab: nodes nested deeper than 64 levels"}},
      {"templates inside templates",
       [](auto& t) {
         // T0 refers to T1, and so on up to T30, a chain of 30 references against a limit of 16.
         // Each file adds just one node level, so the tree stays near 31 deep and the node limit
         // of 64 cannot be what refuses it.
         for (int i = 0; i < 30; ++i)
           t.Write("Prefabs/T" + std::to_string(i) + ".json",
                   R"({"name": "T", "children": [{"prefab": "Prefabs/T)" + std::to_string(i + 1) + R"("}]})");
         // The chain ends in a real file, so a missing prefab cannot be the error.
         t.Write("Prefabs/T30.json", R"({"name": "End"})");
       },
       "Prefabs/T0", {"templates nested deeper than 16 levels"}},
      // Names with a NUL or nothing in them: the whole message still prints, naming the file.
      {"a NUL in a component type",
       [](auto& t) { t.Write("Prefabs/P.json", R"({"name": "P", "components": [{"type": "Sou\u0000nds"}]})"); },
       "Prefabs/P", {"Prefabs/P.json: /components/0/type: unknown component type 'Sou\\x00nds'"}},
      {"a NUL in a key",
       [](auto& t) { t.Write("Prefabs/P.json", R"({"name": "P", "\u0000": 1})"); }, "Prefabs/P",
       {"Prefabs/P.json: /\\x00: unknown node key '\\x00'"}},
      {"a NUL in a template's name",
       [](auto& t) { t.Write("Prefabs/P.json", R"({"name": "P", "children": [{"prefab": "\u0000Prefabs/Q"}]})"); },
       "Prefabs/P", {"Prefabs/P.json: /children/0/prefab: refers to missing prefab '\\x00Prefabs/Q'"}},
      {"an empty template name",
       [](auto& t) { t.Write("Prefabs/P.json", R"({"name": "P", "children": [{"prefab": ""}]})"); }, "Prefabs/P",
       {"Prefabs/P.json: /children/0/prefab: refers to missing prefab ''"}},
      {"a folder for a template",
       [](auto& t) { fs::create_directories(t.root / "Prefabs/Folder.json"); }, "Prefabs/Folder",
       {"Prefabs/Folder.json: is a folder, not a file"}},
      {"a device for a template",
       [](auto& t) {
         fs::create_directories(t.root / "Prefabs");
         // Reading /dev/zero never reaches an end, so a loader that read before looking at the
         // kind of file would hang here instead of failing.
         fs::create_symlink("/dev/zero", t.root / "Prefabs/Device.json");
       },
       "Prefabs/Device", {"Prefabs/Device.json: is not a regular file"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse names such as Prefabs/P.json, so the folder is emptied before each one. The
    // Resources below is also new each time, so no asset loaded for an earlier case can answer.
    fs::remove_all(root);
    fs::create_directories(root);
    c.make(*this);
    engine::Resources resources(root);
    try {
      resources.LoadAsset(c.load);
      // Reached only when the load did not throw. It records the failure without leaving the test,
      // so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      for (const auto& part : c.named) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
      // strlen stops at the first NUL while size counts past it, so the two agree only if the
      // message shows a NUL as the visible text \x00.
      EXPECT_EQ(std::string(e.what()).size(), std::strlen(e.what())) << "a NUL cuts the printed message short";
    }
  }
}

TEST_F(ContentLimitsTest, FoldersAndDevicesAreRefusedAsPicturesAndTexts) {
  fs::create_directories(root / "Sprites/Folder.svg");
  fs::create_directories(root / "Localizations");
  fs::create_symlink("/dev/zero", root / "Localizations/en_EN");
  // The inner catch checks the message and rethrows, because EXPECT_THROW checks only the
  // exception's type.
  EXPECT_THROW(
      {
        try {
          engine::LoadSprite(root, "Folder", {0.5f, 0.5f}, 100);
        } catch (const engine::ContentError& e) {
          EXPECT_NE(std::string(e.what()).find("Sprites/Folder.svg: is a folder, not a file"), std::string::npos);
          throw;
        }
      },
      engine::ContentError);
  engine::Resources resources(root);
  // Text is read by a path of its own, so the device is tried here as well as through LoadAsset
  // above.
  EXPECT_THROW(resources.ReadText("Localizations/en_EN"), engine::ContentError);
}

// A content error anywhere stops the program with the content-error code, not a black picture.
TEST_F(ContentLimitsTest, TheProgramStopsWithTheContentErrorCode) {
  // The program takes its asset folder from the environment, and the 1 replaces a value already
  // set.
  setenv("RR_ASSET_DIR", RR_TEST_FIXTURES "/broken-number", 1);
  auto result = rr::test::RunProgram({"screenshot", "--state", "MainMenu", "--out", (root / "shot.png").string(),
                                      "--size", "90x160", "--data-dir", (root / "data").string()});
  // Cleared before the checks, so later tests in this process do not inherit the broken folder.
  unsetenv("RR_ASSET_DIR");
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_NE(result.output.find("Scenes/00-Start.json: line 1, column"), std::string::npos) << result.output;
  // The exit code alone would not show whether a picture was written before the stop.
  EXPECT_FALSE(fs::exists(root / "shot.png"));
}

}  // namespace

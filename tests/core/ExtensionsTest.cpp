/*
 * Tests the small helpers for strings, lists, random draws, colours, rounding, settings copies,
 * components and timelines. Small reflected types defined here take the place of the game's own,
 * since the component helpers find their targets by type and field name. Random draws are checked
 * by how often values turn up or by comparing sequences, not by exact values. The message source
 * and the shared generator are state for the whole program, so tests that use them set them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/ArrayExtension.h"
#include "core/ColorExtension.h"
#include "core/ComponentExtension.h"
#include "core/MathExtension.h"
#include "core/RandomExtension.h"
#include "core/SettingsAssetExtension.h"
#include "core/SharedRandom.h"
#include "core/StringExtension.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "core/MessageSource.h"

namespace extensions_test {

// The gaps and the negative value matter: a draw from the range between the lowest and highest
// value would give numbers that no name stands for.
RR_ENUM(Sample, Low = -3, Mid = 5, High = 40)

// A settings-like record.
class TuningSettings : public engine::Object {
  RR_OBJECT(TuningSettings, engine::Object)

 public:
  static void Reflect(engine::Fields<TuningSettings>& f) {
    f.Field("Speed", &TuningSettings::Speed).Field("Title", &TuningSettings::Title);
  }
  // These defaults are also what a clone of null has to return.
  float Speed = 2.5f;
  std::string Title = "default";
};

// Stand-ins for the UI text and the sprite renderer, found by type and field name.
class Text : public engine::Component {
  RR_OBJECT(Text, engine::Component)

 public:
  // The registered name is "Text" while the member is Caption; SetText goes by the registered
  // name.
  static void Reflect(engine::Fields<Text>& f) { f.Field("Text", &Text::Caption); }
  std::string Caption;
};

// Has the same registered field under another type name, to show that SetText is not tied to one
// class.
class Banner : public engine::Component {
  RR_OBJECT(Banner, engine::Component)

 public:
  static void Reflect(engine::Fields<Banner>& f) { f.Field("Text", &Banner::Caption); }
  std::string Caption;
};

// Registers a field called "Text" that holds an int, so a match by name alone is not enough for
// SetText to write to it.
class Counter : public engine::Component {
  RR_OBJECT(Counter, engine::Component)

 public:
  static void Reflect(engine::Fields<Counter>& f) { f.Field("Text", &Counter::Value); }
  int Value = 7;
};

class SpriteRenderer : public engine::Component {
  RR_OBJECT(SpriteRenderer, engine::Component)

 public:
  // Layer is reached under the registered name "SortingLayer", and the class name is part of the
  // lookup as well, so renaming either breaks the layer tests.
  static void Reflect(engine::Fields<SpriteRenderer>& f) { f.Field("SortingLayer", &SpriteRenderer::Layer); }
  std::string Layer = "Default";
};

// Collects error lines while alive.
class ErrorLog {
 public:
  ErrorLog() {
    // The callback captures this, so the object must stay where it is until the destructor
    // unsubscribes it.
    id_ = engine::Logger::Subscribe([this](engine::LogLevel level, const std::string& message, const std::string&) {
      if (level == engine::LogLevel::Error) lines.push_back(message);
    });
  }
  ~ErrorLog() { engine::Logger::Unsubscribe(id_); }
  std::vector<std::string> lines;

 private:
  int id_;
};

}  // namespace extensions_test

namespace {

using namespace rr;
using extensions_test::Sample;

// Both forms split before a capital, so a run of capitals comes apart: "LGTryiesMinimum" gives "L
// G TRYIES MINIMUM". Digits do not split. They differ at the edges: the spaced form trims outer
// spaces and keeps underscores, while the underscore form drops leading underscores and keeps
// spaces. So "_Stage" gives "_ STAGE" and "STAGE", and "___" gives "___" and an empty string.
TEST(StringExtensionTest, IdentifierTransforms) {
  struct Case {
    std::string input, withSpace, withUnderscore;
  };
  const Case cases[] = {
      {"SuperSeries", "SUPER SERIES", "SUPER_SERIES"},
      {"For3thPlace", "FOR3TH PLACE", "FOR3TH_PLACE"},
      {"State_1_4", "STATE_1_4", "STATE_1_4"},
      {"YouWin", "YOU WIN", "YOU_WIN"},
      {"AppSettings", "APP SETTINGS", "APP_SETTINGS"},
      {"LGTryiesMinimum", "L G TRYIES MINIMUM", "L_G_TRYIES_MINIMUM"},
      {"Promo1Title", "PROMO1 TITLE", "PROMO1_TITLE"},
      {"IsShowNFTLink", "IS SHOW N F T LINK", "IS_SHOW_N_F_T_LINK"},
      {"__abc", "__ABC", "ABC"},
      {"_Stage", "_ STAGE", "STAGE"},
      {"lower case", "LOWER CASE", "LOWER CASE"},
      {"  padded ", "PADDED", "  PADDED "},
      {"", "", ""},
      {"___", "___", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(StringExtension::ToUpperWithWordSpace(c.input), c.withSpace);
    EXPECT_EQ(StringExtension::ToUpperWithUnderscoreCharacter(c.input), c.withUnderscore);
  }
  // Captions may hold letters outside ASCII.
  EXPECT_EQ(StringExtension::ToUpperWithWordSpace("hokejováLiga"), "HOKEJOVÁ LIGA");
}

TEST(StringExtensionTest, RandomStringUsesCapitalsAndDigits) {
  EXPECT_EQ(StringExtension::RandomString(0), "");
  std::set<char> seen;
  // 50 strings of 20 make the 1000 draws. If the draws are even, the chance that one of the 36
  // characters never turns up is about 2 in 100 billion.
  for (int i = 0; i < 50; ++i) {
    std::string s = StringExtension::RandomString(20);
    ASSERT_EQ(s.size(), 20u);
    for (char c : s) {
      ASSERT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << s;
      seen.insert(c);
    }
  }
  EXPECT_EQ(seen.size(), 36u);  // 1000 draws reach every character
}

TEST(StringExtensionTest, SceneNamesAreLowerCase) {
  EXPECT_EQ(StringExtension::ToString(Scene::MainMenu), "mainmenu");
  EXPECT_EQ(StringExtension::ToString(Scene::GameSelection), "gameselection");
  EXPECT_EQ(StringExtension::ToString(Scene::Start), "start");
}

// The short key is usually the first three letters, but not for Slovakia (SVK) or USSR_1972
// (USSR), so it can't be cut from the full name. Teams with a year share the key of the plain
// name: Canada_1972 gives CANADA.
TEST(StringExtensionTest, TeamNamesAreMessageKeys) {
  struct Case {
    Command command;
    const char* full;
    const char* shortKey;
  };
  const Case cases[] = {
      {Command::Grasshoppers, "GRASSHOPPERS", "GRA"}, {Command::Bumblebees, "BUMBLEBEES", "BUM"},
      {Command::Random, "RANDOM", "RAN"},             {Command::Russia, "RUSSIA", "RUS"},
      {Command::Canada, "CANADA", "CAN"},             {Command::Finland, "FINLAND", "FIN"},
      {Command::Sweden, "SWEDEN", "SWE"},             {Command::USA, "USA", "USA"},
      {Command::Slovakia, "SLOVAKIA", "SVK"},         {Command::Czech, "CZECH", "CZE"},
      {Command::Germany, "GERMANY", "GER"},           {Command::USSR_1972, "USSR", "USSR"},
      {Command::Canada_1972, "CANADA", "CAN"},        {Command::USA_1980, "USA", "USA"},
  };
  // Without a catalogue the key itself comes back.
  SetMessageSource({});
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.command));
    EXPECT_EQ(StringExtension::ToString(c.command), c.full);
    EXPECT_EQ(StringExtension::ToStringShort(c.command), c.shortKey);
  }

  // With one, the key is translated; unknown keys still read as themselves.
  SetMessageSource([](const std::string& key) -> std::optional<std::string> {
    // A source returns nullopt for a key it does not have, and the caller then falls back to the
    // key itself.
    if (key == "CANADA") return "Kanada";
    if (key == "SVK") return "SVK*";
    return std::nullopt;
  });
  EXPECT_EQ(StringExtension::ToString(Command::Canada), "Kanada");
  // Translated by the same entry as Canada, because both teams have the key CANADA.
  EXPECT_EQ(StringExtension::ToString(Command::Canada_1972), "Kanada");
  EXPECT_EQ(StringExtension::ToStringShort(Command::Slovakia), "SVK*");
  EXPECT_EQ(StringExtension::ToString(Command::Sweden), "SWEDEN");
  // The source is shared by the whole program and is cleared again, so later tests see plain keys.
  SetMessageSource({});
  EXPECT_EQ(GetMessage("CANADA"), "CANADA");
}

// Strings unique to this file, so no other test has touched their generators.
std::vector<std::string> Labels(const std::string& prefix, int count) {
  // Each label carries its position after the '#', as in "ext-share#4", so that IndexOf can tell
  // from a drawn string which index was picked. The prefix itself must not contain a '#'.
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + "#" + std::to_string(i));
  return out;
}

int IndexOf(const std::string& label) { return std::stoi(label.substr(label.find('#') + 1)); }

TEST(ArrayExtensionTest, EmptyListGivesDefaultWithoutGenerator) {
  // The counts in these tests are compared with a value taken just before, because generators made
  // by earlier tests in the same run remain.
  size_t before = ArrayExtension::GeneratorCountForTests();
  EXPECT_EQ(ArrayExtension::GetRandomValue(std::vector<Command>{}), Command{});
  EXPECT_EQ(ArrayExtension::GetRandomValue(std::vector<engine::Node*>{}), nullptr);
  EXPECT_EQ(ArrayExtension::GetRandomValue(std::vector<std::string>{}), "");
  EXPECT_EQ(ArrayExtension::GeneratorCountForTests(), before);
}

TEST(ArrayExtensionTest, EqualContentsShareOneGenerator) {
  const std::vector<std::string> a = Labels("ext-share", 7);
  const std::vector<std::string> b = a;  // a separate list with the same content
  // Same labels in another order. This counts as different content and gets a generator of its
  // own.
  std::vector<std::string> reversed(a.rbegin(), a.rend());

  size_t before = ArrayExtension::GeneratorCountForTests();
  std::vector<int> alternating;
  // Even turns draw from b and odd ones from a. Had each list its own generator, the count would
  // rise by two and every index would come up twice in a row.
  for (int i = 0; i < 40; ++i) alternating.push_back(IndexOf(ArrayExtension::GetRandomValue(i % 2 ? a : b)));
  EXPECT_EQ(ArrayExtension::GeneratorCountForTests(), before + 1);

  ArrayExtension::GetRandomValue(reversed);
  EXPECT_EQ(ArrayExtension::GeneratorCountForTests(), before + 2);

  // A fresh generator for another content of the same size walks the same index sequence:
  // so the two equal lists above drew from one sequence, not two.
  const std::vector<std::string> other = Labels("ext-fresh", 7);
  std::vector<int> single;
  for (int i = 0; i < 40; ++i) single.push_back(IndexOf(ArrayExtension::GetRandomValue(other)));
  EXPECT_EQ(alternating, single);
  // More than three different indices out of seven rules out a generator that is stuck, for which
  // the equal sequences above would prove nothing.
  EXPECT_GT(std::set<int>(single.begin(), single.end()).size(), 3u);
}

// Each run of the program draws its own sequence: with one fixed seed every session would open
// with the same challenge, the same tournament draw and the same random arrangement.
TEST(ArrayExtensionTest, EachRunOfTheProgramDrawsItsOwnSequence) {
  // The test starts its own program twice, and this branch is what those runs execute: they write
  // eight draws to the named file and return before starting any further runs.
  if (const char* out = std::getenv("RR_FRESH_DRAWS_OUT")) {
    std::vector<int> list;
    // With 1000 values and eight even draws, two independent runs agree by chance once in 10^24,
    // so equal output means equal seeds.
    for (int i = 0; i < 1000; ++i) list.push_back(i);
    std::ofstream file(out);
    for (int i = 0; i < 8; ++i) file << ArrayExtension::GetRandomValue(list) << ' ';
    return;
  }
  // This link to the running program exists on Linux, and it is resolved here because in the shell
  // below /proc/self would no longer mean this process.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto dir = std::filesystem::temp_directory_path();
  std::string runs[2];
  for (int r = 0; r < 2; ++r) {
    // The process id and the run number keep the two files apart from each other and from those of
    // another test program.
    const auto out = dir / ("rr-fresh-draws-" + std::to_string(::getpid()) + "-" + std::to_string(r));
    // The filter has to spell this test's full name. If the test is renamed without it, the child
    // runs do not reach the branch above and write no file, so the checks below fail.
    const std::string command = "RR_FRESH_DRAWS_OUT='" + out.string() + "' '" + self +
                                "' --gtest_filter=ArrayExtensionTest.EachRunOfTheProgramDrawsItsOwnSequence > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(out);
    runs[r].assign(std::istreambuf_iterator<char>(file), {});
    std::filesystem::remove(out);
    ASSERT_FALSE(runs[r].empty());
  }
  EXPECT_NE(runs[0], runs[1]);
}

TEST(ArrayExtensionTest, ObjectsCountByNameAndDrawsStayInList) {
  // Four separate nodes with two names between them, so the two lists below have equal names but
  // not one object in common.
  engine::Node home("ext-home"), away("ext-away"), homeTwin("ext-home"), awayTwin("ext-away");
  size_t before = ArrayExtension::GeneratorCountForTests();
  const std::vector<engine::Node*> pointers{&home, &away};
  const std::vector<engine::Ref<engine::Node>> refs{&homeTwin, &awayTwin};
  std::set<engine::Node*> drawn;
  for (int i = 0; i < 50; ++i) {
    drawn.insert(ArrayExtension::GetRandomValue(pointers));
    // Drawn from a list of another element type, Ref instead of a plain pointer, which must still
    // find the generator of the first list.
    ArrayExtension::GetRandomValue(refs);
  }
  EXPECT_EQ(drawn, (std::set<engine::Node*>{&home, &away}));
  EXPECT_EQ(ArrayExtension::GeneratorCountForTests(), before + 1);  // same names, same content

  const std::vector<Command> teams{Command::Slovakia, Command::Czech, Command::USSR_1972};
  // The same teams as a plain array, so that this form of the call is covered too. Both feed one
  // set, which must end up with exactly the three teams.
  const Command fixed[] = {Command::Slovakia, Command::Czech, Command::USSR_1972};
  std::set<Command> teamDraws;
  for (int i = 0; i < 60; ++i) {
    teamDraws.insert(ArrayExtension::GetRandomValue(teams));
    teamDraws.insert(ArrayExtension::GetRandomValue(fixed));
  }
  EXPECT_EQ(teamDraws, std::set<Command>(teams.begin(), teams.end()));
}

TEST(ArrayExtensionTest, ShuffleKeepsElementsAndReachesEveryOrder) {
  SharedRandom::Seed(1234);
  std::vector<int> empty;
  ArrayExtension::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<int> one{42};
  ArrayExtension::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{42});

  // Repeated values are included on purpose: comparing sorted copies then also catches a value
  // that was lost while another was doubled.
  std::vector<int> many{5, 1, 1, 9, 3, 3, 3, 7, 0, 2};
  std::vector<int> sorted = many;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 20; ++i) {
    ArrayExtension::Shuffle(many);
    std::vector<int> check = many;
    std::sort(check.begin(), check.end());
    ASSERT_EQ(check, sorted);
  }

  // All six orders of three, each roughly a sixth of the time.
  std::map<std::vector<int>, int> orders;
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> v{0, 1, 2};
    ArrayExtension::Shuffle(v);
    ++orders[v];
  }
  ASSERT_EQ(orders.size(), 6u);
  // 6000 shuffles over six orders make 1000 each, with a standard deviation of about 29, so the
  // margin of 150 is roughly five of them.
  for (auto& [order, count] : orders) EXPECT_NEAR(count, 1000, 150);
}

TEST(RandomExtensionTest, DrawsEveryDeclaredValueAndNothingElse) {
  std::map<Sample, int> hits;
  for (int i = 0; i < 300; ++i) ++hits[RandomExtension::GetRandom<Sample>()];
  // This has to come before the loop below, because reading hits[s] adds a missing value to the
  // map and would hide the gap. A value outside the enum would show up here as a fourth key.
  ASSERT_EQ(hits.size(), 3u);
  // An even draw gives each of the three about 100 hits out of 300, so 50 leaves wide room for
  // chance.
  for (Sample s : {Sample::Low, Sample::Mid, Sample::High}) EXPECT_GT(hits[s], 50) << engine::EnumName(s);
}

TEST(SharedRandomTest, SeedRepeatsAndRangesHold) {
  SharedRandom::Seed(77);
  std::vector<int> first;
  for (int i = 0; i < 10; ++i) first.push_back(SharedRandom::Range(-2, 3));
  SharedRandom::Seed(77);
  std::vector<int> second;
  for (int i = 0; i < 10; ++i) second.push_back(SharedRandom::Range(-2, 3));
  EXPECT_EQ(first, second);
  // The upper bound is left out: Range(-2, 3) gives -2 to 2. With equal bounds there is nothing to
  // choose from, and the bound itself comes back.
  for (int v : first) EXPECT_TRUE(v >= -2 && v < 3);
  EXPECT_EQ(SharedRandom::Range(4, 4), 4);
  for (int i = 0; i < 1000; ++i) {
    float f = SharedRandom::Value01();
    ASSERT_TRUE(f >= 0.f && f < 1.f) << f;
  }
}

TEST(ColorExtensionTest, ChannelsAndHex) {
  // Channels run from 0 to 255 and alpha from 0 to 1, so 51 becomes 51 / 255 = 0.2 while 0.5 stays
  // as it is.
  EXPECT_EQ(ColorExtension::Color(255, 0, 51, 0.5f), (engine::Color{1.f, 0.f, 0.2f, 0.5f}));
  engine::Color grey = ColorExtension::Color("#CCCCCC");
  EXPECT_FLOAT_EQ(grey.r, 0.8f);
  EXPECT_FLOAT_EQ(grey.g, 0.8f);
  EXPECT_FLOAT_EQ(grey.b, 0.8f);
  EXPECT_FLOAT_EQ(grey.a, 1.f);
  // Small letters are accepted, and a fourth pair of digits sets alpha: 80 is 128, so 128 / 255.
  // With three pairs alpha is 1, as for the grey above, where CC is 204 and 204 / 255 = 0.8.
  engine::Color translucent = ColorExtension::Color("#ff000080");
  EXPECT_FLOAT_EQ(translucent.r, 1.f);
  EXPECT_FLOAT_EQ(translucent.a, 128 / 255.f);
  // Text that does not parse gives opaque white instead of an error. The '#' is required, and the
  // short three-digit form counts as bad.
  for (const char* bad : {"", "CCCCCC", "#CCC", "#GG0000", "not a colour"})
    EXPECT_EQ(ColorExtension::Color(bad), (engine::Color{1, 1, 1, 1})) << bad;
}

// The value is divided by the fraction, rounded, and multiplied back. A tie goes to the even
// multiple: 15 / 10 = 1.5 becomes 2 and gives 20, and 25 / 10 = 2.5 also becomes 2 and gives 20.
// With 0.5, 0.75 is the tie 1.5 and gives 1, while 0.74 is 1.48 and gives 0.5.
TEST(MathExtensionTest, RoundToFractionTiesGoToEven) {
  struct Case {
    float value, fraction, expected;
  };
  const Case cases[] = {
      {14, 10, 10}, {15, 10, 20}, {25, 10, 20}, {-15, 10, -20}, {-14, 10, -10}, {16, 10, 20},
      {2.5f, 1, 2}, {3.5f, 1, 4}, {-2.5f, 1, -2}, {-3.5f, 1, -4}, {0.74f, 0.5f, 0.5f}, {0.75f, 0.5f, 1.f},
      {0, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(MathExtension::RoundToFraction(c.value, c.fraction), c.expected) << c.value << " by " << c.fraction;
    EXPECT_FLOAT_EQ(MathExtension::ToFraction(c.value, c.fraction), c.expected) << c.value << " by " << c.fraction;
  }
  EXPECT_EQ(MathExtension::RoundToFraction(engine::Vec2{14, 25}, 10), (engine::Vec2{10, 20}));

  // With the flag the direction is fixed: true goes up and false goes down, whichever multiple is
  // nearer. Up means towards larger numbers, not away from zero, so -14 becomes -10 with true and
  // -20 with false. An exact multiple such as 20 stays put.
  EXPECT_FLOAT_EQ(MathExtension::ToFraction(14, true, 10), 20);
  EXPECT_FLOAT_EQ(MathExtension::ToFraction(16, false, 10), 10);
  EXPECT_FLOAT_EQ(MathExtension::ToFraction(-14, true, 10), -10);
  EXPECT_FLOAT_EQ(MathExtension::ToFraction(-14, false, 10), -20);
  EXPECT_FLOAT_EQ(MathExtension::ToFraction(20, true, 10), 20);
}

TEST(MathExtensionTest, VectorFromAngle) {
  struct Case {
    int angle;
    float x, y;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{90, 0, 1}, Case{180, -1, 0}, Case{-90, 0, -1}}) {
    engine::Vec3 v = MathExtension::GetVectorFromAngle(c.angle);
    // Angles are in degrees, counted from the x axis towards y. The tolerance is needed because
    // the cosine of a right angle does not come out as exactly zero in floating point, while z is
    // never computed and must be exactly 0.
    EXPECT_NEAR(v.x, c.x, 1e-6f) << c.angle;
    EXPECT_NEAR(v.y, c.y, 1e-6f) << c.angle;
    EXPECT_EQ(v.z, 0.f);
  }
}

TEST(SettingsAssetExtensionTest, NullGivesLoggedDefaultAndCopyKeepsNameAndFields) {
  using extensions_test::TuningSettings;
  {
    // Lives in a block of its own, so its subscription ends before the second part opens a fresh
    // log and expects it to stay empty.
    extensions_test::ErrorLog log;
    std::unique_ptr<TuningSettings> fallback = SettingsAssetExtension::Clone<TuningSettings>(nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->Speed, 2.5f);
    EXPECT_EQ(fallback->Title, "default");
    // One error, not several, and it has to name the type: with no object to look at, that is all
    // a reader of the log has to go on.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("null"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("TuningSettings"), std::string::npos) << log.lines[0];
  }

  TuningSettings original;
  original.SetName("Rink Tuning");
  original.Speed = 9.75f;
  original.Title = "fast ice";
  extensions_test::ErrorLog log;
  std::unique_ptr<TuningSettings> copy = SettingsAssetExtension::Clone(&original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), &original);
  EXPECT_EQ(copy->Name(), "Rink Tuning");
  EXPECT_EQ(copy->Speed, 9.75f);
  EXPECT_EQ(copy->Title, "fast ice");
  EXPECT_TRUE(log.lines.empty());
  // Changing the copy must leave the original alone; settings records are shared, so a clone that
  // still pointed into one would change it for everybody.
  copy->Title = "changed";
  EXPECT_EQ(original.Title, "fast ice");
}

TEST(ComponentExtensionTest, NodeShortcutsAreNullSafe) {
  const engine::Component* none = nullptr;
  extensions_test::Banner detached;
  // A null pointer and a component without a node must behave alike: setters do nothing, and
  // getters give false, null, a zero position or an empty name. The cast gives both list elements
  // the same pointer type, which the braces need.
  for (const engine::Component* c : {none, static_cast<const engine::Component*>(&detached)}) {
    ComponentExtension::SetActive(c, false);
    EXPECT_FALSE(ComponentExtension::IsActive(c));
    EXPECT_EQ(ComponentExtension::Base(c), nullptr);
    ComponentExtension::Position(c, {1, 2, 3});
    EXPECT_EQ(ComponentExtension::Position(c), engine::Vec3{});
    EXPECT_EQ(ComponentExtension::GetLayerName(c), "");
    ComponentExtension::SetLayerName(c, "UI");
  }
  ComponentExtension::SetText(nullptr, "x");

  engine::Node parent("Board");
  parent.SetLocalPosition({10, 0, 0});
  engine::Node* piece = parent.CreateChild("Piece");
  engine::Node* base = piece->CreateChild("Base");
  auto* comp = piece->AddComponent<extensions_test::Banner>();
  // Base looks for a child node of that name under the component's own node.
  EXPECT_EQ(ComponentExtension::Base(comp), base);
  EXPECT_TRUE(ComponentExtension::IsActive(comp));
  ComponentExtension::SetActive(comp, false);
  EXPECT_FALSE(piece->ActiveSelf());
  EXPECT_FALSE(ComponentExtension::IsActive(comp));
  ComponentExtension::Position(comp, {12, 3, 0});
  // Position works in world space. The parent stands at x = 10, so a world x of 12 is stored as
  // the local 2.
  EXPECT_EQ(piece->LocalPosition(), (engine::Vec3{2, 3, 0}));
  EXPECT_EQ(ComponentExtension::Position(comp), (engine::Vec3{12, 3, 0}));
}

TEST(ComponentExtensionTest, TextAndLayerGoThroughFieldTables) {
  engine::Node node("Label");
  auto* text = node.AddComponent<extensions_test::Text>();
  auto* banner = node.AddComponent<extensions_test::Banner>();
  auto* counter = node.AddComponent<extensions_test::Counter>();
  ComponentExtension::SetText(text, "GOAL!");
  ComponentExtension::SetText(banner, "Period 2");
  // The field name matches but the type does not, so the value stays 7 and no conversion of "3" is
  // tried.
  ComponentExtension::SetText(counter, "3");  // not a text field: left alone
  EXPECT_EQ(text->Caption, "GOAL!");
  EXPECT_EQ(banner->Caption, "Period 2");
  EXPECT_EQ(counter->Value, 7);

  // Any component of the node reaches the node's sprite renderer.
  EXPECT_EQ(ComponentExtension::GetLayerName(text), "");
  auto* renderer = node.AddComponent<extensions_test::SpriteRenderer>();
  // The earlier lookup found no renderer and gave an empty name; that answer must not stick once
  // the node has one.
  EXPECT_EQ(ComponentExtension::GetLayerName(banner), "Default");
  ComponentExtension::SetLayerName(banner, "Foreground");
  EXPECT_EQ(renderer->Layer, "Foreground");
  EXPECT_EQ(ComponentExtension::GetLayerName(renderer), "Foreground");
}

}  // namespace

#include "core/TimelineExtension.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace {

TEST(TimelineExtensionTest, BindsTracksByNameAndLeavesOthers) {
  // The animation types have to be registered before the timeline is loaded, since its file is
  // turned into objects by type name.
  engine::RegisterAnimationTypes();
  engine::Resources resources(RR_TEST_FIXTURES "/animation");
  engine::World world(&resources);
  engine::Node* stage = world.CreateNode("Stage");
  auto* director = stage->AddComponent<engine::PlayableDirector>();
  director->Timeline = resources.Load<engine::TimelineAsset>("Timelines/Demo");
  ASSERT_TRUE(director->Timeline);
  engine::Node* goalie = world.CreateNode("Goalie");
  // Bound beforehand and left out of the list below, so it shows that binding some tracks does not
  // clear the others.
  director->SetBinding("Goalie", goalie);
  engine::Node* puck = world.CreateNode("Puck");
  auto* puckComponent = puck->AddComponent<engine::PlayableDirector>();
  // The list names components, but what ends up bound is the node that carries the component. A
  // null entry leaves its track without a target, and a name such as "Elsewhere" must do no harm
  // to the rest.
  rr::TimelineExtension::BindTimelineTracks(director, {{"Puck", puckComponent}, {"Hint", nullptr}, {"Elsewhere", puckComponent}});
  EXPECT_EQ(director->GetBinding("Puck"), puck);
  EXPECT_EQ(director->GetBinding("Hint"), nullptr);
  EXPECT_EQ(director->GetBinding("Goalie"), goalie);
  rr::TimelineExtension::BindTimelineTracks(nullptr, {});  // an empty timeline does nothing
}

}  // namespace

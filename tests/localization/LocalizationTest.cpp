/*
 * Checks the message catalogue from parsing to shipped content. Parsing is tested directly on
 * strings, without a world; lookups, the choice of language and switching run on the fixture,
 * mostly over small files written by the test. The catalogue picks its language and loads its file
 * on first use, so files, stored choice, system language and log subscriptions have to be in place
 * before that. The last tests read the shipped files and compare their keys with each other and
 * with the keys the game asks for.
 */
#include "localization/Localization.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Prefs.h"
#include "core/StringExtension.h"
#include "engine/core/Log.h"
#include "core/PlayoffTypes.h"
#include "localization/Language.h"
#include "core/MessageSource.h"
#include "localization/LocalizationFixture.h"

using namespace rr;

namespace {

using l10n_test::LocalizationTest;

TEST(LocalizationFileTest, EachLineIsAnEntryOrIgnored) {
  using Entry = std::optional<std::pair<std::string, std::string>>;
  struct Case {
    const char* line;
    Entry entry;
  };
  // Key and message lose outer spaces, go to capitals and have a written \n turned into a line
  // feed. A key that is a code's name becomes its number, so GOAL is kept as 70 and PROMO1_TITLE
  // as 710. A line needs exactly one slash: with none or two it gives no entry, though an empty
  // message after the slash is accepted.
  const Case cases[] = {
      {"  Hello world  /  Привет мир  ", {{"HELLO WORLD", "ПРИВЕТ МИР"}}},
      {"a/b/c", std::nullopt},
      {"#x/y", std::nullopt},
      {" #x/y", {{"#X", "Y"}}},  // only a hash in the first column comments
      {"no slash at all", std::nullopt},
      {"", std::nullopt},
      {"GOAL/Гол", {{"70", "ГОЛ"}}},
      {"PROMO1_TITLE / x", {{"710", "X"}}},
      {"10/Победа", {{"10", "ПОБЕДА"}}},
      {"Goal!/Гол!", {{"GOAL!", "ГОЛ!"}}},  // not a code name
      {"Two\\nlines/Две\\nстроки", {{"TWO\nLINES", "ДВЕ\nСТРОКИ"}}},
      {"\tTab / x\t", {{"\tTAB", "X\t"}}},  // a file entry loses spaces only
      {"ёлка/straße", {{"ЁЛКА", "STRASSE"}}},
      {"Empty/", {{"EMPTY", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Localization::Entries entries = Localization::ParseMessages(c.line);
    if (!c.entry) {
      EXPECT_TRUE(entries.empty());
      continue;
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], *c.entry);
  }
}

TEST(LocalizationFileTest, LinesSplitAtLineFeedsOnly) {
  // Five lines give three entries: the empty one and the comment drop out, and the last counts
  // without a closing line feed.
  auto entries = Localization::ParseMessages("a/1\nb/2\r\n\n# c/3\nd/4");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"B", "2\r"}));  // files use line feeds alone
  EXPECT_EQ(entries[2].first, "D");
}

TEST_F(LocalizationTest, LookupsByTextAndByCode) {
  WriteLanguage("en_EN",
                "  Hello world  /  Привет мир  \n"
                "GOAL/Гол\n"
                "Two lines/first\\nsecond\n");
  Localization& l = Catalogue();
  EXPECT_EQ(l.GetMessage("hello world"), "ПРИВЕТ МИР");
  EXPECT_EQ(l.GetMessage("\t hello world \n"), "ПРИВЕТ МИР");  // lookups trim every kind of blank
  EXPECT_EQ(l.GetMessage("two lines"), "FIRST\nSECOND");

  // A code name key lives under the code's number only.
  EXPECT_EQ(l.GetMessage(MessageCode::Goal), "ГОЛ");
  EXPECT_EQ(l.GetMessage("70"), "ГОЛ");
  // A lookup does not turn names into codes: goal becomes GOAL, which is no key here, and comes
  // back as its own default.
  EXPECT_EQ(l.GetMessage("goal"), "GOAL");

  // Missing messages read as their default in capitals, or as nothing for a bare code.
  EXPECT_EQ(l.GetMessage(MessageCode::YouWin), "");
  EXPECT_EQ(l.GetMessage(MessageCode::YouWin, "You win"), "YOU WIN");
  EXPECT_EQ(l.GetMessage("Nothing here", "  ничего здесь "), "НИЧЕГО ЗДЕСЬ");
  EXPECT_EQ(l.GetMessage("Nothing here"), "NOTHING HERE");
}

TEST_F(LocalizationTest, ARepeatedKeyKeepsTheFirstEntryAndIsLogged) {
  // GOAL is kept as 70, so the second line repeats it; Goal! and " goal! " both become GOAL!. That
  // makes two clashes, warned of in file order.
  WriteLanguage("en_EN", "GOAL/first\n70/second\nGoal!/a\n goal! /b\n");
  std::vector<std::string> warnings;
  // Subscribed before the catalogue loads, since the warnings come while it reads the file, and
  // dropped right after, because the callback refers to a local vector.
  int id = engine::Logger::Subscribe([&](engine::LogLevel level, const std::string& m, const std::string&) {
    if (level == engine::LogLevel::Warning) warnings.push_back(m);
  });
  Localization& l = Catalogue();
  engine::Logger::Unsubscribe(id);
  EXPECT_EQ(l.GetMessage(MessageCode::Goal), "FIRST");
  EXPECT_EQ(l.GetMessage("Goal!"), "A");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("'70'"), std::string::npos);
  EXPECT_NE(warnings[1].find("'GOAL!'"), std::string::npos);
}

TEST_F(LocalizationTest, WithoutAFileForTheLanguageEveryTextIsItsDefault) {
  // The English file answers Play with a Russian word, so PLAY below can only be the default and
  // not a fallback to this file.
  WriteLanguage("en_EN", "Play/Играть\n");
  Prefs::SetString(Prefs::LANGUAGE, Localization::RUSSIAN_LANGUAGE);
  Localization& l = Catalogue();
  EXPECT_EQ(l.Language(), "ru_RU");
  EXPECT_EQ(l.GetMessage("Play"), "PLAY");
  EXPECT_EQ(l.GetMessage(MessageCode::Goal), "");
}

TEST_F(LocalizationTest, TheLanguageComesFromTheStoredChoiceElseFromTheSystem) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<std::string> system;  // none: no platform to ask
    const char* language;
  };
  // A system code counts by its language part, in either case: ru, uk and be give ru_RU, while run
  // merely begins like one and gives en_EN.
  const Case cases[] = {
      {std::nullopt, "uk_UA", "ru_RU"},
      {std::nullopt, "be", "ru_RU"},
      {std::nullopt, "ru-RU", "ru_RU"},
      {std::nullopt, "RU_ru.UTF-8", "ru_RU"},
      {std::nullopt, "de_DE", "en_EN"},
      {std::nullopt, "en_US", "en_EN"},
      {std::nullopt, "run", "en_EN"},
      {std::nullopt, std::nullopt, "en_EN"},
      {"en_EN", "ru_RU", "en_EN"},
      {"de_DE", "ru_RU", "en_EN"},  // an unsupported choice is English, even on a Russian system
      {"ru_RU", "en_US", "ru_RU"},
      {"", "uk", "ru_RU"},  // an empty stored value counts as no choice
  };
  WriteLanguage("en_EN", "Which/English\n");
  WriteLanguage("ru_RU", "Which/Русский\n");
  OpenWorld(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)") + " on " + c.system.value_or("(unknown)"));
    // Each case gets its own store and provider before the reset, so that the next use of the
    // catalogue chooses afresh.
    engine::MemoryKeyValueStore fresh;
    engine::SetActiveStore(&fresh);
    if (c.stored) Prefs::SetString(Prefs::LANGUAGE, *c.stored);
    if (c.system) Localization::SetSystemLanguageProvider([code = *c.system] { return code; });
    else Localization::SetSystemLanguageProvider({});
    Localization::Reset();
    Localization& l = Localization::Instance();
    EXPECT_EQ(l.Language(), c.language);
    EXPECT_EQ(CurrentLanguageCode(), c.language);
    EXPECT_EQ(l.GetMessage("which"), std::string(c.language) == "ru_RU" ? "РУССКИЙ" : "ENGLISH");
    // Creating the catalogue never writes the choice.
    EXPECT_EQ(fresh.GetString(Prefs::LANGUAGE), c.stored);
  }
  // The last case's store is already destroyed, so the fixture's own must be active again before
  // tearing down.
  engine::SetActiveStore(&store);
}

TEST_F(LocalizationTest, SetLanguageReloadsAndStoresOnlyWhenAsked) {
  WriteLanguage("en_EN", "Play/Play\nBack/Back\n");
  WriteLanguage("ru_RU", "Play/Играть\n");
  Localization& l = Catalogue();
  ASSERT_EQ(l.Language(), "en_EN");

  l.SetLanguage("ru_RU", false);
  EXPECT_EQ(l.GetMessage("Play"), "ИГРАТЬ");
  EXPECT_EQ(l.GetMessage("Back"), "BACK");  // nothing left over from English
  EXPECT_FALSE(store.HasKey(Prefs::LANGUAGE));

  // What is stored is the language settled on, not the one asked for: fr_FR is unsupported and
  // becomes en_EN.
  l.SetLanguage("fr_FR", true);
  EXPECT_EQ(l.Language(), "en_EN");
  EXPECT_EQ(store.GetString(Prefs::LANGUAGE), "en_EN");
  EXPECT_EQ(l.GetMessage("Play"), "PLAY");
}

TEST_F(LocalizationTest, TheFirstMessageLookupBringsUpTheCatalogue) {
  WriteLanguage("ru_RU", "CANADA/Канада\nCAN/КАН\n");
  Prefs::SetString(Prefs::LANGUAGE, "ru_RU");
  OpenWorld(root);
  // The year is no part of the key: Canada_1972 finds CANADA, while the short form asks for CAN.
  EXPECT_EQ(StringExtension::ToString(Command::Canada_1972), "КАНАДА");
  EXPECT_EQ(StringExtension::ToStringShort(Command::Canada), "КАН");
  EXPECT_EQ(StringExtension::ToString(Command::Sweden), "SWEDEN");
  EXPECT_EQ(GetMessage("Game Score"), "GAME SCORE");
  EXPECT_EQ(CurrentLanguageCode(), "ru_RU");
}

// The language files the game ships.
std::string ReadAsset(const std::string& relative) {
  // Binary mode keeps carriage returns visible to the check below. A file that cannot be opened
  // reads as empty text, which that test rejects.
  std::ifstream in(std::filesystem::path(RR_ASSET_DIR) / relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ShippedLanguagesTest, BothFilesTranslateTheSameKeysOnce) {
  // Filled by the first language and then compared with the second, so a key missing from either
  // file fails.
  std::set<std::string> english;
  for (const char* code : {"en_EN", "ru_RU"}) {
    SCOPED_TRACE(code);
    std::string text = ReadAsset(std::string("Localizations/") + code);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    std::set<std::string> keys;
    for (auto& [key, message] : Localization::ParseMessages(text)) {
      EXPECT_TRUE(keys.insert(key).second) << "repeated key " << key;
      EXPECT_FALSE(message.empty()) << key;
    }
    if (english.empty()) english = keys;
    else EXPECT_EQ(keys, english);
  }
}

TEST_F(LocalizationTest, ShippedLanguagesCoverEveryTextTheGameLooksUp) {
  std::vector<std::string> keys = {"Game Score"};
  for (MessageCode code : engine::EnumValues<MessageCode>())
    if (code != MessageCode::Unknown) keys.push_back(std::to_string(static_cast<int32_t>(code)));
  for (Tournament t : {Tournament::SuperSeries, Tournament::OlympicGames, Tournament::WorldChampionship})
    keys.push_back(StringExtension::ToUpperWithWordSpace(engine::EnumName(t)));
  for (PlayoffState s : {PlayoffState::State_1_4, PlayoffState::State_1_2, PlayoffState::Final,
                         PlayoffState::For3thPlace, PlayoffState::FirstGame, PlayoffState::EighthGame,
                         PlayoffState::MedalRound})
    keys.push_back(StringExtension::ToUpperWithWordSpace(engine::EnumName(s)));
  // The team keys, as the team-name helpers ask for them.
  SetMessageSource([&keys](const std::string& key) -> std::optional<std::string> {
    // Only the key matters here; answering with no message leaves the helper to its default.
    keys.push_back(key);
    return std::nullopt;
  });
  for (Command c : engine::EnumValues<Command>()) {
    StringExtension::ToString(c);
    StringExtension::ToStringShort(c);
  }
  // Gives lookups back to the catalogue, which the closing checks need, and lets go of the
  // recorder before the local list it refers to ends.
  SetMessageSource({});

  OpenWorld(RR_ASSET_DIR);
  Localization& l = Localization::Instance();
  for (const char* code : {"en_EN", "ru_RU"}) {
    SCOPED_TRACE(code);
    l.SetLanguage(code, false);
    // The empty default makes a missing key show: without it the key itself would come back and
    // look like a message.
    for (const std::string& key : keys) EXPECT_NE(l.GetMessage(key, ""), "") << key;
  }
  l.SetLanguage("en_EN", false);
  EXPECT_EQ(StringExtension::ToString(Command::Czech), "CZECHIA");
  l.SetLanguage("ru_RU", false);
  EXPECT_EQ(StringExtension::ToString(Command::USSR_1972), "СССР");
  EXPECT_EQ(StringExtension::ToStringShort(Command::Slovakia), "СЛК");
  EXPECT_EQ(l.GetMessage(MessageCode::Goal), "ГОЛ!");
}

}  // namespace

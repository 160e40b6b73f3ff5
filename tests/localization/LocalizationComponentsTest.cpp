/*
 * Checks the components that translate captions and switch the language, first alone in a bare
 * world, then inside a booted application. The first fixture writes two small language files,
 * opens a world over them and builds labels and buttons whose captions the components reach by
 * field name. The second boots the application on a scratch directory, presses buttons by invoking
 * operations by name and lets it run briefly so that state changes and scene loads settle. Both
 * reset the shared catalogue before and after a test, so a language chosen in one does not reach
 * the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Application.h"
#include "core/Prefs.h"
#include "engine/core/Call.h"
#include "engine/core/FieldCodec.h"
#include "flow/GameManager.h"
#include "ui/LanguageScreen.h"
#include "ui/LanguageSelector.h"
#include "localization/Localizator.h"
#include "localization/LocalizationFixture.h"
#include "localization/LocalizationTypes.h"
#include "core/MessageSource.h"
#include "core/ResourcesCollection.h"

using namespace rr;

namespace {

// Stands in for the interface's text element: a caption and a colour, reached by field name.
class Caption : public engine::Component {
  RR_OBJECT(Caption, engine::Component)

 public:
  static void Reflect(engine::Fields<Caption>& f) {
    f.Field("Text", &Caption::Text).Field("Color", &Caption::Color);
  }

  std::string Text;
  engine::Color Color;
};

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kGold{1, 0.8f, 0, 1};

class LocalizationComponentsTest : public l10n_test::LocalizationTest {
 protected:
  void SetUp() override {
    LocalizationTest::SetUp();
    WriteLanguage("en_EN", "Play/Play\nGOAL/Goal!\n");
    WriteLanguage("ru_RU", "Play/Играть\nGOAL/Гол!\n");
    OpenWorld(root);
  }
  // An inactive node with a caption; activating it runs the components' creation.
  engine::Node* Labelled(const std::string& text, engine::Node* parent = nullptr) {
    engine::Node* node = world->CreateNode("Label", parent);
    // Switched off first, so that components added from here on are not created before their
    // fields have been filled in.
    node->SetActive(false);
    node->AddComponent<Caption>()->Text = text;
    return node;
  }
  // A language button whose visible caption sits below an inactive one.
  LanguageSelector* Selector(const std::string& language) {
    engine::Node* button = world->CreateNode("Button " + language);
    // The inactive caption comes first, so a search that took the first one found, active or not,
    // would colour the wrong child.
    Labelled("", button)->SetName("Hidden");
    Labelled("", button)->SetActive(true);
    auto* selector = button->AddComponent<LanguageSelector>();
    selector->Language = language;
    selector->Color = kGold;
    return selector;
  }
  static engine::Color CaptionColor(LanguageSelector* selector, const char* child) {
    return selector->GetNode()->FindChild(child)->GetComponent<Caption>()->Color;
  }
};

TEST_F(LocalizationComponentsTest, LocalizatorTranslatesItsCaptionOnceWhenCreated) {
  // Stored before any Localizator exists, because the catalogue settles its language when it is
  // first used after a reset.
  Prefs::SetString(Prefs::LANGUAGE, "ru_RU");
  struct Case {
    MessageCode code;
    const char* authored;
    const char* shown;
  };
  // Unknown makes the authored text the key, trimmed and in capitals, so " play\n" finds PLAY.
  // Another code is looked up by its number and falls back on the authored text.
  const Case cases[] = {
      {MessageCode::Unknown, "Play", "ИГРАТЬ"},
      {MessageCode::Unknown, " play\n", "ИГРАТЬ"},
      {MessageCode::Unknown, "Not in the file", "NOT IN THE FILE"},
      {MessageCode::Goal, "whatever was authored", "ГОЛ!"},
      {MessageCode::YouWin, "You win", "YOU WIN"},  // no entry: the authored text, in capitals
      {MessageCode::YouWin, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.authored);
    engine::Node* node = Labelled(c.authored);
    node->AddComponent<Localizator>()->Code = c.code;
    node->SetActive(true);
    EXPECT_EQ(node->GetComponent<Caption>()->Text, c.shown);
  }

  // Later language changes leave texts already created alone.
  engine::Node* node = Labelled("Play");
  node->AddComponent<Localizator>();
  node->SetActive(true);
  Localization::Instance().SetLanguage("en_EN", false);
  node->SetActive(false);
  node->SetActive(true);
  EXPECT_EQ(node->GetComponent<Caption>()->Text, "ИГРАТЬ");
}

TEST_F(LocalizationComponentsTest, LocalizatorTouchesOnlyTheTextOnItsOwnObject) {
  engine::Node* parent = world->CreateNode("Panel");
  parent->SetActive(false);
  engine::Node* child = Labelled("Play", parent);
  // The child's own flag is on, but it stays inactive under its parent until the whole panel is
  // switched on with the Localizator in place.
  child->SetActive(true);
  parent->AddComponent<Localizator>();
  parent->SetActive(true);
  // The catalogue speaks English here, so a translated caption would read PLAY.
  EXPECT_EQ(child->GetComponent<Caption>()->Text, "Play");
}

TEST_F(LocalizationComponentsTest, SelectorsMarkTheLanguageInUseAndSwitchToTheirOwn) {
  // With no stored choice the system decides, and uk_UA counts as Russian. It is set before the
  // selectors can bring up the catalogue.
  Localization::SetSystemLanguageProvider([] { return std::string("uk_UA"); });
  LanguageSelector* russian = Selector("ru_RU");
  LanguageSelector* english = Selector("en_EN");
  world->Frame(0.02f);
  EXPECT_EQ(CaptionColor(russian, "Label"), kGold);
  EXPECT_EQ(CaptionColor(russian, "Hidden"), kWhite);
  EXPECT_EQ(CaptionColor(english, "Label"), kWhite);

  // The button of the language in use neither stores it nor reads the file again.
  auto russianFile = ResourcesCollection<TextAsset>(Localization::LOCALIZATIONS_DIR).GetObject("ru_RU");
  // Changes the text asset in memory, not the file on disk: a reload through it would turn the
  // message below into ПОЕХАЛИ.
  russianFile->text = "Play/Поехали\n";
  russian->LanguageSelected();
  EXPECT_EQ(GetMessage("Play"), "ИГРАТЬ");
  EXPECT_FALSE(store.HasKey(Prefs::LANGUAGE));

  english->LanguageSelected();
  EXPECT_EQ(Localization::Instance().Language(), "en_EN");
  EXPECT_EQ(store.GetString(Prefs::LANGUAGE), "en_EN");
  EXPECT_EQ(GetMessage("Play"), "PLAY");
}

// The buttons lead on through the controller of a running game.
class LanguageScreenFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() / ("rr-l10n-flow-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    Localization::Reset();
    // Registered before the boot, so that content naming these components can find their types
    // when it loads.
    RegisterLocalizationTypes();
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    app->Boot();
    app->RunHeadless(0.1);
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
  }
  // The application goes first, while the catalogue and the data directory it may still use are
  // there.
  void TearDown() override {
    app.reset();
    Localization::Reset();
    std::filesystem::remove_all(dataDir);
  }
  engine::Node* SceneRoot(const char* name) {
    for (engine::Node* root : app->World().Roots())
      if (root->Name() == name) return root;
    return nullptr;
  }
  // Presses a button bound to the operation by name, as content does.
  template <class T>
  void Press(const char* method, void (*setUp)(T&) = nullptr) {
    engine::Node* button = app->World().CreateNode("Button");
    T* component = button->AddComponent<T>();
    if (setUp) setUp(*component);
    ASSERT_TRUE(engine::InvokeMethod(button, T::StaticType().name, method));
    app->RunHeadless(0.1);
  }

  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
  GameManager* gm = nullptr;
};

TEST_F(LanguageScreenFlowTest, AnotherLanguageReloadsTheLanguageScreenInItAndBackLeadsToSettings) {
  ASSERT_NE(engine::TypeRegistry::Find("Localizator"), nullptr);
  gm->GoToState(AppState::Language, true, 0);
  app->RunHeadless(0.1);
  // The reference reads as null once its node is destroyed, which tells a reloaded screen from one
  // that merely stayed.
  engine::Ref<engine::Node> screen(SceneRoot("Language"));
  ASSERT_NE(screen.Get(), nullptr);
  EXPECT_EQ(GetMessage("CANADA"), "CANADA");

  Press<LanguageSelector>("LanguageSelected", [](LanguageSelector& s) { s.Language = "ru_RU"; });
  EXPECT_EQ(gm->GetState(), AppState::Language);
  EXPECT_EQ(screen.Get(), nullptr);  // the screen was loaded afresh
  EXPECT_NE(SceneRoot("Language"), nullptr);
  EXPECT_EQ(Prefs::GetString(Prefs::LANGUAGE, ""), "ru_RU");
  EXPECT_EQ(GetMessage("CANADA"), "КАНАДА");

  Press<LanguageScreen>("Back");
  EXPECT_EQ(gm->GetState(), AppState::Settings);
  EXPECT_EQ(app->World().ActiveScene(), static_cast<int>(Scene::Settings));
}

}  // namespace

/*
 * Brings the running game to any screen, dialog or stage moment by name, draws it at several
 * window shapes, and writes the page that lists the pictures. Views is the one source of names:
 * Show refuses a name that Views does not list, then calls Reset and walks the game to the view
 * through GameManager states, button presses and staged goals. Each step is followed by advance_,
 * because a state change needs game time to take effect. Capture draws whatever is on show, so
 * Show has to come before it, and WriteIndex takes the pictures Capture collected.
 */
#include "ScreenGallery.h"

#include <algorithm>
#include <fstream>

#include "Application.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/ComponentExtension.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "core/StringExtension.h"
#include "engine/core/Call.h"
#include "engine/core/World.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/LayoutAudit.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Button.h"
#include "flow/DialogManager.h"
#include "flow/GameManager.h"
#include "flow/TournamentMode.h"
#include "gameplay/stage/Attack.h"
#include "gameplay/puck/Puck.h"

namespace rr {

namespace {

// Every kind of first-time hint there is.
std::vector<HintTipe> Hints() {
  // Leaving out Unknown keeps a view "Hint Unknown" off the list and keeps Reset from writing a
  // preference for it.
  std::vector<HintTipe> hints;
  for (HintTipe h : engine::EnumValues<HintTipe>())
    if (h != HintTipe::Unknown) hints.push_back(h);
  return hints;
}

// Counts characters, not bytes: a UTF-8 continuation byte has the top bits 10 and is skipped. "é"
// is stored as C3 A9, and only C3 counts, so the result is 1.
size_t Letters(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The two teams with the longest short names: the widest score the top band shows.
std::pair<Command, Command> WidestPairing() {
  std::vector<Command> teams;
  for (Command c : engine::EnumValues<Command>())
    if (c != Command::Random) teams.push_back(c);
  // Longest first. The sort is stable, so among names of equal length the enum's order decides and
  // the same pair comes out on each run.
  std::stable_sort(teams.begin(), teams.end(), [](Command a, Command b) {
    return Letters(StringExtension::ToStringShort(a)) > Letters(StringExtension::ToStringShort(b));
  });
  // With a single team to choose from, that team is paired with itself.
  return {teams[0], teams.size() > 1 ? teams[1] : teams[0]};
}

// Calls an operation by name on the first live component of that type, as a button would.
void Press(engine::World& world, const std::string& component, const std::string& method) {
  // Walks the roots in order and takes the first match whose node is active in the hierarchy. When
  // there is none, nothing is called and the caller is not told.
  for (engine::Node* root : world.Roots())
    for (engine::Component* c : root->GetComponentsInChildren<engine::Component>())
      if (c->GetNode()->ActiveInHierarchy() && c->Type().IsNamed(component)) {
        engine::InvokeMethod(c->GetNode(), component, method);
        // Leaving at once keeps it to one call, and the walk does not go on over a tree that the
        // call may have changed.
        return;
      }
}

// Clicks the "Next" button of whichever series dialog is open.
bool NextOfSeries() {
  // The intermediate dialog is looked for first. An open dialog without a "Panel/Next" button is
  // passed over, and the result is false when no button was clicked.
  for (const char* name : {GameSupport::OBJECT_SERIES_INTERMEDIATE_DIALOG, GameSupport::OBJECT_SERIES_FINAL_DIALOG})
    if (engine::Node* d = GameSupport::Find(name); d && d->ActiveSelf())
      if (engine::Node* next = d->Find("Panel/Next"))
        if (auto* button = next->GetComponent<engine::Button>()) {
          button->Click();
          return true;
        }
  return false;
}

// The final dialog has to exist and be switched on itself; a dialog that is present but inactive
// does not count.
bool FinalShown() {
  engine::Node* d = GameSupport::Find(GameSupport::OBJECT_SERIES_FINAL_DIALOG);
  return d && d->ActiveSelf();
}

}  // namespace

// Holds the application by reference, so the application must outlive the gallery.
ScreenGallery::ScreenGallery(Application& app, std::function<void(double)> advance)
    : app_(app), advance_(std::move(advance)) {}

std::vector<GalleryView> ScreenGallery::Views() {
  // These names are matched as text in Show, so a view added here needs a branch there as well;
  // without one Show would return true and leave the main menu up.
  std::vector<GalleryView> views = {
      {"MainMenu"}, {"GameModes"}, {"Settings"}, {"Settings Reset"}, {"Settings Reset Done"}, {"Language"},
      {"Team"}, {"StageSelection"}, {"GameSelection"}, {"GameSelection Page 2"}, {"GameInfo"}, {"Playoffs"},
      {"Playoffs Cup"}, {"Stage"}, {"Stage Tournament"}, {"Stage Legendary"}, {"Pause"}, {"Pause Tournament"},
      {"Pause Legendary"}, {"Pause Demo"}, {"Win"}, {"Lose"}, {"Series Intermediate"}, {"Series Final"},
      {"Legendary Intermediate"}, {"Legendary Final"}};
  for (HintTipe hint : Hints()) views.push_back({"Hint " + engine::EnumName(hint)});
  // Without the data lists the numbered variants are simply missing, and Known then refuses their
  // names.
  if (DataLists* lists = DataLists::GetSettings()) {
    // Counting starts at index 1 because the plain "GameInfo" already stands for index 0. Index 1
    // is named "GameInfo 2", and Show subtracts the one again. The stages below follow the same
    // rule.
    for (size_t i = 1; i < lists->LegendaryGames.size(); ++i) views.push_back({"GameInfo " + std::to_string(i + 1), true});
    for (size_t i = 1; i < lists->AttackStages.size(); ++i) views.push_back({"Stage " + std::to_string(i + 1), true});
  }
  return views;
}

// The list is built afresh for each question, so the numbered names follow the data lists as they
// are at that moment.
bool ScreenGallery::Known(const std::string& name) {
  const auto views = Views();
  return std::any_of(views.begin(), views.end(), [&](const GalleryView& v) { return v.name == name; });
}

// The last value tells whether a shape gets a picture. 9x20 and 3x4 are there for the layout check
// alone, so Capture skips them when `check` is false.
const std::vector<ScreenGallery::Shape>& ScreenGallery::Shapes() {
  static const std::vector<Shape> shapes = {
      {"9x16", 540, 960, true}, {"9x20", 432, 960, false}, {"3x4", 720, 960, false}, {"16x9", 1280, 720, true}};
  return shapes;
}

std::vector<std::string> ScreenGallery::Capture(engine::SdlApp& sdl, const std::string& language,
                                                const GalleryView& view, const std::filesystem::path& folder,
                                                bool check, std::vector<GalleryPicture>* pictures) {
  std::vector<std::string> faults;
  engine::World& world = app_.World();
  engine::SdlRenderer& renderer = sdl.Renderer();
  std::vector<engine::CanvasDrawing> probe;
  // Counts lines with the renderer's own text code, font family, size and wrap width, so the audit
  // breaks text where the drawing does.
  const engine::LineCounter lines = [&](const engine::CanvasDrawing& d, const std::string& text) {
    return renderer.Texts().Lines(text, d.family, d.pixelSize, d.wrap);
  };
  for (const Shape& shape : Shapes()) {
    // A check-only view or an empty folder means no picture at any shape; such a shape is still
    // drawn when `check` is set.
    const bool picture = shape.inGallery && !view.checkOnly && !folder.empty();
    if (!picture && !check) continue;
    // The game sees the window's shape before it is drawn, as after a resize.
    world.SetScreenSize(shape.width, shape.height);
    // A moment of game time lets the game react to the new size before the capture.
    advance_(0.05);
    // The renderer holds a pointer to a local list, so it is given just for this capture and taken
    // back straight after; left in place it would dangle once the method returns.
    renderer.SetLayoutProbe(check ? &probe : nullptr);
    engine::PixelImage image = renderer.Capture(world, shape.width, shape.height);
    renderer.SetLayoutProbe(nullptr);
    if (check)
      for (const std::string& fault : engine::AuditLayout(probe, shape.width, shape.height, lines))
        faults.push_back(view.name + " (" + language + ", " + shape.name + "): " + fault);
    if (picture && pictures) {
      std::string file = view.name + "-" + language + "-" + shape.name + ".png";
      // Keeps spaces out of file names and links: "Settings Reset" in language "en" at 9x16
      // becomes "Settings-Reset-en-9x16.png".
      std::replace(file.begin(), file.end(), ' ', '-');
      // A picture that could not be saved is left out of `pictures`, so the index has no link to
      // it. It is not reported as a fault.
      if (image.SavePng(folder / file)) pictures->push_back({view.name, language, shape.name, file});
    }
  }
  return faults;
}

// The stream creates no folders, so `folder` must exist already. The page refers to the pictures
// by bare file name and therefore has to lie beside them.
bool ScreenGallery::WriteIndex(const std::filesystem::path& folder, const std::vector<GalleryPicture>& pictures) {
  std::ofstream html(folder / "index.html");
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Ricochet Rink: every screen</title>\n"
          "<style>body{background:#111;color:#ddd;font-family:sans-serif}td{vertical-align:top;padding:6px}"
          "img{height:360px;border:1px solid #444}th{text-align:left}</style></head><body>\n"
          "<h1>Every screen, dialog and band</h1>\n<table>\n";
  // The view names in the order they first appear, each once. They become the rows, so pictures of
  // one view taken in several languages end up side by side.
  std::vector<std::string> order;
  for (const GalleryPicture& p : pictures)
    if (std::find(order.begin(), order.end(), p.view) == order.end()) order.push_back(p.view);
  for (const std::string& view : order) {
    html << "<tr><th colspan=\"4\">" << view << "</th></tr>\n<tr>";
    for (const GalleryPicture& p : pictures)
      if (p.view == view)
        html << "<td><a href=\"" << p.file << "\"><img src=\"" << p.file << "\" alt=\"" << p.file << "\"></a><br>"
             << p.language << " " << p.shape << "</td>";
    html << "</tr>\n";
  }
  html << "</table></body></html>\n";
  // A stream that failed to open, or failed in a write, stays failed, so this one test covers the
  // writes above.
  return static_cast<bool>(html);
}

void ScreenGallery::Reset() {
  GameManager* gm = GameManager::Instance();
  // Pause() is called here to resume and in Show to pause, so it must be called here only when the
  // game is paused; otherwise it would pause a running one.
  if (gm->IsPaused) gm->Pause();
  // A returning player: no first-time hint covers what is being shown.
  for (HintTipe hint : Hints()) Prefs::SetInt(Prefs::Format(Prefs::HINT, engine::EnumName(hint)), 1);
  gm->GoToState(AppState::MainMenu, true, 0);
  advance_(0.2);
}

// `state` is an AppState passed as int, which the header can declare without knowing the enum.
// `counter` goes on to GoToState, as the game's index when GameInfo is opened.
void ScreenGallery::Menu(int state, int counter) {
  GameManager::Instance()->GoToState(static_cast<AppState>(state), true, counter);
  advance_(0.4);
}

// `stage` counts from 0. The stage is entered from the selection screen, as a player would enter
// it, and gets a little longer to load than a menu.
void ScreenGallery::Stage(int stage) {
  Menu(static_cast<int>(AppState::StageSelection));
  GameManager::Instance()->GoToState(AppState::Game, true, stage);
  advance_(0.6);
}

void ScreenGallery::Tournament() {
  Menu(static_cast<int>(AppState::Playoffs));
  GameManager::Instance()->GoToState(AppState::Game, true, 0);
  advance_(0.6);
}

// Passes through the list and the first game's info screen before play starts, so the states are
// visited in the player's order.
void ScreenGallery::Legendary() {
  Menu(static_cast<int>(AppState::GameSelection));
  Menu(static_cast<int>(AppState::GameInfo), 0);
  GameManager::Instance()->GoToState(AppState::GameForCommand1, true, 0);
  advance_(0.6);
}

void ScreenGallery::Goal() {
  advance_(1.0);  // the try's puck and stick are out
  // The stick goes with the shot that scores.
  for (engine::Node* root : app_.World().Roots())
    if (engine::Node* sticks = root->Find("Canvas/Joysticks"))
      for (engine::Node* stick : sticks->Children()) stick->SetActive(false);
  // Does nothing when no attack stage is running, which lets the loops in Show call this without
  // asking first.
  if (auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny())) stage->Goal();
  // Waits out the configured pause after a cleared stage and then 1.5 s more, so that what follows
  // the goal has time to appear.
  advance_(AppSettings::GetSettings()->TimeoutAfterStageClear + 1.5);
}

void ScreenGallery::Lose() {
  GameManager* gm = GameManager::Instance();
  // Uses up the tries by announcing that the puck has stopped, without a shot. The loop ends when
  // the state leaves StageStart; the limit of 10 keeps it finite if that does not happen.
  for (int i = 0; i < 10 && gm->GetState() == AppState::StageStart; ++i) {
    if (auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny()))
      if (Puck* puck = stage->CurrentPuck()) puck->OnPuckStop.Invoke();
    advance_(AppSettings::GetSettings()->TimeoutAfterStop + 0.2);
  }
  advance_(1.5);
}

bool ScreenGallery::Show(const std::string& name) {
  // Checked before Reset, so an unknown name leaves the game where it was. It also means the
  // numbers parsed below come from names that Views built.
  if (!Known(name)) return false;
  Reset();
  GameManager* gm = GameManager::Instance();
  engine::World& world = app_.World();
  auto menu = [&](AppState state) { Menu(static_cast<int>(state)); };
  // Reset has already ended in the main menu, so there is nothing more to do.
  if (name == "MainMenu") return true;
  if (name == "GameModes") menu(AppState::GameModes);
  else if (name == "Settings") menu(AppState::Settings);
  else if (name == "Settings Reset" || name == "Settings Reset Done") {
    menu(AppState::Settings);
    Press(world, "SettingsScreen", "ResetProgress");
    // The confirmation follows the first press directly; "Settings Reset" stops before it, with
    // the question still open.
    if (name == "Settings Reset Done") Press(world, "SettingsScreen", "ConfirmReset");
    advance_(0.4);
  } else if (name == "Language") menu(AppState::Language);
  else if (name == "Team") menu(AppState::Team);
  else if (name == "StageSelection") menu(AppState::StageSelection);
  else if (name.rfind("GameSelection", 0) == 0) {
    menu(AppState::GameSelection);
    if (name != "GameSelection") {
      Press(world, "Pages", "NextPage");
      advance_(1.5);
    }
  } else if (name.rfind("GameInfo", 0) == 0) {
    menu(AppState::GameSelection);
    // "GameInfo 3" has its digits from character 9 on, which gives 3 and so index 2.
    const int game = name == "GameInfo" ? 0 : std::stoi(name.substr(9)) - 1;
    Menu(static_cast<int>(AppState::GameInfo), game);
  } else if (name == "Playoffs") {
    // A tournament under way: the user has won the quarter-final and comes back to the bracket.
    menu(AppState::Playoffs);
    const int limit = TournamentMode::SeriesLimit();
    // The closest possible win: with a limit of 3 the result is 3 to 2. It is set between two
    // visits to the bracket, so that the second visit finds a finished series.
    gm->Playoffs().PlayoffCurrentResult = {limit, limit - 1};
    menu(AppState::Playoffs);
  } else if (name == "Playoffs Cup") {
    menu(AppState::Playoffs);
    // Plays on for up to three rounds, stopping early if the game is no longer a tournament. The
    // inner loop ends a round when the bracket comes back, and its limit of 9 goals stops it from
    // running for ever.
    for (int round = 0; round < 3 && gm->GetGameType() == GameType::Tournament; ++round) {
      gm->GoToState(AppState::Game, true, 0);
      advance_(0.3);
      for (int shot = 0; shot < 9 && gm->GetState() != AppState::Playoffs; ++shot) {
        Goal();
        NextOfSeries();
        advance_(0.8);
      }
    }
  } else if (name == "Stage" || name == "Pause" || name == "Win" || name == "Lose" || name == "Pause Demo") {
    Stage(0);
    if (name == "Pause Demo") {
      gm->GoToState(AppState::StageDemo, true, 0);
      advance_(0.6);
    }
    // Of the names that reach this branch, "Pause" and "Pause Demo" begin this way; the demo has
    // been started by now, so it is the demo that gets paused.
    if (name.rfind("Pause", 0) == 0) gm->Pause();
    if (name == "Win") {
      gm->GoToState(AppState::StageClear, true, 0);
      advance_(2.5);
    }
    if (name == "Lose") Lose();
    advance_(0.3);
  } else if (name.rfind("Stage ", 0) == 0 && name != "Stage Tournament" && name != "Stage Legendary") {
    // "Stage 2" gives the digits from character 6, hence index 1.
    Stage(std::stoi(name.substr(6)) - 1);
  } else if (name == "Stage Tournament" || name == "Pause Tournament" || name == "Series Intermediate" ||
             name == "Series Final") {
    Tournament();
    if (name == "Stage Tournament") {
      // The widest score the band can show.
      const auto [player, opponent] = WidestPairing();
      // The text is offered to each component of the score node, so this code need not know which
      // of them holds the label.
      if (engine::Node* score = GameSupport::Find(GameSupport::OBJECT_SCORE))
        for (engine::Component* c : score->Components())
          ComponentExtension::SetText(c, GameManager::SeriesScoreText(player, opponent, {8, 8}));
    }
    if (name == "Pause Tournament") gm->Pause();
    if (name == "Series Intermediate") Goal();
    // Scores until the final dialog is up. The test comes before NextOfSeries, which would
    // otherwise click that dialog's button and leave the view being looked for.
    if (name == "Series Final")
      for (int shot = 0; shot < 9; ++shot) {
        Goal();
        if (FinalShown()) break;
        NextOfSeries();
        advance_(0.8);
      }
    advance_(0.3);
  } else if (name == "Stage Legendary" || name == "Pause Legendary" || name == "Legendary Intermediate" ||
             name == "Legendary Final") {
    Legendary();
    if (name == "Pause Legendary") gm->Pause();
    if (name == "Legendary Intermediate") Goal();
    if (name == "Legendary Final")
      for (int shot = 0; shot < 12; ++shot) {
        Goal();
        if (FinalShown()) break;
        NextOfSeries();
        advance_(0.8);
      }
    advance_(0.3);
  } else if (name.rfind("Hint ", 0) == 0) {
    Stage(0);
    const HintTipe hint = engine::ParseEnum<HintTipe>(name.substr(5)).value_or(HintTipe::Puck);
    // Reset marked each hint as seen. Clearing the mark of this one alone lets it appear without
    // others over it.
    Prefs::SetInt(Prefs::Format(Prefs::HINT, engine::EnumName(hint)), 0);
    gm->ShowHint(hint);
    // Waits the game's own delay for hints and half a second more, so the capture comes after the
    // hint is up.
    advance_(GameManager::HINT_DELAY + 0.5);
  }
  return true;
}

}  // namespace rr

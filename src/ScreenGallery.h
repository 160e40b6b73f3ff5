#pragma once
// Every screen, dialog and stage-band state of the game by name, each reached from wherever the
// game stands the way a player reaches it: for the gallery of pictures (`ricochet-rink gallery`)
// and the layout check, which draw them all at several window shapes.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class SdlApp;
}

namespace rr {

class Application;

// A picture the gallery wrote.
struct GalleryPicture {
  std::string view, language, shape, file;
};

struct GalleryView {
  std::string name;  // also the picture's file name
  bool checkOnly = false;  // a variant the layout check visits but the gallery leaves out
};

class ScreenGallery {
 public:
  // `advance` runs the game for that many seconds (drawing nothing is enough).
  ScreenGallery(Application& app, std::function<void(double)> advance);

  static std::vector<GalleryView> Views();
  static bool Known(const std::string& name);
  // The window shapes the gallery draws at, and the ones the layout check sets labels against.
  struct Shape {
    const char* name;
    int width, height;
    bool inGallery;
  };
  static const std::vector<Shape>& Shapes();

  // Draws the view shown at each shape: the gallery's shapes into `folder` (added to `pictures`),
  // and with `check` every shape through the layout check, whose faults it returns as lines
  // naming the view, the language and the shape.
  std::vector<std::string> Capture(engine::SdlApp& sdl, const std::string& language, const GalleryView& view,
                                   const std::filesystem::path& folder, bool check,
                                   std::vector<GalleryPicture>* pictures);
  static bool WriteIndex(const std::filesystem::path& folder, const std::vector<GalleryPicture>& pictures);
  // Goes to the named view; false (and nothing changed) for an unknown name.
  bool Show(const std::string& name);

 private:
  void Reset();
  void Menu(int state, int counter = 0);
  void Stage(int stage);
  void Tournament();
  void Legendary();
  void Lose();
  void Goal();

  Application& app_;
  std::function<void(double)> advance_;
};

}  // namespace rr

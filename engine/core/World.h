#pragma once
// The running world: live scene nodes, their lifecycle, the clocks, routines, scene loads and the
// frame loop. Per frame: scene loads -> input -> fixed steps (fixed updates, physics, contacts,
// fixed-step routines) -> updates -> routines -> frame hooks -> late updates -> deferred
// destruction -> render.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Resources;
class World;

// Backends that take part in the frame: input, physics, rendering.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void BeginFrame(World&) {}
  virtual void FixedStep(World&, float) {}
  virtual void Render(World&) {}
};

struct SceneLoad {
  int scene = -1;
  bool done = false;
};

class World {
 public:
  explicit World(Resources* resources = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the game's static accessors use: the last one created and still alive.
  static World* Current();

  Resources* GetResources() const { return resources_; }
  Clock& Time() { return clock_; }
  const Clock& Time() const { return clock_; }
  // Game time as seen by the code running now (the fixed step's time inside fixed updates).
  double Now() const { return clock_.inFixedStep ? clock_.fixedTime : clock_.gameTime; }
  void SetTimeScale(float scale) { clock_.timeScale = scale < 0 ? 0 : scale; }
  float TimeScale() const { return clock_.timeScale; }
  // Presses landing in the next `realSeconds` are dropped: the tap that closed a panel, or its
  // quick double, must not reach what the panel covered.
  void HoldPointerPresses(double realSeconds) {
    pressesHeldUntil_ = std::max(pressesHeldUntil_, clock_.realTime + realSeconds);
  }
  bool PointerPressesHeld() const { return clock_.realTime < pressesHeldUntil_; }
  // The pixel size of the picture the world is drawn into (the renderer keeps it up to date;
  // without one it stays the portrait reference).
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }

  // --- objects ---
  Node* CreateNode(std::string name, Node* parent = nullptr);
  Node* AddRoot(std::unique_ptr<Node> node);
  // Copies a tree (a template or a live one) under `parent` or as a root; lifecycle runs.
  Node* Instantiate(const Node& original, Node* parent = nullptr);
  // Nodes and components read as missing at once; memory is freed when the frame ends.
  void Destroy(Object* object);
  void DontDestroyOnLoad(Node* node);
  std::vector<Node*> Roots() const;
  Node* FindNode(std::string_view path) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = true) const {
    for (auto& root : roots_)
      if (root->IsAlive())
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // --- scenes ---
  // Starts loading the scene at this list position; it replaces every non-persistent root at
  // the start of the next frame, then `onLoaded` runs.
  std::shared_ptr<SceneLoad> LoadScene(int scene, std::function<void()> onLoaded = {});
  int ActiveScene() const { return activeScene_; }

  // --- loop ---
  void Frame(float realDeltaSeconds);
  void AddSystem(WorldSystem* system) { systems_.push_back(system); }
  void RemoveSystem(WorldSystem* system);
  template <class T>
  T* GetSystem() const {
    for (auto* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }
  // Runs every frame after the routines (the event bus's delayed delivery hooks in here).
  int AddFrameHook(std::function<void()> hook);
  void RemoveFrameHook(int id);
  void BroadcastApplicationPause(bool paused);
  RoutineScheduler& Routines() { return routines_; }
  // Asks for a frame by this real time (the clock's realTime): something changes then that no
  // other frame would show (a blink's next phase) while the loop may be waiting.
  void WakeAt(double realTime);
  // Real seconds from now until a frame is needed to show something on time: the routines
  // waiting on a clock and the WakeAt asked for (0: now; infinity: nothing known).
  double SecondsToWake() const;
  // Components in the order they joined the world; destroyed ones included until the frame ends.
  const std::vector<Component*>& AllComponents() const { return components_; }
  // Counts components joining any world of this thread: while it stands, a search of a world's
  // objects that found nothing would find nothing again.
  static uint64_t ComponentJoins() { return joins_; }

  // Called by nodes.
  void OnAttached(Node* node);
  void OnActiveChanged(Node* node, bool nowActive);
  void OnComponentAdded(Component* component);
  void OnComponentEnabledChanged(Component* component);

  // Runs a component callback; an exception is logged and the loop goes on (content errors stop it).
  template <class Fn>
  void Guard(Component* c, const char* callback, Fn&& fn);

 private:
  double pressesHeldUntil_ = -1;
  friend class Node;
  void Activate(Node* node);
  void Deactivate(Node* node);
  void Register(Node* node);
  void DestroyNode(Node* node);
  void DestroyComponent(Component* component);
  void MarkTree(Node* node);
  void Join(Component* component);
  // Puts a component into the frame lists its state asks for now, and out of the others.
  void Relist(Component* component);
  void ProcessSceneLoads();
  void RunStarts();
  void FlushDestroyed();
  void ReportException(std::exception_ptr ex, const std::string& where);

  Resources* resources_;
  Clock clock_;
  int screenWidth_ = 1080, screenHeight_ = 1920;
  double wakeAt_ = std::numeric_limits<double>::infinity();
  RoutineScheduler routines_{clock_};
  // The components one pass of the frame calls, in join order, kept as their state changes so
  // a frame looks at nothing else. A pass calls what is in the list when it gets there, as a walk
  // over every component checking each would: one that comes in after the pass's place (in join
  // order) runs in this pass, one before it from the next; one that leaves is not called again.
  class FrameList {
   public:
    void Insert(Component* c);
    void Erase(Component* c);
    template <class Fn>
    void Run(Fn&& call);
    void Clear() { entries_.clear(); holes_ = 0; }

   private:
    struct Entry {
      uint64_t order;
      Component* component;  // null: left the list (compacted when no pass runs)
    };
    std::vector<Entry>::iterator Find(uint64_t order);
    std::vector<Entry> entries_;
    size_t holes_ = 0;
    uint64_t inserts_ = 0;  // a pass finds its place again after an insertion moved entries
    int running_ = 0;
  };
  enum ListBit : unsigned { kListStart = 1u << 3 };  // below: the FrameCallback bits
  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Component*> components_;
  uint64_t nextJoinOrder_ = 1;
  static thread_local uint64_t joins_;
  FrameList starts_, fixedUpdates_, updates_, lateUpdates_;
  std::vector<Object*> pendingFree_;
  std::vector<WorldSystem*> systems_;
  std::vector<std::pair<int, std::function<void()>>> frameHooks_;
  int nextHookId_ = 1;
  struct PendingLoad {
    std::shared_ptr<SceneLoad> op;
    std::function<void()> onLoaded;
  };
  std::vector<PendingLoad> pendingLoads_;
  int activeScene_ = -1;
  World* previous_ = nullptr;
};

template <class Fn>
void World::FrameList::Run(Fn&& call) {
  if (running_ == 0 && holes_ > 0) {
    std::erase_if(entries_, [](const Entry& e) { return !e.component; });
    holes_ = 0;
  }
  struct Pass {
    int& running;
    ~Pass() { --running; }
  } pass{++running_};
  for (size_t i = 0; i < entries_.size(); ++i) {
    Component* c = entries_[i].component;
    if (!c) continue;
    const uint64_t order = entries_[i].order, inserts = inserts_;
    call(c);
    // Entries stay while a pass runs (leaving makes a hole), so this one is still there.
    if (inserts_ != inserts) i = static_cast<size_t>(Find(order) - entries_.begin());
  }
}

template <class Fn>
void World::Guard(Component* c, const char* callback, Fn&& fn) {
  try {
    fn();
  } catch (const ContentError&) {
    throw;
  } catch (...) {
    ReportException(std::current_exception(), c->Type().name + "." + callback);
  }
}

}  // namespace engine

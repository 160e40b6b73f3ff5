/*
 * Owns the live node trees, turns their state changes into component callbacks and runs the frame.
 * A tree that is attached gets its join order from Register, then Activate calls Awake and
 * OnEnable; Relist moves components between the start list and the update lists that Frame runs.
 * Destruction has two stages: objects are marked and unlisted at once, and FlushDestroyed frees
 * them near the end of the frame, so raw pointers stay good in between. Callbacks may re-enter
 * these methods, so flags are set before a call and state is checked again after it.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Clone.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {
// Per thread: a tool may run one world on each of several threads.
thread_local World* g_current = nullptr;
}

World::World(Resources* resources) : resources_(resources) {
  previous_ = g_current;
  g_current = this;
  routines_.onException = [this](std::exception_ptr ex) { ReportException(ex, "routine"); };
}

World::~World() {
  // Tear down with the normal callbacks, so components can unsubscribe from outside services.
  for (auto& root : roots_)
    if (root->IsAlive()) DestroyNode(root.get());
  // These hold raw pointers into the trees that roots_ owns, so they are emptied before the nodes
  // go.
  pendingFree_.clear();
  for (FrameList* list : {&starts_, &fixedUpdates_, &updates_, &lateUpdates_}) list->Clear();
  components_.clear();
  roots_.clear();
  if (g_current == this) g_current = previous_;
}

thread_local uint64_t World::joins_ = 0;

World* World::Current() { return g_current; }

void World::ReportException(std::exception_ptr ex, const std::string& where) {
  try {
    std::rethrow_exception(ex);
  } catch (const ContentError&) {
    // Leaves Guard too, so a content error raised in a component callback ends the running frame
    // instead of being logged.
    throw;
  } catch (const std::exception& e) {
    LogException(e, where);
  } catch (...) {
    Logger::Write(LogLevel::Exception, where + ": unknown exception");
  }
}

Node* World::CreateNode(std::string name, Node* parent) {
  auto node = std::make_unique<Node>(std::move(name));
  return parent ? parent->AddChild(std::move(node)) : AddRoot(std::move(node));
}

Node* World::AddRoot(std::unique_ptr<Node> node) {
  Node* raw = node.get();
  raw->parent_ = nullptr;
  // OnAttached reads the active flag, so it is refreshed first; the node also enters roots_ before
  // any callback runs, so Awake can already find it by path.
  raw->RefreshActiveInHierarchy();
  roots_.push_back(std::move(node));
  OnAttached(raw);
  return raw;
}

Node* World::Instantiate(const Node& original, Node* parent) {
  auto copy = CloneTree(original);
  return parent ? parent->AddChild(std::move(copy)) : AddRoot(std::move(copy));
}

// Entries stay sorted by join order, and a hole keeps its order number, so the binary search works
// across holes as well.
std::vector<World::FrameList::Entry>::iterator World::FrameList::Find(uint64_t order) {
  return std::lower_bound(entries_.begin(), entries_.end(), order,
                          [](const Entry& e, uint64_t o) { return e.order < o; });
}

void World::FrameList::Insert(Component* c) {
  auto it = Find(c->joinOrder_);
  if (it != entries_.end() && it->order == c->joinOrder_) {
    it->component = c;  // back into the hole it left
    --holes_;
    return;
  }
  // A component enabled late lands in the middle: with orders 1, 4 and 7 listed, order 5 goes in
  // at index 2 and shifts 7. The counter tells a running pass to look up its place again.
  entries_.insert(it, {c->joinOrder_, c});
  ++inserts_;
}

void World::FrameList::Erase(Component* c) {
  auto it = Find(c->joinOrder_);
  if (it == entries_.end() || it->component != c) return;
  // Only nulled, not removed: a running pass walks by index, and a removal would shift the entries
  // under it.
  it->component = nullptr;
  ++holes_;
}

void World::Join(Component* c) {
  c->joinOrder_ = nextJoinOrder_++;
  ++joins_;
  // A class without its own type information (no RR_OBJECT) may override anything.
  const TypeInfo& type = c->Type();
  c->frameCallbacks_ = type.cppType && typeid(*c) == *type.cppType ? type.frameCallbacks : kFrameAll;
  components_.push_back(c);
}

// Safe to call after any state change, since it acts only on the bits that differ. Before Start a
// component wants just the start list; once started_ is set, the start bit and its callback bits
// differ, so one call takes it out of starts_ and puts it into its update lists. A dead, disabled
// or inactive component wants 0 and leaves them all.
void World::Relist(Component* c) {
  unsigned wanted = 0;
  if (c->IsAlive() && c->enabled_ && c->node_ && c->node_->world_ == this && c->node_->activeInHierarchy_)
    wanted = c->started_ ? c->frameCallbacks_ : kListStart;
  const unsigned changed = wanted ^ c->listed_;
  if (!changed) return;
  c->listed_ = wanted;
  const std::pair<unsigned, FrameList*> lists[] = {
      {kListStart, &starts_}, {kFrameFixedUpdate, &fixedUpdates_}, {kFrameUpdate, &updates_}, {kFrameLateUpdate, &lateUpdates_}};
  for (auto [bit, list] : lists)
    if (changed & bit) {
      if (wanted & bit) list->Insert(c);
      else list->Erase(c);
    }
}

// A node's components join before those of its children, so the frame passes call parents first.
// Inactive nodes are registered too; only their callbacks wait.
void World::Register(Node* node) {
  node->world_ = this;
  for (auto& c : node->components_)
    if (c->IsAlive()) Join(c.get());
  for (size_t i = 0; i < node->children_.size(); ++i) Register(node->children_[i].get());
}

void World::OnAttached(Node* node) {
  Register(node);
  if (node->ActiveInHierarchy()) Activate(node);
}

void World::Activate(Node* node) {
  if (!node->IsAlive() || !node->activeSelf_) return;
  // Index loops: callbacks may add components or children, which activate themselves.
  for (size_t i = 0; i < node->components_.size(); ++i) {
    Component* c = node->components_[i].get();
    if (!c->IsAlive()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      Guard(c, "Awake", [c] { c->Awake(); });
    }
    // Awake may have destroyed or disabled the component or switched the node off, so everything
    // is checked again. enabledCalled_ pairs each OnEnable with one OnDisable.
    if (c->IsAlive() && c->enabled_ && !c->enabledCalled_ && node->ActiveInHierarchy()) {
      c->enabledCalled_ = true;
      Guard(c, "OnEnable", [c] { c->OnEnable(); });
    }
    Relist(c);
  }
  for (size_t i = 0; i < node->children_.size(); ++i)
    if (node->ActiveInHierarchy()) Activate(node->children_[i].get());
}

void World::Deactivate(Node* node) {
  if (!node->IsAlive()) return;
  for (size_t i = 0; i < node->children_.size(); ++i) {
    Node* child = node->children_[i].get();
    // A child switched off by itself was already inactive, so its subtree has had its OnDisable.
    if (child->activeSelf_) Deactivate(child);
  }
  for (size_t i = 0; i < node->components_.size(); ++i) {
    Component* c = node->components_[i].get();
    if (c->IsAlive() && c->enabledCalled_) {
      c->enabledCalled_ = false;
      Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
    Relist(c);
  }
}

void World::OnActiveChanged(Node* node, bool nowActive) {
  if (nowActive) Activate(node);
  else Deactivate(node);
}

void World::OnComponentAdded(Component* c) {
  Join(c);
  // On an inactive node the component only joins; Awake and OnEnable come from Activate when the
  // node is switched on.
  if (c->node_->ActiveInHierarchy()) {
    c->awoken_ = true;
    Guard(c, "Awake", [c] { c->Awake(); });
    if (c->IsAlive() && c->enabled_ && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      Guard(c, "OnEnable", [c] { c->OnEnable(); });
    }
  }
  Relist(c);
}

void World::OnComponentEnabledChanged(Component* c) {
  Relist(c);
  if (!c->IsAlive() || !c->node_->ActiveInHierarchy()) return;
  if (c->enabled_ && !c->enabledCalled_) {
    // The Awake of one component may enable another on the same node that Activate has not reached
    // yet. It gets its Awake here, and the flags keep Activate from repeating either call.
    if (!c->awoken_) {
      c->awoken_ = true;
      Guard(c, "Awake", [c] { c->Awake(); });
    }
    c->enabledCalled_ = true;
    Guard(c, "OnEnable", [c] { c->OnEnable(); });
  } else if (!c->enabled_ && c->enabledCalled_) {
    c->enabledCalled_ = false;
    Guard(c, "OnDisable", [c] { c->OnDisable(); });
  }
}

// Null, already destroyed objects and objects of another world are ignored, so destroying twice
// does no harm.
void World::Destroy(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* node = dynamic_cast<Node*>(object)) {
    if (node->world_ != this) return;
    DestroyNode(node);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (!c->node_ || c->node_->world_ != this) return;
    DestroyComponent(c);
  }
}

void World::DestroyComponent(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    Guard(c, "OnDisable", [c] { c->OnDisable(); });
  }
  // OnDisable may have destroyed this component itself; the inner call then did the rest, and
  // going on would queue it twice.
  if (!c->IsAlive()) return;
  // A component that never had Awake gets no OnDestroy either.
  if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
  c->MarkDestroyed();
  Relist(c);
  routines_.StopAll(c);
  pendingFree_.push_back(c);
}

void World::MarkTree(Node* node) {
  for (auto& child : node->children_)
    if (child->IsAlive()) MarkTree(child.get());
  for (auto& c : node->components_)
    if (c->IsAlive()) {
      c->MarkDestroyed();
      Relist(c.get());
      routines_.StopAll(c.get());
    }
  node->MarkDestroyed();
}

void World::DestroyNode(Node* node) {
  // The node still counts as active during this walk, so Relist may keep its components listed;
  // MarkTree takes them out once they are dead.
  if (node->ActiveInHierarchy()) Deactivate(node);
  // OnDestroy for the whole tree first, then everything turns missing together.
  std::vector<Component*> awoken;
  node->GetComponentsInChildren<Component>(awoken, true);
  for (Component* c : awoken)
    if (c->IsAlive() && c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
  if (!node->IsAlive()) return;
  MarkTree(node);
  // Only the top node is queued, as freeing it frees the whole subtree.
  pendingFree_.push_back(node);
}

void World::DontDestroyOnLoad(Node* node) {
  // The flag goes on the root because a scene load looks at roots only; keeping one node therefore
  // keeps its whole tree.
  if (node) node->Root()->persistent_ = true;
}

std::vector<Node*> World::Roots() const {
  std::vector<Node*> out;
  for (auto& r : roots_)
    if (r->IsAlive()) out.push_back(r.get());
  return out;
}

// For "A/B/C" the root named A is asked for "B/C". The first live root of that name decides, and
// later ones with the same name are not tried.
Node* World::FindNode(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (auto& r : roots_)
    if (r->IsAlive() && r->Name() == rootName)
      return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
  return nullptr;
}

std::shared_ptr<SceneLoad> World::LoadScene(int scene, std::function<void()> onLoaded) {
  auto op = std::make_shared<SceneLoad>();
  op->scene = scene;
  pendingLoads_.push_back({op, std::move(onLoaded)});
  return op;
}

void World::ProcessSceneLoads() {
  while (!pendingLoads_.empty()) {
    // Taken out of the queue before anything runs, since callbacks may queue further loads and
    // move the vector. A load queued by onLoaded is handled by this same loop.
    PendingLoad load = std::move(pendingLoads_.front());
    pendingLoads_.erase(pendingLoads_.begin());
    std::vector<std::unique_ptr<Node>> roots;
    // Loaded before the old roots are destroyed, so an exception here leaves the current scene
    // standing.
    if (resources_) roots = resources_->LoadScene(load.op->scene);
    for (auto& r : roots_)
      if (r->IsAlive() && !r->persistent_) DestroyNode(r.get());
    activeScene_ = load.op->scene;
    for (auto& r : roots) AddRoot(std::move(r));
    load.op->done = true;
    if (load.onLoaded) load.onLoaded();
  }
}

void World::RunStarts() {
  starts_.Run([this](Component* c) {
    // Set before the call, so a Relist during Start already moves the component to its update
    // lists and Start cannot run twice.
    c->started_ = true;
    Guard(c, "Start", [c] { c->Start(); });
    Relist(c);
  });
}

void World::WakeAt(double realTime) { wakeAt_ = std::min(wakeAt_, realTime); }

double World::SecondsToWake() const {
  // With realTime at 10, a WakeAt of 10.5 and a routine due in 2 seconds, this gives 0.5; a time
  // already past gives 0.
  return std::max(0.0, std::min(routines_.SecondsToNext(), wakeAt_ - clock_.realTime));
}

void World::Frame(float realDeltaSeconds) {
  clock_.frame++;
  clock_.unscaledDeltaTime = realDeltaSeconds;
  clock_.realTime += realDeltaSeconds;
  // This frame answers the request, so it is cleared before any callback runs and can ask anew.
  // The small tolerance absorbs rounding in the summed times.
  if (wakeAt_ <= clock_.realTime + 1e-9) wakeAt_ = std::numeric_limits<double>::infinity();
  ProcessSceneLoads();
  for (auto* s : systems_) s->BeginFrame(*this);

  const float dt = realDeltaSeconds * clock_.timeScale;
  clock_.gameTime += dt;
  clock_.fixedAccumulator += dt;
  int steps = 0;
  const double fixedDt = clock_.fixedDeltaTime;
  // With a step of 0.02, a frame of 0.05 runs two steps and carries about 0.01 into the next
  // frame. The tolerance keeps rounding from putting off a step that is due.
  while (clock_.fixedAccumulator >= fixedDt - 1e-9 && steps < 8) {
    clock_.fixedAccumulator -= fixedDt;
    clock_.fixedTime += fixedDt;
    clock_.fixedStep++;
    clock_.inFixedStep = true;
    clock_.deltaTime = clock_.fixedDeltaTime;
    // Repeated in each step, so a component that became active since the last pass gets Start
    // before its first FixedUpdate.
    RunStarts();
    fixedUpdates_.Run([this](Component* c) { Guard(c, "FixedUpdate", [c] { c->FixedUpdate(); }); });
    for (auto* s : systems_) s->FixedStep(*this, clock_.fixedDeltaTime);
    routines_.ResumeFixed();
    clock_.inFixedStep = false;
    ++steps;
  }
  // A slow frame does not make the simulation spiral; the rest of the backlog is dropped.
  if (steps == 8 && clock_.fixedAccumulator > fixedDt) clock_.fixedAccumulator = 0;

  // The steps left their own length here; updates must see the frame's time.
  clock_.deltaTime = dt;
  RunStarts();
  updates_.Run([this](Component* c) { Guard(c, "Update", [c] { c->Update(); }); });
  routines_.ResumeFrame();
  for (size_t i = 0; i < frameHooks_.size(); ++i) {
    auto hook = frameHooks_[i].second;  // a copy: the hook may remove itself
    hook();
  }
  lateUpdates_.Run([this](Component* c) { Guard(c, "LateUpdate", [c] { c->LateUpdate(); }); });
  FlushDestroyed();
  for (auto* s : systems_) s->Render(*this);
}

void World::FlushDestroyed() {
  if (pendingFree_.empty()) return;
  // Purged first, while the dead components can still be asked whether they are alive. The frame
  // lists need no purge, as Relist nulled their entries when the components were marked.
  std::erase_if(components_, [](Component* c) { return !c->IsAlive(); });
  std::vector<Object*> pending;
  pending.swap(pendingFree_);
  // Free only the topmost destroyed object of each tree: the rest goes with it. Decide before
  // freeing anything, while every pointer is still good.
  std::vector<Object*> topmost;
  for (Object* o : pending) {
    if (auto* node = dynamic_cast<Node*>(o)) {
      // If B is destroyed and then its parent A in the same frame, both are queued; B is skipped
      // because A is dead, and goes when A is freed.
      if (!node->parent_ || node->parent_->IsAlive()) topmost.push_back(o);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      if (c->node_->IsAlive()) topmost.push_back(o);
    }
  }
  for (Object* o : topmost) {
    if (auto* node = dynamic_cast<Node*>(o)) {
      auto& owner = node->parent_ ? node->parent_->children_ : roots_;
      std::erase_if(owner, [node](auto& p) { return p.get() == node; });
    } else if (auto* c = static_cast<Component*>(o)) {
      std::erase_if(c->node_->components_, [c](auto& p) { return p.get() == c; });
    }
  }
}

void World::RemoveSystem(WorldSystem* system) { std::erase(systems_, system); }

int World::AddFrameHook(std::function<void()> hook) {
  int id = nextHookId_++;
  frameHooks_.emplace_back(id, std::move(hook));
  return id;
}

void World::RemoveFrameHook(int id) {
  std::erase_if(frameHooks_, [id](auto& h) { return h.first == id; });
}

void World::BroadcastApplicationPause(bool paused) {
  // By index, because a callback may add components and grow the vector; those added are reached
  // in this same loop.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->IsActiveAndEnabled()) Guard(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
}

}  // namespace engine

/*
 * Keeps one list of enabled drawing components per world in a shared table and gives its members a
 * rank in hierarchy order. Components enter and leave through Add and Remove. Refresh has to run
 * before ranks are read: it drops dead members, places again those whose stored path no longer
 * fits the tree, and sorts the paths into ranks. The mutex covers the table and the static calls,
 * but Refresh and Members take no lock, so one world's list must stay on one thread.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/render/Static.h"

namespace engine {

namespace {
// A tool may run one world on each of several threads: the table of lists is shared.
std::mutex g_mutex;
std::unordered_map<const World*, std::unique_ptr<DrawList>>& Lists() {
  static std::unordered_map<const World*, std::unique_ptr<DrawList>> lists;
  return lists;
}
// Components come before the children of their node in the drawing order.
constexpr int kComponentBase = INT_MIN / 2;

bool HoldsStatic(const Node& node) {
  for (auto& c : node.ComponentsRaw())
    if (c->IsAlive() && c->Enabled() && dynamic_cast<const Static*>(c.get())) return true;
  return false;
}
}  // namespace

// A component without a world is ignored. There is no search for an earlier entry, so each Add
// needs its Remove before the next Add.
void DrawList::Add(Component* c, DrawKind kind) {
  const World* world = c->GetWorld();
  if (!world) return;
  std::lock_guard lock(g_mutex);
  auto& list = Lists()[world];
  if (!list) list = std::make_unique<DrawList>();
  Drawable d;
  d.component = c;
  d.alive = Ref<Component>(c);
  d.kind = kind;
  list->members_.push_back(std::move(d));
  list->reorder_ = true;
}

void DrawList::Remove(Component* c) {
  const World* world = c->GetWorld();
  std::lock_guard lock(g_mutex);
  auto it = Lists().find(world);
  if (it == Lists().end()) return;
  auto& members = it->second->members_;
  auto m = std::find_if(members.begin(), members.end(), [c](const Drawable& d) { return d.alive.Get() == c; });
  if (m == members.end()) return;
  // The last member fills the hole, which is allowed because drawing order comes from rank and not
  // from the position in members_.
  if (m != members.end() - 1) *m = std::move(members.back());
  members.pop_back();
  it->second->reorder_ = true;
  if (members.empty()) Lists().erase(it);  // a dead world's address may be reused
}

void DrawList::StaticChanged(const World* world) {
  std::lock_guard lock(g_mutex);
  if (auto it = Lists().find(world); it != Lists().end()) it->second->restatic_ = true;
}

DrawList* DrawList::For(const World* world) {
  std::lock_guard lock(g_mutex);
  auto it = Lists().find(world);
  return it == Lists().end() ? nullptr : it->second.get();
}

// Checks the remembered place by direct indexing, without a search. chain runs from node to root
// and path from root to component, so chain[k] sits at path[depth - 1 - k]: with three nodes, the
// leaf is checked against path[2], its parent against path[1] and the root against path[0].
bool DrawList::StillPlaced(const Drawable& d, const std::vector<Node*>& roots) const {
  const Node* node = d.component->GetNode();
  if (!d.placed || d.chain.empty() || d.chain.front() != node) return false;
  const auto& components = node->ComponentsRaw();
  const size_t ci = static_cast<size_t>(d.path.back() - kComponentBase);
  if (ci >= components.size() || components[ci].get() != d.component) return false;
  const size_t depth = d.chain.size();
  for (size_t k = 0; k + 1 < depth; ++k) {
    const Node* parent = d.chain[k + 1];
    if (d.chain[k]->Parent() != parent) return false;
    const auto& children = parent->ChildrenRaw();
    const size_t at = static_cast<size_t>(d.path[depth - 1 - k]);
    if (at >= children.size() || children[at].get() != d.chain[k]) return false;
  }
  const Node* root = d.chain.back();
  return !root->Parent() && static_cast<size_t>(d.path[0]) < roots.size() && roots[d.path[0]] == root;
}

void DrawList::Place(Drawable& d, const std::vector<Node*>& roots) {
  d.chain.clear();
  d.path.clear();
  d.isStatic = false;
  Node* node = d.component->GetNode();
  const auto& components = node->ComponentsRaw();
  int ci = 0;
  while (static_cast<size_t>(ci) < components.size() && components[ci].get() != d.component) ++ci;
  d.path.push_back(kComponentBase + ci);
  for (Node* n = node; n; n = n->Parent()) {
    d.chain.push_back(n);
    d.isStatic = d.isStatic || HoldsStatic(*n);
    int at = 0;
    if (const Node* parent = n->Parent()) {
      const auto& children = parent->ChildrenRaw();
      while (static_cast<size_t>(at) < children.size() && children[at].get() != n) ++at;
    } else {
      const auto r = std::find(roots.begin(), roots.end(), n);
      // A root outside the list sorts last, and StillPlaced rejects its INT_MAX, so it is placed
      // anew on each Refresh until it is listed.
      at = r == roots.end() ? INT_MAX : static_cast<int>(r - roots.begin());
    }
    d.path.push_back(at);
  }
  std::reverse(d.path.begin(), d.path.end());  // root first, the component's place last
  d.placed = true;
}

void DrawList::Refresh(const std::vector<Node*>& roots) {
  // A Static switched on or off moves no node, so StillPlaced would not notice; this flag forces a
  // new Place for all members.
  const bool restatic = restatic_;
  restatic_ = false;
  if (std::erase_if(members_, [](const Drawable& d) { return !d.alive; }) > 0) reorder_ = true;
  for (Drawable& d : members_)
    if (restatic || !StillPlaced(d, roots)) {
      Place(d, roots);
      reorder_ = true;
    }
  if (!reorder_) return;
  reorder_ = false;
  std::vector<Drawable*> order;
  order.reserve(members_.size());
  for (Drawable& d : members_) order.push_back(&d);
  // Paths compare element by element. A node's second component {0, kComponentBase + 1} precedes
  // its first child's {0, 0, kComponentBase}, since the base is far below zero.
  std::sort(order.begin(), order.end(), [](const Drawable* a, const Drawable* b) { return a->path < b->path; });
  for (size_t i = 0; i < order.size(); ++i) order[i]->rank = static_cast<int>(i);
}

}  // namespace engine

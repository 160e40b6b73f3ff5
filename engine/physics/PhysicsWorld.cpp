#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsGuard.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSettings.h"

// Box2D clocks every phase of every step into a profile that nothing here reads; on a phone
// and in the preview's sixty look-ahead steps per physics step those clock reads cost as much
// as the solver. These definitions take the place of the library's (its calls go through the
// dynamic symbol table), so the profile simply stays zero.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kTwoPi = 6.28318531f;

b2BodyType ToB2(RigidBodyType t) {
  switch (t) {
    case RigidBodyType::Kinematic: return b2_kinematicBody;
    case RigidBodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// Ignored pairs by collider id, smaller first.
std::pair<uint64_t, uint64_t> PairKey(const Collider2D* a, const Collider2D* b) {
  uint64_t x = a->PhysicsId(), y = b->PhysicsId();
  return x < y ? std::pair{x, y} : std::pair{y, x};
}

ColliderLink* LinkOf(b2Fixture* f) { return reinterpret_cast<ColliderLink*>(f->GetUserData().pointer); }
BodyRecord* RecordOf(b2Body* b) { return reinterpret_cast<BodyRecord*>(b->GetUserData().pointer); }

std::string Describe(const Collider2D* c) {
  return c->Type().name + " on '" + (c->GetNode() ? c->GetNode()->Path() : std::string("?")) + "'";
}

// A point of the collider's node space in the frame of the body on `bodyNode` (an ancestor or
// the node itself). Built from local transforms only, so an unchanged hierarchy gives the same
// bits every step however the body moved.
// `bodyScale` is the body node's lossy scale.
Vec2 ToBodyFrame(const Node* node, const Node* bodyNode, Vec2 bodyScale, Vec2 p) {
  for (const Node* n = node; n && n != bodyNode; n = n->Parent()) {
    Vec3 s = n->LocalScale();
    p = Rotate({p.x * s.x, p.y * s.y}, n->LocalRotation()) + n->LocalPosition().XY();
  }
  return {p.x * bodyScale.x, p.y * bodyScale.y};
}

// A body's angle in the world. Below a node mirrored by a negative scale, a turn of the child
// turns the other way on screen (S R(a) = R(-a) S), so the body turns with what is drawn and its
// shapes, taken in the body's frame and scaled there, land where their nodes are.
bool Mirrors(const Node* n) {
  const Vec3 s = n->LocalScale();
  return (s.x < 0) != (s.y < 0);
}

float BodyAngle(const Node* node) {
  float angle = node->LocalRotation();
  for (const Node* n = node->Parent(); n; n = n->Parent()) angle = (Mirrors(n) ? -angle : angle) + n->LocalRotation();
  return angle;
}

void SetBodyAngle(Node* node, float degrees) {
  const Node* parent = node->Parent();
  float local = degrees - (parent ? BodyAngle(parent) : 0.f);
  for (const Node* n = parent; n; n = n->Parent())
    if (Mirrors(n)) local = -local;
  node->SetLocalRotation(local);
}

// Whether Box2D, working the body's mass out from its shapes (as ResetMassData does, in the
// same order), keeps some inertia about the centre of mass for a body that turns. Shapes far off
// the centre for their size lose it to rounding, and Box2D asserts on that.
bool InertiaHolds(const b2Body* b) {
  float mass = 0, inertia = 0;
  b2Vec2 centre(0, 0);
  for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetDensity() == 0.0f) continue;
    b2MassData md;
    f->GetMassData(&md);
    mass += md.mass;
    centre += md.mass * md.center;
    inertia += md.I;
  }
  if (mass > 0.0f) centre *= 1.0f / mass;
  if (!(inertia > 0.0f)) return true;
  inertia -= mass * b2Dot(centre, centre);
  return inertia > 0.0f;
}

bool Turns(const b2Body* b) { return b->GetType() == b2_dynamicBody && !b->IsFixedRotation(); }

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull, counter-clockwise, near-duplicate and collinear points dropped.
std::vector<Vec2> Hull(std::vector<Vec2> pts) {
  const float weld = b2_linearSlop * b2_linearSlop;
  std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Vec2> unique;
  for (Vec2 p : pts) {
    bool near = false;
    for (Vec2 q : unique) near = near || (p - q).SqrLength() < weld;
    if (!near) unique.push_back(p);
  }
  if (unique.size() < 3) return {};
  std::vector<Vec2> h(unique.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < unique.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], unique[i]) <= 1e-7f) --k;
    h[k++] = unique[i];
  }
  for (size_t i = unique.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], unique[i]) <= 1e-7f) --k;
    h[k++] = unique[i];
  }
  h.resize(k - 1);
  return h.size() >= 3 ? h : std::vector<Vec2>{};
}

float Area(const std::vector<Vec2>& poly) {
  float a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

struct ContactSide {
  Ref<Collider2D> collider;
  Ref<RigidBody2D> body;
  Ref<Node> bodyNode;
  Vec2 velocity;
};

struct ContactEvent {
  bool begin = true;
  bool trigger = false;
  ContactSide a, b;
  Vec2 point;
  Vec2 normal;  // from a towards b
};

}  // namespace

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
  b2World world{b2Vec2(0, 0)};
  World* scene = nullptr;
  World* adopted = nullptr;
  std::vector<std::unique_ptr<BodyRecord>> records;  // creation order: steps are repeatable
  std::vector<std::unique_ptr<ColliderLink>> links;
  std::vector<std::string> layerNames{"Default"};
  std::array<uint32_t, kMaxLayers> masks;
  std::set<std::pair<uint64_t, uint64_t>> ignored;
  struct PairOfKind {
    std::pair<uint64_t, uint64_t> colliders;
    bool trigger;
    auto operator<=>(const PairOfKind&) const = default;
  };
  struct PairState {
    int touching = 0;       // Box2D contacts of the pair's fixtures touching now
    bool reported = false;  // its begin was delivered, its end not yet
    bool began = false;     // `begin` holds the first begin since the last delivery
    bool listed = false;    // in changedPairs
    ContactEvent begin, end;
  };
  std::map<PairOfKind, PairState> pairs;  // touching or reported
  std::vector<PairOfKind> changedPairs;
  std::vector<ContactEvent> events;  // room for the next delivery, kept between them

  Impl() {
    masks.fill(kAllLayers);
    world.SetContactListener(this);
    world.SetContactFilter(this);
  }
  ~Impl() override {
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
  }

  // --- Box2D callbacks: only record, the world is locked ---
  ContactSide SideOf(b2Fixture* f, const b2Vec2* point) {
    ContactSide s;
    ColliderLink* link = LinkOf(f);
    BodyRecord* rec = RecordOf(f->GetBody());
    s.collider = link->collider;
    s.body = rec->owner;
    s.bodyNode = rec->node;
    s.velocity = FromB2(point ? f->GetBody()->GetLinearVelocityFromWorldPoint(*point) : f->GetBody()->GetLinearVelocity());
    return s;
  }

  ContactEvent MakeEvent(b2Contact* contact, bool begin, bool trigger) {
    ContactEvent e;
    e.begin = begin;
    e.trigger = trigger;
    b2Vec2 point(0, 0);
    bool atPoint = false;
    if (!trigger) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      int n = contact->GetManifold()->pointCount;
      for (int i = 0; i < n; ++i) point += wm.points[i];
      if (n > 0) {
        point *= 1.0f / static_cast<float>(n);
        atPoint = true;
      }
      e.point = FromB2(point);
      e.normal = FromB2(wm.normal);
    }
    e.a = SideOf(contact->GetFixtureA(), atPoint ? &point : nullptr);
    e.b = SideOf(contact->GetFixtureB(), atPoint ? &point : nullptr);
    return e;
  }

  // Box2D speaks of fixtures; a collider may have several (a board's segments) and loses them
  // all when it is rebuilt (a scale, a new size, switched off and on). Its contacts are counted
  // per pair of colliders and kind, and only a pair that touches now and did not at the last
  // delivery, or the other way round, is told.
  void Record(b2Contact* contact, bool begin) {
    ColliderLink* la = LinkOf(contact->GetFixtureA());
    ColliderLink* lb = LinkOf(contact->GetFixtureB());
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    const PairOfKind key{PairKey(la->collider, lb->collider), trigger};
    PairState& p = pairs[key];
    if (!p.listed) {
      p.listed = true;
      changedPairs.push_back(key);
    }
    if (begin) {
      if (p.touching++ == 0 && !p.reported && !p.began) {
        p.began = true;
        p.begin = MakeEvent(contact, true, trigger);
      }
    } else {
      --p.touching;
      if (trigger) p.end = MakeEvent(contact, false, true);  // no one listens for a collision's end
    }
  }

  // What the pairs changed since the last delivery come to, in the order they first changed.
  void Resolve(std::vector<ContactEvent>& out) {
    for (const PairOfKind& key : changedPairs) {
      auto it = pairs.find(key);
      PairState& p = it->second;
      if (p.touching > 0 && !p.reported) {
        out.push_back(std::move(p.begin));
        p.reported = true;
      } else if (p.touching == 0 && p.reported) {
        out.push_back(std::move(p.end));
        p.reported = false;
      } else if (p.touching == 0 && p.began) {  // met and parted between two deliveries
        out.push_back(std::move(p.begin));
        if (key.trigger) out.push_back(std::move(p.end));
      }
      p.began = false;
      p.listed = false;
      if (p.touching == 0 && !p.reported) pairs.erase(it);
    }
    changedPairs.clear();
  }
  void BeginContact(b2Contact* contact) override { Record(contact, true); }
  void EndContact(b2Contact* contact) override { Record(contact, false); }

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    ColliderLink* a = LinkOf(fa);
    ColliderLink* b = LinkOf(fb);
    if (!a || !b) return true;
    if (!((masks[a->layer] >> b->layer) & 1u)) return false;
    return !ignored.contains(PairKey(a->collider, b->collider));
  }

  // --- layers ---
  int LayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layerNames.size(); ++i)
      if (layerNames[i] == name) return static_cast<int>(i);
    return -1;
  }
  int ResolveLayer(const Collider2D* c) const {
    int i = LayerIndex(c->Layer());
    if (i >= 0) return i;
    LogWarning(Describe(c) + " names unknown physics layer '" + c->Layer() + "'; it collides as Default");
    return 0;
  }

  // --- bodies ---
  BodyRecord* CreateRecord(Node* node, RigidBody2D* owner) {
    auto rec = std::make_unique<BodyRecord>();
    rec->node = node;
    rec->owner = owner;
    b2BodyDef def;
    def.type = owner ? ToB2(owner->BodyType()) : b2_staticBody;
    def.position = Guarded(node->Position().XY(), kGuardPlace, node, owner, "position");
    def.angle = Guarded(BodyAngle(node), kGuardDegrees, node, owner, "rotation") * kDegToRad;
    if (owner) {
      def.linearVelocity = Guarded(owner->velocity_, kGuardSpeed, node, owner, "velocity");
      def.angularVelocity = Guarded(owner->angularVelocity_, kGuardSpeed, node, owner, "angular velocity");
      def.awake = !owner->asleep_;
      def.fixedRotation = owner->FixedRotation();
      def.bullet = owner->Continuous();
      def.linearDamping = Guarded(owner->LinearDamping(), kGuardDamping, node, owner, "LinearDamping");
      def.angularDamping = Guarded(owner->AngularDamping(), kGuardDamping, node, owner, "AngularDamping");
      def.gravityScale = Guarded(owner->GravityScale(), kGuardGravity, node, owner, "GravityScale");
      Guarded(owner->Mass(), kGuardMass, node, owner, "Mass");
    }
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    rec->body = world.CreateBody(&def);
    rec->type = def.type;
    MarkSynced(rec.get());
    bodiesMarked = true;
    records.push_back(std::move(rec));
    BodyRecord* raw = records.back().get();
    UpdateMass(raw);
    return raw;
  }

  void DestroyRecord(BodyRecord* rec) {
    world.DestroyBody(rec->body);  // may report contact ends: the record is still readable
    std::erase_if(records, [rec](auto& r) { return r.get() == rec; });
    bodiesMarked = true;  // the next step lists the kinematic bodies again
  }

  // The body weighs its Mass; the shapes only give the inertia its distribution. Its mass was
  // let in where it was set (a new body, a field written), so that taking shapes off a body
  // (which may be its teardown) never refuses anything.
  void UpdateMass(BodyRecord* rec) {
    RigidBody2D* o = rec->owner;
    if (!o) return;
    rec->appliedMass = o->Mass();
    if (rec->body->GetType() != b2_dynamicBody) return;
    HoldIfItCannotTurn(rec);
    rec->body->ResetMassData();
    b2MassData md;
    rec->body->GetMassData(&md);
    float mass = o->Mass() > 0 ? o->Mass() : md.mass;
    float arm = b2Dot(md.center, md.center);
    float inertia = md.I - md.mass * arm;
    if (md.mass > 0) inertia *= mass / md.mass;
    md.mass = mass;
    md.I = inertia + mass * arm;
    // Box2D takes the inertia back about the centre as below, and asserts it stays positive.
    if (Turns(rec->body) && md.I > 0.0f && !(md.I - (mass > 0.0f ? mass : 1.0f) * arm > 0.0f)) Hold(rec);
    rec->body->SetMassData(&md);
  }

  // Checked before anything that has Box2D work a turning body's mass out again.
  void HoldIfItCannotTurn(BodyRecord* rec) {
    if (Turns(rec->body) && !InertiaHolds(rec->body)) Hold(rec);
  }
  void Hold(BodyRecord* rec) {
    rec->cannotTurn = true;
    rec->body->SetFixedRotation(true);  // works the mass out as for a body that does not turn
    LogWarning("the shapes of '" + rec->node->Path() +
               "' lie too far off its centre for their size to turn it: it does not turn");
  }

  void ApplyBodyFields(BodyRecord* rec) {
    RigidBody2D* o = rec->owner;
    if (!o) return;
    b2Body* b = rec->body;
    bool massDirty = o->Mass() != rec->appliedMass;
    if (massDirty) Guarded(o->Mass(), kGuardMass, rec->node, o, "Mass");
    if (b->GetType() != ToB2(o->BodyType())) {
      if (ToB2(o->BodyType()) == b2_dynamicBody && !b->IsFixedRotation() && !InertiaHolds(b)) Hold(rec);
      b->SetType(ToB2(o->BodyType()));
      rec->type = b->GetType();
      massDirty = true;
    }
    if (const bool fixed = o->FixedRotation() || rec->cannotTurn; b->IsFixedRotation() != fixed) {
      if (!fixed && b->GetType() == b2_dynamicBody && !InertiaHolds(b)) Hold(rec);
      else b->SetFixedRotation(fixed);
      massDirty = true;
    }
    if (b->GetLinearDamping() != o->LinearDamping())
      b->SetLinearDamping(Guarded(o->LinearDamping(), kGuardDamping, rec->node, o, "LinearDamping"));
    if (b->GetAngularDamping() != o->AngularDamping())
      b->SetAngularDamping(Guarded(o->AngularDamping(), kGuardDamping, rec->node, o, "AngularDamping"));
    if (b->GetGravityScale() != o->GravityScale())
      b->SetGravityScale(Guarded(o->GravityScale(), kGuardGravity, rec->node, o, "GravityScale"));
    if (b->IsBullet() != o->Continuous()) b->SetBullet(o->Continuous());
    if (massDirty) UpdateMass(rec);
  }

  // --- colliders ---
  BodyRecord* BodyFor(const Collider2D* c) const {
    for (Node* n = c->GetNode(); n; n = n->Parent())
      for (RigidBody2D* rb : n->GetComponents<RigidBody2D>())
        if (rb->record_) return rb->record_;
    return nullptr;
  }

  // Scratch space for the comparison, so that it allocates nothing.
  ColliderShape scratchShape;
  Geometry scratchGeometry;

  void GeometryOf(const ColliderLink* link, Geometry& g) {
    const Collider2D* c = link->collider;
    ColliderShape& shape = scratchShape;
    c->GetShape(shape);
    g.kind = shape.kind;
    g.loop = shape.loop;
    g.trigger = c->IsTrigger();
    g.friction = c->Friction();
    g.bounciness = c->Bounciness();
    g.density = c->Density();
    g.layer = c->Layer();
    g.radius = 0;
    const Node* bodyNode = link->record->node;
    const Vec2 bodyScale = bodyNode->LossyScale();
    g.points.clear();
    for (Vec2 p : shape.points) g.points.push_back(ToBodyFrame(c->GetNode(), bodyNode, bodyScale, p));
    if (shape.kind == ColliderShape::Kind::Circle) {
      Vec2 s = c->GetNode()->LossyScale();
      g.radius = shape.radius * std::max(std::fabs(s.x), std::fabs(s.y));
    }
  }

  void AddFixture(ColliderLink* link, const b2Shape& shape) {
    const Geometry& g = link->built;
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = g.trigger;
    def.friction = g.friction;
    def.restitution = g.bounciness;
    def.density = g.density;
    def.userData.pointer = reinterpret_cast<uintptr_t>(link);
    b2Body* body = link->record->body;
    // A turning body gets its shape's weight only once it is checked that it can still turn.
    const bool turns = Turns(body);
    if (turns) def.density = 0;
    link->fixtures.push_back(body->CreateFixture(&def));
    if (turns) link->fixtures.back()->SetDensity(g.density);
  }

  void BuildFixtures(ColliderLink* link) {
    GeometryOf(link, link->built);
    link->layer = ResolveLayer(link->collider);
    const Geometry& g = link->built;
    try {
      const Collider2D* c = link->collider;
      const Node* node = c->GetNode();
      Guarded(g.density, kGuardMass, node, c, "Density");
      Guarded(g.friction, kGuardMaterial, node, c, "Friction");
      Guarded(g.bounciness, kGuardMaterial, node, c, "Bounciness");
      Guarded(g.radius, {0, kGuardPlace.max}, node, c, "radius (scaled)");
      for (Vec2 p : g.points) Guarded(p, kGuardPlace, node, c, "outline (scaled, in its body's frame)");
    } catch (const ContentError&) {
      link->built = Geometry{};  // nothing built: a later look compares against nothing
      throw;
    }
    switch (g.kind) {
      case ColliderShape::Kind::Circle: {
        if (g.points.empty() || !(g.radius > b2_linearSlop)) {
          LogWarning(Describe(link->collider) + " has no size; it is left out of the simulation");
          break;
        }
        b2CircleShape circle;
        circle.m_p = ToB2(g.points[0]);
        circle.m_radius = g.radius;
        AddFixture(link, circle);
        break;
      }
      case ColliderShape::Kind::Polygon: {
        std::vector<Vec2> hull = Hull(g.points);
        if (hull.empty() || Area(hull) < b2_linearSlop * b2_linearSlop) {
          LogWarning(Describe(link->collider) + " has no area; it is left out of the simulation");
          break;
        }
        if (hull.size() < g.points.size())
          LogWarning(Describe(link->collider) + " is not convex (or repeats points); its hull is used");
        // Box2D polygons have at most 8 corners: a bigger hull is cut into a fan of pieces.
        for (size_t start = 1; start + 1 < hull.size(); start += b2_maxPolygonVertices - 2) {
          b2Vec2 piece[b2_maxPolygonVertices];
          int n = 0;
          piece[n++] = ToB2(hull[0]);
          for (size_t i = start; i < hull.size() && n < b2_maxPolygonVertices; ++i) piece[n++] = ToB2(hull[i]);
          b2PolygonShape poly;
          poly.Set(piece, n);
          AddFixture(link, poly);
        }
        break;
      }
      case ColliderShape::Kind::Edges: {
        size_t n = g.points.size();
        size_t segments = g.loop && n > 2 ? n : (n > 0 ? n - 1 : 0);
        for (size_t i = 0; i < segments; ++i) {
          Vec2 a = g.points[i], b = g.points[(i + 1) % n];
          if ((b - a).SqrLength() <= b2_linearSlop * b2_linearSlop) continue;
          b2EdgeShape edge;
          edge.SetTwoSided(ToB2(a), ToB2(b));
          AddFixture(link, edge);
        }
        if (link->fixtures.empty())
          LogWarning(Describe(link->collider) + " has no segment; it is left out of the simulation");
        break;
      }
    }
    link->below.Take(link->collider->GetNode());
    UpdateMass(link->record);
  }

  void DestroyFixtures(ColliderLink* link) {
    b2Body* body = link->record->body;
    if (Turns(body) && !link->fixtures.empty()) {
      // What remains must still give a turning body its inertia.
      for (b2Fixture* f : link->fixtures) f->SetDensity(0);
      HoldIfItCannotTurn(link->record);
    }
    for (b2Fixture* f : link->fixtures) body->DestroyFixture(f);
    link->fixtures.clear();
  }

  void Attach(ColliderLink* link) {
    BodyRecord* rec = BodyFor(link->collider);
    if (!rec) rec = link->own = CreateRecord(link->collider->GetNode(), nullptr);
    link->record = rec;
    rec->colliders.push_back(link);
    BuildFixtures(link);
  }

  void Detach(ColliderLink* link) {
    if (!link->record) return;
    DestroyFixtures(link);
    std::erase(link->record->colliders, link);
    UpdateMass(link->record);
    if (link->own) DestroyRecord(link->own);
    link->own = nullptr;
    link->record = nullptr;
  }

  // Rebuilds the fixtures unless what they are made from still gives the geometry built.
  void Refresh(ColliderLink* link, bool force) {
    if (!link->record) return;
    if (!force) {
      GeometryOf(link, scratchGeometry);
      if (scratchGeometry == link->built) return;
    }
    DestroyFixtures(link);
    BuildFixtures(link);
  }

  void Refilter(ColliderLink* link) {
    for (b2Fixture* f : link->fixtures) f->Refilter();
  }

  // Components enabled before the system joined their world.
  void Adopt(PhysicsWorld* self, World& w) {
    if (adopted == &w) return;
    adopted = &w;
    scene = &w;
    const auto& all = w.AllComponents();
    for (size_t i = 0; i < all.size(); ++i)
      if (auto* rb = dynamic_cast<RigidBody2D*>(all[i]); rb && rb->IsAlive() && rb->live_ && !rb->record_)
        self->AddBody(rb);
    for (size_t i = 0; i < all.size(); ++i)
      if (auto* c = dynamic_cast<Collider2D*>(all[i]); c && c->IsAlive() && c->live_ && !c->link_)
        self->AddCollider(c);
  }

  // With nothing left in it (the world's teardown, a scene change), the next component to
  // join names the world again: a world that is gone is never reached through here.
  void ForgetSceneIfEmpty() {
    if (!records.empty() || !links.empty()) return;
    scene = nullptr;
    adopted = nullptr;
  }

  // --- the step ---
  // What moved since the last step is found by counts, not by comparing values: a node's pose
  // count (every write to its transform or parent), a collider's and a body's changed marks
  // (every write to a field). With nothing marked and no node written since the last
  // write-back (which moved no node with children), a step reads no chain and no collider.
  static constexpr uint64_t kNotQuiet = ~uint64_t{0};
  uint64_t quietPoseChanges = kNotQuiet;  // Node::PoseChanges() as the last write-back left it
  size_t changedLinks = 0;                // colliders marked since the last step

  // Marked when a body gets something for the next step to look at (it is new, a field or a
  // force was written, a restore) and when bodies come and go.
  bool bodiesMarked = true;
  // The bodies a step can move (dynamic and kinematic) in creation order, with the pose each
  // started the step from and whether it was awake when last looked at, and the kinematic ones
  // among them: as the last full sync listed them.
  struct Mover {
    b2Body* body;
    BodyRecord* rec;
    b2Vec2 position;
    float angle;
    bool awake;
  };
  std::vector<Mover> movers;
  std::vector<size_t> kinematics;

  void Sync(float dt) {
    const bool quiet = Node::PoseChanges() == quietPoseChanges;
    if (quiet && !bodiesMarked && changedLinks == 0) {
      // Nothing written since the last step: a resting or moving body is where the step left
      // it (and where the write-back saw it), so only kinematic bodies take their drive again.
      // Nothing else is pending on them either (that marks the bodies): what SyncBody would do
      // for them comes down to this.
      for (size_t i : kinematics) {
        Mover& m = movers[i];
        const RigidBody2D* o = m.rec->owner;
        m.body->SetLinearVelocity(ToB2(o->velocity_));  // after a push, its own drive again
        m.body->SetAngularVelocity(o->angularVelocity_);
        m.position = m.rec->positionAtSync = m.body->GetPosition();
        m.angle = m.rec->angleAtSync = m.body->GetAngle();
        m.awake = m.body->IsAwake();
      }
      return;
    }
    // Quiet: only a body not stepped yet counts as touched (read below as `quiet ? ...`).
    if (!quiet) for (auto& r : records) {
      BodyRecord* rec = r.get();
      rec->untouched = !rec->fresh && rec->syncedPose.Same(rec->node);
      // Moved or turned alone (code placing it, a restore) leaves its shapes as they were.
      rec->reshaped = !rec->untouched && (rec->fresh || !rec->syncedPose.SameAbove(rec->node) ||
                                          rec->node->LocalScale() != rec->syncedScale);
    }
    if (!quiet || changedLinks > 0) {
      for (auto& l : links) {
        ColliderLink* link = l.get();
        const BodyRecord* rec = link->record;
        if (!rec) continue;
        const Node* node = link->collider->GetNode();
        // Nodes between a collider and its body carry its shape too.
        const bool look = link->changed || (quiet ? rec->fresh : rec->reshaped) ||
                          (!quiet && node != rec->node && !link->below.SameBelow(node, rec->node));
        link->changed = false;
        if (!look) continue;
        Refresh(link, false);
        link->below.Take(node);
      }
      changedLinks = 0;
    }
    movers.clear();
    kinematics.clear();
    for (auto& r : records) {
      BodyRecord* rec = r.get();
      SyncBody(rec, dt, quiet);
      if (rec->type == b2_staticBody) continue;
      if (rec->type == b2_kinematicBody) kinematics.push_back(movers.size());
      movers.push_back({rec->body, rec, rec->positionAtSync, rec->angleAtSync, rec->body->IsAwake()});
    }
    bodiesMarked = false;
  }

  void SyncBody(BodyRecord* rec, float dt, bool quiet) {
    if (rec->fieldsChanged) {
      rec->fieldsChanged = false;
      ApplyBodyFields(rec);
    }
    b2Body* b = rec->body;
    const bool untouched = quiet ? !rec->fresh : rec->untouched;
    if (untouched && !rec->forcePending && rec->type != b2_kinematicBody) {
      // Where the last step left it, with nothing to push or teleport (a sleeping body
      // keeps the pose it was last seen in).
      if (rec->type == b2_dynamicBody && b->IsAwake()) {
        rec->positionAtSync = b->GetPosition();
        rec->angleAtSync = b->GetAngle();
      }
      return;
    }
    Vec2 pos = untouched ? rec->syncedPosition : rec->node->Position().XY();
    float rot = untouched ? rec->syncedRotation : BodyAngle(rec->node);
    if (!untouched) {
      Guarded(pos, kGuardPlace, rec->node, rec->owner, "position");
      Guarded(rot, kGuardDegrees, rec->node, rec->owner, "rotation");
    }
    bool moved = pos != rec->syncedPosition;
    bool turned = rot != rec->syncedRotation;
    float angle = turned ? rot * kDegToRad : b->GetAngle();
    if (rec->fresh) {
      b->SetTransform(ToB2(pos), rot * kDegToRad);
      rec->fresh = false;
      if (b->GetType() == b2_kinematicBody) {
        b->SetLinearVelocity(ToB2(rec->owner->velocity_));
        b->SetAngularVelocity(rec->owner->angularVelocity_);
      }
    } else if (b->GetType() == b2_kinematicBody) {
      if (moved || turned) {
        // Reach the node's pose in exactly this step, so what it hits is pushed, not tunnelled.
        float turn = turned ? std::remainder(angle - b->GetAngle(), kTwoPi) : 0.f;
        b->SetLinearVelocity(ToB2((pos - FromB2(b->GetPosition())) * (1.0f / dt)));
        b->SetAngularVelocity(turn / dt);
        rec->pushed = true;
        rec->targetPosition = ToB2(pos);
        rec->targetAngle = b->GetAngle() + turn;
      } else {
        b->SetLinearVelocity(ToB2(rec->owner->velocity_));
        b->SetAngularVelocity(rec->owner->angularVelocity_);
      }
    } else if (moved || turned) {
      b->SetTransform(moved ? ToB2(pos) : b->GetPosition(), angle);  // dynamic: velocity kept
    }
    rec->forcePending = false;
    if (rec->owner && rec->owner->pendingForce_ != Vec2{}) {
      b->ApplyForceToCenter(Guarded(rec->owner->pendingForce_, kGuardForce, rec->node, rec->owner, "force"), true);
      rec->owner->pendingForce_ = {};
    }
    rec->syncedPosition = pos;
    rec->syncedRotation = rot;
    if (!untouched) TakeChain(rec);
    rec->positionAtSync = b->GetPosition();
    rec->angleAtSync = b->GetAngle();
  }

  void WriteBack(float dt) {
    bool movedAParent = false;  // its children's chains changed: the next sync walks them
    for (size_t i : kinematics) {
      Mover& m = movers[i];
      BodyRecord* rec = m.rec;
      if (!rec->pushed) continue;
      m.body->SetTransform(rec->targetPosition, rec->targetAngle);  // exactly on its node, no drift
      rec->pushed = false;
      m.position = m.body->GetPosition();  // where its node already is
      m.angle = m.body->GetAngle();
    }
    // A body asleep now that was asleep when last looked at has not moved: one the step woke
    // (or code woke since) cannot fall asleep again within a step shorter than the time it takes.
    const bool lookAtAll = !(dt < b2_timeToSleep);
    for (Mover& m : movers) {
      b2Body* b = m.body;
      const bool awake = b->IsAwake();
      if (!awake && !m.awake && !lookAtAll) continue;
      m.awake = awake;
      const bool moved = b->GetPosition() != m.position;
      const bool turned = b->GetAngle() != m.angle;
      if (!moved && !turned) continue;  // the node is as the sync saw it
      BodyRecord* rec = m.rec;
      if (moved) SetNodeWorldXY(rec->node, FromB2(b->GetPosition()));
      if (turned) SetBodyAngle(rec->node, b->GetAngle() * kRadToDeg);
      rec->syncedPosition = WorldXY(rec->node);
      rec->syncedRotation = rec->node->Rotation();
      // Only its own node was written, unless a body above it moved in this write-back.
      if (movedAParent) TakeChain(rec);
      else rec->syncedPose.TakeFirst(rec->node);
      rec->positionAtSync = m.position = b->GetPosition();
      rec->angleAtSync = m.angle = b->GetAngle();
      movedAParent = movedAParent || !rec->node->ChildrenRaw().empty();
    }
    quietPoseChanges = movedAParent ? kNotQuiet : Node::PoseChanges();
  }

  void DeliverSide(const ContactEvent& e, const ContactSide& self, const ContactSide& other, Vec2 normal,
                   Vec2 relativeVelocity) {
    Node* nodes[2] = {self.collider ? self.collider->GetNode() : nullptr, self.bodyNode.Get()};
    if (nodes[1] == nodes[0]) nodes[1] = nullptr;
    for (Node* node : nodes) {
      if (!node || !node->IsAlive()) continue;
      for (Component* c : node->Components()) {
        // Something an earlier callback destroyed takes no further part in this contact.
        if (!self.collider || !other.collider) return;
        if (!c->IsActiveAndEnabled()) continue;
        ContactInfo info;
        info.collider = self.collider.Get();
        info.otherCollider = other.collider.Get();
        info.otherBody = other.body.Get();
        info.otherNode = info.otherCollider->GetNode();
        info.point = e.point;
        info.normal = normal;
        info.relativeVelocity = relativeVelocity;
        info.isTrigger = e.trigger;
        if (e.trigger && e.begin) scene->Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(info); });
        else if (e.trigger) scene->Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(info); });
        else scene->Guard(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(info); });
      }
    }
  }

  void Deliver() {
    if (changedPairs.empty()) return;
    std::vector<ContactEvent> batch;
    batch.swap(events);
    Resolve(batch);  // contacts that handlers cause wait for the next delivery
    if (scene)
      for (const ContactEvent& e : batch) {
        if (!e.a.collider || !e.b.collider) continue;
        DeliverSide(e, e.a, e.b, -e.normal, e.b.velocity - e.a.velocity);
        DeliverSide(e, e.b, e.a, e.normal, e.a.velocity - e.b.velocity);
      }
    // The room goes back for the next delivery.
    batch.clear();
    if (events.empty()) events.swap(batch);
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Components outliving the system fall out of the simulation instead of reaching into it.
  for (auto& r : impl_->records)
    if (r->owner) {
      r->owner->record_ = nullptr;
      r->owner->physics_ = nullptr;
    }
  for (auto& l : impl_->links) {
    l->collider->link_ = nullptr;
    l->collider->physics_ = nullptr;
  }
}

void PhysicsWorld::FixedStep(World& world, float dt) {
  impl_->scene = &world;
  Step(&world, dt);
}

void PhysicsWorld::Simulate(float dt) { Step(impl_->scene, dt); }

void PhysicsWorld::Step(World* world, float dt) {
  if (!(dt > 0)) return;
  if (world) impl_->Adopt(this, *world);
  impl_->Sync(dt);
  impl_->world.Step(dt, 8, 3);
  impl_->WriteBack(dt);
  impl_->Deliver();
}

// --- layers ---

void PhysicsWorld::SetSettings(const PhysicsSettings& settings) {
  std::vector<std::string> names;
  for (const std::string& name : settings.Layers) {
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      LogWarning("physics layer '" + name + "' is listed twice");
      continue;
    }
    names.push_back(name);
  }
  // "Default" keeps the place the list gives it, else it comes first.
  auto fallback = std::find(names.begin(), names.end(), "Default");
  if (fallback == names.end() || fallback - names.begin() >= kMaxLayers) {
    if (fallback != names.end()) names.erase(fallback);
    names.insert(names.begin(), "Default");
  }
  if (names.size() > kMaxLayers) {
    LogWarning("more than " + std::to_string(kMaxLayers) + " physics layers; '" + names[kMaxLayers] +
               "' and later are dropped");
    names.resize(kMaxLayers);
  }
  impl_->layerNames = names;
  impl_->masks.fill(kAllLayers);
  for (const auto& pair : settings.IgnoredPairs) {
    if (pair.size() != 2) {
      LogWarning("an ignored physics layer pair must name two layers");
      continue;
    }
    int a = impl_->LayerIndex(pair[0]), b = impl_->LayerIndex(pair[1]);
    if (a < 0 || b < 0) {
      LogWarning("ignored physics layer pair names an unknown layer: " + pair[0] + ", " + pair[1]);
      continue;
    }
    impl_->masks[a] &= ~(1u << b);
    impl_->masks[b] &= ~(1u << a);
  }
  for (auto& link : impl_->links) {
    link->layer = impl_->ResolveLayer(link->collider);
    impl_->Refilter(link.get());
  }
}

const std::vector<std::string>& PhysicsWorld::LayerNames() const { return impl_->layerNames; }

int PhysicsWorld::LayerIndex(std::string_view name) const { return impl_->LayerIndex(name); }

bool PhysicsWorld::LayersCollide(std::string_view a, std::string_view b) const {
  int ia = impl_->LayerIndex(a), ib = impl_->LayerIndex(b);
  if (ia < 0 || ib < 0) return false;
  return (impl_->masks[ia] >> ib) & 1u;
}

uint32_t PhysicsWorld::LayerMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view n : names)
    if (int i = impl_->LayerIndex(n); i >= 0) mask |= 1u << i;
  return mask;
}

void PhysicsWorld::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  if (!a || !b || a == b) return;
  auto key = PairKey(a, b);
  if (ignore) impl_->ignored.insert(key);
  else impl_->ignored.erase(key);
  // Existing contacts are filtered again at the next step; new pairs are looked for.
  for (Collider2D* c : {a, b})
    if (c->link_ && c->physics_ == this) impl_->Refilter(c->link_);
}

bool PhysicsWorld::IsCollisionIgnored(const Collider2D* a, const Collider2D* b) const {
  if (!a || !b) return false;
  return impl_->ignored.contains(PairKey(a, b));
}

// --- queries ---

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) const {
  struct Query : b2QueryCallback {
    b2Vec2 p;
    uint32_t mask;
    std::vector<Collider2D*> hits;
    bool ReportFixture(b2Fixture* f) override {
      ColliderLink* link = LinkOf(f);
      if (((mask >> link->layer) & 1u) && f->TestPoint(p) &&
          std::find(hits.begin(), hits.end(), link->collider) == hits.end())
        hits.push_back(link->collider);
      return true;
    }
  } query;
  // Nothing is anywhere a body cannot be.
  if (!(std::fabs(point.x) <= kGuardPlace.max && std::fabs(point.y) <= kGuardPlace.max)) return {};
  query.p = ToB2(point);
  query.mask = layerMask;
  b2AABB box;
  box.lowerBound = query.p - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = query.p + b2Vec2(b2_epsilon, b2_epsilon);
  impl_->world.QueryAABB(&query, box);
  return query.hits;
}

std::vector<RaycastHit> PhysicsWorld::Raycast(Vec2 from, Vec2 to, uint32_t layerMask) const {
  for (Vec2 p : {from, to})
    if (!(std::fabs(p.x) <= kGuardPlace.max && std::fabs(p.y) <= kGuardPlace.max)) return {};
  if ((to - from).SqrLength() <= 0) return {};
  struct Cast : b2RayCastCallback {
    uint32_t mask;
    std::vector<RaycastHit> hits;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      ColliderLink* link = LinkOf(f);
      if (!((mask >> link->layer) & 1u)) return -1;
      auto same = std::find_if(hits.begin(), hits.end(), [&](auto& h) { return h.collider == link->collider; });
      if (same == hits.end()) hits.push_back({link->collider, FromB2(point), FromB2(normal), fraction});
      else if (fraction < same->fraction) *same = {link->collider, FromB2(point), FromB2(normal), fraction};
      return 1;  // every hit, not only the nearest
    }
  } cast;
  cast.mask = layerMask;
  impl_->world.RayCast(&cast, ToB2(from), ToB2(to));
  std::sort(cast.hits.begin(), cast.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
  return cast.hits;
}

// --- preview support ---

PhysicsSnapshot PhysicsWorld::CaptureState() const {
  PhysicsSnapshot snap;
  CaptureState(snap);
  return snap;
}

void PhysicsWorld::CaptureState(PhysicsSnapshot& into) const {
  size_t n = 0;
  for (auto& r : impl_->records) {
    if (!r->owner || r->body->GetType() == b2_staticBody) continue;
    if (n == into.bodies.size()) into.bodies.emplace_back();
    ReadState(r->owner, into.bodies[n++]);
  }
  into.bodies.resize(n);
}

void PhysicsWorld::RestoreState(const PhysicsSnapshot& snapshot) {
  for (const BodyState& s : snapshot.bodies)
    if (RigidBody2D* rb = s.body.Get(); rb && rb->record_ && rb->physics_ == this) WriteState(rb, s);
}

BodyState PhysicsWorld::ReadState(const RigidBody2D* rb) const {
  BodyState s;
  ReadState(rb, s);
  return s;
}

void PhysicsWorld::ReadState(const RigidBody2D* rb, BodyState& s) const {
  // The same body as last time keeps its handle (no count to move).
  if (s.body != rb) s.body = const_cast<RigidBody2D*>(rb);
  s.pendingForce = rb->pendingForce_;
  Node* node = rb->GetNode();
  s.nodePosition = node->LocalPosition();
  s.nodeRotation = node->LocalRotation();
  if (BodyRecord* rec = rb->record_) {
    const b2Body* b = rec->body;
    s.position = FromB2(b->GetPosition());
    s.angleRadians = b->GetAngle();
    s.velocity = FromB2(b->GetLinearVelocity());
    s.angularVelocityRadians = b->GetAngularVelocity();
    s.awake = b->IsAwake();
    s.syncedPosition = rec->syncedPosition;
    s.syncedRotation = rec->syncedRotation;
    s.fresh = rec->fresh;
  } else {
    s.position = node->Position().XY();
    s.angleRadians = BodyAngle(node) * kDegToRad;
    s.velocity = rb->velocity_;
    s.angularVelocityRadians = rb->angularVelocity_;
    s.awake = !rb->asleep_;
    s.syncedPosition = {};
    s.syncedRotation = 0;
    s.fresh = false;
  }
}

// A body the look-ahead never reached is as the snapshot holds it: nothing is written, so the
// next step has nothing to look at either.
static bool AsCaptured(const Node* node, const BodyRecord* rec, const BodyState& s) {
  const b2Body* b = rec->body;
  return node->LocalPosition() == s.nodePosition && node->LocalRotation() == s.nodeRotation &&
         b->GetPosition() == ToB2(s.position) && b->GetAngle() == s.angleRadians && b->IsAwake() == s.awake &&
         (!s.awake || (b->GetLinearVelocity() == ToB2(s.velocity) &&
                       b->GetAngularVelocity() == s.angularVelocityRadians)) &&
         rec->syncedPosition == s.syncedPosition && rec->syncedRotation == s.syncedRotation &&
         rec->fresh == s.fresh;
}

void PhysicsWorld::WriteState(RigidBody2D* rb, const BodyState& s) {
  Node* node = rb->GetNode();
  rb->pendingForce_ = s.pendingForce;
  rb->asleep_ = !s.awake;
  BodyRecord* rec = rb->record_;
  if (rec && s.pendingForce != Vec2{}) {
    rec->forcePending = true;
    impl_->bodiesMarked = true;
  }
  if (rec && AsCaptured(node, rec, s)) {
    // Placing a body works its mass centre out again from its pose; one off its origin keeps
    // that, so its later moves stay the same to the bit.
    if (rec->body->GetLocalCenter() != b2Vec2(0, 0)) rec->body->SetTransform(ToB2(s.position), s.angleRadians);
    return;
  }
  node->SetLocalPosition(s.nodePosition);
  node->SetLocalRotation(s.nodeRotation);
  if (!rec) {
    rb->velocity_ = s.velocity;
    rb->angularVelocity_ = s.angularVelocityRadians;
    return;
  }
  impl_->bodiesMarked = true;
  b2Body* b = rec->body;
  b->SetTransform(Guarded(s.position, kGuardPlace, node, rb, "position"),
                  Guarded(s.angleRadians, kGuardRadians, node, rb, "rotation (radians)"));
  if (s.awake) {
    b->SetAwake(true);
    b->SetLinearVelocity(Guarded(s.velocity, kGuardSpeed, node, rb, "velocity"));
    b->SetAngularVelocity(Guarded(s.angularVelocityRadians, kGuardSpeed, node, rb, "angular velocity"));
  } else {
    b->SetAwake(false);  // a sleeping body has no velocity
  }
  rec->syncedPosition = s.syncedPosition;
  rec->syncedRotation = s.syncedRotation;
  // Setting the node above counts as a move: the next step works its pose out again (and
  // leaves its shapes alone, as neither its scale nor its parents changed).
  rec->fresh = s.fresh;
  rec->pushed = false;
}

size_t PhysicsWorld::BodyCount() const { return static_cast<size_t>(impl_->world.GetBodyCount()); }

const b2World& PhysicsWorld::Native() const { return impl_->world; }

const b2Body* PhysicsWorld::NativeBody(const RigidBody2D* rb) const {
  return rb && rb->record_ && rb->physics_ == this ? rb->record_->body : nullptr;
}

// --- components joining and leaving ---

void PhysicsWorld::AddBody(RigidBody2D* rb) {
  if (rb->record_) return;
  if (!impl_->scene) impl_->scene = rb->GetWorld();
  rb->physics_ = this;
  rb->record_ = impl_->CreateRecord(rb->GetNode(), rb);
  // Colliders below now move with this body, unless a nearer one holds them.
  for (Collider2D* c : rb->GetNode()->GetComponentsInChildren<Collider2D>()) {
    ColliderLink* link = c->link_;
    if (!link || c->physics_ != this || impl_->BodyFor(c) == link->record) continue;
    impl_->Detach(link);
    impl_->Attach(link);
  }
}

void PhysicsWorld::RemoveBody(RigidBody2D* rb) {
  BodyRecord* rec = rb->record_;
  if (!rec) return;
  b2Body* b = rec->body;
  if (b->GetType() == b2_dynamicBody) {
    rb->velocity_ = FromB2(b->GetLinearVelocity());
    rb->angularVelocity_ = b->GetAngularVelocity();
  }
  rb->asleep_ = !b->IsAwake();
  std::vector<ColliderLink*> held = rec->colliders;
  for (ColliderLink* link : held) {
    link->fixtures.clear();  // they go with the body
    link->record = nullptr;
  }
  impl_->DestroyRecord(rec);
  rb->record_ = nullptr;
  // Colliders that stay on (the body component alone went) find another body or their own.
  // This may be the world's teardown, where nothing can be refused any more: one whose pose
  // the simulation cannot take stays out, and says so.
  for (ColliderLink* link : held)
    if (link->collider->live_ && link->collider->IsActiveAndEnabled()) try {
        impl_->Attach(link);
      } catch (const ContentError& e) {
        LogError(std::string(e.what()) + "; it is left out of the simulation");
      }
  impl_->ForgetSceneIfEmpty();
}

void PhysicsWorld::AddCollider(Collider2D* c) {
  if (c->link_) return;
  if (!impl_->scene) impl_->scene = c->GetWorld();
  auto link = std::make_unique<ColliderLink>();
  link->collider = c;
  c->link_ = link.get();
  c->physics_ = this;
  impl_->links.push_back(std::move(link));
  impl_->Attach(c->link_);
}

void PhysicsWorld::RemoveCollider(Collider2D* c) {
  ColliderLink* link = c->link_;
  if (!link) return;
  impl_->Detach(link);
  c->link_ = nullptr;
  std::erase_if(impl_->links, [link](auto& l) { return l.get() == link; });
  impl_->ForgetSceneIfEmpty();
}

void PhysicsWorld::RefreshCollider(Collider2D* c) {
  if (c->link_) impl_->Refresh(c->link_, true);
}

void PhysicsWorld::BodyMarked() { impl_->bodiesMarked = true; }

void PhysicsWorld::ColliderChanged(ColliderLink* link) {
  if (link->changed) return;
  link->changed = true;
  ++impl_->changedLinks;
}

void PhysicsWorld::ForgetCollider(Collider2D* c) {
  std::erase_if(impl_->ignored, [id = c->PhysicsId()](auto& p) { return p.first == id || p.second == id; });
}

}  // namespace engine

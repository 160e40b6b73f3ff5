// A lookup that found nothing is remembered; every way a component can come into a world after
// it must still be found.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/Singleton.h"
#include "engine/core/World.h"

namespace {

class Lookout : public rr::Singleton<Lookout> {
  RR_OBJECT(Lookout, rr::Singleton<Lookout>)
};

struct Arrival {
  const char* how;
  // The second argument is a node that was in the world before the miss.
  std::function<void(engine::World&, engine::Node* existing)> bring;
};

TEST(SingletonTest, AComponentArrivingAfterAMissIsFound) {
  const Arrival arrivals[] = {
      {"added to a node already there", [](engine::World&, engine::Node* n) { n->AddComponent<Lookout>(); }},
      {"on a new inactive child",
       [](engine::World&, engine::Node* n) {
         engine::Node* child = n->CreateChild("Hidden");
         child->SetActive(false);
         child->AddComponent<Lookout>();
       }},
      {"in a tree attached whole",
       [](engine::World&, engine::Node* n) {
         // Leaf gets its component while the tree belongs to no world, so the world can learn of
         // it only through AddChild, one level below the node being attached.
         auto tree = std::make_unique<engine::Node>("Tree");
         tree->CreateChild("Leaf")->AddComponent<Lookout>();
         n->AddChild(std::move(tree));
       }},
      {"on a new root", [](engine::World& w, engine::Node*) { w.CreateNode("Root")->AddComponent<Lookout>(); }},
  };
  for (const Arrival& a : arrivals) {
    SCOPED_TRACE(a.how);
    // Each case needs a world without a Lookout, or the first lookup would not miss.
    engine::World world;
    engine::Node* existing = world.CreateNode("Existing");
    ASSERT_EQ(Lookout::InstanceIfAny(), nullptr);
    ASSERT_EQ(Lookout::InstanceIfAny(), nullptr);  // the remembered miss
    a.bring(world, existing);
    EXPECT_NE(Lookout::InstanceIfAny(), nullptr);
  }
}

TEST(SingletonTest, AMissInOneWorldSaysNothingOfTheNextAtTheSameAddress) {
  // One aligned buffer holds both worlds in turn, so they share an address. A miss remembered by
  // the world's pointer alone would wrongly answer for the second.
  alignas(engine::World) unsigned char place[sizeof(engine::World)];
  auto* first = new (place) engine::World;
  first->CreateNode("Empty");
  EXPECT_EQ(Lookout::InstanceIfAny(), nullptr);
  // Placement new leaves destruction to the caller, and the first world must end before the second
  // is built in the same bytes.
  first->~World();
  auto* second = new (place) engine::World;
  second->CreateNode("Holder")->AddComponent<Lookout>();
  EXPECT_NE(Lookout::InstanceIfAny(), nullptr);
  second->~World();
}

}  // namespace

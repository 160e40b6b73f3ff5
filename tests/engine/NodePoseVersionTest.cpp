// Physics trusts a node whose pose count is unchanged to stand where it was: every way of moving
// a node must count, and reading must not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"

using namespace engine;

namespace {

TEST(NodePoseVersionTest, EveryWayOfMovingANodeCountsAndReadingDoesNot) {
  struct Case {
    const char* what;
    std::function<void(Node& node, Node& other)> act;
    bool counts;
  };
  const Case cases[] = {
      {"local position", [](Node& n, Node&) { n.SetLocalPosition({1, 2, 0}); }, true},
      {"local euler", [](Node& n, Node&) { n.SetLocalEuler({0, 0, 30}); }, true},
      {"local rotation", [](Node& n, Node&) { n.SetLocalRotation(45); }, true},
      {"local scale", [](Node& n, Node&) { n.SetLocalScale({2, 2, 1}); }, true},
      {"world position", [](Node& n, Node&) { n.SetPosition({3, 4, 0}); }, true},
      {"world rotation", [](Node& n, Node&) { n.SetRotation(10); }, true},
      {"the same value again", [](Node& n, Node&) { n.SetLocalPosition(n.LocalPosition()); }, true},
      {"a new parent", [](Node& n, Node& other) { n.SetParent(&other, false); }, true},
      {"a new parent, world pose kept", [](Node& n, Node& other) { n.SetParent(&other); }, true},
      {"back to a root", [](Node& n, Node&) { n.SetParent(nullptr, false); }, true},
      {"reading", [](Node& n, Node&) { (void)n.Position(); (void)n.Rotation(); (void)n.LossyScale();
                                        (void)n.TransformPoint({1, 1}); }, false},
      {"a parent that moves", [](Node& n, Node&) { n.Parent()->SetLocalPosition({5, 5, 0}); }, false},
  };
  for (const Case& c : cases) {
    World world;
    Node* parent = world.CreateNode("Parent");
    parent->SetLocalPosition({1, 0, 0});
    parent->SetLocalRotation(90);
    Node* other = world.CreateNode("Other");
    other->SetLocalScale({2, -1, 1});
    Node* node = parent->CreateChild("Node");
    const uint32_t version = node->PoseVersion();
    const uint64_t changes = Node::PoseChanges();
    c.act(*node, *other);
    EXPECT_EQ(node->PoseVersion() != version, c.counts) << c.what;
    // A parent's own move counts for the parent only: readers walk the chain.
    EXPECT_EQ(Node::PoseChanges() != changes, c.counts || std::string(c.what) == "a parent that moves") << c.what;
  }
  // A node handed to a parent gets a new chain above it.
  World world;
  auto fresh = std::make_unique<Node>("Fresh");
  const uint32_t version = fresh->PoseVersion();
  Node* added = world.CreateNode("Holder")->AddChild(std::move(fresh));
  EXPECT_NE(added->PoseVersion(), version);
}

}  // namespace

/*
 * Exercises the engine's world from outside: lifecycle order, destruction, cloning, coroutines,
 * time scale and calls by name, then the loading of scenes and prefabs from fixture folders. The
 * fixture tests share one static journal, which is emptied before each of them, and drive their
 * own World frame by frame, so every wait comes down to a count of frames. The content tests build
 * a Resources over a folder instead, after registering the component types that the files refer to
 * by name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/TestComponents.h"
#include "engine/core/Call.h"
#include "engine/core/Clone.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

using namespace engine;
using testing_components::Probe;

namespace {

class WorldTest : public ::testing::Test {
 protected:
  // The journal is static and outlives each test's World, so entries left by an earlier test would
  // break the exact comparisons below.
  void SetUp() override {
    testing_components::RegisterTestTypes();
    Probe::Journal().clear();
  }
  // Each frame is handed exactly one fixed step as its elapsed time. With the 0.02 s step that the
  // time scale test counts on, Step(10) is 0.2 s and Step(50) is one second.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(world.Time().fixedDeltaTime);
  }
  World world;
};

// The label is set only after AddComponent returns. On a node already in a world, anything
// journalled during the add would still carry the default label "probe"; the lifecycle test avoids
// that by building its tree detached.
Probe* AddProbe(Node* n, const std::string& label) {
  auto* p = n->AddComponent<Probe>();
  p->Label = label;
  return p;
}

TEST_F(WorldTest, LifecycleRunsInOrderAndSkipsInactiveObjects) {
  auto detached = std::make_unique<Node>("A");
  AddProbe(detached.get(), "a");
  // Hidden is switched off before it gets its probe and before the tree enters the world, so the
  // first frame must journal nothing for "h".
  auto* hidden = detached->CreateChild("Hidden");
  hidden->SetActive(false);
  AddProbe(hidden, "h");
  Node* a = world.AddRoot(std::move(detached));
  Step();
  EXPECT_EQ(Probe::Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start"}));

  // From here on no frame runs, so everything journalled comes straight from the three calls. "h"
  // wakes on its first activation but gets no Start, switching off the parent disables the child
  // first, and Destroy then reports the parent before the child without a second OnDisable.
  Probe::Journal().clear();
  hidden->SetActive(true);
  a->SetActive(false);
  world.Destroy(a);
  EXPECT_EQ(Probe::Journal(), (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.OnDisable", "a.OnDisable",
                                                         "a.OnDestroy", "h.OnDestroy"}));
}

TEST_F(WorldTest, DestroyedObjectsReadAsMissingAtOnceAndAreFreedAtFrameEnd) {
  Node* root = world.CreateNode("Root");
  Node* child = world.CreateNode("Child", root);
  Probe* probe = AddProbe(child, "c");
  // Both a node and a component on it are referenced, because destroying the node has to clear the
  // two kinds of reference alike.
  Ref<Node> childRef = child;
  Ref<Probe> probeRef = probe;
  std::weak_ptr<Lifeline> life = child->GetLifeline();

  world.Destroy(child);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  // A reference to a destroyed object tests false yet still remembers that it was set, which tells
  // it apart from one that never had a target.
  EXPECT_TRUE(childRef.WasSet());
  EXPECT_EQ(root->FindChild("Child"), nullptr);
  EXPECT_EQ(root->ChildCount(), 0u);
  EXPECT_EQ(root->ChildrenRaw().size(), 1u);  // memory still there until the frame ends
  Step();
  // One frame is enough to drop the node from the raw child list, so a raw pointer such as child
  // must not be followed after this step.
  EXPECT_EQ(root->ChildrenRaw().size(), 0u);
  EXPECT_FALSE(childRef);
}

TEST_F(WorldTest, CloneRemapsReferencesInsideTheTreeAndKeepsOutsideOnes) {
  Node* outside = world.CreateNode("Outside");
  // The original never enters the world: the unique_ptr keeps it, and Instantiate reads it as a
  // template and returns a separate tree that lives in the world.
  auto original = std::make_unique<Node>("Original");
  Node* left = original->CreateChild("Left");
  Probe* p = AddProbe(original.get(), "o");
  Probe* inner = AddProbe(left, "inner");
  p->Target = left;
  p->Partner = inner;
  // The list mixes a node inside the tree with one outside it, so remapping has to be decided for
  // each element and not once for the whole field.
  p->Items = {left, outside};
  inner->Target = outside;
  inner->Count = 4;

  Node* copy = world.Instantiate(*original);
  auto* cp = copy->GetComponent<Probe>();
  Node* copyLeft = copy->FindChild("Left");
  ASSERT_NE(copyLeft, nullptr);
  EXPECT_NE(copyLeft, left);
  EXPECT_EQ(cp->Target.Get(), copyLeft);
  EXPECT_EQ(cp->Partner.Get(), copyLeft->GetComponent<Probe>());
  EXPECT_EQ(cp->Items[0].Get(), copyLeft);
  EXPECT_EQ(cp->Items[1].Get(), outside);
  EXPECT_EQ(copyLeft->GetComponent<Probe>()->Target.Get(), outside);
  // Plain values are copied along with the references: 4 was set on the original's inner probe and
  // not on the copy.
  EXPECT_EQ(copyLeft->GetComponent<Probe>()->Count, 4);
}

// The arguments are taken by value and so live in the coroutine's own frame across the wait. hits
// is a bare pointer, so the counter has to outlive the routine or the routine has to be ended
// first.
Routine WaitThen(float seconds, bool realTime, int* hits) {
  if (realTime) co_await WaitForSecondsRealtime{seconds};
  else co_await WaitForSeconds{seconds};
  ++*hits;
}

TEST_F(WorldTest, RoutinesEndUnrunWithTheirOwnerAndWhenStopped) {
  Node* a = world.CreateNode("A");
  Probe* owner = AddProbe(a, "a");
  Probe* other = AddProbe(world.CreateNode("B"), "b");
  int hits = 0;
  // Three equal waits are started: the first loses its owner, the third is stopped by hand, and
  // only the second may finish. Ten frames make 0.2 s, well past the 0.1 s wait, so hits ends at 1
  // and no routine is left behind.
  owner->StartRoutine(WaitThen(0.1f, false, &hits));
  other->StartRoutine(WaitThen(0.1f, false, &hits));
  auto stopped = other->StartRoutine(WaitThen(0.1f, false, &hits));
  other->StopRoutine(stopped);
  world.Destroy(a);
  Step(10);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(WorldTest, TimeScaleZeroHoldsGameTimeWaitsButNotRealTimeOnes) {
  Probe* owner = AddProbe(world.CreateNode("A"), "a");
  int game = 0, real = 0;
  owner->StartRoutine(WaitThen(0.5f, false, &game));
  owner->StartRoutine(WaitThen(0.5f, true, &real));
  world.SetTimeScale(0);
  Step(50);  // a second of real time
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(owner->fixedUpdates, 0);
  world.SetTimeScale(1);
  // No game time passed while the scale was 0, so the whole 0.5 s is still to go: 24 frames give
  // 0.48 s, and the 25th reaches 0.5 s.
  Step(24);
  EXPECT_EQ(game, 0);
  Step(1);
  EXPECT_EQ(game, 1);
}

TEST_F(WorldTest, AnExceptionInACallbackIsLoggedAndTheLoopGoesOn) {
  std::vector<std::string> exceptions;
  // The callback writes to a local vector by reference, so it is unsubscribed before the vector
  // goes out of scope.
  int id = Logger::Subscribe([&](LogLevel level, const std::string& m, const std::string&) {
    if (level == LogLevel::Exception) exceptions.push_back(m);
  });
  Node* n = world.CreateNode("N");
  // Thrower shares its node with the probe and is added first. Three frames must give three logged
  // exceptions and still three updates of the probe.
  n->AddComponent<testing_components::Thrower>();
  Probe* p = AddProbe(n, "p");
  Step(3);
  Logger::Unsubscribe(id);
  EXPECT_EQ(exceptions.size(), 3u);
  EXPECT_NE(exceptions[0].find("boom"), std::string::npos);
  EXPECT_EQ(p->updates, 3);
}

TEST_F(WorldTest, OperationsAreCalledByName) {
  Node* n = world.CreateNode("N");
  Probe* p = AddProbe(n, "p");
  Call bump{n, "", "Bump", nullptr};
  Call add{n, "Probe", "Add", 5};
  EXPECT_TRUE(bump.Invoke());
  EXPECT_TRUE(add.Invoke());
  // Bump adds 1 and Add passes on its argument 5, which makes 6.
  EXPECT_EQ(p->Count, 6);
  EXPECT_FALSE((Call{n, "", "Missing", nullptr}.Invoke()));
  world.Destroy(n);
  EXPECT_FALSE(bump.Invoke());
}

TEST(ContentTest, ScenesLoadWithPrefabsOverridesAndReferences) {
  testing_components::RegisterTestTypes();
  Resources resources(RR_TEST_FIXTURES "/content");
  World world(&resources);
  bool loaded = false;
  // Loading is deferred: the operation is still open when LoadScene returns, and the next frame
  // completes it and runs the callback.
  auto op = world.LoadScene(0, [&] { loaded = true; });
  EXPECT_FALSE(op->done);
  world.Frame(0.02f);
  ASSERT_TRUE(op->done);
  EXPECT_TRUE(loaded);

  Node* level = world.FindNode("Level");
  ASSERT_NE(level, nullptr);
  Node* pair = level->FindChild("Pair A");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->LocalPosition(), Vec3(5, 0, 0));
  auto* pairProbe = pair->GetComponent<Probe>();
  EXPECT_EQ(pairProbe->Target.Get(), pair->FindChild("Left"));  // remapped into the instance
  auto* right = pair->FindChild("Right")->GetComponent<Probe>();
  EXPECT_EQ(pairProbe->Partner.Get(), right);  // "./Right" inside the template
  EXPECT_EQ(right->Count, 7);
  EXPECT_EQ(right->Target.Get(), level->FindChild("Marker"));  // "../../Marker" from the overridden node
  auto* levelProbe = level->GetComponent<Probe>();
  EXPECT_EQ(levelProbe->Partner.Get(), right);
  ASSERT_EQ(levelProbe->Items.size(), 2u);
  EXPECT_EQ(levelProbe->Items[1].Get(), pair->FindChild("Left"));
  // The template itself stays as authored.
  Node* prefab = resources.LoadPrefab("Prefabs/Pair");
  // The instance in the scene has Count 7 by its override, while the template keeps 3; an override
  // written into the shared template would show here.
  EXPECT_EQ(prefab->FindChild("Right")->GetComponent<Probe>()->Count, 3);

  Node* keeper = world.FindNode("Keeper");
  world.DontDestroyOnLoad(keeper);
  // The Ref can tell that the old scene is gone. The raw pointers into Level taken above must not
  // be followed after the next frame; only keeper stays valid.
  Ref<Node> levelRef = level;
  world.LoadScene(1);
  world.Frame(0.02f);
  EXPECT_FALSE(levelRef);
  EXPECT_EQ(world.FindNode("Keeper"), keeper);
  EXPECT_NE(world.FindNode("Second"), nullptr);
  EXPECT_EQ(world.ActiveScene(), 1);
}

// A scene is read and parsed once: loading it again (a stage restart) builds a fresh copy of the
// same content without touching the file, even if it has gone since.
TEST(ContentTest, AReloadedSceneIsBuiltFromWhatWasParsedFirst) {
  testing_components::RegisterTestTypes();
  // The test deletes a scene file, so it works on a copy of the fixtures. The process id in the
  // folder name keeps test processes running side by side apart.
  const auto root = std::filesystem::temp_directory_path() / ("rr-scene-cache-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::copy(RR_TEST_FIXTURES "/content", root, std::filesystem::copy_options::recursive);
  Resources resources(root);
  auto first = resources.LoadScene(1);
  const auto file = root / *resources.ScenePath(1);
  std::filesystem::remove(file);
  auto second = resources.LoadScene(1);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Different node addresses with equal names show that the second load built new nodes and did
    // not hand out the first ones again.
    EXPECT_NE(first[i].get(), second[i].get());
    EXPECT_EQ(first[i]->Name(), second[i]->Name());
  }
  // Each copy's references between its roots reach that copy's nodes.
  for (int round = 0; round < 2; ++round) {
    auto roots = resources.LoadScene(0);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->GetComponent<Probe>()->Target.Get(), roots[1]->FindChild("Marker"));
    EXPECT_EQ(roots[1]->GetComponent<Probe>()->Partner.Get(),
              roots[1]->Find("Pair A/Right")->GetComponent<Probe>());
  }
  std::filesystem::remove_all(root);
}

// A file's repeated piece is written once as a template; each instance has its own name, place and
// overrides on top of the template's. Paths that name no top node start at the file's one top
// node, so a copy renamed keeps working.
TEST(ContentTest, TemplatesOfAFileAndPathsFromItsTop) {
  testing_components::RegisterTestTypes();
  Resources resources(RR_TEST_FIXTURES "/content");
  Node* row = resources.LoadPrefab("Prefabs/Row");
  ASSERT_NE(row, nullptr);
  Node* marker = row->FindChild("Marker");
  struct Case {
    const char* name;
    Vec3 position;
    // The two instances differ in place and in Count, 9 against 4, so an override leaking from one
    // into the other or into the template would be noticed.
    int count;
  } cases[] = {{"First", {1, 0, 0}, 9}, {"Second", {2, 0, 0}, 4}};
  for (const Case& c : cases) {
    Node* pair = row->FindChild(c.name);
    ASSERT_NE(pair, nullptr) << c.name;
    EXPECT_EQ(pair->LocalPosition(), c.position) << c.name;
    auto* right = pair->FindChild("Right")->GetComponent<Probe>();
    EXPECT_EQ(right->Count, c.count) << c.name;
    EXPECT_EQ(right->Target.Get(), marker) << c.name;
    EXPECT_EQ(pair->GetComponent<Probe>()->Target.Get(), pair->FindChild("Left")) << c.name;
  }
  auto* top = row->GetComponent<Probe>();
  EXPECT_EQ(top->Target.Get(), marker);
  EXPECT_EQ(top->Partner.Get(), row->Find("Second/Right")->GetComponent<Probe>());
}

TEST(ContentTest, BrokenFilesNameTheFileAndThePlace) {
  testing_components::RegisterTestTypes();
  Resources resources(RR_TEST_FIXTURES "/broken");
  struct Case {
    const char* prefab;
    std::vector<std::string> expected;
  } cases[] = {
      {"Prefabs/Syntax", {"Prefabs/Syntax.json", "line 3"}},
      {"Prefabs/UnknownType", {"Prefabs/UnknownType.json", "/children/0/components/0/type", "NoSuchThing"}},
      {"Prefabs/UnknownField", {"Prefabs/UnknownField.json", "/components/0/Colour", "unknown field"}},
      {"Prefabs/WrongValue", {"/components/0/Count", "integer"}},
      {"Prefabs/MissingPrefab", {"Prefabs/MissingPrefab.json", "/children/0/prefab", "Prefabs/Nowhere"}},
      {"Prefabs/BadPath", {"Prefabs/BadPath.json", "/components/0/Target", "BadRef/Ghost"}},
      {"Prefabs/BadRelativePath", {"Prefabs/BadRelativePath.json", "/children/0/components/0/Target", "../Ghost", "BadRef/Child"}},
      {"Prefabs/RelativeAboveRoot", {"/components/0/Partner", "'..'", "from 'Top'"}},
      {"Prefabs/UnknownTemplate", {"/children/0/template", "no template 'Peice'"}},
      {"Prefabs/SelfTemplate", {"/templates/Loop/children/0/template", "'Loop' is built from itself"}},
      {"Prefabs/InnerTemplates", {"/children/0/templates", "top node"}},
  };
  for (auto& c : cases) {
    try {
      resources.LoadPrefab(c.prefab);
      // Reached only when the load did not throw. It records a failure without leaving the loop,
      // so the remaining cases are still checked.
      ADD_FAILURE() << c.prefab << " loaded";
    } catch (const ContentError& e) {
      for (auto& part : c.expected)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what() << " lacks " << part;
    }
  }
  // A prefab asked for directly that does not exist gives null, while a missing prefab named
  // inside another file is a content error, as the MissingPrefab case shows.
  EXPECT_EQ(resources.LoadPrefab("Prefabs/DoesNotExist"), nullptr);
}

}  // namespace

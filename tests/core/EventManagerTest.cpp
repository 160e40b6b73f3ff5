/*
 * Exercises the event bus and the scene lookup cache. A plain raise calls the handlers at once,
 * while a delayed one waits in the bus until the world runs its next frame, which is why the
 * delayed tests call Frame between raising and checking. The bus is a component on a node of the
 * fixture's world, so that world both owns it and drives it. Recorders note what arrived and on
 * which thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/EventManager.h"
#include "core/GameSupport.h"
#include "engine/core/World.h"

using namespace rr;

namespace {

// Each call to Handler makes a new handler object, but those made from the same recorder compare
// equal, which is what Remove depends on. The recorder must outlive any raise that can reach it.
struct Recorder {
  std::vector<std::string> seen;
  std::vector<std::thread::id> threads;
  void On(const EventArgs* e) {
    seen.push_back(ValueOf<std::string>(e));
    threads.push_back(std::this_thread::get_id());
  }
  EventHandler Handler() { return EventHandler::Of(this, &Recorder::On); }
};

class EventManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { bus = world.CreateNode("Bus")->AddComponent<EventManager>(); }
  engine::World world;
  // Owned by its node in the world; the fixture never deletes it.
  EventManager* bus = nullptr;
};

TEST_F(EventManagerTest, SingleEventsReplayToLateHandlersOrdinaryOnesDoNot) {
  // The last argument makes this a single event, which the bus keeps for handlers added later. The
  // raise below leaves it out and is gone once it has been delivered.
  bus->Raise(EventKey::OnAppError, MakeArgs(std::string("sticky")), true);
  bus->Raise(EventKey::OnRemoteConfigInited, "plain");
  Recorder late, other;
  bus->Add(EventKey::OnAppError, late.Handler());
  bus->Add(EventKey::OnRemoteConfigInited, other.Handler());
  EXPECT_EQ(late.seen, std::vector<std::string>{"sticky"});
  EXPECT_TRUE(other.seen.empty());
}

TEST_F(EventManagerTest, RemovingAnEqualHandlerDropsOneSubscriptionAndTheKeyWithTheLast) {
  Recorder r;
  bus->Add(EventKey::OnAppError, r.Handler());
  // Added twice on purpose: subscriptions are counted, not merged, so one Remove leaves one and
  // the raise arrives once.
  bus->Add(EventKey::OnAppError, r.Handler());
  bus->Remove(EventKey::OnAppError, r.Handler());  // a newly made but equal handler
  bus->Raise(EventKey::OnAppError, "x");
  EXPECT_EQ(r.seen.size(), 1u);
  bus->Remove(EventKey::OnAppError, r.Handler());
  EXPECT_EQ(bus->HandlerCount(EventKey::OnAppError), 0u);
  bus->Remove(EventKey::Unknown, r.Handler());  // unknown key: nothing happens
}

TEST_F(EventManagerTest, DelayedRaisesOfOneKeyArriveOnceWithTheLatestArgumentsInFirstRaisedOrder) {
  std::vector<std::string> order;
  auto h1 = EventHandler(&order, 1, [&](const EventArgs* e) { order.push_back("config:" + ValueOf<std::string>(e)); });
  auto h2 = EventHandler(&order, 2, [&](const EventArgs* e) { order.push_back("error:" + ValueOf<std::string>(e)); });
  bus->Add(EventKey::OnRemoteConfigInited, h1);
  bus->Add(EventKey::OnAppError, h2);
  bus->RaiseDelayed(EventKey::OnRemoteConfigInited, MakeArgs(std::string("first")));
  bus->RaiseDelayed(EventKey::OnAppError, MakeArgs(std::string("e")));
  // Replaces the arguments of the raise still waiting but keeps its place in the queue, so
  // "second" arrives ahead of "e" although it was raised after it.
  bus->RaiseDelayed(EventKey::OnRemoteConfigInited, MakeArgs(std::string("second")));
  EXPECT_TRUE(order.empty());
  world.Frame(0.02f);
  EXPECT_EQ(order, (std::vector<std::string>{"config:second", "error:e"}));
  // A second frame shows that delivery emptied the queue.
  world.Frame(0.02f);
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(EventManagerTest, ADelayedRaiseFromAnotherThreadIsDeliveredOnTheMainThreadNextFrame) {
  Recorder r;
  bus->Add(EventKey::OnRemoteConfigInited, r.Handler());
  std::thread worker([this] { bus->RaiseDelayed(EventKey::OnRemoteConfigInited, MakeArgs(std::string("ready"))); });
  // Joining first makes sure the raise has happened, so the empty check below proves that it was
  // queued and not delivered on the worker.
  worker.join();
  EXPECT_TRUE(r.seen.empty());
  world.Frame(0.02f);
  ASSERT_EQ(r.seen, std::vector<std::string>{"ready"});
  EXPECT_EQ(r.threads[0], std::this_thread::get_id());
}

TEST_F(EventManagerTest, ADelayedEventWithoutHandlersIsDiscarded) {
  bus->RaiseDelayed(EventKey::OnAppError);
  // The frame drops the event even though nobody listens; unlike a single event, it does not wait
  // for the handler added next.
  world.Frame(0.02f);
  Recorder r;
  bus->Add(EventKey::OnAppError, r.Handler());
  world.Frame(0.02f);
  EXPECT_TRUE(r.seen.empty());
}

TEST(GameSupportTest, LookupsAreCachedPerSceneIncludingMisses) {
  engine::World world;
  engine::Node* scene = world.CreateNode("Scene");
  auto* support = scene->AddComponent<GameSupport>();
  engine::Node* first = world.CreateNode("Win Dialog", scene);
  engine::Node* second = world.CreateNode("Win Dialog", scene);
  // Two nodes share the name, and the first in the list wins.
  support->Objects = {first, second};
  EXPECT_EQ(support->GetObject("Win Dialog"), first);
  EXPECT_EQ(support->GetObject<EventManager>("Win Dialog"), nullptr);
  first->AddComponent<EventManager>();
  EXPECT_EQ(support->GetObject<EventManager>("Win Dialog"), nullptr);  // the miss is remembered
  EXPECT_EQ(support->GetObject("Nothing"), nullptr);
  EXPECT_EQ(GameSupport::Instance(), support);
}

}  // namespace

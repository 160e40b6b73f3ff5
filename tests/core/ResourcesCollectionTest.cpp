/*
 * Checks that a resource folder is loaded once and shared between collections, and that a
 * singleton lookup logs a miss, accepts an inactive object and searches again after its instance
 * is destroyed.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "core/ResourcesCollection.h"
#include "engine/core/Log.h"

using namespace rr;

namespace {

TEST(ResourcesCollectionTest, AFolderIsLoadedOnceAndSharedByNameLookups) {
  engine::Resources resources(RR_TEST_FIXTURES "/texts");
  engine::World world(&resources);
  // AllObjects is shared by all collections of this type, so it is emptied first for the size
  // check to count this folder alone, and again at the end.
  ResourcesCollection<TextAsset>::AllObjects().clear();
  ResourcesCollection<TextAsset> first("Localizations");
  ResourcesCollection<TextAsset> second("Localizations");
  EXPECT_EQ(ResourcesCollection<TextAsset>::AllObjects().size(), 1u);
  // An assertion, so that a wrong list stops the test before the ru_RU asset is dereferenced
  // below.
  ASSERT_EQ(first.names, (std::vector<std::string>{"en_EN", "ru_RU"}));
  EXPECT_EQ(first.GetObject("ru_RU"), second.GetObject("ru_RU"));  // the same asset, not a reload
  EXPECT_NE(first.GetObject("ru_RU")->text.find("Привет"), std::string::npos);
  EXPECT_EQ(first.GetObject("de_DE"), nullptr);
  ResourcesCollection<TextAsset>::AllObjects().clear();
}

TEST(SingletonTest, AMissingInstanceIsLoggedAndADestroyedOneIsSearchedAgain) {
  engine::World world;
  std::vector<std::string> lines;
  // The callback holds a reference to the local lines, so it must be unsubscribed before they go.
  int id = engine::Logger::Subscribe([&](engine::LogLevel, const std::string& m, const std::string&) { lines.push_back(m); });
  EXPECT_EQ(EventManager::Instance(), nullptr);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Can't find EventManager!"), lines.end());
  engine::Node* a = world.CreateNode("A");
  a->SetActive(false);
  auto* inactive = a->AddComponent<EventManager>();
  EXPECT_EQ(EventManager::Instance(), inactive);  // inactive objects count
  world.Destroy(a);
  auto* next = world.CreateNode("B")->AddComponent<EventManager>();
  EXPECT_EQ(EventManager::Instance(), next);
  engine::Logger::Unsubscribe(id);
}

}  // namespace

/*
 * Checks the table of replacement colours that a SkinController keeps for the sprite or image on
 * its node. Drawing reads a 256 by 1 texture bound to the material, while the controller also
 * remembers a list of colours; the tests follow both through swaps, temporary recolouring, reset,
 * clear and a fresh start. The table is created when the controller is added to an active node, or
 * otherwise by the first swap, so it is null on an inactive figure until then.
 */
#include "teams/SkinController.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"

using namespace rr;
using engine::Rgba32;

namespace {

constexpr Rgba32 kUnset{0, 0, 0, 0};
// This and the border colour below are what SwapColors without arguments is expected to write.
constexpr Rgba32 kOtherSkin{0x96, 0x5a, 0x41, 255};
constexpr Rgba32 kOtherBorder{0x40, 0x23, 0x20, 255};
constexpr int kSkin = static_cast<int>(SwapIndex::Skin);
constexpr int kBorder = static_cast<int>(SwapIndex::SkinBorder);

// What drawing sees: entry i of the uploaded table.
Rgba32 Drawn(const SkinController& skin, int i) { return skin.ColorSwapTexture()->AppliedPixel32(i, 0); }

// Every entry of the uploaded table is unset but the given ones, which hold their colours.
void ExpectTable(const SkinController& skin, std::initializer_list<std::pair<int, Rgba32>> set) {
  // Walking the whole table also catches a stray write to an entry nobody asked for. A failed
  // ASSERT leaves just this helper, and the calling test goes on.
  for (int i = 0; i < SkinController::TABLE_SIZE; ++i) {
    Rgba32 want = kUnset;
    for (auto& [index, color] : set)
      if (index == i) want = color;
    ASSERT_EQ(Drawn(skin, i), want) << "entry " << i;
  }
}

class SkinControllerTest : public ::testing::Test {
 protected:
  // A sprite with a skin controller, on a node that is active or not yet.
  SkinController* Figure(bool active) {
    engine::Node* node = world.CreateNode("Head");
    // Activity is set before the components are added, because a controller added to an active
    // node creates its table at once and the inactive case could not be tested.
    node->SetActive(active);
    sprite = node->AddComponent<engine::SpriteRenderer>();
    return node->AddComponent<SkinController>();
  }
  engine::Texture2D* MaterialTable() const {
    return sprite->MaterialIfAny() ? sprite->MaterialIfAny()->GetTexture(engine::kSwapTextureProperty) : nullptr;
  }

  engine::World world;
  engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(SkinControllerTest, ANewTableIsUnsetAndIsTheSpriteMaterialsSwapTexture) {
  SkinController* skin = Figure(true);
  ASSERT_NE(skin->ColorSwapTexture(), nullptr);
  EXPECT_EQ(skin->ColorSwapTexture()->Width(), 256);
  EXPECT_EQ(skin->ColorSwapTexture()->Height(), 1);
  EXPECT_EQ(skin->ColorSwapTexture()->Filter(), engine::TextureFilter::Point);
  EXPECT_EQ(MaterialTable(), skin->ColorSwapTexture());
  ExpectTable(*skin, {});
}

// The figure swaps its heads' skins while they may not have been active yet; waking up later
// must not wipe the swap.
TEST_F(SkinControllerTest, SwapBeforeCreationSetsTheTableUpFirstAndWakingUpKeepsTheSwap) {
  SkinController* skin = Figure(false);
  EXPECT_EQ(skin->ColorSwapTexture(), nullptr);
  skin->SwapColors();
  ASSERT_NE(skin->ColorSwapTexture(), nullptr);
  EXPECT_EQ(MaterialTable(), skin->ColorSwapTexture());
  ExpectTable(*skin, {{kBorder, kOtherBorder}, {kSkin, kOtherSkin}});

  // Activation happens after the swap here, so a setup that started over with an unset table would
  // lose both colours.
  skin->GetNode()->SetActive(true);
  EXPECT_EQ(MaterialTable(), skin->ColorSwapTexture());
  ExpectTable(*skin, {{kBorder, kOtherBorder}, {kSkin, kOtherSkin}});
}

TEST_F(SkinControllerTest, TemporaryColourCoversEveryEntryUntilResetRestoresTheRememberedOnes) {
  SkinController* skin = Figure(true);
  skin->SwapColors();
  skin->SwapAllSpritesColorsTemporarily({1, 0, 0, 1});
  // The samples are both ends of the table, the two swapped entries and one that was never set.
  for (int i : {0, 100, kBorder, kSkin, 255}) EXPECT_EQ(Drawn(*skin, i), (Rgba32{255, 0, 0, 255})) << i;
  // The temporary colour goes to the texture alone; the remembered list still has entry 100 unset,
  // which is what lets a reset undo it.
  EXPECT_EQ(skin->SpriteColors()[100], (engine::Color{0, 0, 0, 0}));

  skin->ResetAllSpritesColors();
  ExpectTable(*skin, {{kBorder, kOtherBorder}, {kSkin, kOtherSkin}});
}

TEST_F(SkinControllerTest, ClearForgetsTheSwapSoAResetLeavesEveryEntryUnset) {
  SkinController* skin = Figure(true);
  skin->SwapColors();
  skin->ClearAllSpritesColors();
  ExpectTable(*skin, {});
  // A reset writes the remembered colours back to the texture, so if clearing had wiped just the
  // texture, skin and border would reappear here.
  skin->ResetAllSpritesColors();
  ExpectTable(*skin, {});
}

TEST_F(SkinControllerTest, ListedSwapsAreRememberedAndReInitStartsAFreshTable) {
  SkinController* skin = Figure(true);
  // Lists of different lengths: only the common pairs count.
  skin->SwapColors({SwapIndex::Skin, SwapIndex::SkinBorder}, {{0, 0, 1, 1}});
  // Two entries are listed with one colour: Skin turns blue, and SkinBorder, left without a
  // partner, stays unset.
  ExpectTable(*skin, {{kSkin, {0, 0, 255, 255}}});
  skin->SwapAllSpritesColorsTemporarily({1, 1, 1, 1});
  skin->ResetAllSpritesColors();
  ExpectTable(*skin, {{kSkin, {0, 0, 255, 255}}});

  const engine::Texture2D* before = skin->ColorSwapTexture();
  skin->ReInit();
  EXPECT_NE(skin->ColorSwapTexture(), before);
  EXPECT_EQ(MaterialTable(), skin->ColorSwapTexture());
  // The listed blue is gone: ReInit ends with the default skin and border colours.
  ExpectTable(*skin, {{kBorder, kOtherBorder}, {kSkin, kOtherSkin}});
}

// Images share materials: the table must go to a copy for this image alone, keeping what the
// shared material had.
TEST_F(SkinControllerTest, AnImageGetsItsOwnCopyOfASharedMaterial) {
  auto shared = std::make_shared<engine::Material>();
  auto other = std::make_shared<engine::Texture2D>(4, 4);
  shared->SetTexture("_Other", other);
  engine::Image* images[2];
  for (engine::Image*& image : images) {
    image = world.CreateNode("Face")->AddComponent<engine::Image>();
    image->SetMaterial(shared);
  }
  // The images get their material first, since the controller sets up its table as it is added and
  // copies the material it finds.
  SkinController* skin = images[0]->GetNode()->AddComponent<SkinController>();
  skin->SwapColors();

  ASSERT_NE(images[0]->GetMaterial(), shared);
  EXPECT_EQ(images[0]->GetMaterial()->GetTexture(engine::kSwapTextureProperty), skin->ColorSwapTexture());
  EXPECT_EQ(images[0]->GetMaterial()->GetTexture("_Other"), other.get());
  EXPECT_EQ(images[1]->GetMaterial(), shared);
  // A swap texture on the shared material would recolour the second image too.
  EXPECT_EQ(shared->GetTexture(engine::kSwapTextureProperty), nullptr);
}

}  // namespace

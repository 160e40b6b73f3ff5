// Baselines of the engine core and the event bus.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Application.h"
#include "core/EventManager.h"
#include "engine/core/Clone.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

void BM_RaiseEventToTenHandlers(benchmark::State& state) {
  engine::World world;
  auto* bus = world.CreateNode("Bus")->AddComponent<rr::EventManager>();
  int calls = 0;
  for (uintptr_t i = 0; i < 10; ++i)
    bus->Add(rr::EventKey::OnAppError, rr::EventHandler(&calls, i, [&calls](const rr::EventArgs*) { ++calls; }));
  auto args = rr::MakeArgs(std::string("x"));
  for (auto _ : state) bus->Raise(rr::EventKey::OnAppError, args, false);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_RaiseEventToTenHandlers);

// A component like a stage piece's: a count and a reference that a copy remaps into itself.
class LinkedPiece : public engine::Component {
  RR_OBJECT(LinkedPiece, engine::Component)

 public:
  static void Reflect(engine::Fields<LinkedPiece>& f) {
    f.Field("Index", &LinkedPiece::Index).Field("Anchor", &LinkedPiece::Anchor);
  }
  int32_t Index = 0;
  engine::Ref<engine::Node> Anchor;
};

// A template of 200 nodes, each with a component whose field refers inside the tree.
std::unique_ptr<engine::Node> MakeTemplate() {
  auto root = std::make_unique<engine::Node>("Template");
  engine::Node* parent = root.get();
  for (int i = 0; i < 199; ++i) {
    engine::Node* n = parent->CreateChild("Node " + std::to_string(i));
    auto* piece = n->AddComponent<LinkedPiece>();
    piece->Index = i;
    piece->Anchor = parent;
    if (i % 10 == 9) parent = n;
  }
  return root;
}

void BM_CopyPrefabOf200Nodes(benchmark::State& state) {
  engine::RegisterType<LinkedPiece>();
  auto templ = MakeTemplate();
  engine::World world;
  for (auto _ : state) {
    engine::Node* copy = world.Instantiate(*templ);
    world.Destroy(copy);
    world.Frame(0.02f);
  }
}
BENCHMARK(BM_CopyPrefabOf200Nodes)->Unit(benchmark::kMicrosecond);

void BM_LoadStartScene(benchmark::State& state) {
  engine::Logger::SetEcho(false);
  auto dir = std::filesystem::temp_directory_path() / "rr-bench-start";
  for (auto _ : state) {
    rr::Application app({{}, dir});
    app.Boot();
    app.World().Frame(0.02f);  // the load happens at the start of a frame
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadStartScene)->Unit(benchmark::kMillisecond);

}  // namespace

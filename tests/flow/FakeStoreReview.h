/*
 * The test and the service hold the same StoreReviewScript: the test sets outcomes and reads
 * counts through it, while the service looks up the outcome anew at each call and returns an
 * operation that has already ended unless it is Pending.
 */
#pragma once
// A store-review service the test scripts: each step succeeds, fails or stays open until the test
// completes it, and every call is counted.
#include <memory>
#include <vector>

#include "engine/platform/StoreReview.h"

namespace rr_test {

struct StoreReviewScript {
  enum class Outcome { Succeed, SucceedWithoutInfo, Fail, Pending };
  Outcome request = Outcome::Succeed;
  Outcome launch = Outcome::Succeed;
  int requests = 0;
  int launches = 0;
  // The very operations callers are waiting on, in call order, for the test to end. Requests and
  // launches share this list.
  std::vector<std::shared_ptr<engine::ReviewOperation>> pending;
};

class FakeStoreReview : public engine::StoreReviewService {
 public:
  explicit FakeStoreReview(std::shared_ptr<StoreReviewScript> script) : script_(std::move(script)) {}

  std::shared_ptr<engine::ReviewOperation> RequestReviewFlow() override {
    ++script_->requests;
    return Play(script_->request);
  }
  std::shared_ptr<engine::ReviewOperation> LaunchReviewFlow(const engine::ReviewFlowInfo&) override {
    ++script_->launches;
    return Play(script_->launch);
  }

 private:
  std::shared_ptr<engine::ReviewOperation> Play(StoreReviewScript::Outcome outcome) {
    auto op = std::make_shared<engine::ReviewOperation>();
    switch (outcome) {
      case StoreReviewScript::Outcome::Succeed: op->Succeed(engine::ReviewFlowInfo{"review"}); break;
      // Success without a ReviewFlowInfo, for callers that expect one.
      case StoreReviewScript::Outcome::SucceedWithoutInfo: op->Succeed(); break;
      case StoreReviewScript::Outcome::Fail: op->Fail("no store"); break;
      case StoreReviewScript::Outcome::Pending: script_->pending.push_back(op); break;
    }
    return op;
  }
  std::shared_ptr<StoreReviewScript> script_;
};

}  // namespace rr_test

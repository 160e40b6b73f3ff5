#pragma once
// The app store's "rate this app" dialog. Asking for it takes two steps that both finish later:
// request a review flow (which gives the information the launch needs) and launch it. The
// platform never says whether a dialog was really shown, only whether a step failed.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// What a granted request hands to the launch; only the service that made it reads it.
struct ReviewFlowInfo {
  std::string token;
};

// One step in flight. The platform completes it once, from any thread; the game polls Done()
// and reads the outcome only after that.
class ReviewOperation {
 public:
  bool Done() const { return done_.load(std::memory_order_acquire); }
  bool HasError() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // A request's result; a launch has none.
  const std::optional<ReviewFlowInfo>& Info() const { return info_; }

  void Succeed() {
    if (!Done()) done_.store(true, std::memory_order_release);
  }
  void Succeed(const ReviewFlowInfo& info) {
    if (Done()) return;
    info_.emplace(info);
    done_.store(true, std::memory_order_release);
  }
  void Fail(std::string error) {
    if (Done()) return;
    error_ = error.empty() ? "failed" : std::move(error);
    done_.store(true, std::memory_order_release);
  }

 private:
  std::optional<ReviewFlowInfo> info_;
  std::string error_;
  std::atomic<bool> done_{false};
};

class StoreReviewService {
 public:
  virtual ~StoreReviewService() = default;
  virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewFlowInfo& info) = 0;
};

// Desktops and headless runs have no store: every step fails at once.
class UnavailableStoreReview : public StoreReviewService {
 public:
  static constexpr const char* NOT_AVAILABLE = "not available";
  std::shared_ptr<ReviewOperation> RequestReviewFlow() override { return Failed(); }
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewFlowInfo&) override { return Failed(); }

 private:
  static std::shared_ptr<ReviewOperation> Failed() {
    auto op = std::make_shared<ReviewOperation>();
    op->Fail(NOT_AVAILABLE);
    return op;
  }
};

}  // namespace engine

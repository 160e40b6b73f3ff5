#pragma once
// A screen whose Back button the platform's back key (Escape on a desktop) presses too.
namespace rr {

class BackHandler {
 public:
  virtual ~BackHandler() = default;
  virtual void Back() = 0;
};

}  // namespace rr

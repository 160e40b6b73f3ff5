/*
 * Turns errors into form posts. Log lines from the constructing thread and OnAppError events on
 * the bus meet in the string overload of OnAppError, which filters them by state, level and
 * settings before Send builds, signs and posts the form. The constructor makes both subscriptions
 * and settles the product name that every report and digest carries; Dispose takes both
 * subscriptions back and stops further reports.
 */
#include "reporting/ExceptionManager.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "config/AppSettings.h"
#include "core/EventManager.h"
#include "engine/platform/Digest.h"
#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"

namespace rr {
namespace {

std::function<int64_t()>& Clock() {
  static thread_local std::function<int64_t()> clock;  // a test's, for the thread it runs on
  return clock;
}

int64_t NowSeconds() {
  // An empty function means no override, so setting one through SetClockForTests brings the system
  // clock back.
  if (Clock()) return Clock()();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would never end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string TypeName(const std::exception& e) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. On failure the
  // raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : typeid(e).name();
}

}  // namespace

ExceptionManager::ExceptionManager(engine::FormPoster* poster, const std::function<std::string()>& name,
                                   const std::function<std::string()>& version)
    : poster_(poster), mainThread_(std::this_thread::get_id()) {
  try {
    // Other threads' lines never touch this object (it lives and dies on its own thread);
    // they hand their trouble over as OnAppError.
    logSubscription_ = engine::Logger::Subscribe(
        [self = this, thread = mainThread_](engine::LogLevel level, const std::string& message, const std::string& stack) {
          if (std::this_thread::get_id() == thread) self->OnAppError(message, stack, level);
        });
    std::string product = name ? name() : std::string{};
    if (product.empty()) throw std::runtime_error("no product name");
    // For example, "Ice & Snow" becomes "Ice_&_Snow", then "Ice__and__Snow", and in lower case
    // "ice__and__snow".
    product = ReplaceAll(ReplaceAll(product, " ", "_"), "&", "_and_");
    // Through unsigned char, because tolower is undefined for negative values other than EOF.
    for (char& c : product) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    productName = product;
    productVersion = version ? version() : std::string{};
  } catch (...) {
    // Also reached when only the version callback throws: the name already stored is then
    // overwritten and the version stays empty.
    productName = "unknown";
  }
  if (EventManager* bus = EventManager::InstanceIfAny()) {
    bus->Add(EventKey::OnAppError, EventHandler::Of<ExceptionManager>(this, &ExceptionManager::OnAppError));
    subscribedToBus_ = true;
  }
}

ExceptionManager::~ExceptionManager() {
  // Final clean-up without the owner: the log hook must go (it points here); the bus is left.
  if (logSubscription_) engine::Logger::Unsubscribe(logSubscription_);
  isDisposed = true;
}

void ExceptionManager::Dispose() {
  if (isDisposed) return;
  isDisposed = true;
  if (logSubscription_) engine::Logger::Unsubscribe(logSubscription_);
  // Zero means no subscription, so the destructor does not unsubscribe a second time.
  logSubscription_ = 0;
  if (subscribedToBus_)
    if (EventManager* bus = EventManager::InstanceIfAny())
      bus->Remove(EventKey::OnAppError, EventHandler::Of<ExceptionManager>(this, &ExceptionManager::OnAppError));
  subscribedToBus_ = false;
}

void ExceptionManager::OnAppError(const EventArgs* e) {
  auto* args = dynamic_cast<const UniversalEventArgs<std::exception_ptr>*>(e);
  // Rethrowing a null exception_ptr is undefined, so an empty event is dropped here along with
  // other argument types.
  if (!args || !args->Value) return;
  try {
    std::rethrow_exception(args->Value);
  } catch (const std::exception& ex) {
    // The type name travels in the stack field, as a caught exception brings no trace of its own.
    OnAppError(ex.what(), TypeName(ex), engine::LogLevel::Exception);
  } catch (...) {
    OnAppError("unknown exception", "", engine::LogLevel::Exception);
  }
}

void ExceptionManager::OnAppError(const std::string& logString, const std::string& stackTrace, engine::LogLevel type) {
  // While Send runs, an error logged on this thread comes back here through the log hook; sending_
  // breaks that loop.
  if (isDisposed || sending_) return;
  if (type != engine::LogLevel::Error && type != engine::LogLevel::Exception) return;
  const AppSettings* settings = AppSettings::GetSettings();
  if (!settings || !settings->IsSendError) return;
  Send(logString, stackTrace);
}

std::string ExceptionManager::Sign(const std::string& text) { return engine::Md5HexUpper(text); }

void ExceptionManager::SetClockForTests(std::function<int64_t()> secondsSinceEpoch) { Clock() = std::move(secondsSinceEpoch); }

void ExceptionManager::Send(const std::string& message, const std::string& stackTrace) {
  // Whatever this logs is not reported again.
  sending_ = true;
  const std::string timestamp = std::to_string(NowSeconds());
  std::vector<std::pair<std::string, std::string>> form = {
      {"TIMESTAMP", timestamp}, {"MESSAGE", message},        {"STACK", stackTrace},
      {"GAME", productName},    {"VERSION", productVersion}, {"PLATFORM", PLATFORM}};
  // The digest covers name, platform and time, as in "ice:ANDROID:1700000000". It must use the
  // same timestamp string as the form, so the clock is read once.
  form.emplace_back("HASH", Sign(productName + ":" + PLATFORM + ":" + timestamp));
  const AppSettings* settings = AppSettings::GetSettings();
  std::string address = settings ? settings->ErrorLink : std::string{};
  address = ReplaceAll(ReplaceAll(address, "#PLATFORM#", PLATFORM), "#GAME#", productName);
  if (!engine::IsWebUrl(address)) engine::LogWarning("Error report not sent: ErrorLink is not an http or https address");
  else if (poster_) poster_->PostForm(address, form);
  sending_ = false;
}

}  // namespace rr

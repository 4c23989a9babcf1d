// The parameters, the later answer and the calls by name of the engine
// function table.
#include "parlavista/engine_functions.h"

#include <cmath>
#include <future>
#include <mutex>

namespace parlavista {

// --- parameters -------------------------------------------------------------

std::optional<simdjson::dom::element> FunctionParams::member(const char* key) const {
  // An absent key, an explicit JSON null and parameters that are no object at all give the same
  // nullopt, so the readers below need a single test for "not given".
  simdjson::dom::element found;
  if (value_ && value_->is_object() && (*value_)[key].get(found) == simdjson::SUCCESS && !found.is_null()) return found;
  return std::nullopt;
}

// `{"x":null}` counts as not having "x", since `member` filters nulls out.
bool FunctionParams::has(const char* key) const { return member(key).has_value(); }

std::string_view FunctionParams::string(const char* key) const {
  auto found = member(key);
  if (!found) throw FunctionError(FunctionErrorCode::BadParameters, std::string("missing parameter \"") + key + "\"");
  std::string_view text;
  if (found->get(text) != simdjson::SUCCESS)
    throw FunctionError(FunctionErrorCode::BadParameters, std::string("parameter \"") + key + "\" must be a string");
  // The view points into the parser's own string storage. It must be copied by whoever needs it
  // after the parser is gone.
  return text;
}

std::string_view FunctionParams::string(const char* key, std::string_view fallback) const {
  // The fallback stands in for an absent or null member. A member of another type still throws,
  // because the one-argument overload checks it again.
  return member(key) ? string(key) : fallback;
}

double FunctionParams::number(const char* key) const {
  auto found = member(key);
  double value = 0;
  // Integers pass too, as simdjson converts them to double. A missing member gives the same
  // message as one of the wrong type.
  if (!found || found->get(value) != simdjson::SUCCESS || !std::isfinite(value))
    throw FunctionError(FunctionErrorCode::BadParameters, std::string("parameter \"") + key + "\" must be a number");
  return value;
}

std::int64_t FunctionParams::integer(const char* key, std::int64_t fallback) const {
  if (!member(key)) return fallback;
  const double value = number(key);
  // 9.0e15 lies just below 2^53 (about 9.007e15), so whole numbers up to it are exact in a double
  // and the cast below cannot overflow. 12.0 passes and becomes 12, while 1.5 differs from its
  // floor, 1, and throws.
  if (value != std::floor(value) || std::fabs(value) > 9.0e15)
    throw FunctionError(FunctionErrorCode::BadParameters, std::string("parameter \"") + key + "\" must be an integer");
  return static_cast<std::int64_t>(value);
}

std::optional<bool> FunctionParams::boolean(const char* key) const {
  auto found = member(key);
  bool value = false;
  // Unlike the other readers, a value of the wrong type is treated as absent here and does not
  // throw.
  if (!found || found->get(value) != simdjson::SUCCESS) return std::nullopt;
  return value;
}

// --- later answers ------------------------------------------------------------

struct EngineReply::State {
  std::mutex mutex;
  Sink sink;  // emptied by the answer

  // The first answer takes the sink away under the lock, so a second one, even from another
  // thread, finds none and is dropped. The sink runs after the lock is released, so it may itself
  // use the reply without deadlocking.
  void answer(bool ok, std::string text) {
    Sink taken;
    {
      std::lock_guard lock(mutex);
      taken = std::move(sink);
      // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
      sink = nullptr;
    }
    if (taken) taken(ok, std::move(text));
  }
  // Runs when the last copy of the reply is gone. A sink still present means that no copy
  // answered, and the caller waiting for it is told so. No lock is needed, as no other owner is
  // left.
  ~State() {
    if (sink) sink(false, "the engine gave no answer");
  }
};

// Copies of a reply share one State, so the first answer through any copy counts for all of them.
EngineReply::EngineReply(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }
void EngineReply::resolve(std::string resultJson) const { state_->answer(true, std::move(resultJson)); }
void EngineReply::reject(std::string message) const { state_->answer(false, std::move(message)); }

// --- calls by name ------------------------------------------------------------

namespace {

// Parses `paramsJson` into `parser` and runs `run` with the parameters it holds.
template <typename Run>
auto withParams(std::string_view paramsJson, Run run) {
  // The parser owns the parsed values and dies when this function returns, so a function that
  // answers later must copy what it needs before it returns.
  simdjson::dom::parser parser;
  std::optional<simdjson::dom::element> params;
  if (!paramsJson.empty()) {
    simdjson::dom::element root;
    // The `true` makes simdjson copy the text into a padded buffer, since it reads past the end
    // and a string_view promises no room there.
    if (parser.parse(paramsJson.data(), paramsJson.size(), true).get(root) != simdjson::SUCCESS)
      throw FunctionError(FunctionErrorCode::BadParameters, "malformed parameters");
    if (!root.is_null()) params = root;
  }
  return run(FunctionParams(params));
}

[[noreturn]] void unknownFunction(std::string_view name) {
  throw FunctionError(FunctionErrorCode::UnknownFunction, "unknown function \"" + std::string(name) + "\"");
}

}  // namespace

void EngineRegistry::call(std::string_view name, std::string_view paramsJson, EngineReply reply) const {
  const EngineFunction* function = find(name);
  const AsyncEngineFunction* asyncFunction = function ? nullptr : findAsync(name);
  // Stands before the try block, so an unknown name throws out of `call`, unlike the errors below,
  // which go to the reply.
  if (!function && !asyncFunction) unknownFunction(name);
  // Malformed parameters, bad members and failures of the function itself all become rejections
  // here. If an asynchronous function throws after it has answered, the rejection finds the sink
  // already taken and has no effect.
  try {
    withParams(paramsJson, [&](const FunctionParams& params) {
      if (function) reply.resolve((*function)(params));
      else (*asyncFunction)(params, reply);
    });
  } catch (const std::exception& e) {
    reply.reject(e.what());
  } catch (...) {
    reply.reject("internal error");
  }
}

std::string EngineRegistry::callAndWait(std::string_view name, std::string_view paramsJson) const {
  // A function that answers at once runs outside any try block, so its exception reaches the
  // caller with its own type.
  if (const EngineFunction* function = find(name))
    return withParams(paramsJson, [&](const FunctionParams& params) { return (*function)(params); });
  const AsyncEngineFunction* asyncFunction = findAsync(name);
  if (!asyncFunction) unknownFunction(name);
  // Lives in this stack frame while the sink refers to it. The sink runs at most once, which
  // matters because a second `set_value` would throw.
  std::promise<std::pair<bool, std::string>> answer;
  withParams(paramsJson, [&](const FunctionParams& params) {
    (*asyncFunction)(params, EngineReply([&answer](bool ok, std::string text) {
                       answer.set_value({ok, std::move(text)});
                     }));
  });
  // Blocks until the sink has run. A function that drops its reply ends the wait too, since ~State
  // then answers false, which turns into a Rejected error.
  auto [ok, text] = answer.get_future().get();
  if (!ok) throw FunctionError(FunctionErrorCode::Rejected, text);
  return text;
}

}  // namespace parlavista

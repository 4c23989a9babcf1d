// The engine functions, by name: the one table that the page calls through
// the host's bridge and that the command line maps its subcommands onto. Each
// function takes a JSON object of parameters and gives a JSON result; those
// that wait on the network answer later, through an EngineReply.
#pragma once

#include <simdjson.h>

#include "parlavista/function_error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlavista {

class Services;

// Read access to a call's `params` object; a missing or mistyped required
// member throws FunctionError (BadParameters), which becomes the call's
// rejection.
class FunctionParams {
 public:
  // No value (the call had no `params`) reads like an empty object.
  explicit FunctionParams(std::optional<simdjson::dom::element> value) : value_(value) {}

  bool has(const char* key) const;  // present and not null
  std::string_view string(const char* key) const;
  std::string_view string(const char* key, std::string_view fallback) const;
  double number(const char* key) const;
  std::int64_t integer(const char* key, std::int64_t fallback) const;
  // The member's value when it is a boolean, else nothing.
  std::optional<bool> boolean(const char* key) const;
  // The member as it is (present and not null), else nothing.
  std::optional<simdjson::dom::element> value(const char* key) const { return member(key); }

 private:
  std::optional<simdjson::dom::element> member(const char* key) const;
  std::optional<simdjson::dom::element> value_;
};

// Returns the result as JSON text. May throw; the message becomes the rejection.
using EngineFunction = std::function<std::string(const FunctionParams&)>;

// The answer of an engine call that finishes later, given once from any
// thread. Copies share the one answer: the first resolve or reject counts,
// later ones are ignored; when the last copy goes without an answer, the call
// is rejected.
class EngineReply {
 public:
  // Receives (true, result JSON) or (false, error message), exactly once.
  using Sink = std::function<void(bool ok, std::string text)>;
  explicit EngineReply(Sink sink);

  void resolve(std::string resultJson) const;
  void reject(std::string message) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// An engine function that waits on the network: it checks its parameters,
// starts the work and returns at once; the answer comes through the reply when
// the work ends, so no caller's thread waits meanwhile. Throwing before it
// returns rejects the call.
using AsyncEngineFunction = std::function<void(const FunctionParams&, EngineReply reply)>;

class EngineRegistry {
 public:
  void add(std::string name, EngineFunction function) { functions_.emplace_back(std::move(name), std::move(function)); }
  void addAsync(std::string name, AsyncEngineFunction function) {
    asyncFunctions_.emplace_back(std::move(name), std::move(function));
  }
  const EngineFunction* find(std::string_view name) const {
    for (const auto& [n, f] : functions_)
      if (n == name) return &f;
    return nullptr;
  }
  const AsyncEngineFunction* findAsync(std::string_view name) const {
    for (const auto& [n, f] : asyncFunctions_)
      if (n == name) return &f;
    return nullptr;
  }
  bool has(std::string_view name) const { return find(name) || findAsync(name); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : functions_) out.push_back(entry.first);
    for (const auto& entry : asyncFunctions_) out.push_back(entry.first);
    return out;
  }

  // Calls the function `name` with `paramsJson`, the text of a JSON object
  // (empty or "null" reads as no parameters). The answer goes to `reply`, at
  // once from a function that answers at once; whatever the call throws
  // rejects it with the message ("malformed parameters" for text that is no
  // JSON). A name the table does not hold throws FunctionError
  // (UnknownFunction) before anything runs.
  void call(std::string_view name, std::string_view paramsJson, EngineReply reply) const;

  // The same, waiting for the answer, which it returns as JSON text. An error
  // of a function that answers at once is thrown as it was thrown; a later
  // rejection throws FunctionError (Rejected) with its message.
  std::string callAndWait(std::string_view name, std::string_view paramsJson) const;

 private:
  std::vector<std::pair<std::string, EngineFunction>> functions_;
  std::vector<std::pair<std::string, AsyncEngineFunction>> asyncFunctions_;
};

// The caller's log: one line a call, from any thread.
using EngineLog = std::function<void(std::string_view line)>;

// Fills the registry with every engine function. The functions use `services`
// (the lexicon, the machine-translation client and cache), which must outlive
// the registry. A machine translation that comes back null writes its reason
// to `log` as "<function>: <reason>" ("translateChatLine: mt: status 503");
// the caller sees null only. A null `log` writes "parlavista: " and the line to
// standard error.
void registerEngineFunctions(EngineRegistry& registry, Services& services, EngineLog log = nullptr);

}  // namespace parlavista

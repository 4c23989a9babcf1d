#include "parlavista/literal_set.h"

#include <parlavista/regex.h>

#include <algorithm>
#include <span>
#include <tuple>
#include <unordered_map>

namespace parlavista {

namespace {

// Full rows for every state while states x classes stays under this many
// transitions (4 MiB): the chat tables' and detection's sets fit; a term
// index of thousands of entries keeps the sparse form.
constexpr std::size_t kDenseTransitions = std::size_t{1} << 20;
static_assert(kDenseTransitions <= 0x7fffffff);

// The units, other than itself, whose canonical case is `unit`, from a table
// of every unit that is not its own canonical case, made once.
std::span<const char16_t> otherUnitsCanonicalizingTo(char16_t unit) {
  static const auto table = [] {
    std::vector<std::pair<char16_t, char16_t>> pairs;  // canonical case, unit
    const char16_t* canonical = rx::canonicalCaseTable();
    for (std::uint32_t u = 0; u < 0x10000; ++u)
      if (canonical[u] != u) pairs.emplace_back(canonical[u], static_cast<char16_t>(u));
    std::sort(pairs.begin(), pairs.end());
    std::vector<char16_t> canonicals, units;
    for (const auto& [c, u] : pairs) {
      canonicals.push_back(c);
      units.push_back(u);
    }
    return std::pair(std::move(canonicals), std::move(units));
  }();
  const auto [lo, hi] = std::equal_range(table.first.begin(), table.first.end(), unit);
  return std::span<const char16_t>(table.second.data() + (lo - table.first.begin()), static_cast<std::size_t>(hi - lo));
}

}  // namespace

LiteralSet::LiteralSet(const std::vector<std::u16string>& keys, Case compare) : keyCount_(keys.size()) {
  // 0. Classes: each unit the keys use gets its own, in order of the unit;
  // under Case::Canonical every unit whose canonical case is such a unit
  // shares its class. Only the 256-unit blocks that hold a classed unit get a
  // table of their own; the others share block 0, all class 0.
  std::vector<char16_t> used;
  for (const std::u16string& key : keys) used.insert(used.end(), key.begin(), key.end());
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  classCount_ = static_cast<std::uint32_t>(used.size()) + 1;
  blockOf_.assign(256, 0);
  classes_.assign(256, 0);
  std::vector<std::pair<char16_t, std::uint32_t>> classed;  // unit, class
  classed.reserve(used.size() * 2);
  for (std::uint32_t i = 0; i < used.size(); ++i) {
    const char16_t unit = used[i];
    if (compare == Case::Exact) {
      classed.emplace_back(unit, i + 1);
      continue;
    }
    if (rx::canonicalizeCase(unit) == unit) classed.emplace_back(unit, i + 1);
    for (char16_t other : otherUnitsCanonicalizingTo(unit)) classed.emplace_back(other, i + 1);
  }
  std::sort(classed.begin(), classed.end());
  for (const auto& [unit, unitClass] : classed) {
    std::uint16_t& block = blockOf_[unit >> 8];
    if (block == 0) {
      block = static_cast<std::uint16_t>(classes_.size() / 256);
      classes_.resize(classes_.size() + 256, 0);
    }
    classes_[block * 256u + (unit & 0xffu)] = unitClass;
  }
  // The class of a key's unit, as a text unit is classed.
  const auto keyClass = [&](char16_t unit) { return classOf(unit); };

  // 1. The trie, with transitions in a hash map while it grows.
  std::unordered_map<std::uint64_t, std::uint32_t> edges;
  std::vector<std::uint32_t> keyOf{kNone};
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> edgeList;
  std::size_t units = 0;
  for (const std::u16string& key : keys) units += key.size();
  edges.reserve(units);
  edgeList.reserve(units);
  for (std::uint32_t id = 0; id < keys.size(); ++id) {
    if (keys[id].empty()) continue;
    std::uint32_t node = 0;
    for (char16_t unit : keys[id]) {
      const std::uint32_t label = keyClass(unit);
      const std::uint64_t slot = (static_cast<std::uint64_t>(node) << 32) | label;
      auto [it, added] = edges.try_emplace(slot, static_cast<std::uint32_t>(keyOf.size()));
      if (added) {
        edgeList.emplace_back(node, label, it->second);
        keyOf.push_back(kNone);
      }
      node = it->second;
    }
    if (keyOf[node] == kNone) keyOf[node] = id;
  }
  edges = {};

  // 2. Edges grouped by node, sorted by label.
  const std::size_t nodes = keyOf.size();
  std::sort(edgeList.begin(), edgeList.end());
  first_.assign(nodes + 1, 0);
  label_.reserve(edgeList.size());
  target_.reserve(edgeList.size());
  for (const auto& [from, label, to] : edgeList) {
    ++first_[from + 1];
    label_.push_back(label);
    target_.push_back(to);
  }
  edgeList = {};
  for (std::size_t i = 0; i < nodes; ++i) first_[i + 1] += first_[i];
  rootNext_.assign(classCount_, 0);
  for (std::uint32_t e = first_[0]; e < first_[1]; ++e) rootNext_[label_[e]] = target_[e];
  key_ = std::move(keyOf);

  // 3. Failure and dictionary links, breadth first; in the dense form each
  // state's row is its own edges over its failure state's row.
  const bool dense = nodes * classCount_ <= kDenseTransitions;
  fail_.assign(nodes, 0);
  dict_.assign(nodes, kNone);
  if (dense) {
    delta_.assign(nodes * classCount_, 0);
    std::copy(rootNext_.begin(), rootNext_.end(), delta_.begin());
  }
  std::vector<std::uint32_t> queue;
  queue.reserve(nodes);
  for (std::uint32_t e = first_[0]; e < first_[1]; ++e) queue.push_back(target_[e]);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::uint32_t node = queue[head];
    if (dense) {
      std::copy_n(delta_.begin() + fail_[node] * classCount_, classCount_, delta_.begin() + node * classCount_);
      for (std::uint32_t e = first_[node]; e < first_[node + 1]; ++e)
        delta_[node * classCount_ + label_[e]] = target_[e];
    }
    for (std::uint32_t e = first_[node]; e < first_[node + 1]; ++e) {
      const std::uint32_t next = target_[e];
      fail_[next] = step(fail_[node], label_[e]);
      const std::uint32_t f = fail_[next];
      dict_[next] = key_[f] != kNone ? f : dict_[f];
      queue.push_back(next);
    }
  }
  out_.resize(nodes);
  for (std::size_t node = 0; node < nodes; ++node)
    out_[node] = key_[node] != kNone ? static_cast<std::uint32_t>(node) : dict_[node];
  if (dense) {
    // Transitions to states' rows, marked where a key ends.
    for (std::uint32_t& next : delta_) next = next * classCount_ | (out_[next] != kNone ? kEndsKey : 0);
    // The edges are only needed to build the rows.
    first_ = {};
    label_ = {};
    target_ = {};
    rootNext_ = {};
  }
}

std::uint32_t LiteralSet::child(std::uint32_t node, std::uint32_t unitClass) const {
  if (node == 0) return rootNext_[unitClass] ? rootNext_[unitClass] : kNone;
  const std::uint32_t* begin = label_.data() + first_[node];
  const std::uint32_t* end = label_.data() + first_[node + 1];
  const std::uint32_t* at = std::lower_bound(begin, end, unitClass);
  if (at == end || *at != unitClass) return kNone;
  return target_[static_cast<std::size_t>(at - label_.data())];
}

std::uint32_t LiteralSet::step(std::uint32_t state, std::uint32_t unitClass) const {
  if (unitClass == 0) return 0;  // a unit no key holds
  for (;;) {
    const std::uint32_t next = child(state, unitClass);
    if (next != kNone) return next;
    if (state == 0) return 0;
    state = fail_[state];
  }
}

void LiteralSet::markOccurring(std::u16string_view text, std::vector<bool>& found) const {
  forEachOccurrence(text, [&](std::uint32_t id, std::size_t) { found[id] = true; });
}

std::size_t LiteralSet::memoryBytes() const {
  return blockOf_.capacity() * sizeof(std::uint16_t) +
         (classes_.capacity() + delta_.capacity() + rootNext_.capacity() + first_.capacity() + label_.capacity() +
          target_.capacity() + fail_.capacity() + dict_.capacity() + out_.capacity() + key_.capacity()) *
             sizeof(std::uint32_t);
}

}  // namespace parlavista

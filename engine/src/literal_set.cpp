/*
 * Builds the automaton in three stages, then walks it. Keys grow a trie through a temporary hash
 * map, its edges are packed into flat arrays sorted by label, and failure links are computed
 * breadth first over those arrays. Construction already uses the same transition function as
 * scanning, so the edge arrays must be complete before the links are computed.
 */
#include "parlavista/literal_set.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace parlavista {

LiteralSet::LiteralSet(const std::vector<std::u16string>& keys) : keyCount_(keys.size()) {
  // 1. The trie, with transitions in a hash map while it grows.
  std::unordered_map<std::uint64_t, std::uint32_t> edges;
  std::vector<std::uint32_t> keyOf{kNone};
  std::vector<std::tuple<std::uint32_t, char16_t, std::uint32_t>> edgeList;
  std::size_t units = 0;
  for (const std::u16string& key : keys) units += key.size();
  edges.reserve(units);
  edgeList.reserve(units);
  for (std::uint32_t id = 0; id < keys.size(); ++id) {
    if (keys[id].empty()) continue;
    std::uint32_t node = 0;
    for (char16_t unit : keys[id]) {
      // A unit fills only the low 16 bits, so pairs never clash: node 2 with unit 0x0061 gives
      // 0x20061.
      const std::uint64_t slot = (static_cast<std::uint64_t>(node) << 16) | unit;
      auto [it, added] = edges.try_emplace(slot, static_cast<std::uint32_t>(keyOf.size()));
      if (added) {
        edgeList.emplace_back(node, unit, it->second);
        keyOf.push_back(kNone);
      }
      node = it->second;
    }
    // A repeated key ends at the same node, where the first id stays.
    if (keyOf[node] == kNone) keyOf[node] = id;
  }
  edges = {};

  // 2. Edges grouped by node, sorted by label.
  const std::size_t nodes = keyOf.size();
  std::sort(edgeList.begin(), edgeList.end());
  first_.assign(nodes + 1, 0);
  label_.reserve(edgeList.size());
  target_.reserve(edgeList.size());
  for (const auto& [from, unit, to] : edgeList) {
    ++first_[from + 1];
    label_.push_back(unit);
    target_.push_back(to);
  }
  edgeList = {};
  // Turns edge counts into offsets: counts 2, 1, 0 for three nodes give 0, 2, 3, 3.
  for (std::size_t i = 0; i < nodes; ++i) first_[i + 1] += first_[i];
  rootNext_.assign(0x10000, 0);
  for (std::uint32_t e = first_[0]; e < first_[1]; ++e) rootNext_[label_[e]] = target_[e];
  key_ = std::move(keyOf);

  // 3. Failure and dictionary links, breadth first.
  fail_.assign(nodes, 0);
  dict_.assign(nodes, kNone);
  std::vector<std::uint32_t> queue;
  queue.reserve(nodes);
  for (std::uint32_t e = first_[0]; e < first_[1]; ++e) queue.push_back(target_[e]);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::uint32_t node = queue[head];
    for (std::uint32_t e = first_[node]; e < first_[node + 1]; ++e) {
      const std::uint32_t next = target_[e];
      // Breadth-first order means the links of shallower nodes are final here. With keys "ab" and
      // "b", node "ab" fails to node "b", so dict_ points there and the text "ab" reports both
      // ids.
      fail_[next] = step(fail_[node], label_[e]);
      const std::uint32_t f = fail_[next];
      dict_[next] = key_[f] != kNone ? f : dict_[f];
      queue.push_back(next);
    }
  }
}

std::uint32_t LiteralSet::child(std::uint32_t node, char16_t unit) const {
  // No edge leads back to the root, so 0 can mark a missing one.
  if (node == 0) return rootNext_[unit] ? rootNext_[unit] : kNone;
  const char16_t* begin = label_.data() + first_[node];
  const char16_t* end = label_.data() + first_[node + 1];
  const char16_t* at = std::lower_bound(begin, end, unit);
  if (at == end || *at != unit) return kNone;
  return target_[static_cast<std::size_t>(at - label_.data())];
}

// Ends because each failure link leads to a shorter suffix, down to the root, which absorbs units
// it has no edge for.
std::uint32_t LiteralSet::step(std::uint32_t state, char16_t unit) const {
  for (;;) {
    const std::uint32_t next = child(state, unit);
    if (next != kNone) return next;
    if (state == 0) return 0;
    state = fail_[state];
  }
}

void LiteralSet::markOccurring(std::u16string_view text, std::vector<bool>& found) const {
  forEachOccurrence(text, [&](std::uint32_t id, std::size_t) { found[id] = true; });
}

std::size_t LiteralSet::memoryBytes() const {
  return rootNext_.capacity() * sizeof(std::uint32_t) + first_.capacity() * sizeof(std::uint32_t) +
         label_.capacity() * sizeof(char16_t) + target_.capacity() * sizeof(std::uint32_t) +
         (fail_.capacity() + dict_.capacity() + key_.capacity()) * sizeof(std::uint32_t);
}

}  // namespace parlavista

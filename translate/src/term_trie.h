// A prefix tree of UTF-16 keys that reports which keys occur in a text as
// substrings: one walk down the tree from every position of the text, so the
// cost follows the text and the depth of the shared prefixes, not the number
// of keys. Built once, then read-only (safe to share between threads).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

class TermTrie {
 public:
  // Adds a key with the value reported when the key occurs. A key may be
  // added several times with different values; an empty key is never found.
  void add(std::u16string_view key, std::uint32_t value) {
    if (key.empty()) return;
    pending_.push_back({std::u16string(key), value});
  }

  // Builds the tree from the keys added so far.
  void freeze() {
    std::sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
      return a.key < b.key || (a.key == b.key && a.value < b.value);
    });
    nodes_.assign(1, Node{});
    edges_.clear();
    values_.clear();
    // Children of a node are contiguous in edges_ and sorted by unit, which the
    // sorted key order gives when nodes are built level by level.
    struct Range {
      std::size_t begin, end, depth;
      std::uint32_t node;
    };
    std::vector<Range> level{{0, pending_.size(), 0, 0}};
    while (!level.empty()) {
      std::vector<Range> next;
      for (const Range& r : level) {
        std::size_t i = r.begin;
        // Keys that end at this node come first in sorted order.
        nodes_[r.node].valueBegin = static_cast<std::uint32_t>(values_.size());
        while (i < r.end && pending_[i].key.size() == r.depth) values_.push_back(pending_[i++].value);
        nodes_[r.node].valueEnd = static_cast<std::uint32_t>(values_.size());
        nodes_[r.node].edgeBegin = static_cast<std::uint32_t>(edges_.size());
        while (i < r.end) {
          const char16_t unit = pending_[i].key[r.depth];
          std::size_t j = i;
          while (j < r.end && pending_[j].key[r.depth] == unit) ++j;
          const auto child = static_cast<std::uint32_t>(nodes_.size());
          nodes_.push_back(Node{});
          edges_.push_back(Edge{unit, child});
          next.push_back({i, j, r.depth + 1, child});
          i = j;
        }
        nodes_[r.node].edgeEnd = static_cast<std::uint32_t>(edges_.size());
      }
      level = std::move(next);
    }
    pending_.clear();
    pending_.shrink_to_fit();
  }

  // Calls fn(nodeId) once for every node whose key occurs in `text`, in no
  // particular order but never twice; values(nodeId) lists its values.
  template <typename Fn>
  void forEachOccurring(std::u16string_view text, std::vector<std::uint32_t>& seen, Fn&& fn) const {
    seen.clear();
    for (std::size_t start = 0; start < text.size(); ++start) {
      std::uint32_t node = 0;
      for (std::size_t i = start; i < text.size(); ++i) {
        node = child(node, text[i]);
        if (node == kNone) break;
        if (nodes_[node].valueBegin != nodes_[node].valueEnd) seen.push_back(node);
      }
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    for (std::uint32_t node : seen) fn(node);
  }

  std::span<const std::uint32_t> values(std::uint32_t node) const {
    return {values_.data() + nodes_[node].valueBegin, values_.data() + nodes_[node].valueEnd};
  }

  std::size_t nodeCount() const { return nodes_.size(); }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  struct Node {
    std::uint32_t edgeBegin = 0, edgeEnd = 0, valueBegin = 0, valueEnd = 0;
  };
  struct Edge {
    char16_t unit;
    std::uint32_t node;
  };
  struct Pending {
    std::u16string key;
    std::uint32_t value;
  };

  std::uint32_t child(std::uint32_t node, char16_t unit) const {
    const Edge* first = edges_.data() + nodes_[node].edgeBegin;
    const Edge* last = edges_.data() + nodes_[node].edgeEnd;
    const Edge* it = std::lower_bound(first, last, unit, [](const Edge& e, char16_t u) { return e.unit < u; });
    return it != last && it->unit == unit ? it->node : kNone;
  }

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::uint32_t> values_;
  std::vector<Pending> pending_;
};

}  // namespace parlavista

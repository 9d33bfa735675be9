#pragma once
// A small cache for the glyph backends: the fonts they open and the texts they render
// repeat from frame to frame, and only a few of each are in use at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A small cache that forgets the entry used longest ago.
template <typename Entry>
class Recent {
  public:
    // Room for every entry up front: a returned entry stays where it is until evicted.
    explicit Recent(std::size_t capacity) : capacity_(capacity) { entries_.reserve(capacity); }

    template <typename Matches>
    Entry* find(Matches matches) {
        for (Entry& entry : entries_) {
            if (matches(entry)) {
                entry.lastUse = ++clock_;
                return &entry;
            }
        }
        return nullptr;
    }

    // A slot for a new entry, reusing the least recently used one when the cache is full.
    Entry& slot() {
        if (entries_.size() < capacity_) {
            entries_.emplace_back();
            entries_.back().lastUse = ++clock_;
            return entries_.back();
        }
        Entry& oldest =
            *std::min_element(entries_.begin(), entries_.end(),
                              [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        oldest = Entry{};
        oldest.lastUse = ++clock_;
        return oldest;
    }

  private:
    std::size_t capacity_;
    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
};

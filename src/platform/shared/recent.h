#pragma once
// A small cache for the glyph backends: the fonts they open and the texts they render
// repeat from frame to frame, and only a few of each are in use at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture/glyphs.h"

// A small cache that forgets the entry used longest ago.
template <typename Entry>
class Recent {
  public:
    // Room for every entry up front: a returned entry stays where it is until evicted.
    explicit Recent(std::size_t capacity) : capacity_(capacity) { entries_.reserve(capacity); }

    // The entry that matches, or else a fresh one that fill(entry) fills in.
    template <typename Matches, typename Fill>
    Entry& findOrAdd(Matches matches, Fill fill) {
        if (Entry* known = find(matches)) {
            return *known;
        }
        Entry& added = slot();
        fill(added);
        return added;
    }

  private:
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

    std::size_t capacity_;
    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
};

// The image of a text in a style, rendered by render(image) the first time and kept among
// the last few: a frame's texts are the same few every time.
template <typename Render>
const glyphs::TextImage& renderRecentText(const picture::TextStyle& style, std::u16string_view text,
                                          Render render) {
    struct RenderedText {
        picture::TextStyle style;
        std::u16string text;
        glyphs::TextImage image;
        std::uint64_t lastUse = 0;
    };
    constexpr std::size_t maxTexts = 64;
    static Recent<RenderedText> texts(maxTexts);
    return texts
        .findOrAdd(
            [&](const RenderedText& known) { return known.text == text && known.style == style; },
            [&](RenderedText& added) {
                added.style = style;
                added.text = text;
                render(added.image);
            })
        .image;
}

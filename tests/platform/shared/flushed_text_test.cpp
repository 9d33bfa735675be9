// The console stream buffer that hands each flushed text on whole
// (platform/shared/flushed_text.h): what a console behind it receives, flush by flush.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/shared/flushed_text.h"

namespace {

// A console that keeps the texts it is handed, and refuses them while it is told to.
class RecordingConsole : public FlushedTextBuffer {
  public:
    std::vector<std::string> received;
    bool refusing = false;

  protected:
    bool deliver(const std::string& text) override {
        if (refusing) {
            return false;
        }
        received.push_back(text);
        return true;
    }
};

class FlushedTextTest : public testing::Test {
  protected:
    RecordingConsole console;
    std::ostream stream{&console};
};

TEST_F(FlushedTextTest, HandsOnNothingBeforeTheFlush) {
    stream << "分数" << ':' << 120;
    EXPECT_TRUE(console.received.empty());
}

TEST_F(FlushedTextTest, HandsOnEachFlushedTextWholeAndOnlyOnce) {
    stream << "请输入" << '\n' << 42 << std::flush;
    stream << "第二" << std::flush;
    EXPECT_EQ(console.received, (std::vector<std::string>{"请输入\n42", "第二"}));
}

TEST_F(FlushedTextTest, KeepsALongTextInOnePiece) {
    const std::string longText(100'000, 'x');
    stream << longText << std::flush;
    ASSERT_EQ(console.received.size(), 1u);
    EXPECT_EQ(console.received[0], longText);
}

TEST_F(FlushedTextTest, AFlushWithNothingWrittenHandsOnAnEmptyText) {
    stream << std::flush;
    EXPECT_EQ(console.received, (std::vector<std::string>{""}));
}

// A text the console refused is lost with its flush, not handed on again at the next.
TEST_F(FlushedTextTest, ARefusedTextFailsTheStreamAndIsNotHandedOnAgain) {
    console.refusing = true;
    stream << "lost" << std::flush;
    EXPECT_TRUE(stream.bad());
    console.refusing = false;
    stream.clear();
    stream << "next" << std::flush;
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(console.received, (std::vector<std::string>{"next"}));
}

}  // namespace

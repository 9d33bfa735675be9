#include "game_watch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "playfield/board.h"
#include "seam/key_codes.h"
#include "test_platform.h"

namespace gameWatch {
namespace {

// The summary line is these three texts with the pieces placed and the rows cleared
// between them.
constexpr std::u16string_view summaryStart = u"你最终放置了";
constexpr std::u16string_view summaryMiddle = u"个方块,清除了";
constexpr std::u16string_view summaryEnd = u"行,已暂停游戏（esc退出）";

// One frame, a silent console, the board's rows, its cells, the serials in them, the
// four cells per serial, the score and the level.
constexpr int invariantsPerIteration = 8;
// The summary's form, and its counts against the board and the level.
constexpr int invariantsOfSummary = 3;

constexpr int scoreTop = 125;
constexpr int levelTop = 150;
constexpr int valueOffset = 85;

void printBoard() {
    for (const auto& row : board) {
        for (std::int32_t cell : row) {
            std::fprintf(stderr, " %3d", cell);
        }
        std::fputc('\n', stderr);
    }
}

// Reads a decimal number at the front of text, which it then skips; false when there
// is none.
bool takeDecimal(std::u16string_view& text, std::int64_t& value) {
    bool negative = !text.empty() && text.front() == u'-';
    std::size_t position = negative ? 1 : 0;
    value = 0;
    std::size_t firstDigit = position;
    while (position < text.size() && text[position] >= u'0' && text[position] <= u'9' &&
           position - firstDigit < 18) {
        value = value * 10 + (text[position] - u'0');
        ++position;
    }
    if (position == firstDigit) {
        return false;
    }
    value = negative ? -value : value;
    text.remove_prefix(position);
    return true;
}

bool wholeDecimal(std::u16string_view text, std::int64_t& value) {
    return takeDecimal(text, value) && text.empty();
}

bool takeText(std::u16string_view& text, std::u16string_view expected) {
    if (text.substr(0, expected.size()) != expected) {
        return false;
    }
    text.remove_prefix(expected.size());
    return true;
}

void checkBoardShape() {
    require(board.size() == static_cast<std::size_t>(boardRows),
            "the board has lost or gained rows");
    for (const auto& row : board) {
        require(row.size() == static_cast<std::size_t>(boardCols),
                "a board row has lost or gained cells");
    }
}

}  // namespace

void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    if (!board.empty()) {
        std::fprintf(stderr, "board (%d x %d):\n", boardRows, boardCols);
        printBoard();
    }
    std::abort();
}

void Watch::checkIteration() {
    ++iterations;
    checkFrames();
    checkBoardShape();
    checkSerials();
    checkDrawnCounters();
    testPlatform::clearDrawLog();
    checks += invariantsPerIteration;
}

// An iteration draws one frame, and a row clear two more; each clear also writes a
// single "0" to the console, which nothing else writes to during play. The first
// iteration's log also holds the frame drawn before the loop, and the console the help
// text and the prompts.
void Watch::checkFrames() {
    const std::string console = testPlatform::consoleOutputText();
    const std::int64_t clears =
        iterations == 1 ? 0 : static_cast<std::int64_t>(console.size() - consoleSeen);
    require(iterations == 1 || console.find_first_not_of('0', consoleSeen) == std::string::npos,
            "the game wrote to the console during play");
    consoleSeen = console.size();
    const auto& log = testPlatform::drawLog();
    const auto drawn = std::count_if(
        log.begin(), log.end(),
        [](const testPlatform::DrawCall& call) { return call.operation == "clearWindow"; });
    require(drawn == 1 + 2 * clears + (iterations == 1 ? 1 : 0),
            "the game did not wait once per iteration, or drew other than one frame in it");
}

// runGame raises the serial at most once per iteration, so no cell may hold more than
// the iterations so far.
void Watch::checkSerials() {
    cellsOfSerial.resize(static_cast<std::size_t>(iterations) + 1);
    serialsSeen.clear();
    for (const auto& row : board) {
        for (std::int32_t cell : row) {
            if (cell == 0) {
                continue;
            }
            require(cell > 0 && cell <= iterations, "a cell holds a serial no spawn has given");
            std::int32_t& cells = cellsOfSerial[static_cast<std::size_t>(cell)];
            if (cells == 0) {
                serialsSeen.push_back(cell);
            }
            require(++cells <= 4, "a serial owns more than four cells");
        }
    }
    for (std::int32_t serial : serialsSeen) {
        cellsOfSerial[static_cast<std::size_t>(serial)] = 0;
        highestSerial = std::max(highestSerial, serial);
    }
}

// score and lines live inside runGame; every frame draws the score and the level at
// fixed places of the side panel, so the draw log shows them.
void Watch::checkDrawnCounters() {
    const int valueLeft = boardCols * cellSize + valueOffset;
    bool scoreDrawn = false;
    for (const auto& call : testPlatform::drawLog()) {
        if (call.operation != "drawText" || call.arguments.size() != 2 ||
            call.arguments[0] != valueLeft) {
            continue;
        }
        std::int64_t value = 0;
        if (call.arguments[1] == scoreTop) {
            require(wholeDecimal(call.text, value), "the score is not drawn as a number");
            require(value >= score, "the score fell");
            score = value;
            scoreDrawn = true;
        } else if (call.arguments[1] == levelTop) {
            require(wholeDecimal(call.text, value), "the level is not drawn as a number");
            require(value >= level, "the level fell");
            level = value;
        }
    }
    require(scoreDrawn, "an iteration drew no score");
}

std::int64_t Watch::checkSummary() {
    const auto& log = testPlatform::drawLog();
    auto summary = std::find_if(log.rbegin(), log.rend(), [](const testPlatform::DrawCall& call) {
        return call.operation == "writeText";
    });
    require(summary != log.rend(), "runGame returned without a summary line");
    std::u16string_view text = summary->text;
    std::int64_t placed = 0;
    std::int64_t cleared = 0;
    require(takeText(text, summaryStart) && takeDecimal(text, placed) &&
                takeText(text, summaryMiddle) && takeDecimal(text, cleared) && text == summaryEnd,
            "the summary line is malformed");
    // The serial that did not fit is one above the pieces placed.
    require(placed + 1 >= highestSerial && placed < iterations,
            "the summary's pieces do not match the serials on the board");
    require(cleared >= 0 && cleared / 10 == level,
            "the summary's rows do not match the level drawn last");
    checks += invariantsOfSummary;
    return cleared;
}

namespace {

void insertInPlatformOrder(std::deque<KeyPlan::Code>& pending, std::int64_t at,
                           const std::vector<int>& codes, bool backstop) {
    // The same stable order as the platform: after every code due no later than at.
    auto place = std::upper_bound(
        pending.begin(), pending.end(), at,
        [](std::int64_t time, const KeyPlan::Code& code) { return time < code.at; });
    for (int code : codes) {
        place = pending.insert(place, {at, code, backstop}) + 1;
    }
}

}  // namespace

void KeyPlan::script(std::int64_t at, const std::vector<int>& codes) {
    testPlatform::scriptKeys(at, codes);
    insertInPlatformOrder(pending, at, codes, false);
}

void KeyPlan::scriptBackstop(std::int64_t at) {
    testPlatform::scriptKeys(at, {keyCode::esc});
    insertInPlatformOrder(pending, at, {keyCode::esc}, true);
}

bool KeyPlan::playerKeyPending() const {
    return std::any_of(pending.begin(), pending.end(),
                       [](const Code& code) { return !code.backstop; });
}

void KeyPlan::forgetRead() {
    while (pending.size() > testPlatform::keysLeft()) {
        pending.pop_front();
    }
}

std::int64_t dropIterationLimit(std::int32_t rows, std::int32_t cols) {
    return static_cast<std::int64_t>(rows) * cols;
}

}  // namespace gameWatch

// The facts the end-to-end harnesses read from game_facts.json, held against the game's
// own definitions and against what the game draws, so that the file cannot drift from
// the game.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "json_value.h"
#include "named_keys.h"
#include "picture/picture.h"
#include "playfield/playfield.h"

namespace gameTest {
namespace {

// Checks the parsed JSON facts entry by entry against the tables, prompts and frames of the game.
// facts() parses the file on its first call and returns the same value afterwards, so the tests
// share one copy. The helpers after it turn JSON colours, UTF-8 texts and placeholders into the
// forms the game uses. Tests that read the screen type a board size, script a stop and play first,
// because a run settles the window and the cell size.
const json::Value& facts() {
    static const json::Value read = json::readFile(BLOCKFALL_GAME_FACTS);
    return read;
}

// Packs the channels with the first in the lowest byte, so [255, 128, 0] becomes 255 + 128 * 256 =
// 33023, or 0x0080FF. Nothing masks them, so each must lie in 0 to 255.
Color colorOf(const json::Value& rgb) {
    return static_cast<Color>(rgb[0].integer | rgb[1].integer << 8 | rgb[2].integer << 16);
}

// Decodes one character per turn of the loop. The text must be valid UTF-8; if its last character
// is cut short, at() throws std::out_of_range instead of reading past the end.
std::u16string utf16(const std::string& utf8) {
    std::u16string text;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For E5 88 86 the code goes from 5 to 0x148 to 0x5206.
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t i = 1; i < length; ++i) {
            code = code << 6 | (static_cast<unsigned char>(utf8.at(at + i)) & 0x3F);
        }
        // Codes past 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
        // part 0x3D gives 0xD83D and whose low ten bits 0x200 give 0xDE00.
        if (code >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(code);
        }
        at += length;
    }
    return text;
}

// Replaces the first occurrence only. A missing placeholder fails the test but returns the text
// unchanged, since replace() at npos would throw.
std::string replaced(std::string text, const std::string& name, std::int32_t value) {
    const std::size_t at = text.find(name);
    EXPECT_NE(at, std::string::npos) << name << " in " << text;
    return at == std::string::npos ? text : text.replace(at, name.size(), std::to_string(value));
}

using Facts = GameTest;

TEST_F(Facts, ShapesAreTheGamesInItsOrder) {
    const json::Value& shapes = facts()["shapes"];
    ASSERT_EQ(shapes.size(), shapeTable.size());
    for (std::size_t index = 0; index < shapes.size(); ++index) {
        SCOPED_TRACE(index);
        Shape shape;
        for (const json::Value& line : shapes[index].values) {
            std::vector<bool> row;
            for (char mark : line.text) {
                // A '#' is a filled cell and any other mark an empty one, so "##." becomes true,
                // true, false.
                row.push_back(mark == '#');
            }
            shape.push_back(row);
        }
        EXPECT_EQ(shape, shapeTable[index]);
    }
}

TEST_F(Facts, ShapesTurningWithBiasAreTheOnesThatSpawnWithIt) {
    const std::vector<json::Value>& biased = facts()["shapesTurningWithBias"].values;
    for (std::size_t index = 0; index < shapeTable.size(); ++index) {
        SCOPED_TRACE(index);
        // turnBias is a global, so each shape starts from reset globals and cannot inherit the
        // answer of the shape before.
        startFreshProcess();
        boardRows = 10;
        boardCols = 10;
        sizeBoard();
        currentShape = static_cast<std::int32_t>(index);
        GameState state = GameState::NeedPiece;
        spawnPiece(state, 1);
        const bool listed = std::any_of(biased.begin(), biased.end(), [&](const json::Value& v) {
            return v.integer == static_cast<long long>(index);
        });
        EXPECT_EQ(turnBias, listed);
    }
}

TEST_F(Facts, PieceColoursAreTheGamesInItsOrder) {
    const json::Value& colours = facts()["pieceColours"];
    ASSERT_EQ(colours.size(), colorTable.size());
    for (std::size_t index = 0; index < colours.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(colorOf(colours[index]["rgb"]), colorTable[index]);
        EXPECT_EQ(colours[index]["letter"].text.size(), 1u);
    }
}

// The first piece in its first frame, read as the harnesses read the screen.
TEST_F(Facts, ScreenIsDrawnWhereAndInTheColoursTheFactsSay) {
    typeBoardSize(10, 10);
    // The key due at 1 ns is not yet there for the iteration at time 0, which spawns and draws
    // piece 1; the next iteration reads it and stops.
    stopAt(1);
    playUntilStopped();
    // Every pixel read below is the window's: a game that ended at the prompt has none.
    ASSERT_TRUE(testPlatform::windowOpened()) << testPlatform::consoleOutputText();
    const int cell = cellSize;
    const int panelLeft = boardCols * cell;
    EXPECT_EQ(picture::width() - panelLeft, facts()["panelWidth"].integer);
    const Color pieceColor = colorOf(facts()["pieceColours"][0]["rgb"]);
    const Color background = colorOf(facts()["background"]);
    // Piece 1 is shape 0 at the top centre: cells 4 and 5 of row 0.
    EXPECT_EQ(picture::pixelAt(4 * cell + cell / 2, cell / 2), pieceColor);
    EXPECT_EQ(picture::pixelAt(4 * cell + cell / 2, 0), colorOf(facts()["outline"]));
    // Row 9 of column 0 is empty while the piece is at the top, so the cell's top edge shows the
    // grid and its middle the background.
    EXPECT_EQ(picture::pixelAt(1, 9 * cell), colorOf(facts()["grid"]));
    EXPECT_EQ(picture::pixelAt(cell / 2, 9 * cell + cell / 2), background);
    // The last frame's preview is shape 0, in piece 1's colour: the rectangles the frame
    // draws in the panel are the preview's cells, and a cell's centre shows its colour.
    const int preview = static_cast<int>(facts()["previewCell"].integer);
    std::vector<std::vector<int>> expected;
    // Cells are inset by one preview cell from the panel's corner: row 1, column 2 starts at
    // panelLeft + 3 * preview and 2 * preview. Their order matters, since the lists are compared
    // in drawing order.
    for (const auto& [row, col] : {std::pair{0, 0}, {0, 1}, {1, 1}, {1, 2}}) {
        const int left = panelLeft + preview * (col + 1);
        const int top = preview * (row + 1);
        expected.push_back({left, top, left + preview, top + preview});
        EXPECT_EQ(picture::pixelAt(left + preview / 2, top + preview / 2), pieceColor);
    }
    std::vector<std::vector<int>> drawn;
    for (const auto& call : testPlatform::drawLog()) {
        if (call.operation == "clearWindow") {
            // Emptying the list at each clear leaves only the last frame's rectangles for the
            // comparison.
            drawn.clear();
        } else if (call.operation == "drawRectangle" && call.arguments[0] >= panelLeft) {
            drawn.push_back(call.arguments);
        }
    }
    EXPECT_EQ(drawn, expected);
}

TEST_F(Facts, PanelLabelsAreTheOnesTheFrameDraws) {
    typeBoardSize(10, 10);
    stopAt(1);
    playUntilStopped();
    std::vector<std::u16string> drawn;
    for (const auto& call : testPlatform::callsNamed("drawText")) {
        drawn.push_back(call.text);
    }
    for (const char* label : {"scoreLabel", "levelLabel"}) {
        SCOPED_TRACE(label);
        const std::u16string text = utf16(facts()["texts"][label].text);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), text), drawn.end());
    }
}

// The console key table, which the page's test presses key by key in the browser.
TEST_F(Facts, NamedKeysAreTheKeyTable) {
    const json::Value& named = facts()["namedKeys"];
    ASSERT_EQ(named.size(), std::size(keyCode::named::all));
    for (std::size_t index = 0; index < named.size(); ++index) {
        const keyCode::NamedKey& key = keyCode::named::all[index];
        // The position in the JSON object counts as well as the name.
        EXPECT_EQ(named.names[index], key.name);
        std::vector<int> codes;
        for (const json::Value& code : named[index].values) {
            codes.push_back(static_cast<int>(code.integer));
        }
        EXPECT_EQ(codes, namedKeys::codesOf(key)) << key.name;
    }
}

TEST_F(Facts, SmallestBoardIsTheSmallestAnswerAccepted) {
    const auto smallest = static_cast<std::int32_t>(facts()["smallestBoard"].integer);
    // One below the limit must be refused as too small and the limit itself taken. The second
    // answer has no line break, so the end of input finishes it.
    testPlatform::setConsoleInput(std::to_string(smallest - 1) + "\n" + std::to_string(smallest));
    std::int32_t rows = 0;
    EXPECT_TRUE(promptDimension(rows, 1));
    EXPECT_EQ(rows, smallest);
    EXPECT_EQ(testPlatform::consoleOutputText(),
              std::string(heightPrompt) + gameText::tooSmall + heightPrompt);
}

TEST_F(Facts, TextsAreTheGamesOwn) {
    const json::Value& texts = facts()["texts"];
    const std::vector<std::pair<std::string, std::string>> console = {
        {"help", helpText},
        {"heightPrompt", heightPrompt},
        {"widthPrompt", widthPrompt},
        {"notANumber", gameText::notANumber},
        {"outOfRange", gameText::outOfRange},
        {"tooSmall", gameText::tooSmall},
        {"tooLarge", gameText::tooLarge},
        {"inputEnded", gameText::inputEnded},
    };
    for (const auto& [name, text] : console) {
        EXPECT_EQ(texts[name].text, text) << name;
    }
    const std::string summary = texts["summary"].text;
    // 57 and 12 differ, so a swap of the two placeholders would show.
    EXPECT_EQ(utf16(replaced(replaced(summary, "{pieces}", 57), "{lines}", 12)),
              gameText::summaryLine(57, 12));
    // The console's texts, the two labels and the summary: none that no test holds.
    EXPECT_EQ(texts.size(), console.size() + 3);
}

}  // namespace
}  // namespace gameTest

#pragma once
// Boards drawn as text, the one form every room's tests use: one line per row from the
// top, each ended by a line break, '.' for an empty cell and otherwise the serial of the
// piece that owns the cell, '1' to '9' and then 'a' (10) to 'z' (35). A failing
// comparison of two such texts shows the boards row under row.

#include <string>
#include <string_view>
#include <vector>

// Makes the board exactly the drawing, and boardRows and boardCols its size.
void setBoard(std::string_view drawing);
// An empty board of the given size.
void setEmptyBoard(int rows, int cols);
// The board drawn back in the same form; a value that has no symbol shows as '?'.
std::string boardText();

// Several drawings side by side, each line holding one row of every drawing with spaces
// between them, as a table of cases shows a board before and after:
//     "..1...   ......\n"
//     ".111..   ..1...\n"
// Gives the drawings from left to right, each in the form above. The symbols are not
// read, so any picture drawn in rows of characters can be given this way.
std::vector<std::string> drawingsSideBySide(std::string_view lines);

struct BeforeAndAfter {
    std::string before;
    std::string after;
};

// Exactly two drawings side by side: the board before, then after.
BeforeAndAfter beforeAndAfter(std::string_view lines);

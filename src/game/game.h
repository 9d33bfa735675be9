#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The whole program: start-up, the main loop and the end. Returns the exit status.
int runGame();

// Answers a command line that asks something of the program itself (--help, --version,
// or an argument it does not know) on the console streams and returns the exit status;
// returns nothing when there are no arguments, and the game is to start.
std::optional<int> answerCommandLine(const std::vector<std::string>& arguments);

// Asks for one board dimension until an accepted value (10 to 300) is stored in
// target; metric 0 asks for the width, any other value for the height. Returns false,
// with target untouched, when the console input has ended. A failed read of the console
// input propagates as the exception that the input's stream buffer throws.
bool promptDimension(std::int32_t& target, int metric);

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "seam/system.h"

namespace {

constexpr std::int32_t smallestDimension = 10;
constexpr std::int32_t largestDimension = 300;

void say(const char* text) {
    consoleOutput() << text << std::flush;
}

// True with the accepted value in value; otherwise the player is told what is wrong.
bool acceptAnswer(const std::string& word, std::int32_t& value) {
    try {
        // std::stoi is the conversion the player's answers are judged by: an optional
        // sign, then digits up to the first other character.
        value = std::stoi(word);
    } catch (const std::out_of_range&) {
        say("\n数值超出范围！\n");
        return false;
    } catch (const std::invalid_argument&) {
        say("\n请输入有效数字！\n");
        return false;
    }
    if (value < smallestDimension) {
        say("\n数值必须大于9！\n");
        return false;
    }
    if (value > largestDimension) {
        consoleOutput() << "\n数值过大，最大为" << largestDimension << "！\n" << std::flush;
        return false;
    }
    return true;
}

}  // namespace

bool promptDimension(std::int32_t& target, int metric) {
    const char* prompt =
        metric != 0 ? "\n请输入游戏高度（大于9）：" : "\n请输入游戏宽度（大于9）：";
    for (;;) {
        say(prompt);
        std::string word;
        if (!(consoleInput() >> word)) {
            return false;
        }
        std::int32_t value = 0;
        if (acceptAnswer(word, value)) {
            target = value;
            return true;
        }
    }
}

#pragma once
// The texts the game writes on the console and, at its end, in the window, in one place
// so that the tests compare against the game's own words.

#include <cstdint>
#include <string>

#include "display/decimal.h"
#include "seam/program_name.h"

namespace gameText {

inline constexpr char helpText[] =
    "(游戏结束后按esc退出)\n"
    "上键：逆时针旋转方块\n"
    "下键：加速游戏\n"
    "\n"
    "左键：方块左移\n"
    "右键：方块右移\n"
    "s：方块直接下落\t(英文输入法！！！)\n";
inline constexpr char heightPrompt[] = "\n请输入游戏高度（大于9）：";
inline constexpr char widthPrompt[] = "\n请输入游戏宽度（大于9）：";
inline constexpr char notANumber[] = "\n请输入有效数字！\n";
inline constexpr char outOfRange[] = "\n数值超出范围！\n";
inline constexpr char tooSmall[] = "\n数值必须大于9！\n";
// Names the largest accepted dimension, the prompt's 300.
inline constexpr char tooLarge[] = "\n数值过大，最大为300！\n";
inline constexpr char inputEnded[] =
    "\n" BLOCKFALL_PROGRAM_NAME ": the console input ended before the board size was given\n";

// The line the window shows once no piece fits: the pieces placed and the rows cleared.
inline std::u16string summaryLine(std::int32_t pieces, std::int32_t lines) {
    return u"你最终放置了" + decimal(pieces) + u"个方块,清除了" + decimal(lines) +
           u"行,已暂停游戏（esc退出）";
}

}  // namespace gameText

"""The program's own console texts, byte for byte as every backend must bring them to
its console, and one dialogue that the transcript tests play through them."""

HELP = ("(游戏结束后按esc退出)\n上键：逆时针旋转方块\n下键：加速游戏\n\n左键：方块左移\n"
        "右键：方块右移\ns：方块直接下落\t(英文输入法！！！)\n")
HEIGHT_PROMPT = "\n请输入游戏高度（大于9）："
WIDTH_PROMPT = "\n请输入游戏宽度（大于9）："
NOT_A_NUMBER = "\n请输入有效数字！\n"
OUT_OF_RANGE = "\n数值超出范围！\n"
TOO_SMALL = "\n数值必须大于9！\n"
TOO_LARGE = "\n数值过大，最大为300！\n"
END_OF_INPUT_MESSAGE = "blockfall: the console input ended before the board size was given"

# What the player types after each prompt, and what the game answers.
DIALOGUE = (
    (HEIGHT_PROMPT, "abc", NOT_A_NUMBER),
    (HEIGHT_PROMPT, "9", TOO_SMALL),
    (HEIGHT_PROMPT, "301", TOO_LARGE),
    (HEIGHT_PROMPT, "20", ""),
    (WIDTH_PROMPT, "99999999999", OUT_OF_RANGE),
    (WIDTH_PROMPT, "-20", TOO_SMALL),
    (WIDTH_PROMPT, "10", ""),
)

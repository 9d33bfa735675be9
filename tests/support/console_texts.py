"""The program's own console texts (from game_facts.json), byte for byte as every backend
must bring them to its console, and one dialogue that the transcript tests play through
them."""

from game_facts import FACTS

TEXTS = FACTS["texts"]
HELP = TEXTS["help"]
HEIGHT_PROMPT = TEXTS["heightPrompt"]
WIDTH_PROMPT = TEXTS["widthPrompt"]
NOT_A_NUMBER = TEXTS["notANumber"]
OUT_OF_RANGE = TEXTS["outOfRange"]
TOO_SMALL = TEXTS["tooSmall"]
TOO_LARGE = TEXTS["tooLarge"]
END_OF_INPUT_MESSAGE = TEXTS["inputEnded"].strip()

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

"""Cuts the page's font down to the characters the program writes.

The page ships its own font so that every browser draws the same glyphs, also where no
Chinese font is installed. Only the characters in the string literals of the given
sources are kept, with printable ASCII for the answers the player types: the whole
collection is some 17 MB, the cut a few tens of KB.

Usage: make_font.py SOURCE_FONT FONT_OUT SOURCE...
"""

import re
import sys

from fontTools import subset

STRING_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
PRINTABLE_ASCII = "".join(chr(code) for code in range(0x20, 0x7F))


def characters_in_literals(paths):
    found = set(PRINTABLE_ASCII)
    for path in paths:
        with open(path, encoding="utf-8") as source:
            for literal in STRING_LITERAL.findall(source.read()):
                found.update(literal)
    return "".join(sorted(found))


def write_font(source_font, font_out, characters):
    options = subset.Options()
    options.flavor = "woff2"
    options.font_number = 0  # WenQuanYi Zen Hei, the first face of the collection
    options.hinting = False
    # Browsers draw the outlines; the bitmaps and the editor's time stamp only add weight.
    options.drop_tables += ["BDF", "FFTM"]
    options.layout_features = []
    font = subset.load_font(source_font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters)
    subsetter.subset(font)
    subset.save_font(font, font_out, options)


def main(arguments):
    if len(arguments) < 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    source_font, font_out, *sources = arguments
    write_font(source_font, font_out, characters_in_literals(sources))


if __name__ == "__main__":
    main(sys.argv[1:])

"""Writes the site's index.html, page.js and blockfall.js with the build's digest.

The digest covers the files of the site that the page loads, as the build made them:
index.html names page.js, blockfall.js and the font with it in their addresses, so that
a browser's cache of an older build cannot give one of them in place of this build's;
page.js fetches blockfall.wasm so and holds it, and blockfall.js ends by telling it, so
that the page can check that its files are of one build.

Usage: stamp_build.py SITE_FOLDER INDEX_HTML PAGE_JS BLOCKFALL_JS FILE...
(each FILE is a file of the site folder that the digest covers besides the three)
"""

import hashlib
import os
import sys

MARK = "@BUILD@"


def digest_of(paths):
    digest = hashlib.sha256()
    for path in paths:
        digest.update(os.path.basename(path).encode() + b"\0")
        with open(path, "rb") as content:
            digest.update(hashlib.sha256(content.read()).digest())
    return digest.hexdigest()[:16]


def main(arguments):
    if len(arguments) < 4:
        sys.exit(__doc__.strip().splitlines()[-2])
    site, index, page, blockfall, *others = arguments
    build = digest_of([index, page, blockfall, *(os.path.join(site, name) for name in others)])
    for source in (index, page):
        with open(source, encoding="utf-8") as text:
            stamped = text.read()
        if MARK not in stamped:
            sys.exit(f"stamp_build.py: {source} has no {MARK} to write the build in")
        with open(os.path.join(site, os.path.basename(source)), "w", encoding="utf-8") as out:
            out.write(stamped.replace(MARK, build))
    with open(blockfall, encoding="utf-8") as text:
        program = text.read()
    with open(os.path.join(site, "blockfall.js"), "w", encoding="utf-8") as out:
        out.write(program + f"\ncreateBlockfall.build = '{build}';\n")


if __name__ == "__main__":
    main(sys.argv[1:])

"""Writes the site's service worker with the build's version.

The version is a digest of the site's files, names and contents, so that every build
that changes any of them gives a new worker, which the browser installs in place of the
old one, with a cache of its own. The worker also holds the build that index.html names
(stamp_build.py), to give its copies only to requests of that build.

Usage: make_service_worker.py TEMPLATE SITE_FOLDER WORKER_OUT FILE...
"""

import hashlib
import json
import os
import re
import sys


def digest_of(site, files):
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(site, name), "rb") as content:
            digest.update(hashlib.sha256(content.read()).digest())
    return digest.hexdigest()[:16]


def build_of(site):
    with open(os.path.join(site, "index.html"), encoding="utf-8") as index:
        found = re.search(r'<meta name="blockfall-build" content="([0-9a-f]+)">', index.read())
    if not found:
        sys.exit(f"make_service_worker.py: {site}/index.html names no build")
    return found.group(1)


def main(arguments):
    if len(arguments) < 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    template, site, worker_out, *files = arguments
    for name in files:
        if not os.path.isfile(os.path.join(site, name)):
            sys.exit(f"make_service_worker.py: {name} is not a file of the site {site}")
    with open(template, encoding="utf-8") as source:
        worker = source.read()
    worker = worker.replace("@SITE_VERSION@", digest_of(site, files))
    worker = worker.replace("@SITE_BUILD@", build_of(site))
    worker = worker.replace("@SITE_FILES@", json.dumps(["./", *files]))
    with open(worker_out, "w", encoding="utf-8") as out:
        out.write(worker)


if __name__ == "__main__":
    main(sys.argv[1:])

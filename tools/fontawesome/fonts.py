#!/usr/bin/python3
"""Writes the Font Awesome fonts that draw `FontAwesomeIcons` in the preview.

Usage: fonts.py PACKAGE_DIR [REPO]
  PACKAGE_DIR is the unpacked npm package @fortawesome/fontawesome-free (the same version as
  the icon table of generate.py), for example:
      cd "$(mktemp -d)" && npm pack @fortawesome/fontawesome-free@7.3.1 && tar xzf *.tgz
      tools/fontawesome/fonts.py package
  REPO defaults to this repository.

Needs Debian's python3-fonttools and python3-brotli: the package ships WOFF2 only, and the
program embeds plain TrueType, which every platform's font loader reads. The glyphs and their
code points are kept as they are; only the container changes. The package's licence text is
copied beside the fonts.
"""
import os
import shutil
import sys

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
# style -> the package's font file (without extension)
FONTS = [("solid", "fa-solid-900"), ("regular", "fa-regular-400"), ("brands", "fa-brands-400")]


def main():
    package = sys.argv[1]
    repo = sys.argv[2] if len(sys.argv) > 2 else REPO
    out_dir = os.path.join(repo, "src", "toolkit", "engine", "fonts", "fontawesome")
    os.makedirs(out_dir, exist_ok=True)
    for _style, name in FONTS:
        font = TTFont(os.path.join(package, "webfonts", name + ".woff2"))
        font.flavor = None
        font.save(os.path.join(out_dir, name + ".ttf"))
    shutil.copyfile(os.path.join(package, "LICENSE.txt"), os.path.join(out_dir, "LICENSE.txt"))


if __name__ == "__main__":
    main()

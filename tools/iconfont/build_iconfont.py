#!/usr/bin/env python3
"""Builds the app's icon font "iconfont" from an open icon font.

Every row of the mapping table (code point, source glyph name, meaning) puts a
copy of the named glyph of the source font at that private-use code point. The
result holds only the glyphs the table names, is renamed "iconfont" (the source's
copyright and licence records are kept) and is written without a time stamp, so
the same inputs always give the same file.

usage: build_iconfont.py --source SRC.ttf --map glyphs.tsv --out iconfont.ttf
"""
import argparse
import sys

from fontTools.ttLib import TTFont
from fontTools import subset


def read_map(path):
    mapping = {}
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < 2:
                sys.exit(f"{path}:{lineno}: expected 'code<TAB>glyph<TAB>meaning'")
            code = int(cols[0].strip(), 16)
            if not 0xE000 <= code <= 0xF8FF:
                sys.exit(f"{path}:{lineno}: {cols[0]} is not a private-use code point")
            if code in mapping:
                sys.exit(f"{path}:{lineno}: {cols[0]} appears twice")
            mapping[code] = cols[1].strip()
    return mapping


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--map", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--family", default="iconfont")
    args = ap.parse_args()

    mapping = read_map(args.map)
    font = TTFont(args.source, recalcTimestamp=False)
    names = set(font.getGlyphOrder())
    missing = sorted({g for g in mapping.values() if g not in names})
    if missing:
        sys.exit("glyphs missing from the source font: " + ", ".join(missing))

    # Point the cmap at our code points only, then drop every glyph nothing maps to.
    cmap = font["cmap"]
    cmap.tables = [t for t in cmap.tables if t.format == 4 and
                   (t.platformID, t.platEncID) in ((3, 1), (0, 3))]
    if not cmap.tables:
        sys.exit("the source font has no Unicode BMP cmap")
    for t in cmap.tables:
        t.cmap = dict(mapping)

    opts = subset.Options()
    opts.name_IDs = ["*"]
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    opts.glyph_names = True
    opts.recalc_timestamp = False
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=list(mapping.keys()))
    sub.subset(font)

    # The source records every glyph box and left side bearing as 0 although its
    # outlines start further right; renderers that trust the records shift each
    # glyph to the left edge of its advance. Record the real boxes and bearings so
    # glyphs sit centred in their advance.
    glyf, hmtx = font["glyf"], font["hmtx"]
    for g in font.getGlyphOrder():
        glyph = glyf[g]
        if glyph.numberOfContours == 0:
            continue
        glyph.recalcBounds(glyf)
        advance, _ = hmtx[g]
        hmtx[g] = (advance, glyph.xMin)

    # A modified font gets its own name; the copyright and licence records stay.
    name = font["name"]
    family = args.family
    for rec in list(name.names):
        if rec.nameID in (1, 16, 21):
            name.setName(family, rec.nameID, rec.platformID, rec.platEncID, rec.langID)
        elif rec.nameID in (2, 17, 22):
            name.setName("Regular", rec.nameID, rec.platformID, rec.platEncID, rec.langID)
        elif rec.nameID in (3, 4):
            name.setName(family if rec.nameID == 4 else family + "-app", rec.nameID,
                         rec.platformID, rec.platEncID, rec.langID)
        elif rec.nameID == 6:
            name.setName(family, rec.nameID, rec.platformID, rec.platEncID, rec.langID)
    name.setName(family, 1, 3, 1, 0x409)
    name.setName("Regular", 2, 3, 1, 0x409)
    name.setName(family, 4, 3, 1, 0x409)
    name.setName(family, 6, 3, 1, 0x409)

    font.save(args.out)
    print(f"{args.out}: {len(mapping)} code points, {len(font.getGlyphOrder())} glyphs")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Finds the close box of a window's title bar in a picture of the screen, as a user's eye does.

    find_close_box.py WIDTH HEIGHT < picture.rgb

The picture is raw RGB, WIDTH x HEIGHT. The window is as wide as the screen (the compositor then
places it at the left edge), and its title bar is the first band of at least MIN_BAR_ROWS rows of
one colour across their left quarter: the panel and the desktop's pattern above it are not of one
colour. The close box is the rightmost mark drawn on the bar. Prints its middle, "X Y", and exits
0; exits 1 when no title bar is seen, describing what the top of the picture held.
"""
import sys

import numpy as np

MIN_BAR_ROWS = 16
MARK_WIDTH = 16  # a button's glyph is narrower than this; marks further left belong to others


def plain_rows(picture):
    """For each row, whether its left quarter is of one colour."""
    quarter = picture[:, : picture.shape[1] // 4]
    return np.all(quarter == quarter[:, :1], axis=(1, 2))


def title_bar(picture):
    top = None
    for y, plain in enumerate(plain_rows(picture)):
        if plain and top is None:
            top = y
        elif not plain and top is not None:
            if y - top >= MIN_BAR_ROWS:
                return top, y
            top = None
    return None


def describe_rows(picture, rows=160):
    """The top of the picture's left quarter, row by row in runs: what was seen where no bar was."""
    kinds = ["#%02x%02x%02x" % tuple(picture[y, 0]) if plain else "mixed"
             for y, plain in enumerate(plain_rows(picture[:rows]))]
    runs, top = [], 0
    for y in range(1, len(kinds) + 1):
        if y == len(kinds) or kinds[y] != kinds[top]:
            runs.append("rows %d-%d %s" % (top, y - 1, kinds[top]))
            top = y
    return "; ".join(runs)


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    picture = np.frombuffer(sys.stdin.buffer.read(), dtype=np.uint8)[: width * height * 3].reshape(height, width, 3)
    bar = title_bar(picture)
    if bar is None:
        print("no title bar in the picture: " + describe_rows(picture), file=sys.stderr)
        return 1
    top, bottom = bar
    band = picture[top:bottom]
    marked = np.nonzero(np.any(band != band[0, 0], axis=(0, 2)))[0]
    if len(marked) == 0:
        print("a title bar without buttons", file=sys.stderr)
        return 1
    right = marked[-1]
    glyph = marked[marked > right - MARK_WIDTH]
    rows = np.nonzero(np.any(band[:, glyph] != band[0, 0], axis=(1, 2)))[0]
    print((glyph[0] + glyph[-1]) // 2, top + (rows[0] + rows[-1]) // 2)
    return 0


if __name__ == "__main__":
    sys.exit(main())

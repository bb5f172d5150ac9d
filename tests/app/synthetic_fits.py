"""A FITS image of a sky with stars at known positions, written without any
FITS library so that the end-to-end test needs nothing the program does not:
32-bit floating-point pixels (BITPIX -32), big-endian, in 2880-byte blocks,
as the FITS standard lays them out.

Positions are in the FITS convention: the centre of the first pixel is
(1.0, 1.0). Each star is a Gaussian integrated over each pixel's area, so
that its centre is exactly where it is said to be; the noise is Gaussian,
from a fixed seed.
"""

import math
import random
import struct

BLOCK = 2880
CARD = 80


def card(key, value, comment=""):
    if isinstance(value, bool):
        text = "T" if value else "F"
    elif isinstance(value, str):
        text = "'" + value.ljust(8) + "'"
    else:
        text = repr(value)
    line = f"{key:<8}= {text:>20}" + (f" / {comment}" if comment else "")
    return line.ljust(CARD)[:CARD]


def padded(data, fill):
    return data + fill * (-len(data) % BLOCK)


def pixel_share(centre, sigma, first):
    """The part of a Gaussian's flux that falls between first and first + 1."""
    def below(edge):
        return 0.5 * (1 + math.erf((edge - centre) / (sigma * math.sqrt(2))))
    return below(first + 1) - below(first)


def sky(width, height, stars, background=1000.0, noise=10.0, seed=1):
    """Row after row, the first row first. stars: (x, y, fwhm, peak)."""
    rng = random.Random(seed)
    pixels = [background + rng.gauss(0, noise) for _ in range(width * height)]
    for x, y, fwhm, peak in stars:
        sigma = fwhm / (2 * math.sqrt(2 * math.log(2)))
        flux = peak * 2 * math.pi * sigma * sigma
        reach = int(5 * sigma) + 2
        columns = range(max(0, int(x) - reach), min(width, int(x) + reach))
        rows = range(max(0, int(y) - reach), min(height, int(y) + reach))
        # The pixel of column c covers c + 0.5 .. c + 1.5 in x.
        across = {c: pixel_share(x, sigma, c + 0.5) for c in columns}
        down = {r: pixel_share(y, sigma, r + 0.5) for r in rows}
        for r in rows:
            for c in columns:
                pixels[r * width + c] += flux * across[c] * down[r]
    return pixels


def write(path, width, height, pixels, keywords=()):
    cards = [card("SIMPLE", True), card("BITPIX", -32), card("NAXIS", 2), card("NAXIS1", width),
             card("NAXIS2", height)]
    cards += [card(key, value, comment) for key, value, comment in keywords]
    cards.append("END".ljust(CARD))
    header = padded("".join(cards).encode("ascii"), b" ")
    data = padded(struct.pack(f">{len(pixels)}f", *pixels), b"\0")
    with open(path, "wb") as file:
        file.write(header + data)

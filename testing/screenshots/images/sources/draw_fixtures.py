#!/usr/bin/env python3
"""Draws the animated key pictures that the picture states' fixtures carry: a
package's timer and a multi-action's own picture. Each is drawn at the key
face's size (150 x 108) on the face's ground, and keeps its drawing above the
title band (the title's letters start at row 75), so a titled face shows
picture and title apart, as a user's own picture for such a key would. Each
picture is a list of SVG frames; render.sh turns them into the GIFs the
states load.

    draw_fixtures.py <frame folder>

writes <frame folder>/<picture name>/<n>.svg for every frame and
<frame folder>/list.txt with one line per picture: "<file name> <delay in 1/100 s>
<frame count>".
"""

import math
import os
import sys

W, H = 150, 108
GROUND = "#1e1e1e"
ORANGE = "#ff9900"
GREY = "#a1a1a1"
DARK = "#262626"
# The lowest row a drawing may reach: the title's letters start at row 75,
# and at least five blank rows stand between.
LOWEST = 66


def svg(body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            f'<rect width="{W}" height="{H}" fill="{GROUND}"/>{body}</svg>')


def timer(frame, frames):
    """A timer whose orange sweep fills the dial one step a frame."""
    cx, cy, r = 75, 38, 24
    assert cy + r + 2 <= LOWEST
    out = [f'<rect x="{cx - 5}" y="8" width="10" height="5" rx="1.5" fill="{GREY}"/>',
           f'<path d="M{cx + 19} 17l4 -4" stroke="{GREY}" stroke-width="3" stroke-linecap="round"/>',
           f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{DARK}" stroke="{GREY}" stroke-width="3"/>']
    sweep = 360.0 * (frame + 1) / frames
    inner = r - 5
    if sweep >= 360:
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{inner}" fill="{ORANGE}"/>')
    else:
        a = math.radians(sweep - 90)
        x, y = cx + inner * math.cos(a), cy + inner * math.sin(a)
        large = 1 if sweep > 180 else 0
        out.append(f'<path d="M{cx} {cy}L{cx} {cy - inner}A{inner} {inner} 0 {large} 1 {x:.2f} {y:.2f}z" '
                   f'fill="{ORANGE}"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="3" fill="{GREY}"/>')
    return svg("".join(out))


def steps(frame, frames):
    """Three steps in a row joined by arrows; the step that runs is lit."""
    out = []
    size, gap, top = 28, 14, 22
    assert top + size + 2 <= LOWEST
    left = (W - 3 * size - 2 * gap) // 2
    for i in range(3):
        x = left + i * (size + gap)
        lit = i == frame % 3
        out.append(f'<rect x="{x}" y="{top}" width="{size}" height="{size}" rx="5" '
                   f'fill="{ORANGE if lit else DARK}" stroke="{ORANGE if lit else GREY}" stroke-width="2.5"/>')
        out.append(f'<text x="{x + size / 2}" y="{top + 20}" font-family="sans-serif" font-size="16" '
                   f'font-weight="bold" fill="{GROUND if lit else GREY}" text-anchor="middle">{i + 1}</text>')
        if i < 2:
            ax = x + size + 3
            ay = top + size / 2
            out.append(f'<path d="M{ax} {ay}h{gap - 8}" stroke="{GREY}" stroke-width="2.5" '
                       f'stroke-linecap="round"/><path d="M{ax + gap - 6} {ay}l-4 -4v8z" fill="{GREY}"/>')
    return svg("".join(out))


PICTURES = [
    # name, delay in 1/100 s, frame count, drawing
    ("screenshot_package_timer.gif", 25, 8, timer),
    ("screenshot_multiaction_steps.gif", 40, 3, steps),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw_fixtures.py <frame folder>")
    root = sys.argv[1]
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "list.txt"), "w") as listing:
        for name, delay, count, draw in PICTURES:
            folder = os.path.join(root, name)
            os.makedirs(folder, exist_ok=True)
            for i in range(count):
                with open(os.path.join(folder, f"{i}.svg"), "w") as out:
                    out.write(draw(i, count))
            listing.write(f"{name} {delay} {count}\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the web-view face's warning pictures (mainpage_btn_invalid_<span>.svg).

The warning covers the face: an opaque background, the globe of the
connecting picture dimmed, and a warning triangle on its lower right, so a
failed page reads as "this web page could not be shown" and never as one
still loading. Sizes and globe geometry follow the connecting pictures.
Run from this folder: python3 draw_webview_warning.py
"""
import os

SPANS = {"4x3": (4, 3), "2x1": (2, 1), "2x2": (2, 2), "2x4": (2, 4), "3x4": (3, 4), "5x4": (5, 4)}
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def face_size(cols, rows):
    return 158 * cols - 8, 116 * rows - 8


def globe_geometry(w, h):
    # Same placement as the connecting backgrounds: the globe a little above
    # the centre, its radius from the shorter side.
    r = min(w, h) * 0.18
    if h <= 120:
        r = h * 0.18
    return w / 2, h * 0.46, r


def picture(w, h):
    cx, cy, r = globe_geometry(w, h)
    stroke = max(1.5, r * 0.067)
    thin = max(1.2, r * 0.045)
    # The triangle badge, centred on the globe's lower right.
    side = r * 1.25
    bx, by = cx + r * 0.72, cy + r * 0.55
    th = side * 0.866
    top = (bx, by - th * 0.62)
    left = (bx - side / 2, by + th * 0.38)
    right = (bx + side / 2, by + th * 0.38)
    ring = max(2.0, r * 0.12)
    bar_w = side * 0.11
    bar_h = th * 0.36
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
        f'<rect x="0" y="0" width="{w}" height="{h}" rx="12" fill="#262626"/>',
        f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="none" stroke="#4e4e4e" stroke-width="{stroke:.1f}"/>',
        f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{r * 0.45:.1f}" ry="{r:.1f}" fill="none" stroke="#4e4e4e" '
        f'stroke-width="{thin:.1f}"/>',
        f'<line x1="{cx - r:.1f}" y1="{cy:.1f}" x2="{cx + r:.1f}" y2="{cy:.1f}" stroke="#4e4e4e" '
        f'stroke-width="{thin:.1f}"/>',
        # A ring of the background colour keeps the badge apart from the globe.
        f'<path d="M{top[0]:.1f},{top[1]:.1f} L{right[0]:.1f},{right[1]:.1f} L{left[0]:.1f},{left[1]:.1f} Z" '
        f'fill="#262626" stroke="#262626" stroke-width="{ring * 2 + stroke:.1f}" stroke-linejoin="round"/>',
        f'<path d="M{top[0]:.1f},{top[1]:.1f} L{right[0]:.1f},{right[1]:.1f} L{left[0]:.1f},{left[1]:.1f} Z" '
        f'fill="#e0a31a" stroke="#e0a31a" stroke-width="{stroke:.1f}" stroke-linejoin="round"/>',
        f'<rect x="{bx - bar_w / 2:.1f}" y="{by - th * 0.30:.1f}" width="{bar_w:.1f}" height="{bar_h:.1f}" '
        f'rx="{bar_w * 0.4:.1f}" fill="#262626"/>',
        f'<circle cx="{bx:.1f}" cy="{by + th * 0.20:.1f}" r="{bar_w * 0.62:.1f}" fill="#262626"/>',
        "</svg>",
    ]
    return "".join(parts)


def main():
    for span, (cols, rows) in SPANS.items():
        w, h = face_size(cols, rows)
        with open(os.path.join(OUT, f"mainpage_btn_invalid_{span}.svg"), "w") as f:
            f.write(picture(w, h) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the application's illustrations: the setting guides' animations, the
loading and firmware pages' pictures, the driver-extension guide, the maker
and model marks and the application's 48 px icon. Each picture is a list of
SVG frames; render.sh turns them into the GIF, PNG or SVG file the pages load
(a GIF of several frames animates).

    draw_pictures.py <frame folder>

writes <frame folder>/<picture name>/<n>.svg for every frame and
<frame folder>/list.txt with one line per picture: "<file name> <delay in 1/100 s>
<frame count>".
"""

import os
import sys

ORANGE = "#FF9900"
BG = "#292929"
BODY = "#1E1F21"
EDGE = "#3A3B3E"
SCREEN = "#0E0F10"
CELL = "#26272A"
TEXT = "#A1A1A1"
LIGHT = "#E6E6E6"


def svg(w, h, body, bg=BG):
    back = f'<rect width="{w}" height="{h}" fill="{bg}"/>' if bg else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"{back}{body}</svg>")


def text(x, y, s, size=14, fill=TEXT, anchor="middle", weight="normal"):
    return (f'<text x="{x}" y="{y}" font-family="sans-serif" font-size="{size}" font-weight="{weight}" '
            f'fill="{fill}" text-anchor="{anchor}">{s}</text>')


def mark(x, y, hl, w, h, r=6):
    """An orange frame around a marked part."""
    if not hl:
        return ""
    return (f'<rect x="{x - 4}" y="{y - 4}" width="{w + 8}" height="{h + 8}" rx="{r + 3}" fill="none" '
            f'stroke="{ORANGE}" stroke-width="3"/>')


def pointer(x, y, pressed=False):
    """A mouse pointer with its tip at (x, y)."""
    ring = (f'<circle cx="{x}" cy="{y}" r="11" fill="none" stroke="{ORANGE}" stroke-width="2.5"/>'
            if pressed else "")
    return (ring + f'<path d="M{x} {y} l0 22 l6 -5 l5 10 l4 -2 l-5 -10 l8 0 z" fill="#FFFFFF" '
            f'stroke="#111111" stroke-width="1.2"/>')


def finger(x, y, tapping=False):
    """A fingertip touching (x, y)."""
    ripple = (f'<circle cx="{x}" cy="{y}" r="16" fill="none" stroke="{ORANGE}" stroke-width="2.5"/>'
              f'<circle cx="{x}" cy="{y}" r="26" fill="none" stroke="{ORANGE}" stroke-opacity="0.5" stroke-width="2"/>'
              if tapping else "")
    return (ripple + f'<path d="M{x - 9} {y + 4} q0 -14 9 -14 q9 0 9 14 l0 40 l-18 0 z" fill="#D9B38C" '
            f'stroke="#111" stroke-width="1"/>')


def arrow(x1, y1, x2, y2, colour=ORANGE, width=4):
    import math
    a = math.atan2(y2 - y1, x2 - x1)
    hx1 = x2 - 12 * math.cos(a - 0.5)
    hy1 = y2 - 12 * math.sin(a - 0.5)
    hx2 = x2 - 12 * math.cos(a + 0.5)
    hy2 = y2 - 12 * math.sin(a + 0.5)
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round"/><path d="M{x2} {y2} L{hx1:.1f} {hy1:.1f} L{hx2:.1f} {hy2:.1f} z" '
            f'fill="{colour}"/>')


def grid(x, y, w, h, cols=5, rows=4, cells=None, stroke="#45474B"):
    """The touch screen with its 5 x 4 cells; `cells` maps (col, row) to a fill colour."""
    out = [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="3" fill="{SCREEN}" stroke="{stroke}"/>']
    cw = w / cols
    ch = h / rows
    for (c, r), fill in (cells or {}).items():
        out.append(f'<rect x="{x + c * cw + 2:.1f}" y="{y + r * ch + 2:.1f}" width="{cw - 4:.1f}" '
                   f'height="{ch - 4:.1f}" rx="3" fill="{fill}"/>')
    for c in range(1, cols):
        out.append(f'<line x1="{x + c * cw:.1f}" y1="{y}" x2="{x + c * cw:.1f}" y2="{y + h}" stroke="{stroke}"/>')
    for r in range(1, rows):
        out.append(f'<line x1="{x}" y1="{y + r * ch:.1f}" x2="{x + w}" y2="{y + r * ch:.1f}" stroke="{stroke}"/>')
    return "".join(out)


def zd77(x, y, s=1.0, marked=(), cells=None, keys=None, knobs=("#2F80ED", "#2F80ED"), screen=None):
    """The ZD77 from the front at scale s: four function keys on the left, the
    5 x 4 touch screen in the middle, the two knob rings on the right.
    `marked` names the parts drawn with an orange frame: "keys", "screen",
    "knobs", "power"."""
    def S(v):
        return v * s
    out = [f'<g transform="translate({x},{y})">',
           f'<rect x="0" y="0" width="{S(420)}" height="{S(200)}" rx="{S(18)}" fill="{BODY}" stroke="{EDGE}" '
           f'stroke-width="2"/>']
    keys = keys or ["#3A3D42"] * 4
    for i, (kx, ky) in enumerate([(18, 42), (70, 42), (18, 104), (70, 104)]):
        out.append(f'<rect x="{S(kx)}" y="{S(ky)}" width="{S(48)}" height="{S(56)}" rx="{S(6)}" fill="#2C2D30" '
                   f'stroke="#45474B"/>')
        out.append(f'<rect x="{S(kx + 6)}" y="{S(ky + 6)}" width="{S(36)}" height="{S(36)}" rx="{S(3)}" '
                   f'fill="{keys[i]}"/>')
    out.append(mark(S(18), S(42), "keys" in marked, S(100), S(118)))
    if screen:
        out.append(f'<g transform="translate({S(130)},{S(40)}) scale({s})">{screen}</g>')
    else:
        out.append(grid(S(130), S(40), S(200), S(120), cells={k: v for k, v in (cells or {}).items()}))
    out.append(mark(S(130), S(40), "screen" in marked, S(200), S(120), 3))
    for i, ky in enumerate((62, 132)):
        out.append(f'<circle cx="{S(374)}" cy="{S(ky)}" r="{S(24)}" fill="#2C2D30" stroke="{knobs[i]}" '
                   f'stroke-width="{S(4)}"/><circle cx="{S(374)}" cy="{S(ky)}" r="{S(15)}" fill="#3A3B3E"/>')
    out.append(mark(S(346), S(34), "knobs" in marked, S(56), S(126), 10))
    out.append(f'<rect x="{S(180)}" y="{S(176)}" width="{S(60)}" height="{S(8)}" rx="{S(4)}" fill="#2C2D30"/>')
    out.append("</g>")
    return "".join(out)


def zd44(x, y, s=1.0, marked=(), cells=None, knobs=None, screen=None):
    """The ZD44 from the front at scale s: the 5 x 4 touch screen above its
    four knobs A to D. `marked`: "screen", "knobs"."""
    def S(v):
        return v * s
    knobs = knobs or ["#45474B"] * 4
    out = [f'<g transform="translate({x},{y})">',
           f'<rect x="0" y="0" width="{S(284)}" height="{S(280)}" rx="{S(18)}" fill="{BODY}" stroke="{EDGE}" '
           f'stroke-width="2"/>']
    if screen:
        out.append(f'<g transform="translate({S(42)},{S(40)}) scale({s})">{screen}</g>')
    else:
        out.append(grid(S(42), S(40), S(200), S(120), cells=cells))
    out.append(mark(S(42), S(40), "screen" in marked, S(200), S(120), 3))
    for i in range(4):
        cx = 40 + i * 68
        out.append(f'<circle cx="{S(cx)}" cy="{S(214)}" r="{S(24)}" fill="#2C2D30" stroke="{knobs[i]}" '
                   f'stroke-width="{S(4)}"/><circle cx="{S(cx)}" cy="{S(214)}" r="{S(15)}" fill="#3A3B3E"/>')
        out.append(text(S(cx), S(262), "ABCD"[i], size=S(14), fill=TEXT, weight="bold"))
    out.append(mark(S(12), S(186), "knobs" in marked, S(260), S(84), 10))
    out.append(f'<circle cx="{S(142)}" cy="{S(20)}" r="{S(3)}" fill="#3A3B3E"/></g>')
    return "".join(out)


def window(x, y, w, h, title="", body=""):
    """An application window with a title bar."""
    return (f'<g transform="translate({x},{y})"><rect width="{w}" height="{h}" rx="6" fill="#333333" '
            f'stroke="#555555"/><rect width="{w}" height="22" rx="6" fill="#3E3E3E"/>'
            f'<circle cx="12" cy="11" r="4" fill="#FF5F57"/><circle cx="25" cy="11" r="4" fill="#FEBC2E"/>'
            f'<circle cx="38" cy="11" r="4" fill="#28C840"/>' + (text(w / 2, 15, title, 11) if title else "")
            + body + "</g>")


def action_list(x, y, items, picked=None, w=130):
    out = []
    for i, (name, colour) in enumerate(items):
        yy = y + i * 30
        out.append(f'<rect x="{x}" y="{yy}" width="{w}" height="26" rx="3" fill="{"#45403A" if i == picked else "#2B2B2B"}"/>')
        out.append(f'<rect x="{x + 4}" y="{yy + 4}" width="18" height="18" rx="3" fill="{colour}"/>')
        out.append(text(x + 30, yy + 17, name, 11, LIGHT, "start"))
    return "".join(out)


W, H = 580, 314
ACTIONS = [("Scene", "#2F80ED"), ("Mute", "#EB5757"), ("Record", "#27AE60"), ("Timer", "#9B51E0"),
           ("Clock", "#F2C94C")]


def guide1():
    """Drag and drop widgets onto the control centre."""
    frames = []
    for step in range(4):
        cells = {(0, 0): "#2F80ED", (1, 0): "#EB5757"}
        body = action_list(30, 60, ACTIONS, picked=2 if step < 3 else None)
        start = (95, 133)
        end = (298 + 2 * 56, 92 + 39)
        px = start[0] + (end[0] - start[0]) * step / 3
        py = start[1] + (end[1] - start[1]) * step / 3
        if step == 3:
            cells[(2, 1)] = "#27AE60"
        body += zd77(190, 50, 0.9, marked=("screen",) if step >= 1 else (), cells=cells)
        if 0 < step < 3:
            body += f'<rect x="{px - 20}" y="{py - 14}" width="40" height="28" rx="3" fill="#27AE60" opacity="0.85"/>'
            body += arrow(start[0] + 40, start[1], px - 24, py, width=2)
        body += pointer(px, py, pressed=0 < step < 3)
        frames.append(svg(W, H, body))
    return frames


def key_cell(x, y, w, h, colour, title, title_colour=LIGHT, weight="bold", italic=False, underline=False,
             anchor="middle", size=14):
    style = ' font-style="italic"' if italic else ""
    deco = ' text-decoration="underline"' if underline else ""
    tx = {"start": x + 10, "middle": x + w / 2, "end": x + w - 10}[anchor]
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="8" fill="{CELL}" stroke="#45474B"/>'
            f'<rect x="{x + w / 2 - 26}" y="{y + 14}" width="52" height="40" rx="6" fill="{colour}"/>'
            f'<text x="{tx}" y="{y + h - 14}" font-family="sans-serif" font-size="{size}" font-weight="{weight}"'
            f'{style}{deco} fill="{title_colour}" text-anchor="{anchor}">{title}</text>')


def guide2():
    """Change the icon's image, title and settings."""
    looks = [("#2F80ED", "Scene"), ("#EB5757", "Scene"), ("#EB5757", "Live!")]
    frames = []
    for i, (colour, title) in enumerate(looks):
        body = key_cell(70, 80, 150, 110, colour, title)
        body += mark(70, 80, True, 150, 110, 8)
        panel = ('<rect x="270" y="60" width="270" height="190" rx="6" fill="#333333"/>'
                 + text(290, 88, "Title", 12, TEXT, "start")
                 + f'<rect x="340" y="74" width="180" height="22" rx="3" fill="#1E1E1E" '
                   f'stroke="{ORANGE if i == 2 else "#444"}"/>' + text(348, 90, title, 12, LIGHT, "start")
                 + text(290, 130, "Icon", 12, TEXT, "start"))
        for j, c in enumerate(["#2F80ED", "#EB5757", "#27AE60", "#F2C94C"]):
            sel = (j == 0 and i == 0) or (j == 1 and i > 0)
            panel += (f'<rect x="{340 + j * 44}" y="{114}" width="34" height="26" rx="3" fill="{c}" '
                      f'stroke="{ORANGE if sel else "none"}" stroke-width="2.5"/>')
        panel += text(290, 180, "Colour", 12, TEXT, "start")
        panel += '<rect x="340" y="166" width="180" height="22" rx="3" fill="#1E1E1E"/>'
        body += panel
        body += pointer(*((357, 134) if i == 1 else (430, 90) if i == 2 else (500, 220)), pressed=i > 0)
        frames.append(svg(W, H, body))
    return frames


def mixer_screen(selected=None):
    out = [f'<rect width="200" height="120" rx="3" fill="{SCREEN}" stroke="#45474B"/>']
    names = ["MIC", "LINE", "GAME", "CHAT", "SYS", "CON"]
    for i, n in enumerate(names):
        cx = 20 + i * 32
        level = [70, 40, 55, 80, 35, 60][i]
        out.append(f'<rect x="{cx - 4}" y="20" width="8" height="70" rx="3" fill="#2C2D30"/>')
        out.append(f'<rect x="{cx - 4}" y="{90 - level * 0.7:.1f}" width="8" height="{level * 0.7:.1f}" rx="3" '
                   f'fill="{ORANGE if i == selected else "#2F80ED"}"/>')
        out.append(text(cx, 106, n, 8, LIGHT))
    return "".join(out)


def guide3():
    """Switch to the audio mixer by clicking its area."""
    frames = []
    for i in range(3):
        screen = mixer_screen(selected=0 if i == 2 else None) if i > 0 else None
        body = zd77(80, 40, 1.0, marked=("screen",) if i > 0 else (), cells={(0, 0): "#2F80ED", (1, 0): "#EB5757",
                                                                               (4, 3): "#27AE60"}, screen=screen)
        tabs = ""
        for j, name in enumerate(["Hotkeys", "Mixer"]):
            on = (j == 0 and i == 0) or (j == 1 and i > 0)
            tabs += (f'<rect x="{180 + j * 120}" y="262" width="110" height="30" rx="4" '
                     f'fill="{"#4A3A20" if on else "#333333"}" stroke="{ORANGE if on else "#555"}"/>'
                     + text(235 + j * 120, 282, name, 13, LIGHT))
        body += tabs + pointer(345, 280, pressed=i == 1)
        frames.append(svg(W, H, body))
    return frames


def mic_icon(cx, cy, s=1.0, colour=LIGHT):
    return (f'<rect x="{cx - 14 * s}" y="{cy - 40 * s}" width="{28 * s}" height="{52 * s}" rx="{14 * s}" '
            f'fill="{colour}"/><path d="M{cx - 24 * s} {cy} q0 {28 * s} {24 * s} {28 * s} q{24 * s} 0 {24 * s} '
            f'{-28 * s}" fill="none" stroke="{colour}" stroke-width="{4 * s}"/><line x1="{cx}" y1="{cy + 28 * s}" '
            f'x2="{cx}" y2="{cy + 44 * s}" stroke="{colour}" stroke-width="{4 * s}"/><line x1="{cx - 16 * s}" '
            f'y1="{cy + 44 * s}" x2="{cx + 16 * s}" y2="{cy + 44 * s}" stroke="{colour}" stroke-width="{4 * s}"/>')


def guide4():
    """Microphone volume, mute and monitor."""
    frames = []
    for i in range(3):
        level = [60, 85, 85][i]
        muted = i == 2
        body = mic_icon(120, 150, 1.3, "#EB5757" if muted else LIGHT)
        if muted:
            body += '<line x1="80" y1="100" x2="160" y2="210" stroke="#EB5757" stroke-width="6"/>'
        body += text(330, 90, "Volume", 13, TEXT)
        body += '<rect x="240" y="110" width="300" height="8" rx="4" fill="#3A3A3A"/>'
        body += f'<rect x="240" y="110" width="{3 * level}" height="8" rx="4" fill="{ORANGE}"/>'
        body += f'<circle cx="{240 + 3 * level}" cy="114" r="10" fill="#FFFFFF"/>'
        for j, name in enumerate(["Mute", "Monitor"]):
            on = (j == 0 and muted) or (j == 1)
            body += (f'<rect x="{250 + j * 150}" y="170" width="120" height="40" rx="6" '
                     f'fill="{"#4A3A20" if on else "#333333"}" stroke="{ORANGE if on else "#555"}"/>'
                     + text(310 + j * 150, 196, name, 14, LIGHT))
        body += pointer(*((240 + 3 * level, 116) if i < 2 else (310, 192)), pressed=i > 0)
        frames.append(svg(W, H, body))
    return frames


def guide5():
    """Noise gate, compressor, equalizer and more."""
    frames = []
    tabs = ["Noise Gate", "Compressor", "Equalizer", "Echo", "Reverb"]
    curves = ["M60 200 C150 200 200 200 290 200 S430 200 520 200",
              "M60 220 C150 150 200 170 290 200 S430 130 520 180",
              "M60 170 C150 240 200 140 290 160 S430 230 520 150"]
    for i, c in enumerate(curves):
        body = ""
        for j, t in enumerate(tabs):
            on = j == 2
            body += (f'<rect x="{30 + j * 106}" y="40" width="100" height="30" rx="4" '
                     f'fill="{"#4A3A20" if on else "#333333"}" stroke="{ORANGE if on else "#555"}"/>'
                     + text(80 + j * 106, 60, t, 12, LIGHT))
        body += '<rect x="40" y="90" width="500" height="190" rx="6" fill="#1E1E1E"/>'
        for k in range(1, 5):
            body += f'<line x1="40" y1="{90 + k * 38}" x2="540" y2="{90 + k * 38}" stroke="#333"/>'
        body += f'<path d="{c}" fill="none" stroke="{ORANGE}" stroke-width="4"/>'
        frames.append(svg(W, H, body))
    return frames


def headphones(cx, cy, colour):
    return (f'<path d="M{cx - 30} {cy + 10} q0 -46 30 -46 q30 0 30 46" fill="none" stroke="{colour}" '
            f'stroke-width="6"/><rect x="{cx - 38}" y="{cy + 2}" width="18" height="30" rx="6" fill="{colour}"/>'
            f'<rect x="{cx + 20}" y="{cy + 2}" width="18" height="30" rx="6" fill="{colour}"/>')


def speaker(cx, cy, colour):
    return (f'<path d="M{cx - 30} {cy - 10} l16 0 l20 -18 l0 56 l-20 -18 l-16 0 z" fill="{colour}"/>'
            f'<path d="M{cx + 14} {cy - 14} q14 14 0 28 M{cx + 22} {cy - 24} q24 24 0 48" fill="none" '
            f'stroke="{colour}" stroke-width="4"/>')


def guide6():
    """Dual Mix: one mix for the creator, one for the audience."""
    frames = []
    for i in range(2):
        body = headphones(150, 110, ORANGE if i == 0 else LIGHT) + text(150, 180, "Creator", 15, LIGHT, weight="bold")
        body += speaker(430, 120, ORANGE if i == 1 else LIGHT) + text(430, 180, "Audience", 15, LIGHT, weight="bold")
        for j, (lv1, lv2) in enumerate([(80, 40), (50, 70), (65, 55)]):
            y = 210 + j * 26
            body += text(290, y + 10, ["Game", "Music", "Mic"][j], 11, TEXT)
            body += f'<rect x="{250 - lv1}" y="{y}" width="{lv1}" height="12" rx="3" fill="{ORANGE if i == 0 else "#555"}"/>'
            body += f'<rect x="330" y="{y}" width="{lv2}" height="12" rx="3" fill="{ORANGE if i == 1 else "#555"}"/>'
        frames.append(svg(W, H, body))
    return frames


def sidebar(open_):
    items = ["Hotkeys &amp; Widgets", "Audio Mixer", "Mic Settings"]
    lower = ["Widget Store", "Widget Import", "Settings"]
    w = 150 if open_ else 30
    out = f'<rect x="0" y="22" width="{w}" height="218" fill="#363636"/>'
    for i, name in enumerate(items + lower):
        y = 34 + i * 26 + (38 if i >= 3 else 0)
        out += f'<rect x="8" y="{y}" width="14" height="14" rx="3" fill="none" stroke="{ORANGE if i == 0 else TEXT}" stroke-width="1.5"/>'
        if open_:
            out += text(30, y + 12, name, 11, LIGHT, "start")
    return out


def guide7():
    """The sidebar gathers the entries."""
    frames = []
    for i in range(3):
        body = window(110, 40, 360, 240, "", zd77(60, 40, 0.6) + sidebar(i > 0))
        body += mark(110, 62, i > 0, 150 if i > 0 else 30, 218, 2)
        body += pointer(124, 72 if i == 0 else 96 + 26 * i, pressed=i == 1)
        frames.append(svg(W, H, body))
    return frames


def box(x, y, w, h, label, on=False):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="5" fill="#262626" '
            f'stroke="{ORANGE if on else "#666"}" stroke-width="2"/>' + text(x + w / 2, y + h / 2 + 5, label, 12, LIGHT))


def guide8():
    """The audio routing table."""
    frames = []
    sources = ["MIC", "LINE IN", "SYSTEM", "GAME"]
    outs = ["LINE OUT", "HEADPHONES"]
    for i in range(3):
        body = ""
        for j, s in enumerate(sources):
            body += box(40, 50 + j * 60, 110, 36, s, on=(j == i))
        body += box(235, 110, 110, 80, "MIX", on=True)
        for j, o in enumerate(outs):
            body += box(430, 90 + j * 90, 120, 36, o, on=(j == i % 2))
        for j in range(4):
            body += (f'<line x1="150" y1="{68 + j * 60}" x2="235" y2="150" stroke="{ORANGE if j == i else "#777"}" '
                     f'stroke-width="{3 if j == i else 1.5}"/>')
        for j in range(2):
            body += arrow(345, 150, 428, 108 + j * 90, ORANGE if j == i % 2 else "#777", 3 if j == i % 2 else 1.5)
        frames.append(svg(W, H, body))
    return frames


def settings_list(entries, marked, x=20, y=50):
    out = ""
    for i, e in enumerate(entries):
        on = e in marked
        out += (f'<rect x="{x}" y="{y + i * 24}" width="150" height="20" rx="3" '
                f'fill="{"#4A3A20" if on else "#2E2E2E"}"/>' + text(x + 10, y + i * 24 + 14, e, 11,
                                                                  ORANGE if on else LIGHT, "start"))
    return out


def guide9():
    """OBS and Streamlabs Desktop on pages of their own."""
    entries = ["General", "Audio Output", "OBS", "Streamlabs Desktop", "Link Applications", "Custom Lighting"]
    frames = []
    for i in range(3):
        marked = {0: {"Link Applications"}, 1: {"OBS"}, 2: {"Streamlabs Desktop"}}[i]
        page = (text(200, 80, marked.copy().pop(), 15, LIGHT, "start", "bold")
                + "".join(f'<rect x="200" y="{100 + k * 34}" width="{220 - k * 30}" height="20" rx="3" fill="#2E2E2E"/>'
                          for k in range(4)))
        body = window(80, 30, 420, 260, "Settings", settings_list(entries, marked) + page)
        frames.append(svg(W, H, body))
    return frames


def guide10():
    """The window has a smallest size and resizes by dragging."""
    frames = []
    for i, (w, h) in enumerate([(300, 170), (360, 210), (420, 250)]):
        body = window(70, 30, w, h, "", zd77(40, 40, 0.55))
        body += f'<rect x="70" y="30" width="300" height="170" rx="6" fill="none" stroke="#777" stroke-dasharray="6 5"/>'
        body += arrow(70 + w - 30, 30 + h - 30, 70 + w + 6, 30 + h + 6, ORANGE, 3)
        body += pointer(70 + w + 4, 30 + h + 4, pressed=True)
        frames.append(svg(W, H, body))
    return frames


def guide11():
    """Font, size, bold, italic, underline, alignment and colour of a key's text."""
    styles = [dict(weight="normal", anchor="middle", colour=LIGHT, italic=False, underline=False, size=14),
              dict(weight="bold", anchor="middle", colour=LIGHT, italic=False, underline=False, size=16),
              dict(weight="bold", anchor="start", colour=ORANGE, italic=True, underline=True, size=16)]
    frames = []
    for i, st in enumerate(styles):
        body = key_cell(60, 90, 170, 120, "#2F80ED", "Go Live", st["colour"], st["weight"], st["italic"],
                        st["underline"], st["anchor"], st["size"])
        bar = '<rect x="270" y="100" width="270" height="44" rx="6" fill="#333333"/>'
        for j, (label, extra) in enumerate([("B", 'font-weight="bold"'), ("I", 'font-style="italic"'),
                                            ("U", 'text-decoration="underline"')]):
            on = (j == 0 and i >= 1) or (j > 0 and i == 2)
            bar += (f'<rect x="{282 + j * 40}" y="108" width="30" height="28" rx="4" '
                    f'fill="{"#4A3A20" if on else "#262626"}" stroke="{ORANGE if on else "#555"}"/>'
                    f'<text x="{297 + j * 40}" y="128" font-family="serif" font-size="16" {extra} fill="{LIGHT}" '
                    f'text-anchor="middle">{label}</text>')
        for j in range(3):
            x0 = 408 + j * 30
            on = (j == 0 and i == 2) or (j == 1 and i < 2)
            bar += (f'<rect x="{x0}" y="108" width="26" height="28" rx="4" fill="{"#4A3A20" if on else "#262626"}"/>')
            for k, ln in enumerate([16, 10, 14]):
                lx = {0: x0 + 5, 1: x0 + 13 - ln / 2, 2: x0 + 21 - ln}[j]
                bar += f'<rect x="{lx}" y="{114 + k * 6}" width="{ln}" height="2" fill="{LIGHT}"/>'
        bar += (f'<rect x="500" y="112" width="26" height="20" rx="3" fill="{st["colour"]}" stroke="#666"/>')
        bar += '<rect x="270" y="160" width="270" height="34" rx="6" fill="#333333"/>'
        bar += text(290, 182, "Font  sans-serif", 12, LIGHT, "start") + text(520, 182, str(st["size"]), 12, LIGHT, "end")
        frames.append(svg(W, H, body + bar))
    return frames


def cloud_icon(cx, cy, colour=TEXT, crossed=False):
    out = (f'<path d="M{cx - 22} {cy + 12} a12 12 0 0 1 2 -24 a16 16 0 0 1 30 -4 a12 12 0 0 1 12 28 z" '
           f'fill="none" stroke="{colour}" stroke-width="3"/>' + arrow(cx, cy - 8, cx, cy + 14, colour, 3))
    if crossed:
        out += f'<line x1="{cx - 24}" y1="{cy + 18}" x2="{cx + 24}" y2="{cy - 22}" stroke="#EB5757" stroke-width="3"/>'
    return out


def auto_install():
    """A widget not installed yet: a click offers to install it."""
    frames = []
    for i in range(4):
        body = zd77(30, 40, 1.0, marked=("screen",) if i > 0 else (), cells={(0, 0): "#2F80ED", (1, 0): "#EB5757",
                                                                              (2, 1): "#1E1F21" if i < 3 else "#27AE60"})
        # the not-installed cell
        cx, cy = 30 + 130 + 2.5 * 40, 40 + 40 + 1.5 * 30
        if i < 3:
            body += f'<g transform="translate({cx},{cy}) scale(0.45)">{cloud_icon(0, 0, TEXT, True)}</g>'
        body += pointer(cx + 6, cy + 6, pressed=i == 1)
        if i >= 2:
            prog = 120 if i == 2 else 200
            body += ('<rect x="470" y="70" width="90" height="150" rx="6" fill="#333333"/>'
                     + f'<g transform="translate(515,110) scale(0.8)">{cloud_icon(0, 0, ORANGE)}</g>'
                     + f'<rect x="480" y="150" width="70" height="26" rx="4" fill="{ORANGE}"/>'
                     + text(515, 168, "Install", 12, "#000000", weight="bold")
                     + '<rect x="480" y="190" width="70" height="6" rx="3" fill="#555"/>'
                     + f'<rect x="480" y="190" width="{prog * 70 / 200:.0f}" height="6" rx="3" fill="{ORANGE}"/>')
        frames.append(svg(W, H, body))
    return frames


def hotkey_profile():
    """Recommended hot-key profiles in the store; import and export."""
    frames = []
    for i in range(3):
        store = ""
        for j, (name, colour) in enumerate([("Stream", "#2F80ED"), ("Podcast", "#27AE60"), ("Gaming", "#9B51E0")]):
            on = j == 0 and i > 0
            store += (f'<rect x="{20 + j * 80}" y="50" width="70" height="90" rx="6" fill="#262626" '
                      f'stroke="{ORANGE if on else "#555"}" stroke-width="2"/>'
                      + grid(28 + j * 80, 58, 54, 32, cells={(0, 0): colour, (2, 1): colour, (4, 3): colour})
                      + text(55 + j * 80, 110, name, 11, LIGHT)
                      + f'<rect x="{30 + j * 80}" y="118" width="50" height="16" rx="3" fill="{ORANGE}"/>'
                      + text(55 + j * 80, 130, "Get", 10, "#000000", weight="bold"))
        body = window(20, 40, 270, 170, "Widget Store", store)
        cells = {(0, 0): "#2F80ED", (2, 1): "#2F80ED", (4, 3): "#2F80ED"} if i == 2 else {}
        body += zd77(320, 70, 0.6, marked=("screen",) if i == 2 else (), cells=cells)
        body += arrow(240, 120 + 40, 318, 130, ORANGE if i > 0 else "#666", 3)
        body += (f'<rect x="340" y="220" width="90" height="26" rx="4" fill="#333333" stroke="#555"/>'
                 + text(385, 238, "Import", 12, LIGHT)
                 + f'<rect x="450" y="220" width="90" height="26" rx="4" fill="#333333" stroke="#555"/>'
                 + text(495, 238, "Export", 12, LIGHT))
        body += pointer(62, 128, pressed=i == 1)
        frames.append(svg(W, H, body))
    return frames


def moon(cx, cy, r, colour=ORANGE):
    return (f'<path d="M{cx} {cy - r} a{r} {r} 0 1 0 {r} {r} a{r * 0.75} {r * 0.75} 0 1 1 {-r} {-r} z" '
            f'fill="{colour}"/>')


def close_sleep(device):
    """The controller's screen goes dark after 20 idle minutes; switch it off."""
    frames = []
    for i in range(3):
        dim = ["#2F80ED", "#14345F", "#0E0F10"][i]
        cells = {(c, r): dim for c, r in [(0, 0), (1, 0), (2, 1), (4, 3)]}
        if device == "zd77":
            body = zd77(0, 38, 0.38, cells=cells)
            body += moon(120, 28, 12, ORANGE if i == 2 else "#555")
        else:
            body = zd44(30, 28, 0.36, cells=cells, marked=())
            body += moon(128, 24, 11, ORANGE if i == 2 else "#555")
        body += text(80, 150, ["20:00", "idle", "sleep"][i], 13, TEXT, weight="bold")
        frames.append(svg(160, 160, body))
    return frames


def mic_set():
    """Set the microphone's gain and type before the first use."""
    frames = []
    for i, g in enumerate([20, 55, 80]):
        body = mic_icon(56, 72, 1.0, LIGHT)
        body += '<rect x="100" y="30" width="10" height="90" rx="5" fill="#3A3A3A"/>'
        body += f'<rect x="100" y="{120 - 0.9 * g:.0f}" width="10" height="{0.9 * g:.0f}" rx="5" fill="{ORANGE}"/>'
        body += f'<circle cx="105" cy="{120 - 0.9 * g:.0f}" r="8" fill="#FFFFFF"/>'
        for j, t in enumerate(["0", "48V", "3V"]):
            on = j == 1
            body += (f'<rect x="{12 + j * 48}" y="132" width="42" height="20" rx="4" '
                     f'fill="{"#4A3A20" if on else "#333"}" stroke="{ORANGE if on else "#555"}"/>'
                     + text(33 + j * 48, 146, t, 11, LIGHT, weight="bold"))
        frames.append(svg(160, 160, body))
    return frames


def zd44_guide1():
    """Drag an action from the list on the right onto a cell."""
    frames = []
    for i in range(4):
        cells = {(0, 0): "#2F80ED"}
        if i == 3:
            cells[(3, 1)] = "#EB5757"
        body = zd44(60, 17, 1.0, marked=("screen",) if i > 0 else (), cells=cells)
        body += action_list(400, 60, ACTIONS, picked=1 if i < 3 else None, w=140)
        start = (430, 103)
        end = (60 + 42 + 3.5 * 40, 17 + 40 + 1.5 * 30)
        px = start[0] + (end[0] - start[0]) * i / 3
        py = start[1] + (end[1] - start[1]) * i / 3
        if 0 < i < 3:
            body += f'<rect x="{px - 20}" y="{py - 14}" width="40" height="28" rx="3" fill="#EB5757" opacity="0.85"/>'
        body += pointer(px, py, pressed=0 < i < 3)
        frames.append(svg(W, H, body))
    return frames


def zd44_guide2():
    """Tap a cell on the ZD44 to run its action."""
    frames = []
    for i in range(3):
        cells = {(0, 0): "#2F80ED", (2, 1): ORANGE if i == 1 else "#EB5757", (4, 3): "#27AE60"}
        body = zd44(148, 17, 1.0, marked=(), cells=cells)
        body += finger(148 + 42 + 2.5 * 40, 17 + 40 + 1.5 * 30, tapping=i == 1)
        if i == 2:
            body += text(470, 150, "Running", 15, ORANGE, weight="bold")
        frames.append(svg(W, H, body))
    return frames


def zd44_guide3():
    """Swipe between the five pages."""
    frames = []
    pages = [{(0, 0): "#2F80ED", (1, 1): "#EB5757"}, {(2, 0): "#27AE60", (3, 2): "#9B51E0"},
             {(4, 3): "#F2C94C", (0, 2): "#2F80ED"}]
    for i, cells in enumerate(pages):
        body = zd44(148, 17, 1.0, marked=("screen",), cells=cells)
        for d in range(5):
            body += (f'<rect x="{148 + 92 + d * 22}" y="{17 + 166}" width="16" height="4" rx="2" '
                     f'fill="{ORANGE if d == i + 1 else "#555"}"/>')
        body += arrow(148 + 210, 17 + 100, 148 + 90, 17 + 100, ORANGE, 3)
        body += finger(148 + 200 - i * 40, 17 + 100)
        frames.append(svg(W, H, body))
    return frames


def zd44_guide4():
    """Drop a knob action on a knob slot; its light shows the action's colour."""
    frames = []
    for i in range(3):
        knobs = ["#45474B", "#2F80ED" if i == 2 else "#45474B", "#45474B", "#45474B"]
        body = zd44(60, 17, 1.0, marked=("knobs",) if i > 0 else (), knobs=knobs)
        body += action_list(400, 60, [("Volume", "#2F80ED"), ("Brightness", "#F2C94C"), ("Scene", "#27AE60")],
                            picked=0 if i < 2 else None, w=140)
        start = (430, 73)
        end = (60 + 108, 17 + 214)
        t = [0, 0.6, 1][i]
        px = start[0] + (end[0] - start[0]) * t
        py = start[1] + (end[1] - start[1]) * t
        body += pointer(px, py, pressed=i == 1)
        frames.append(svg(W, H, body))
    return frames


def zd44_guide5():
    """Sleep time, brightness, grid and background of the touch screen."""
    frames = []
    for i in range(3):
        bright = [100, 70, 70][i]
        bgc = ["#0E0F10", "#0E0F10", "#1B3A5E"][i]
        screen = (f'<rect width="200" height="120" rx="3" fill="{bgc}"/>'
                  + grid(0, 0, 200, 120, stroke="#6A6A6A" if i < 2 else "#4A5A6A")
                  + f'<rect width="200" height="120" fill="#000" opacity="{(100 - bright) / 160:.2f}"/>')
        body = zd44(40, 17, 1.0, marked=("screen",), screen=screen)
        rows = [("Sleep After", "20 minutes"), ("Brightness", bright), ("Opacity", 50), ("Background", "Color fill")]
        for j, (label, value) in enumerate(rows):
            y = 60 + j * 50
            body += text(350, y + 14, label, 12, TEXT, "start")
            if isinstance(value, int):
                body += f'<rect x="440" y="{y + 6}" width="110" height="6" rx="3" fill="#3A3A3A"/>'
                body += f'<rect x="440" y="{y + 6}" width="{1.1 * value:.0f}" height="6" rx="3" fill="{ORANGE}"/>'
                body += f'<circle cx="{440 + 1.1 * value:.0f}" cy="{y + 9}" r="7" fill="#FFF"/>'
            else:
                body += (f'<rect x="440" y="{y}" width="110" height="20" rx="3" fill="#1E1E1E"/>'
                         + text(446, y + 14, value, 11, LIGHT, "start"))
        frames.append(svg(W, H, body))
    return frames


def updating(device):
    """The controller's firmware is being updated: a turning arrow on its screen."""
    frames = []
    for i in range(8):
        angle = i * 45
        spinner = (f'<g transform="translate(100,60) rotate({angle})"><path d="M0 -34 a34 34 0 1 1 -34 34" fill="none" '
                   f'stroke="{ORANGE}" stroke-width="8" stroke-linecap="round"/><path d="M-47 6 L-34 -12 L-21 6 z" '
                   f'fill="{ORANGE}"/></g>')
        screen = f'<rect width="200" height="120" rx="3" fill="{SCREEN}" stroke="#45474B"/>' + spinner
        if device == "zd77":
            body = zd77(2, 42, 0.37, screen=screen)
        else:
            body = zd44(24, 10, 0.4, screen=screen)
        frames.append(svg(160, 160, body))
    return frames


def power_switch(cx, cy, on, s=1.0):
    knob_x = cx + (8 if on else -22) * s
    return (f'<rect x="{cx - 30 * s}" y="{cy - 14 * s}" width="{60 * s}" height="{28 * s}" rx="{14 * s}" '
            f'fill="{"#4A3A20" if on else "#333"}" stroke="{ORANGE if on else "#777"}" stroke-width="2"/>'
            f'<rect x="{knob_x}" y="{cy - 10 * s}" width="{22 * s}" height="{20 * s}" rx="{10 * s}" fill="#FFFFFF"/>'
            + text(cx, cy + 34 * s, "ON" if on else "OFF", 12 * s, ORANGE if on else TEXT, weight="bold"))


def controller_back(on):
    """The ZD77 seen from behind: power switch and USB port."""
    return ('<rect x="6" y="30" width="108" height="48" rx="8" fill="#1E1F21" stroke="#3A3B3E" stroke-width="2"/>'
            '<rect x="76" y="46" width="24" height="12" rx="2" fill="#0E0F10" stroke="#555"/>'
            + power_switch(40, 54, on, 0.6))


def switch_off_picture():
    return [svg(120, 120, controller_back(False) + arrow(60, 104, 26, 104, ORANGE, 3), bg=None)]


def switch_on_picture():
    return [svg(120, 120, controller_back(True) + arrow(24, 104, 58, 104, ORANGE, 3), bg=None)]


def replug_picture():
    body = ('<rect x="6" y="40" width="50" height="40" rx="6" fill="#1E1F21" stroke="#3A3B3E" stroke-width="2"/>'
            '<rect x="40" y="54" width="16" height="12" rx="2" fill="#0E0F10"/>'
            '<rect x="72" y="54" width="22" height="12" rx="2" fill="#BDBDBD"/><rect x="94" y="50" width="18" height="20" rx="3" fill="#555"/>'
            '<path d="M112 60 q8 0 8 20" fill="none" stroke="#555" stroke-width="4"/>'
            + arrow(78, 34, 104, 34, ORANGE, 3) + arrow(104, 90, 78, 90, ORANGE, 3))
    return [svg(120, 120, body, bg=None)]


def next_arrow_picture():
    return [svg(60, 30, arrow(8, 15, 52, 15, TEXT, 4), bg=None)]


def switch_power():
    """Switch the controller off and on again."""
    frames = []
    for i, on in enumerate([True, False, False, True]):
        cells = {(0, 0): "#2F80ED", (2, 1): "#EB5757", (4, 3): "#27AE60"} if on else {}
        body = zd77(2, 14, 0.37, cells=cells) + power_switch(80, 118, on, 0.9)
        frames.append(svg(160, 160, body))
    return frames


def connect_zd44():
    """Unplug the ZD44's cable and plug it in again."""
    body = (zd44(34, 6, 0.33) + '<rect x="76" y="104" width="10" height="8" fill="#555"/>'
            '<path d="M81 112 q0 24 30 24 l30 0" fill="none" stroke="#777" stroke-width="4"/>'
            + arrow(110, 150, 86, 116, ORANGE, 3))
    return [svg(160, 160, body, bg=None)]


def device_warning():
    """The controller with a warning sign: something about it needs the user."""
    body = zd77(4, 46, 0.36)
    body += ('<path d="M112 58 L146 118 L78 118 z" fill="#292929" stroke="#FF9900" stroke-width="6" '
             'stroke-linejoin="round"/><rect x="108" y="76" width="8" height="24" rx="3" fill="#FF9900"/>'
             '<circle cx="112" cy="108" r="4.5" fill="#FF9900"/>')
    return [svg(160, 160, body, bg=None)]


def toggle(x, y, on):
    return (f'<rect x="{x}" y="{y}" width="40" height="22" rx="11" fill="{"#34C759" if on else "#5A5A5A"}"/>'
            f'<circle cx="{x + (29 if on else 11)}" cy="{y + 11}" r="9" fill="#FFFFFF"/>')


def driver_ext_1():
    """The system settings' extensions pane: the driver extensions' info button."""
    rows = ["Added Extensions", "Camera Extensions", "Driver Extensions", "File System Extensions", "Network Extensions"]
    body = '<rect x="0" y="0" width="650" height="600" rx="12" fill="#2B2B2D" stroke="#555"/>'
    body += '<rect x="0" y="0" width="650" height="44" rx="12" fill="#363638"/>'
    body += text(325, 28, "Login Items &amp; Extensions", 16, LIGHT, weight="bold")
    body += text(40, 90, "Extensions", 15, LIGHT, "start", "bold")
    for i, r in enumerate(rows):
        y = 110 + i * 64
        on = r == "Driver Extensions"
        body += f'<rect x="30" y="{y}" width="590" height="56" rx="8" fill="{"#3A3326" if on else "#333335"}"/>'
        body += f'<rect x="46" y="{y + 14}" width="28" height="28" rx="6" fill="#5A5A5E"/>'
        body += text(90, y + 34, r, 15, LIGHT, "start")
        body += (f'<circle cx="590" cy="{y + 28}" r="12" fill="none" stroke="{ORANGE if on else TEXT}" stroke-width="2"/>'
                 + text(590, y + 34, "i", 15, ORANGE if on else TEXT, weight="bold"))
        if on:
            body += mark(30, y, True, 590, 56, 8) + pointer(592, y + 30, pressed=True)
    return [svg(650, 600, body)]


def driver_ext_2():
    """The driver extensions list: switch the controller's driver on."""
    body = '<rect x="0" y="0" width="450" height="540" rx="12" fill="#2B2B2D" stroke="#555"/>'
    body += text(225, 40, "Driver Extensions", 17, LIGHT, weight="bold")
    body += text(225, 70, "Allow these extensions to run:", 13, TEXT)
    for i, (name, on) in enumerate([("ZD77Driver", True), ("Other driver", False)]):
        y = 100 + i * 70
        body += f'<rect x="30" y="{y}" width="390" height="58" rx="8" fill="{"#3A3326" if on else "#333335"}"/>'
        body += f'<rect x="46" y="{y + 15}" width="28" height="28" rx="6" fill="{ORANGE if on else "#5A5A5E"}"/>'
        body += text(90, y + 35, name, 15, LIGHT, "start", "bold" if on else "normal")
        body += toggle(360, y + 18, on)
        if on:
            body += mark(350, y + 10, True, 60, 38, 12) + pointer(382, y + 32, pressed=True)
    body += '<rect x="300" y="480" width="120" height="34" rx="8" fill="#0A84FF"/>' + text(360, 502, "Done", 14, "#FFF", weight="bold")
    return [svg(450, 540, body)]


def wordmark(w, h, label, size, mark_size):
    """The maker's mark (an orange chevron in a ring) and a word beside it."""
    r = mark_size / 2
    cy = h / 2
    body = (f'<circle cx="{r + 2}" cy="{cy}" r="{r - 1.5}" fill="none" stroke="{ORANGE}" stroke-width="{max(2, r / 5):.1f}"/>'
            f'<path d="M{r * 0.55 + 2} {cy - r * 0.35} L{r + 2} {cy + r * 0.35} L{r * 1.45 + 2} {cy - r * 0.35}" '
            f'fill="none" stroke="{ORANGE}" stroke-width="{max(2, r / 4):.1f}" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<text x="{mark_size + 10}" y="{cy + size * 0.36:.1f}" font-family="sans-serif" font-size="{size}" '
            f'font-weight="bold" fill="#C8C8C8" letter-spacing="{size * 0.12:.1f}">{label}</text>')
    return [svg(w, h, body, bg=None)]


def app_icon():
    """The application's icon at 48 px: an orange Z on a dark rounded tile. The
    Z is one outline, so its diagonal meets both bars and ends where they end."""
    body = (f'<rect x="1" y="1" width="46" height="46" rx="9" fill="#1E1E1E"/>'
            f'<path d="M13 12 H36 V18 L21.5 30 H36 V36 H13 V30 L27.5 18 H13 Z" fill="{ORANGE}"/>')
    return [svg(48, 48, body, bg=None)]


def knob_name(label, fill):
    """A knob cell's channel name, centred under the knob."""
    return [svg(108, 22, text(54, 15, label, 12, fill, weight="bold"), bg=None)]


def group_badge(cx, cy):
    """The mark of a key that opens a group: a small orange folder."""
    return (f'<rect x="{cx - 11}" y="{cy - 8}" width="22" height="17" rx="3" fill="#1E1E1E"/>'
            f'<path d="M{cx - 9} {cy - 5} h6 l2 2 h10 v10 h-18 z" fill="{ORANGE}" stroke="{ORANGE}" '
            'stroke-width="1.5" stroke-linejoin="round"/>'
            f'<path d="M{cx - 6} {cy + 1} h4 M{cx} {cy + 1} h4 M{cx - 6} {cy + 4} h4" stroke="#181818" '
            'stroke-width="2"/>')


def group_key(body, frames):
    """A 96 x 96 group key: the service's mark in the upper part, clear of a
    title under it, with the group badge; one frame per step of its motion."""
    # The ground is the key faces' own (#1E1E1E), so the picture blends in.
    return [svg(96, 96, body(i) + group_badge(68, 58), bg="#1E1E1E") for i in range(frames)]


def spotify_group():
    green = "#1ED760"

    def body(step):
        # The three sound arcs light up one after the other.
        arcs = ""
        for n, (y, half, lift) in enumerate(((30, 15, 6), (39, 12.5, 5), (47, 10, 4))):
            colour = "#121212" if n <= step else "#0F7F3A"
            arcs += (f'<path d="M{48 - half} {y} q{half} -{lift} {2 * half} {lift * 0.35:.1f}" stroke="{colour}" '
                     'stroke-width="4.2" fill="none" stroke-linecap="round"/>')
        return f'<circle cx="48" cy="40" r="25" fill="{green}"/>{arcs}'
    return group_key(body, 4)


def obs_group():
    import math

    def body(step):
        # The three lenses turn about the centre (a third of a turn loops).
        angle = step * 30
        dots = ""
        for k in range(3):
            a = math.radians(angle + k * 120 - 90)
            x, y = 48 + 11.5 * math.cos(a), 40 + 11.5 * math.sin(a)
            dots += f'<circle cx="{x:.2f}" cy="{y:.2f}" r="6.2" fill="#E6E6E6"/>'
        return (f'<circle cx="48" cy="40" r="25" fill="#302E31" stroke="#E6E6E6" stroke-width="4"/>{dots}')
    return group_key(body, 4)


def knob_mic_mute(fill, stroke):
    """A muted microphone channel's knob: the microphone struck through, in
    the mute red, on the knob disc of its state."""
    red = "#E4002B"
    disc = f'<circle cx="54" cy="54" r="33" fill="{fill}" stroke="{stroke}" stroke-width="2"/>'
    mic = (f'<rect x="47" y="33" width="14" height="24" rx="7" fill="none" stroke="{red}" stroke-width="3"/>'
           f'<path d="M40 50 a14 14 0 0 0 28 0 M54 64 v7 M46 72 h16" fill="none" stroke="{red}" '
           'stroke-width="3" stroke-linecap="round"/>')
    # The stroke is cut out of the microphone by a band of the disc's colour.
    slash = (f'<path d="M39 74 L69 34" stroke="{fill}" stroke-width="8" stroke-linecap="round"/>'
             f'<path d="M39 74 L69 34" stroke="{red}" stroke-width="3.5" stroke-linecap="round"/>')
    return [svg(108, 108, disc + mic + slash, bg=None)]


KNOB_NAMES = [("mic", "MIC"), ("linein", "LINE IN"), ("console", "CONSOLE"), ("system", "SYSTEM"),
              ("game", "GAME"), ("chat", "CHAT")]


PICTURES = [
    ("animation-settingguide1.gif", 60, guide1),
    ("animation-settingguide2.gif", 90, guide2),
    ("animation-settingguide3.gif", 90, guide3),
    ("animation-settingguide4.gif", 90, guide4),
    ("animation-settingguide5.gif", 80, guide5),
    ("animation-settingguide6.gif", 110, guide6),
    ("animation-settingguide7.gif", 90, guide7),
    ("animation-settingguide8.gif", 80, guide8),
    ("animation-settingguide9.gif", 100, guide9),
    ("animation-settingguide10.gif", 70, guide10),
    ("animation-settingguide11.gif", 90, guide11),
    ("animation-auto_install.gif", 80, auto_install),
    ("animation-hotkeyprofile.gif", 90, hotkey_profile),
    ("img_close_sleep.gif", 90, lambda: close_sleep("zd77")),
    ("img_mic_set.gif", 70, mic_set),
    ("zd44_animation-settingguide1.gif", 60, zd44_guide1),
    ("zd44_animation-settingguide2.gif", 70, zd44_guide2),
    ("zd44_animation-settingguide3.gif", 80, zd44_guide3),
    ("zd44_animation-settingguide4.gif", 80, zd44_guide4),
    ("zd44_animation-settingguide5.gif", 90, zd44_guide5),
    ("img_close_sleep_zd44.gif", 90, lambda: close_sleep("zd44")),
    ("img_updating.gif", 12, lambda: updating("zd77")),
    ("img_updating_zd44.gif", 12, lambda: updating("zd44")),
    ("img_switch_power.gif", 80, switch_power),
    ("img_open_power.png", 0, switch_off_picture),
    ("img_close_power.png", 0, switch_on_picture),
    ("img_replug_usb.png", 0, replug_picture),
    ("img_next_arrow.png", 0, next_arrow_picture),
    ("img_connect_vantor_zd44.svg", 0, connect_zd44),
    ("img_update_devicemiss.svg", 0, device_warning),
    ("img_drv_ext_1.png", 0, driver_ext_1),
    ("img_drv_ext_2.png", 0, driver_ext_2),
    ("img_orvane_logo_2x.png", 0, lambda: wordmark(390, 76, "ORVANE", 40, 56)),
    ("img_orvane_mark.svg", 0, lambda: wordmark(120, 24, "ORVANE", 15, 20)),
    ("orvane_velmora_logo_2x.svg", 0, lambda: wordmark(296, 28, "ZD77", 20, 24)),
    ("orvane_corval_logo_2x.svg", 0, lambda: wordmark(296, 28, "CORVALEN", 18, 24)),
    ("zd77_appicon_48.png", 0, app_icon),
    ("default-hotkey-group-spotify.gif", 45, spotify_group),
    ("default-hotkey-group-obs.gif", 30, obs_group),
] + [(f"img_knob_name_{key}{suffix}.svg", 0, lambda label=label, fill=fill: knob_name(label, fill))
     for key, label in KNOB_NAMES for suffix, fill in (("", TEXT), ("_f", ORANGE))] + [
    (f"component_btn_knob_mic_mute_{state}.svg", 0, lambda fill=fill, stroke=stroke: knob_mic_mute(fill, stroke))
    for state, fill, stroke in (("n", "#262626", "#3A3A3A"), ("m", "#2E2E2E", "#5A5A5A"), ("f", "#262626", "#FF9900"),
                                ("n_m", "#303030", "#444444"), ("m_m", "#383838", "#6A6A6A"))]


def main():
    out = sys.argv[1]
    lines = []
    for name, delay, draw in PICTURES:
        frames = draw()
        folder = os.path.join(out, name)
        os.makedirs(folder, exist_ok=True)
        for i, frame in enumerate(frames):
            with open(os.path.join(folder, f"{i}.svg"), "w") as f:
                f.write(frame)
        lines.append(f"{name} {delay} {len(frames)}")
    with open(os.path.join(out, "list.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

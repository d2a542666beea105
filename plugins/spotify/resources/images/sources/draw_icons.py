#!/usr/bin/env python3
"""Draws the Spotify plug-in's menu pictures (150 x 108, grey glyphs on a
transparent ground, the drawer's style) and the three layout previews of the
now-playing action, as SVG. render.sh turns the menu pictures into PNG."""
import os
import sys

G = "#9b9b9b"   # glyph
A = "#1ed760"   # accent
W, H = 150, 108


def svg(body, w=W, h=H):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'{body}</svg>\n')


def key(body):
    # A key picture: the glyph in the face's upper part (scaled 0.8 about the
    # top centre), clear of the key's title below it.
    return svg(f'<g transform="translate(75 2) scale(0.8) translate(-75 -16)">{body}</g>')


def badge(cx=130, cy=40):
    # A small accent disc with three arcs, the mark of the group. On a key
    # picture it stands at the glyph's upper right, beside it and level with
    # its top (the glyphs reach x 116 at most): under key()'s placement its
    # top lands on row 12, where its sibling faces' glyphs start, never on the
    # key's edge.
    return (f'<circle cx="{cx}" cy="{cy}" r="11" fill="{A}"/>'
            f'<path d="M{cx - 7} {cy - 3} q7 -3 14 1 M{cx - 6} {cy + 1} q6 -2 12 1 M{cx - 5} {cy + 5} q5 -1.5 10 1" '
            'stroke="#121212" stroke-width="1.8" fill="none" stroke-linecap="round"/>')


def play(c=G):
    return badge() + (f'<path d="M55 30 L55 78 L80 54 Z" fill="{c}"/>'
                      f'<rect x="86" y="32" width="8" height="44" rx="2" fill="{c}"/>'
                      f'<rect x="100" y="32" width="8" height="44" rx="2" fill="{c}"/>')


def previous():
    return badge() + (f'<rect x="44" y="32" width="7" height="44" rx="2" fill="{G}"/>'
                      f'<path d="M80 32 L80 76 L52 54 Z" fill="{G}"/>'
                      f'<path d="M106 32 L106 76 L78 54 Z" fill="{G}"/>')


def next_():
    return badge() + (f'<path d="M44 32 L44 76 L72 54 Z" fill="{G}"/>'
                      f'<path d="M70 32 L70 76 L98 54 Z" fill="{G}"/>'
                      f'<rect x="99" y="32" width="7" height="44" rx="2" fill="{G}"/>')


def speaker():
    return f'<path d="M40 44 L54 44 L70 30 L70 78 L54 64 L40 64 Z" fill="{G}"/>'


def volume(up):
    sign = (f'<rect x="84" y="51" width="26" height="6" rx="2" fill="{G}"/>')
    if up:
        sign += f'<rect x="94" y="41" width="6" height="26" rx="2" fill="{G}"/>'
    return badge() + speaker() + sign


def shuffle(c=G):
    return badge() + (
        f'<path d="M38 40 L58 40 Q70 40 78 54 Q86 68 98 68 L104 68" stroke="{c}" stroke-width="7" '
        'fill="none" stroke-linecap="round"/>'
        f'<path d="M38 68 L58 68 Q70 68 78 54 Q86 40 98 40 L104 40" stroke="{c}" stroke-width="7" '
        'fill="none" stroke-linecap="round"/>'
        f'<path d="M102 30 L116 40 L102 50 Z" fill="{c}"/><path d="M102 58 L116 68 L102 78 Z" fill="{c}"/>')


def repeat(c=G, one=False):
    body = badge() + (
        f'<path d="M46 62 L46 48 Q46 38 58 38 L98 38" stroke="{c}" stroke-width="7" fill="none" '
        'stroke-linecap="round"/>'
        f'<path d="M104 46 L104 60 Q104 70 92 70 L52 70" stroke="{c}" stroke-width="7" fill="none" '
        'stroke-linecap="round"/>'
        f'<path d="M96 28 L110 38 L96 48 Z" fill="{c}"/><path d="M54 60 L40 70 L54 80 Z" fill="{c}"/>')
    if one:
        # A "1" in the loop: repeat the track.
        body += f'<path d="M71 49 L77 45 L77 63" stroke="{c}" stroke-width="5" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
    return body


# The key faces of the play, repeat and shuffle actions: off in grey, on in
# the accent colour, pulsing between two shades (a GIF of these frames). Like
# every face of the group they carry its mark.
A2 = "#17a84b"


def face_frames(draw, **kw):
    return [key(draw(c=A, **kw)), key(draw(c=A2, **kw))]


def song_info():
    return badge(118, 24) + (f'<rect x="34" y="30" width="46" height="46" rx="4" fill="none" stroke="{G}" stroke-width="5"/>'
                      f'<circle cx="57" cy="53" r="9" fill="{G}"/>'
                      f'<rect x="88" y="36" width="28" height="6" rx="3" fill="{G}"/>'
                      f'<rect x="88" y="50" width="22" height="6" rx="3" fill="{G}"/>'
                      f'<rect x="88" y="64" width="26" height="6" rx="3" fill="{A}"/>')


def layout(cols, rows):
    # A preview of the cells the layout covers: cover, title lines, bar.
    cw, ch = 40, 40
    w, h = cols * cw + (cols - 1) * 4, rows * ch + (rows - 1) * 4
    body = f'<rect x="0" y="0" width="{w}" height="{h}" rx="6" fill="#2a2a2a"/>'
    size = min(h - 16, 48)
    body += f'<rect x="8" y="8" width="{size}" height="{size}" rx="3" fill="{G}"/>'
    tx = 8 + size + 8
    if tx + 20 < w:
        body += f'<rect x="{tx}" y="12" width="{w - tx - 8}" height="6" rx="3" fill="#e6e6e6"/>'
        body += f'<rect x="{tx}" y="24" width="{(w - tx - 8) * 2 // 3}" height="5" rx="2.5" fill="{G}"/>'
    body += f'<rect x="8" y="{h - 10}" width="{w - 16}" height="3" rx="1.5" fill="#555"/>'
    body += f'<rect x="8" y="{h - 10}" width="{(w - 16) // 3}" height="3" rx="1.5" fill="{A}"/>'
    return svg(body, w, h)


def song_background(w, h, phase=None):
    # The now-playing widget's ground: dark, with a faint band of bars along
    # the bottom that moves while music plays (phase 0..5) and lies flat when
    # it does not (phase None).
    import math
    body = (f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#232323"/><stop offset="1" stop-color="#161616"/></linearGradient></defs>'
            f'<rect x="0" y="0" width="{w}" height="{h}" fill="url(#g)"/>')
    bars, base = 38, h - 6
    step = w / bars
    for i in range(bars):
        if phase is None:
            level = 3
        else:
            level = 4 + 14 * (0.5 + 0.5 * math.sin(i * 0.7 + phase * math.pi / 3)) * (0.6 + 0.4 * math.sin(i * 0.23))
        body += (f'<rect x="{i * step + 2:.1f}" y="{base - level:.1f}" width="{step - 4:.1f}" height="{level:.1f}" '
                 f'rx="1.5" fill="{A}" fill-opacity="0.18"/>')
    return svg(body, w, h)


def authorize(error):
    # A white outline: a browser window with the group's mark and a tick; the
    # error form adds a #e75513 disc with a white cross.
    body = ('<rect x="22" y="34" width="116" height="88" rx="8" fill="none" stroke="#ffffff" stroke-width="4"/>'
            '<line x1="22" y1="52" x2="138" y2="52" stroke="#ffffff" stroke-width="4"/>'
            '<circle cx="34" cy="43" r="3" fill="#ffffff"/><circle cx="44" cy="43" r="3" fill="#ffffff"/>'
            '<circle cx="80" cy="87" r="22" fill="none" stroke="#ffffff" stroke-width="4"/>'
            '<path d="M68 82 q12 -5 24 1 M70 89 q10 -4 20 1 M72 96 q8 -3 16 1" stroke="#ffffff" stroke-width="3" '
            'fill="none" stroke-linecap="round"/>')
    if error:
        body += ('<circle cx="124" cy="118" r="20" fill="#e75513"/>'
                 '<path d="M116 110 L132 126 M132 110 L116 126" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>')
    else:
        body += ('<circle cx="124" cy="118" r="20" fill="#292929" stroke="#ffffff" stroke-width="4"/>'
                 '<path d="M114 118 L121 125 L134 111" stroke="#ffffff" stroke-width="4" fill="none" '
                 'stroke-linecap="round" stroke-linejoin="round"/>')
    return svg(body, 160, 160)


def warning():
    # A warning triangle over a crossed-out second account.
    body = ('<path d="M60 14 L110 100 L10 100 Z" fill="none" stroke="#a1a1a1" stroke-width="6" stroke-linejoin="round"/>'
            '<rect x="56" y="42" width="8" height="32" rx="3" fill="#ff9900"/>'
            '<circle cx="60" cy="86" r="5" fill="#ff9900"/>')
    return svg(body, 120, 120)


def main(out):
    os.makedirs(out, exist_ok=True)
    icons = {
        "mainpage_btn_spotify_play_on": play(),
        "mainpage_btn_spotify_previous": previous(),
        "mainpage_btn_spotify_next": next_(),
        "mainpage_btn_spotify_volumeup": volume(True),
        "mainpage_btn_spotify_volumedown": volume(False),
        "mainpage_btn_spotify_shuffle_on": shuffle(),
        "mainpage_btn_spotify_repeat_on": repeat(),
        "touchpanel_widget_spotify_songinfor": song_info(),
    }
    for name, body in icons.items():
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(key(body) if name.startswith("mainpage_btn_") else svg(body))
    with open(os.path.join(out, "img_spotify_authorize_ok.svg"), "w") as f:
        f.write(authorize(False))
    with open(os.path.join(out, "img_spotify_authorize_error.svg"), "w") as f:
        f.write(authorize(True))
    with open(os.path.join(out, "img_warning_delete.svg"), "w") as f:
        f.write(warning())
    faces = {
        "mainpage_btn_spotify_repeat_off": repeat(),
        "mainpage_btn_spotify_shuffle_off": shuffle(),
        "mainpage_btn_spotify_play_off": play(),
    }
    for name, body in faces.items():
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(key(body))
    animated = {
        "mainpage_btn_spotify_repeat_on": face_frames(repeat),
        "mainpage_btn_spotify_repeat_track_on": face_frames(repeat, one=True),
        "mainpage_btn_spotify_shuffle_on": face_frames(shuffle),
        "mainpage_btn_spotify_play_on": face_frames(play),
    }
    for name, frames in animated.items():
        folder = os.path.join(out, "gif", name)
        os.makedirs(folder, exist_ok=True)
        for i, frame in enumerate(frames):
            with open(os.path.join(folder, f"{i}.svg"), "w") as f:
                f.write(frame)
    backgrounds = {
        "img_spotify_song_infro_stop": song_background(466, 224),
        "mainpage_widget_spotify_song_infro_3x1": song_background(466, 108),
    }
    for name, body in backgrounds.items():
        with open(os.path.join(out, name + ".svg"), "w") as f:
            f.write(body)
    folder = os.path.join(out, "gif", "img_spotify_song_infro_play")
    os.makedirs(folder, exist_ok=True)
    for i in range(6):
        with open(os.path.join(folder, f"{i}.svg"), "w") as f:
            f.write(song_background(466, 224, i))
    for name, (c, r) in {"3x2": (3, 2), "2x2": (2, 2), "3x1": (3, 1)}.items():
        with open(os.path.join(out, f"mainpage_btn_spotify_song_infro_multi_layout_{name}.svg"), "w") as f:
            f.write(layout(c, r))


if __name__ == "__main__":
    main(sys.argv[1])

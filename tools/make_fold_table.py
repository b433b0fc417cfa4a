#!/usr/bin/env python3
"""Writes src/text/fold_table.cpp: every Shift-JIS character folded for the search.

A character is decoded as the screen decodes it (the C library's CP932 converter, through
iconv, and the old line-drawing codes of src/text/glyphs.cpp's own table), its JIS form of the four variant pairs taken to CP932's (〜 to ～, − to －, ‖ to ∥,
¬ to ￢, and ¢ £ — likewise), then put in compatibility normal form (NFKC), then katakana made
hiragana, then its letters made lower case, in that order. What cannot be folded character by
character is the voiced mark written apart (ｶﾞ, ﾊﾟ): the table says which characters a mark
that follows joins with, and what they become.

Run it again when the folding changes: python3 tools/make_fold_table.py (it writes the file
and formats it with clang-format).
"""
import ctypes
import ctypes.util
import pathlib
import re
import subprocess
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent

VOICED, SEMI_VOICED = "\u3099", "\u309a"
# The JIS forms of characters that CP932 decodes to other code points, and CP932's.
VARIANTS = {
    "\u301c": "\uff5e",  # 〜 ～
    "\u2212": "\uff0d",  # − －
    "\u2016": "\u2225",  # ‖ ∥
    "\u00ac": "\uffe2",  # ¬ ￢
    "\u00a2": "\uffe0",  # ¢ ￠
    "\u00a3": "\uffe1",  # £ ￡
    "\u2014": "\u2015",  # — ―
}
NO_CHARACTER = 0x110000  # plus the code: a byte or pair without a character matches itself
LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))


class Iconv:
    def __init__(self):
        libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        pointer = ctypes.POINTER(ctypes.c_char_p)
        size = ctypes.POINTER(ctypes.c_size_t)
        libc.iconv.argtypes = [ctypes.c_void_p, pointer, size, pointer, size]
        libc.iconv.restype = ctypes.c_size_t
        self.libc = libc
        self.cd = libc.iconv_open(b"UCS-4LE", b"CP932")

    def decode(self, data):
        """The one code point of a character, or None."""
        self.libc.iconv(self.cd, None, None, None, None)
        source = ctypes.create_string_buffer(data, len(data))
        target = ctypes.create_string_buffer(64)
        in_at = ctypes.c_char_p(ctypes.addressof(source))
        in_left = ctypes.c_size_t(len(data))
        out_at = ctypes.c_char_p(ctypes.addressof(target))
        out_left = ctypes.c_size_t(64)
        result = self.libc.iconv(self.cd, ctypes.byref(in_at), ctypes.byref(in_left),
                                 ctypes.byref(out_at), ctypes.byref(out_left))
        if result == ctypes.c_size_t(-1).value or in_left.value or 64 - out_left.value != 4:
            return None
        return chr(int.from_bytes(target.raw[:4], "little"))


def line_drawing():
    """The old machine's line-drawing codes, which no CP932 table has, as the screen shows them."""
    source = (ROOT / "src" / "text" / "glyphs.cpp").read_text(encoding="utf-8")
    table = source[source.index("kLineDrawing[] = {"):]
    table = table[:table.index("};")]
    codes = {int(code, 16): chr(int(point, 16))
             for code, point in re.findall(r"\{0x([0-9A-F]{4}), U'\\u([0-9A-F]{4})'", table)}
    assert len(codes) == 6, codes
    return codes


def kana(c):
    o = ord(c)
    if 0x30A1 <= o <= 0x30F6:
        return chr(o - 0x60)
    if o in (0x30FD, 0x30FE):
        return chr(o - 0x60)
    return c


def lower(c):
    low = c.lower()
    return low if len(low) == 1 else c


def fold(text):
    text = "".join(VARIANTS.get(c, c) for c in text)
    text = unicodedata.normalize("NFKC", text)
    return "".join(lower(kana(c)) for c in text)


def joins(text):
    """The folded forms of the text's last character with a voiced and a semi-voiced mark after
    it, where the mark joins it; None where neither does."""
    base = fold(text)
    if not base or unicodedata.combining(base[-1]):
        return None
    results = []
    for mark in (VOICED, SEMI_VOICED):
        joined = fold(text + mark)
        if joined == base + mark:
            results.append(0)
        else:
            assert len(joined) == len(base) and joined[:-1] == base[:-1], (text, joined)
            results.append(ord(joined[-1]))
    return tuple(results) if any(results) else None


def main():
    iconv = Iconv()
    drawn = line_drawing()
    characters = []  # (table index, text or None, the code)
    for b in range(256):
        is_lead = b in LEADS
        c = None if is_lead else iconv.decode(bytes([b]))
        characters.append((b, c, b))
    for li, lead in enumerate(LEADS):
        for ti, trail in enumerate(TRAILS):
            code = lead << 8 | trail
            text = drawn.get(code) or iconv.decode(bytes([lead, trail]))
            characters.append((256 + li * len(TRAILS) + ti, text, code))

    pool = []
    pool_at = {}
    compositions = [(0, 0)]
    composition_at = {}

    def fold_entry(units, join):
        """A fold and its join in one word (see fold_table.hpp)."""
        assert all(u < 1 << 21 for u in units) and join < 256
        if len(units) == 1:
            return join << 24 | units[0]
        key = tuple(units)
        if key not in pool_at:
            pool_at[key] = len(pool)
            pool.extend(units)
        assert 2 <= len(units) <= 7 and len(pool) < (1 << 21)  # kMostUnits
        return join << 24 | len(units) << 21 | pool_at[key]

    def join_entry(text):
        if text == VOICED or text == "\uff9e":
            return 0xFE  # kVoicedMark
        if text == SEMI_VOICED or text == "\uff9f":
            return 0xFF  # kSemiVoicedMark
        j = joins(text)
        if j is None:
            return 0
        if j not in composition_at:
            composition_at[j] = len(compositions)
            compositions.append(j)
        assert len(compositions) < 0xF0
        return composition_at[j]

    high_marks = set()
    folds = []
    outputs = set()
    for index, text, code in characters:
        if text is None:
            folds.append(NO_CHARACTER + code)
            continue
        folded = fold(text)
        assert folded, hex(code)
        assert fold(folded) == folded, hex(code)
        units = [ord(c) for c in folded]
        outputs.update(folded)
        for c in folded:
            if unicodedata.combining(c) and c not in (VOICED, SEMI_VOICED):
                high_marks.add(ord(c))
                assert unicodedata.combining(c) > unicodedata.combining(VOICED)
        folds.append(fold_entry(units, join_entry(text)))

    # Code points: every one a character decodes to, what they fold to, the JIS forms and the
    # marks. Only those that do not fold to themselves alone, or that a mark joins, are listed.
    domain = {text for _, text, _ in characters if text is not None}
    domain |= outputs | set(VARIANTS) | {VOICED, SEMI_VOICED, "\uff9e", "\uff9f"}
    domain |= {chr(c) for c in range(0x3041, 0x3100)}
    code_points = []
    for c in sorted(domain):
        folded = fold(c)
        assert fold(folded) == folded, hex(ord(c))
        outputs.update(folded)
        join = join_entry(c)
        if folded == c and join == 0:
            continue
        code_points.append((ord(c), fold_entry([ord(u) for u in folded], join)))
    assert outputs <= domain | outputs

    target = ROOT / "src" / "text" / "fold_table.cpp"
    out = open(target, "w", encoding="utf-8")
    out.write("// Made by tools/make_fold_table.py from the C library's CP932 converter, the screen's\n"
              f"// line-drawing codes and the Unicode {unicodedata.unidata_version} data; do not edit.\n")
    out.write('#include "text/fold_table.hpp"\n\nnamespace tavrin::fold_table {\n\n')

    def rows(values, per_row, form):
        for i in range(0, len(values), per_row):
            out.write("    " + " ".join(form(v) + "," for v in values[i:i + per_row]) + "\n")

    out.write("const std::uint32_t kCharacterFolds[kCharacters] = {\n")
    rows(folds, 8, lambda v: f"0x{v:X}")
    out.write("};\n\nconst char32_t kPool[] = {\n")
    rows(pool, 8, lambda v: f"0x{v:X}")
    out.write("};\n\nconst Composition kCompositions[] = {\n")
    rows(compositions, 4, lambda v: f"{{0x{v[0]:X}, 0x{v[1]:X}}}")
    out.write(f"}};\nconst std::size_t kCompositionCount = {len(compositions)};\n\n")
    out.write("const CodePointFold kCodePointFolds[] = {\n")
    rows(code_points, 4, lambda v: f"{{0x{v[0]:X}, 0x{v[1]:X}}}")
    out.write(f"}};\nconst std::size_t kCodePointFoldCount = {len(code_points)};\n\n")
    out.write("const char32_t kHighMarks[] = {"
              + ", ".join(f"0x{m:X}" for m in sorted(high_marks)) + "};\n")
    out.write(f"const std::size_t kHighMarkCount = {len(high_marks)};\n")
    out.write("\n}  // namespace tavrin::fold_table\n")
    out.close()
    subprocess.run(["clang-format", "-i", str(target)], check=True)


if __name__ == "__main__":
    main()

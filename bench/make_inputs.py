#!/usr/bin/env python3
"""Writes the benchmarks' inputs into a scratch directory.

  python3 bench/make_inputs.py DIR

BIG.LOG     200 MiB capture log, 300 records spread evenly across it, Shift-JIS text, CR LF
BIG.ID      its ID file, a million lines; some senders are named in it, some not, so that
            the lookup reads it to its end
BIG2.ID     the same with two million lines
TINY.LOG    a log of 1 KiB, two records
SCREENS.LOG 80 records of 30 text lines each, for the screens' frames and the work per key
alone/      BIG.LOG and TINY.LOG again (hard links) without an ID file beside them

Everything is made from a fixed seed, so the inputs are the same on every run.
"""
import os
import random
import sys

HEAD = "-NUM-  -R.DATE- -R.TIME- -SENDER-"
LAYOUTS = [HEAD + "  -TEXT-", HEAD + "          -TEXT-", HEAD + "  -MAIL-", HEAD + "  -TELEGRAM-"]

# Body lines as a session log holds them: Japanese text of about 70 bytes, quotes, the odd
# line that begins with a dash or a double quote (which the parser has to look at), empty
# lines and lines longer than 80 bytes.
JAPANESE = [
    "今日は一日中雨でしたが、夕方から晴れてきました。明日は出かけられそうです。",
    "先日のオフ会ではお世話になりました。また次の機会にもよろしくお願いします。",
    "プログラムの件ですが、ソースを少し直したところ動くようになりました。",
    "ＰＣ－９８０１のメモリを増設したので、ＲＡＭディスクを作ってみました。",
    "ﾊﾝｶｸｶﾀｶﾅ ﾉ ｷﾞｮｳ ﾓ ｱﾘﾏｽ｡ ｺﾚﾊ ｻﾝﾌﾟﾙ ﾃﾞｽ｡ ﾖﾛｼｸ ｵﾈｶﾞｲ ｼﾏｽ｡ ｵﾜﾘ｡",
]
ASCII = [
    "This line is plain ASCII text of the sort that a session log holds a lot of.",
    "> quoted text from the article before, as a reply keeps it for the reader",
    "  indented line with a few words and some numbers 12345 67890 and more",
]
SPECIAL = [
    "--",
    "-- signature line of the sender",
    "\"quoted\" words at the start of a line",
    "",
    "A long line that goes on past the eightieth byte, as some hosts send them when "
    "a paragraph is not wrapped by the sender's program at all.",
]


def encode(line):
    return line.encode("cp932") + b"\r\n"


def body_chunk(rnd, size):
    pool = [encode(s) for s in JAPANESE] * 6 + [encode(s) for s in ASCII] * 3 + \
        [encode(s) for s in SPECIAL]
    out = []
    n = 0
    while n < size:
        line = rnd.choice(pool)
        out.append(line)
        n += len(line)
    return b"".join(out)


def sender(i):
    return "ABC%05d" % i


def record(i, rnd, text_lines):
    layout = LAYOUTS[i % len(LAYOUTS)]
    title = "記事の題名その%d です" % i
    out = []
    if i % 25 == 0:
        out.append('";SIG%02d"' % (i // 25))
    out.append(layout)
    if layout.endswith("  -TEXT-") and i % 7 == 0:
        out.append("  %3d  95/03/13 10:00:00 DEF5678  *passed over" % (i % 1000))
    num = "%5d" % (i + 1)
    if layout == LAYOUTS[1]:
        out.append("%s  95/03/14 21:05:33 %-8s  (extra) %s" % (num, sender(i), title))
    else:
        out.append("%s  95/03/14 21:05:33 %-8s  %s" % (num, sender(i), title))
    # Numbered, so that no two lines of a page are alike (a screen library finds a scroll by
    # lines that occur once).
    for k in range(text_lines):
        text = JAPANESE[(i + k) % len(JAPANESE)] if k % 3 else ASCII[k % len(ASCII)]
        out.append("%02d %s" % (k, text))
    return b"".join(encode(line) for line in out)


def write_log(path, size, records, text_lines, seed):
    rnd = random.Random(seed)
    chunks = [body_chunk(rnd, 1 << 20) for _ in range(3)]
    between = size // records
    with open(path, "wb") as f:
        written = 0
        for i in range(records):
            block = record(i, rnd, text_lines)
            f.write(block)
            written += len(block)
            target = (i + 1) * between
            k = 0
            while written < target:
                chunk = chunks[(i + k) % len(chunks)]
                part = chunk if target - written >= len(chunk) else chunk[: target - written]
                if part is not chunk:
                    # end the filler on a line end
                    cut = part.rfind(b"\r\n")
                    part = part[: cut + 2] if cut >= 0 else b""
                    if not part:
                        break
                f.write(part)
                written += len(part)
                k += 1


def write_ids(path, lines):
    # Every third record's sender is named, near the end so that the search goes far; the
    # others are not named at all and the file is read to its end.
    named = {lines * (k + 1) // 101: sender(3 * k) for k in range(100)}
    with open(path, "wb") as f:
        buf = []
        for n in range(lines):
            if n in named:
                buf.append(("%s TARO%d\r\n" % (named[n], n % 1000)).encode("cp932"))
            else:
                buf.append(("XYZ%07d HANAKO%d\r\n" % (n, n % 97)).encode("cp932"))
            if len(buf) >= 100000:
                f.write(b"".join(buf))
                buf = []
        f.write(b"".join(buf))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_log(os.path.join(out, "BIG.LOG"), 200 << 20, 300, 20, 1)
    write_ids(os.path.join(out, "BIG.ID"), 1_000_000)
    write_ids(os.path.join(out, "BIG2.ID"), 2_000_000)
    write_log(os.path.join(out, "TINY.LOG"), 1 << 10, 2, 3, 2)
    write_log(os.path.join(out, "SCREENS.LOG"), 200 << 10, 80, 30, 3)
    with open(os.path.join(out, "tavrin.cfg"), "wb") as f:
        f.write(b"TAB=4\r\n")
    alone = os.path.join(out, "alone")
    os.makedirs(alone, exist_ok=True)
    for name in ("BIG.LOG", "TINY.LOG"):
        target = os.path.join(alone, name)
        if os.path.exists(target):
            os.remove(target)
        os.link(os.path.join(out, name), target)


if __name__ == "__main__":
    main()

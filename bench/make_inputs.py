#!/usr/bin/env python3
"""Writes the benchmarks' inputs into a scratch directory.

  python3 bench/make_inputs.py DIR

Four logs of 200 MiB, each of a shape that the reading treats differently, with 300 records
spread evenly across it (every layout, passed-over lines, SIG headers), Shift-JIS text, CR LF:

BIG.LOG      the present log: lines of about 70 bytes of Japanese and ASCII text, a few in a
             hundred beginning with '-' or '"', some longer than 80 bytes
SHORT.LOG    host output: about ten million short lines (menus, prompts, rules, quotes), 45 %
             of them beginning with '-' or '"'
ARTICLES.LOG long Japanese articles: paragraphs of 100 to 2000 bytes on one line each
LONG.LOG     very long lines, of 4 KiB to 256 KiB each

and besides them:

BIG.ID      BIG.LOG's ID file, a million lines; some senders are named in it, some not, so that
            the lookup reads it to its end
BIG2.ID     the same with two million lines
TINY.LOG    a log of 1 KiB, two records
SCREENS.LOG 80 records of 30 text lines each, for the screens' frames and the work per key
alone/      the logs again (hard links) without an ID file beside them
small/      the four shapes again at 2 MiB, with as many records, for the growth of memory
year/       a year of evenings: 365 logs of 1 MiB named by day (BBS0101.LOG ... BBS1231.LOG),
            the present log's shape with 300 records each, the first 20 of every day the last
            20 of the day before listed again; no ID file

Everything is made from a fixed seed, so the inputs are the same on every run.
"""
import datetime
import os
import random
import sys

HEAD = "-NUM-  -R.DATE- -R.TIME- -SENDER-"
LAYOUTS = [HEAD + "  -TEXT-", HEAD + "          -TEXT-", HEAD + "  -MAIL-", HEAD + "  -TELEGRAM-"]
LOG_SIZE = 200 << 20
RECORDS = 300
SHAPES = ("BIG.LOG", "SHORT.LOG", "ARTICLES.LOG", "LONG.LOG")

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
# What a host sends between listings: menus, prompts, rules and quoted names, most of them
# short; those that begin with '-' or '"' are 45 % of the lines.
HOST_DASH = [
    "-" * 40,
    "-- more -- (RET で続きます)",
    "- 1 フォーラム一覧  - 2 電子会議室",
    "- 3 データライブラリ",
    "-NEWS- 本日のお知らせ",
    "--",
    "-",
    "-----+-----+-----+-----",
]
HOST_QUOTE = [
    "\"はい\" と入力して下さい",
    "\"OK\"",
    "\"#3 ボード\" に入りました",
    "\"",
    "\"ABC01234\" さんが入室しました",
]
HOST_OTHER = [
    "コマンド? (H:ヘルプ)",
    "OK",
    "",
    " 12 題名 95/03/14 21:05",
    "番号 : 1234 (0:終了)",
    "  5 さんが参加中です",
    "> ",
    "選択して下さい(1-9) :",
    "Hit any key to continue",
    "ﾒｯｾｰｼﾞ ｱﾘ (3 ﾂｳ)",
]
PARAGRAPH = "".join(JAPANESE[:4]) + "「引用」や（括弧）も、数字の１２３も入ります。"


def encode(line):
    return line.encode("cp932") + b"\r\n"


def body_chunk(rnd, size):
    pool = [encode(s) for s in JAPANESE] * 6 + [encode(s) for s in ASCII] * 3 + \
        [encode(s) for s in SPECIAL]
    return lines_chunk(rnd, size, lambda: rnd.choice(pool))


def lines_chunk(rnd, size, line):
    out = []
    n = 0
    while n < size:
        one = line()
        out.append(one)
        n += len(one)
    return b"".join(out)


def host_line(rnd):
    r = rnd.random()
    if r < 0.27:
        return encode(rnd.choice(HOST_DASH))
    if r < 0.45:
        return encode(rnd.choice(HOST_QUOTE))
    return encode(rnd.choice(HOST_OTHER))


def paragraph(rnd, low, high):
    """A line of Japanese text of low to high bytes, cut after a whole character."""
    text = PARAGRAPH.encode("cp932")
    want = rnd.randint(low, high)
    out = (text * (want // len(text) + 1))[:want]
    # a cut in the middle of a double-byte character would leave a lead byte at the end
    i = 0
    while i < len(out):
        i += 2 if (0x81 <= out[i] <= 0x9F or 0xE0 <= out[i] <= 0xFC) else 1
    if i > len(out):
        out = out[:-1]
    return out + b"\r\n"


def long_line(rnd):
    """A line of 4 KiB to 256 KiB: words of ASCII and Japanese, as an unwrapped page."""
    words = [w.encode("cp932") for w in
             ("data", "-", "\"x\"", "1234", "テキスト", "ﾃｷｽﾄ", "--", "line", "ＡＢＣ", "of")]
    want = rnd.randint(4 << 10, 256 << 10)
    out = []
    n = 0
    while n < want:
        w = rnd.choice(words) + b" "
        out.append(w)
        n += len(w)
    return b"".join(out) + b"\r\n"


def sender(i):
    return "ABC%05d" % i


def record_head(i, number=None, date="95/03/14"):
    layout = LAYOUTS[i % len(LAYOUTS)]
    title = "記事の題名その%d です" % i
    out = []
    if i % 25 == 0:
        out.append('";SIG%02d"' % (i // 25))
    out.append(layout)
    if layout.endswith("  -TEXT-") and i % 7 == 0:
        out.append("  %3d  95/03/13 10:00:00 DEF5678  *passed over" % (i % 1000))
    num = "%5d" % (i + 1 if number is None else number)
    if layout == LAYOUTS[1]:
        out.append("%s  %s 21:05:33 %-8s  (extra) %s" % (num, date, sender(i), title))
    else:
        out.append("%s  %s 21:05:33 %-8s  %s" % (num, date, sender(i), title))
    return b"".join(encode(line) for line in out)


def numbered_text(i, text_lines):
    # Numbered, so that no two lines of a page are alike (a screen library finds a scroll by
    # lines that occur once).
    out = []
    for k in range(text_lines):
        text = JAPANESE[(i + k) % len(JAPANESE)] if k % 3 else ASCII[k % len(ASCII)]
        out.append("%02d %s" % (k, text))
    return b"".join(encode(line) for line in out)


def write_log(path, size, records, article, chunks):
    """Records spread evenly across the log, the chunks of filler cycled between them."""
    between = size // records
    with open(path, "wb") as f:
        written = 0
        for i in range(records):
            block = article(i)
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


def write_shapes(out, size):
    rnd = random.Random(1)
    present = [body_chunk(rnd, 1 << 20) for _ in range(3)]
    write_log(os.path.join(out, "BIG.LOG"), size, RECORDS,
              lambda i: record_head(i) + numbered_text(i, 20), present)

    rnd = random.Random(4)
    host = [lines_chunk(rnd, 1 << 20, lambda: host_line(rnd)) for _ in range(3)]
    write_log(os.path.join(out, "SHORT.LOG"), size, RECORDS,
              lambda i: record_head(i) + numbered_text(i, 12), host)

    rnd = random.Random(5)
    paragraphs = [lines_chunk(rnd, 1 << 20, lambda: paragraph(rnd, 100, 2000)) for _ in range(3)]
    articles = [lines_chunk(rnd, 120 << 10, lambda: paragraph(rnd, 100, 2000)) for _ in range(8)]
    write_log(os.path.join(out, "ARTICLES.LOG"), size, RECORDS,
              lambda i: record_head(i) + articles[i % len(articles)], paragraphs)

    rnd = random.Random(6)
    lines = [lines_chunk(rnd, 4 << 20, lambda: long_line(rnd)) for _ in range(3)]
    texts = [long_line(rnd) for _ in range(8)]
    write_log(os.path.join(out, "LONG.LOG"), size, RECORDS,
              lambda i: record_head(i) + texts[i % len(texts)], lines)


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


YEAR_LOG_SIZE = 1 << 20
YEAR_REPEATS = 20


def write_year(out):
    """365 evenings of 1995, each a log of the present shape; a day's first records are the
    day before's last (same number, date, time and sender), as a host lists the newest
    articles again. Every day numbers its records from 1: its date tells them apart."""
    os.makedirs(out, exist_ok=True)
    rnd = random.Random(7)
    filler = [body_chunk(rnd, 1 << 20) for _ in range(3)]
    day = datetime.date(1995, 1, 1)
    for n in range(365):
        def article(i, n=n):
            d, k = (n - 1, RECORDS - YEAR_REPEATS + i) if n > 0 and i < YEAR_REPEATS else (n, i)
            date = (datetime.date(1995, 1, 1) + datetime.timedelta(days=d)).strftime("%y/%m/%d")
            # The SIG header line that the repeats and the day's own records come under.
            sig = encode('";SIG%02d"' % (k // 25)) if n > 0 and i in (0, YEAR_REPEATS) else b""
            return sig + record_head(k, date=date) + numbered_text(k, 20)
        write_log(os.path.join(out, day.strftime("BBS%m%d.LOG")), YEAR_LOG_SIZE, RECORDS,
                  article, filler)
        day += datetime.timedelta(days=1)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_shapes(out, LOG_SIZE)
    small = os.path.join(out, "small")
    os.makedirs(small, exist_ok=True)
    write_shapes(small, LOG_SIZE // 100)
    write_ids(os.path.join(out, "BIG.ID"), 1_000_000)
    write_ids(os.path.join(out, "BIG2.ID"), 2_000_000)
    rnd = random.Random(2)
    write_log(os.path.join(out, "TINY.LOG"), 1 << 10, 2,
              lambda i: record_head(i) + numbered_text(i, 3), [body_chunk(rnd, 1 << 20)])
    rnd = random.Random(3)
    write_log(os.path.join(out, "SCREENS.LOG"), 200 << 10, 80,
              lambda i: record_head(i) + numbered_text(i, 30), [body_chunk(rnd, 1 << 20)])
    with open(os.path.join(out, "tavrin.cfg"), "wb") as f:
        f.write(b"TAB=4\r\n")
    alone = os.path.join(out, "alone")
    os.makedirs(alone, exist_ok=True)
    for name in SHAPES + ("TINY.LOG",):
        target = os.path.join(alone, name)
        if os.path.exists(target):
            os.remove(target)
        os.link(os.path.join(out, name), target)
    write_year(os.path.join(out, "year"))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

Seeds are small: the sample log and the e2e fixture with their ID files, the configurations,
the key sequences the console tests type, and a few grids and prompts. Run it again after
changing a seed here; the fuzzer finds its way from these to everything else."""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
ID_SEPARATOR = b"\n==== ID ====\n"
HEADING = b"-NUM-  -R.DATE- -R.TIME- -SENDER-"


def sjis(text):
    return text.encode("cp932")


def crlf(*lines):
    return b"".join(line + b"\r\n" for line in lines)


def log_seeds():
    samples = ROOT / "samples"
    fixtures = ROOT / "tests" / "e2e" / "fixtures"
    yield "sample", (samples / "SELV1220.LOG").read_bytes() + ID_SEPARATOR + (
        samples / "SELV.ID").read_bytes()
    yield "fixture", (fixtures / "bbs0315.log").read_bytes() + ID_SEPARATOR + (
        fixtures / "BBS.ID").read_bytes()
    data = b"  123  95/03/14 21:05:33 ABC1234   "
    yield "every_layout", crlf(
        b'";' + sjis("プログラム") + b'"',
        HEADING + b"  -TEXT-", b"  122  95/03/13 10:00:00 DEF5678  *passed over", data + b"Hello",
        b"text",
        HEADING + b"  -CONTENTS-", data + sjis("日本語の題"),
        HEADING + b"          -TEXT-", data + b"(extra) Second topic",
        HEADING + b"          -CONTENTS-", data + b"1234567 " + b"T" * 40,
        HEADING + b"  -MAIL-", data + b"Meeting",
        HEADING + b"  -TELEGRAM-", data + sjis("電報です"),
        b'";""QUOTED"NAME', b'";' + b"N" * 40,
        HEADING + b"  -TEXT-") + ID_SEPARATOR + crlf(b"ABC12345 LONGER", b"ABC1234 TARO",
                                                     b"DEF5678", b"DEF5678  TWO BLANKS")
    yield "long_lines_and_ctrl_z", crlf(
        HEADING + b"  -MAIL-" + b"x" * 60, data + b"y" * 70, b"z" * 80, b"\r" + b"a" * 5,
        b"\x00nul", HEADING + b"  -TEXT-") + b"\x1a" + crlf(HEADING + b"  -MAIL-", data)
    yield "sigs_named_as_markers", crlf(
        b'";** MAIL **"', HEADING + b"  -TEXT-", data + b"an article, not a mail",
        b'";' + sjis("@@ 電報 @@"), HEADING + b"          -TEXT-", data + b"1234567 no telegram")
    yield "hostile", crlf(
        b'";EVIL\x1b]2;SIG\x07', HEADING + b"  -TEXT-",
        data + b"\x1b]0;PWNED\x07 title", b"\x1b[2J clear", HEADING + b"  -MAIL-",
        data + b"\x9b2J c1")


def log_edges_seeds():
    # Two bytes of shift (512 puts the log on the edge itself), then a log.
    data = b"  123  95/03/14 21:05:33 ABC1234   "
    for name, shift in [("on_the_edge", 512), ("before_it", 0), ("after_it", 1023)]:
        yield name, shift.to_bytes(2, "little") + crlf(
            b'";PROGRAM"', HEADING + b"  -TEXT-", data + b"Hello", b"text",
            HEADING + b"  -TEXT-", data + b"Re: " + sjis("漢字") * 11, b"reply",
            HEADING + b"  -MAIL-", data + b"Meeting", b"x" * 100) + b"\x1a" + crlf(
                HEADING + b"  -MAIL-", data + b"after the end")


def config_seeds():
    yield "sample", (ROOT / "samples" / "tavrin.cfg").read_bytes()
    yield "installed", (ROOT / "config" / "tavrin.cfg").read_bytes()
    yield "every_key", crlf(
        b"EDITOR=vi", b"L_OPT.=+123456", b"UP_DIR=", b"EX_DIR=/ex/", b"ID_DIR=id/",
        b"TMP_DIR=/tmp/", b"BIN_DIR=/bin dir/", b"HANDLE=" + b"H" * 30,
        b"USER=ls -l", b"USER2=cat x", b"TAB=-3", b"TAB= +260", b"TELEG=NO",
        b"BLUE_BACK=3", b"CLICK=9", b"RES_OPEN=LOG", b";EDITOR=commented", b"[EOF]",
        b"EDITOR=after the end")
    yield "long_values", crlf(b"EDITOR=" + b"e" * 100, b"TMP_DIR" + b"=" * 90) + b"\x1a" + crlf(
        b"HANDLE=past ctrl-z")
    yield "control_bytes", crlf(b"HANDLE TARO\rY\r;", b"BIN_DIR /bin/\r\tX", b"UP_DIR up\x7f/",
                                b"EX_DIR ex\x1b/")


# Byte 0 of a key decoder seed picks the codeset (0 UTF-8, 1 Shift-JIS, 2 EUC-JP), byte 1
# the bytes between pauses (0: one pause at the end).
KEYS = [b"\x1b[A", b"\x1bOA", b"\x1b[1;2A", b"\x1b[3;2~", b"\x1b[6~", b"\x1b[1;2H", b"\x1b[7$",
        b"\x1bOP", b"\x1b[[A", b"\x1b[15;2~", b"\x1bO2P", b"\x1b[21~", b"\x1b[1;5P", b"\x7f",
        b"\r", b"\n", b"\x1b", b"\x1bx", b"\x1b[12345678901234567890~", b"\x1b[?1;2c"]


def key_seeds():
    yield "sequences", b"\x00\x00" + b"".join(KEYS)
    yield "sequences_with_pauses", b"\x00\x01" + b"".join(KEYS)
    text = "日本語ｶﾀｶﾅ〜－¥"
    yield "utf8_text", b"\x00\x00" + text.encode("utf-8") + b"\xe6\x97" + b"\x1b[A"
    yield "sjis_text", b"\x01\x00" + sjis("日本語ｶﾀｶﾅ") + b"\x81" + b"\x1b[B"
    yield "euc_text", b"\x02\x03" + text.encode("euc-jp", "replace") + b"\x8f\xa2\xb7\x8e"
    # The mouse: SGR presses, a release, the wheel, a drag, and the old form's three bytes.
    yield "mouse_reports", (b"\x00\x00" + b"\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;1;1M\x1b[<65;80;25M"
                            b"\x1b[<32;3;3M\x1b[<16;2;300M\x1b[M *%\x1b[Ma!!")


def u16(n):
    return bytes([(n >> 8) & 0xFF, n & 0xFF])


# Text screen seed: rows, key line, then operations (0 locate, 1 attr, 2 put_cell,
# 3 put_text, 4 fill_attr, 5 save and restore, 6 restore elsewhere, 7 clear).
def screen_seeds():
    title = sjis("［ＳＩＧ］日本語のタイトル")
    yield "text_and_boxes", bytes([24, 1]) + (
        b"\x00" + u16(10) + u16(3) + b"\x01\xe1" + b"\x03\x04" + bytes([len(title)]) + title +
        b"\x00" + u16(78) + u16(24) + b"\x03\x08\x05a\tb\x93\xfa" +
        b"\x02" + u16(0x93FA) + b"\x04" + u16(70) + u16(1) + u16(30) + b"\xc5" +
        b"\x05\x0c\x0a\x35\x03" + b"\x06\x20\x05\x35\x03" + b"\x07")
    yield "edges", bytes([0, 0]) + (
        b"\x00" + u16(0xFFFF) + u16(2) + b"\x03\x00\x03abc" + b"\x00" + u16(79) + u16(0) +
        b"\x02" + u16(0x8181) + b"\x04" + u16(0xFFF0) + u16(0) + u16(100) + b"\x00")
    # TABs far past the grid, where a cell's offset no longer fits 16 bits.
    yield "tabs_past_the_grid", bytes([24, 1]) + (
        b"\x01\xa5" + b"\x00" + u16(47) + u16(409) + b"\x03\xff\x02\t\t")


# Renderer seed: codeset, rows, then operations (0 text, 1 any cell, 2 attributes, 3 clear,
# 4 key line, 5 cursor, 6 redraw, 7 forget, 8 new size, 9 frame, 10 stream text over it).
def renderer_seeds():
    title = sjis("［ＳＩＧ］日本語のタイトル行　テスト☆★○※→")
    for codeset in range(3):
        yield f"title_list_{codeset}", bytes([codeset, 24]) + (
            b"\x00\x00\x00\xe1\x04" + bytes([len(title)]) + title + b"\x09" +
            b"\x00\x05\x03\xc5\x04\x0bESC\x1b\x07\x7f\x81" + b"\x02\x00\x03\x50\xe5" + b"\x09" +
            b"\x01" + u16(79) + u16(0x93FA) + b"\xe1" + b"\x05" + u16(162) + b"\x01" + b"\x09" +
            b"\x04\x00\x09\x07\x09\x0a\x05\x00\x08\x09\x00\x06\x00\xe1\x00\x02ab\x09" +
            b"\x06\x09\x08\x13\x09\x03\x09")


# Line input seed: mode (0 edit_field, 1 line_input, 2 the file-name prompt), then its
# settings and keys (0xFF and a byte: the code 0x100 + the byte of a function or edit key).
def line_input_seeds():
    na = sjis("名")
    keys = b"AB\xff\x4bX" + na + b"\xff\x4d\x08\xff\x53" + b"\x0d"
    yield "edit_field", b"\x00\x31\x02" + b"ab\x01" + keys + b"\xfe\x01\x48"
    yield "line_input", b"\x01\x18\x0e\x0c\x33" + keys
    yield "line_input_full", b"\x01\x18\x4e\x17\x05" + b"a" * 10 + na + b"\x1b"
    yield "file_name", b"\x02\x11" + b"PROG.LZH" + b"\xfe\x05" + b"\xfe\x14" + b"\x0d"
    yield "file_name_esc", b"\x02\x11*ESC*X\x0d"


# Transfer names seed: bytes 0 and 1 are how long BIN_DIR and the SIG name are, then BIN_DIR,
# the SIG name, 5 bytes of the number, then the title or name.
def transfer_seeds():
    titles = [sjis("GAME.LZH  新作"), sjis("新作ゲーム GAME.LZH"), b"ABC/DEF.TXT", b"X.C source",
              b"LONGNAME1.LZH", b"TOOLS version 2", b"", sjis("表.TXT"), b"A:\\DATA\\PROG.LZH",
              b"//a b.c d", b"..x.y", b"/bin/evil", b"\\CONFIG.SYS", b"A:\\X.BAT",
              b"\\\\HOST\\S.EXE", b"X\\..\\Y", b"..", sjis("X新作ABCDE.TXT")]
    for i, title in enumerate(titles):
        bin_dir = b"/home/taro/bbs/bin/" if i % 2 else b"BIN.D/"
        sig = b"PROGRAM" if i % 3 else sjis("日本語")
        yield f"title_{i}", bytes([len(bin_dir), len(sig)]) + bin_dir + sig + b"  123" + title


# Header box seed: the lengths of SIG, NUM, date, time, sender ID, extra and title, then them.
def header_box_seeds():
    def record(*fields):
        return bytes(len(f) for f in fields) + b"".join(fields)
    yield "wide_record", record(b"PROGRAM", b"  124", b"95/03/16", b"12:00:00", b"ABC1234",
                                b"(extra)", b"Second topic")
    yield "cut_characters", record(sjis("日本語のＳＩＧ名前がとても長い"), b"12345", b"95/03/1",
                                   b"12:00:0\x90", sjis("名前名前"), b"X\x81",
                                   b"T" * 41 + sjis("新作"))


# SIG list seed: the file as the parser writes it, with what an editor could leave in it.
def sig_list_seeds():
    yield "parser_written", crlf(b'";PROGRAM"', b'";GAMES"', b'";PROGRAM"', b'";PROG"')
    yield "edited", crlf(b'";' + b"L" * 90, b"", b'";\x00NUL', b'";TAB\t"') + b'";LAST' + \
        b"\x1a" + crlf(b'";AFTER"')


# Append seed: operations (0 another program appends, 1 it cuts, 2 the run appends, 3 the file
# replaced, 4 removed), each with a length or a place and its bytes.
def append_seeds():
    def op(code, data=b""):
        return bytes([code, len(data)]) + data
    yield "outside_writers", (op(2, b"X\nY\n") + op(0, b"a\r\nb") + op(2, b"Z\n") +
                              op(0, b"\x1a") + op(2, b"W\n") + bytes([1, 100]) + op(2, b"V\n") +
                              op(3, b"new\r\n" + b"x" * 85) + op(2, b"U\n") + bytes([4]) +
                              op(2, b"T\n"))


# Request texts seed: the lengths of SIG, NUM, sender ID, title, extra, handle, typed name and
# BIN_DIR, the weekday and the minute, then those bytes.
def request_texts_seeds():
    def fields(*f):
        return bytes(len(x) for x in f[:8]) + bytes([2, 5]) + b"".join(f[:8])
    yield "worked_example", fields(b"PROGRAM", b"  124", b"ABC1234", b"Second topic", b"(extra)",
                                   b"TARO", b"PROG.LZH", b"/home/taro/bin/")
    yield "hostile", fields(sjis("日本語") + b"\x8d", b"1\r2", b"AB\nC", b"../x/..\x1b[2J",
                            b"", sjis("太郎"), b"A:\\X.BAT", b"bin/")


# Search seed: the TAB width (and nine times the scans' instructions: 0 portable, 1 SSE2, 2 AVX2),
# the text's length and bytes, then a log.
def search_seeds():
    log = (ROOT / "tests" / "e2e" / "fixtures" / "bbs0315.log").read_bytes()
    yield "worked_example", bytes([4, 5]) + b"hello" + log
    yield "shift_jis", bytes([0, 4]) + sjis("本語") + crlf(
        b'";SIG"', HEADING + b"  -TEXT-", b"  123  95/03/14 21:05:33 ABC1234   " + sjis("日本語"),
        b"\t" + sjis("日本語") + b"\tHELLO", sjis("語本") + b"hello")
    data = b"  123  95/03/14 21:05:33 ABC1234   "
    yield "tabs_and_blanks", bytes([0 + 9 * 2, 7]) + b"nee dle" + crlf(
        HEADING + b"  -TEXT-", data + b"Title", b"nee\tdle", b"NEE  DLE", b"x" * 80 + b"needle",
        b"ne\x00edle", b'"#; end', b"needle after the end", HEADING + b"  -MAIL-", data + b"Mail",
        sjis("アニメ") + b"\tNeedle")


# Folding seed: the length of the text looked for and its bytes, a place to look from, then the
# text looked in.
def fold_seeds():
    def seed(needle, start, haystack):
        return bytes([len(needle)]) + needle + bytes([start]) + haystack
    yield "kana", seed(sjis("わがはい"), 0, sjis("吾輩はﾜｶﾞﾊｲ、ワガハイ、わがはいである。"))
    yield "width_and_case", seed(sjis("ＡＢＣ１"), 3, b"abc1 " + sjis("ａｂｃ１ＡＢＣ１") + b"ABC1")
    yield "marks", seed(b"\xde", 0, sjis("´") + b"\xde\xb6\xde\xdf\xde" + sjis("㌢゛") + b"\xde")
    yield "straddling", seed(b"A\x83\x42", 1, b"\x83\x41\x83\x42\x82\x82\x82\xa0\x83")


# Export seed: the log's name, the kind (0 mail, 1 telegram, else the SIG that follows), SIG,
# NUM, date, time, sender ID, handle, title and extra, each after its length; then the text.
def record_export_seeds():
    def fields(log, kind, *f):
        return bytes([len(log)]) + log + bytes([kind]) + b"".join(bytes([len(x)]) + x for x in f)
    yield "article", fields(b"BBS0315.LOG", 2, b"PROGRAM", b"  124", b"95/03/16", b"12:00:00",
                            b"ABC1234", sjis("太郎"), sjis("日本語の題名"), b"") + \
        sjis("本文です") + b"\n\tTAB\n"
    yield "controls_and_codes", fields(sjis("ログ.LOG"), 0, b"  3 ", b"95/03/16", b"1\x1b[2J",
                                       b"AB\x00C", b"\x85\x86", b"\x7f\x81", b"(x)") + \
        b"\x85\x86\x1b]0;x\x07\r\x81\n\xfc"
    yield "telegram", fields(b"L", 1, b"", b"", b"", b"ID", b"", b"", b"") + b"hello"


# Command lines seed: the arguments, each ended by a NUL.
def command_line_seeds():
    lines = {"log": [b"BBS0315.LOG"], "options": [b"--help", b"--vers", b"--frobnicate=1"],
             "double_dash": [b"--", b"-x.log"], "short_and_names": [b"-x", b"A.LOG", b"B.LOG"],
             "dash_alone": [b"-", b"--version"],
             "export": [b"--export=jsonl", b"A.LOG", b"--", b"-B.LOG"],
             "export_apart": [b"--exp", b"text", b"A.LOG", b"A.LOG"]}
    for name, arguments in lines.items():
        yield name, b"\0".join(arguments)


# Read marks seed: a state file as a run writes it, one torn in a line, one of another program,
# the marks a run kept waiting for the lock.
def read_marks_seeds():
    heading = (b"# tavrin read marks: SIG, number, date, time and sender ID of each record read, a TAB"
               b" between them (Shift-JIS bytes; \\xHH for a control byte or a backslash)\n")
    line = b"PROGRAM\t  123\t95/03/14\t21:05:33\tABC1234\n"
    yield "written", heading + line + sjis("アニメ") + b"\t   45\t95/03/15\t08:10:00\tXYZ\\x5C9\n"
    yield "torn", heading + line + b"PROGRAM\t  124\t95/03"
    yield "foreign", b"[Marks]\nlast=3\n"
    yield "waiting", (b"# tavrin read marks waiting for the lock\n+" + line + b"-" + line +
                      b"-FUZZ\t    1\t95/04/01\t10:00:00\tFZZ0001\n")


# Placeholder seeds: field values that a shell would run, split or expand, at one shell or two.
def command_placeholders_seeds():
    yield "substitutions", b"$(>S1)`>S2`"
    yield "quotes", b"\"$(>I)\"'\\''\"; *"
    yield "newlines", b"a\nb\n\n"
    yield "percent", b"%s %% %n\\"
    # "ソ" and "表": Shift-JIS characters whose second byte is a backslash.
    yield "backslash_trail", sjis("ソ表") + b"'" + sjis("ソ") + b"\""
    yield "number", b"  123"


def prompt_history_seeds():
    heading = (b"# tavrin prompt history: the prompt, a TAB and the text typed at it, the oldest"
               b" first (Shift-JIS bytes; \\xHH for a control byte or a backslash)\n")
    yield "written", heading + b"search\tRe: " + sjis("ドラゴン") + b"\nsave\tsaved/\x95\\x5C.txt\n"
    yield "full", heading + b"".join(b"save\t%d.txt\n" % i for i in range(205))
    yield "torn", heading + b"pipe\tless\nsea"
    yield "foreign", b"[History]\nlast=3\n"


def main():
    for target, seeds in [("log_parser", log_seeds), ("config", config_seeds),
                          ("key_decoder", key_seeds), ("text_screen", screen_seeds),
                          ("frame_renderer", renderer_seeds), ("line_input", line_input_seeds),
                          ("transfer_names", transfer_seeds), ("header_box", header_box_seeds),
                          ("sig_list", sig_list_seeds), ("append_file", append_seeds),
                          ("request_texts", request_texts_seeds), ("search", search_seeds),
                          ("command_line", command_line_seeds), ("read_marks", read_marks_seeds),
                          ("prompt_history", prompt_history_seeds),
                          ("record_export", record_export_seeds),
                          ("log_edges", log_edges_seeds),
                          ("command_placeholders", command_placeholders_seeds),
                          ("fold", fold_seeds)]:
        folder = CORPUS / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the sample files: the configuration, a capture log and its ID file.

The files are Shift-JIS text with CR LF line ends, as the program and the programs around it
read and write them; this script is where their bytes can be reviewed.
Run it from anywhere: python3 samples/make_samples.py

SELV1220.LOG is an invented evening on the Selvane network: the login, the menus, two telegrams,
three mails, and the SIGs PROGRAM, GAMES and 旅行 (TRAVEL), PROGRAM visited twice. Its base name
is SELV, so SELV.ID beside it names the senders.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

ESC = "\x1b"


def encode(line):
    return line.encode("cp932")


def write_text(name, lines, end=b""):
    data = b"".join(encode(line) + b"\r\n" for line in lines) + end
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


CONFIG = [
    "; TAVRIN settings for the sample log. Lines beginning with ';' are comments;",
    "; keys are upper case. Every line stays within 80 bytes, as the reader takes",
    "; 80 bytes at a time.",
    "; The editor, and the text before a line number in its arguments (vi: +N).",
    "EDITOR=vi",
    "L_OPT.=+",
    "; Directories end with '/'; set empty: the directory TAVRIN was started in;",
    "; not set: the current directory when the file is opened.",
    ";UP_DIR=/home/taro/bbs/up/",
    ";EX_DIR=/home/taro/bbs/ex/",
    ";ID_DIR=/home/taro/bbs/",
    ";TMP_DIR=/tmp/",
    "; Put before a bare file name in upload and B-mail requests.",
    "BIN_DIR=/home/taro/bbs/bin/",
    "; Your handle, at the end of every time stamp.",
    "HANDLE=TARO",
    "; Commands for Home and Shift+Home in the title list, run by /bin/sh.",
    "USER=ls -l; echo; echo Press Return; read answer",
    "USER2=cat SELV.UP SELV.EX 2>/dev/null; echo Press Return; read answer",
    "TAB=4",
    "; TELEG=NO leaves telegrams out of the list.",
    ";TELEG=NO",
    "; RES_OPEN=LOG shows the editor the log, not the quote, beside a response.",
    ";RES_OPEN=LOG",
    "[EOF]",
    "Everything after the [EOF] line is not read.",
]

# The host's column headings.
HEAD = "-NUM-  -R.DATE- -R.TIME- -SENDER-"
NARROW = HEAD + "  -TEXT-"
NARROW_CONTENTS = HEAD + "  -CONTENTS-"
WIDE = HEAD + "          -TEXT-"
MAIL = HEAD + "  -MAIL-"
TELEGRAM = HEAD + "  -TELEGRAM-"


def data_line(num, date, time, sender, title, extra=None):
    """The line after a heading: NUM in columns 0-4, the date from 7, the time from 16, the
    sender from 25, the title from 35 (from 43 after the wide layout's extra column)."""
    assert len(sender) <= 8 and len(date) == 8 and len(time) == 8
    line = "%5d  %s %s %-8s  " % (num, date, time, sender)
    if extra is not None:
        assert len(encode(extra)) == 7, extra
        line += extra + " "
        assert len(encode(title)) <= 37, title
    else:
        assert len(encode(title)) <= 45, title
    line += title
    assert len(encode(line)) <= 80, line
    return line


def starred(num, date, time, sender, note):
    """A listed article that the host marks with "*" in column 34 and does not show."""
    line = "%5d  %s %s %-8s *%s" % (num, date, time, sender, note)
    assert encode(line)[34:35] == b"*"
    return line


def article(heading, data, text, skipped=()):
    return [heading, *skipped, data, *text]


SIG_PROGRAM = '";PROGRAM" プログラム談話室  SIG No.12'
SIG_GAMES = '";GAMES" ｹﾞｰﾑの広場  SIG No.31'
SIG_TRAVEL = '";旅行" TRAVEL 旅の便り  SIG No.47'

MENU = [
    "",
    "  1) SIG       2) メール     3) 電報",
    "  4) ファイル  5) 設定       0) ログオフ",
    "選択してください (0-5) ? ",
]


def login():
    return [
        "ATDT 03-0000-0000",
        "CONNECT 9600",
        "",
        "=" * 60,
        "        Selvane BBS Network   ＳＥＬＶＡＮＥ  ホスト 3号機",
        "             ようこそ セルヴァーン・ネットへ",
        "=" * 60,
        "ID : SLV10001",
        "パスワード : ********",
        "",
        "TARO さん、こんばんは。前回の接続は 95/12/19 22:41 でした。",
        "お知らせ： 12/24 の 02:00-05:00 は保守のため停止します。",
        "",
        "電報が 2 通届いています。",
    ]


def telegrams():
    return [
        *article(TELEGRAM, data_line(1, "95/12/20", "19:02:11", "SLV20417", "今夜 チャットに来ませんか？"),
                 ["HANAKO より: 21時から GAMES のチャット室にいます。"]),
        *article(TELEGRAM, data_line(2, "95/12/20", "20:15:40", "SLV30999", "ﾃｽﾄ ﾃﾞﾝﾎﾟｳ"),
                 ["ﾃﾞﾝﾎﾟｳ ﾉ ﾃｽﾄ ﾃﾞｽ｡ ｵﾍﾝｼﾞ ﾊ ｲﾘﾏｾﾝ｡"]),
        "",
        *MENU,
        "2",
        "未読のメールが 3 通あります。",
    ]


def mails():
    return [
        *article(MAIL, data_line(45, "95/12/18", "08:10:00", "SLV20417", "忘年会の場所"),
                 ["TARO さん", "", "忘年会は 12/23 の 18:30 から、駅前の「さくら亭」です。",
                  "会費は 4000 円。遅れる人は電報で。", "", "            HANAKO",
                  "削除しますか (Y/N) ? N"]),
        *article(MAIL, data_line(46, "95/12/19", "23:55:02", "SLV10452", "Re: ソースの件"),
                 ["> 例のソース、見てもらえますか？", "", "見ました。二か所だけ直しました:", "",
                  "\tfor (i = 0; i < n; i++)", "\t\tsum += a[i];\t/* ここ */", "",
                  "削除しますか (Y/N) ? N"]),
        *article(MAIL, data_line(47, "95/12/20", "12:00:00", "SLV00007",
                                 "【重要】パスワード変更のお願いと規約の改定!!"),
                 ["Selvane BBS Network 運営事務局です。",
                  "年末の保守にあわせて、パスワードの変更をお願いします。",
                  "削除しますか (Y/N) ? N"]),
        *MENU,
        "1",
        "SIG 番号 ? 12",
    ]


PROGRAM_TITLES = [
    ("SLV10452", "Ｃ言語のポインタについて"),
    ("SLV20417", "Re: Ｃ言語のポインタについて"),
    ("SLV30999", "ｱｾﾝﾌﾞﾗ ﾉ ｼﾂﾓﾝ"),
    ("SLV10001", "MAKEFILE の書き方"),
    ("SLV41234", "Re: MAKEFILE の書き方"),
    ("SLV10452", "端末ソフトのマクロ"),
    ("SLV20417", "Re: 端末ソフトのマクロ"),
    ("SLV55555", "ISH で送ります: sample.lzh"),
    ("SLV30999", "ﾀﾌﾞ ﾉ ﾊﾊﾞ ﾊ 4 ｶ 8 ｶ"),
    ("SLV10001", "Re: ﾀﾌﾞ ﾉ ﾊﾊﾞ ﾊ 4 ｶ 8 ｶ"),
    ("SLV41234", "エスケープシーケンスの実験"),
    ("SLV10452", "長い行のテスト"),
]


def program_text(i, sender, title):
    if title == "エスケープシーケンスの実験":
        # A log holds whatever the host sent: this escape sequence clears a terminal.
        return ["画面を消すには " + ESC + "[2J を送ります。", "色も変えられます: " + ESC + "[33m黄色" + ESC + "[m",
                "表示する側で無害にしてください。"]
    if title == "長い行のテスト":
        return ["この行は 80 バイトより長いので、二つの行として読まれます。" +
                "折り返しの位置は文字でなくバイトで数えます。",
                "短い行。"]
    if title.startswith("ﾀﾌﾞ"):
        return ["\tﾀﾌﾞ ﾉ ｱﾄ ﾉ ﾓｼﾞ", "a\tb\tc\td", "\t\t二つのタブ"]
    if title.startswith("ISH"):
        return ["sample.lzh を ISH で送ります。", "(ISH の本文はここでは省略します)"]
    return ["%s です。" % sender, "「%s」の本文です。" % title,
            "ひらがな、カタカナ、漢字、ﾊﾝｶｸｶﾀｶﾅ、ＡＢＣ。"]


def sig_program_first():
    lines = [SIG_PROGRAM, "最新の書き込みから読みます。"]
    num = 120
    for i, (sender, title) in enumerate(PROGRAM_TITLES):
        num += 1
        skipped = ()
        if i == 2:
            # Two articles that the host lists but does not show.
            skipped = (starred(num, "95/12/19", "10:00:00", "SLV99999", "削除されました"),
                       starred(num + 1, "95/12/19", "10:05:00", "SLV99999", "削除されました"))
            num += 2
        heading = NARROW_CONTENTS if i == 5 else NARROW
        lines += article(heading, data_line(num, "95/12/%02d" % (8 + i), "21:%02d:33" % (i * 4),
                                            sender, title),
                         program_text(i, sender, title), skipped)
    lines += ['"#;PROGRAM" コマンド (R,W,N,Q) ? N']
    return lines


GAMES = [
    ("SLV20417", "(RPG)  ", "ドラゴンの倒し方"),
    ("SLV30999", "(ﾊﾟｽﾞﾙ)", "倉庫番 面 42"),
    ("SLV10001", "(雑談) ", "年末年始は何を遊ぶ？"),
    ("SLV41234", "(RPG)  ", "Re: ドラゴンの倒し方"),
    ("SLV20417", "       ", "見出しなしの書き込み"),
    ("SLV55555", "(STG)  ", "弾幕の避け方講座 その1"),
    ("SLV10452", "(ﾊﾟｽﾞﾙ)", "Re: 倉庫番 面 42"),
    ("SLV30999", "(雑談) ", "ｹﾞｰﾑｾﾝﾀｰ ﾉ ｵﾓｲﾃﾞ"),
    ("SLV20417", "(STG)  ", "Re: 弾幕の避け方講座 その1"),
]


def sig_games():
    lines = ["SIG 番号 ? 31", SIG_GAMES]
    num = 300
    for i, (sender, extra, title) in enumerate(GAMES):
        num += 1
        skipped = ()
        if i == 4:
            skipped = (starred(num, "95/12/20", "09:00:00", "SLV99999", "ﾖﾐﾀﾞｼ ﾃﾞｷﾏｾﾝ"),)
            num += 1
        lines += article(WIDE, data_line(num, "95/12/%02d" % (12 + i), "22:%02d:00" % (i * 5),
                                         sender, title, extra),
                         ["%s の書き込み。" % title, "ゲームの話をしましょう。"], skipped)
    lines += [SIG_GAMES + " (次の SIG へ)"]
    return lines


TRAVEL = [
    ("SLV41234", "北海道の冬"),
    ("SLV20417", "京都の紅葉、見頃は？"),
    ("SLV10001", "Re: 京都の紅葉、見頃は？"),
    ("SLV30999", "ﾘｮｺｳ ﾉ ﾓﾁﾓﾉ"),
    ("SLV55555", "沖縄でダイビング"),
    ("SLV10452", "夜行列車の旅"),
]


def sig_travel():
    lines = ["SIG 番号 ? 47", SIG_TRAVEL]
    for i, (sender, title) in enumerate(TRAVEL):
        lines += article(NARROW, data_line(501 + i, "95/12/%02d" % (1 + i * 3), "07:%02d:15" % (i * 7),
                                           sender, title),
                         ["%s。" % title, "写真は後で ISH で送ります。"])
    return lines


def sig_program_again():
    # Back to PROGRAM for the articles written during this evening; the log ends with the
    # text of the last one, as when the line dropped.
    lines = ["SIG 番号 ? 12", SIG_PROGRAM, "新しい書き込みが 2 件あります。"]
    lines += article(NARROW, data_line(140, "95/12/20", "21:58:02", "SLV20417", "今夜のチャットのログ"),
                     ["チャットのログを置いておきます。", ""])
    lines += article(NARROW, data_line(141, "95/12/20", "22:03:47", "SLV10001", "Re: 今夜のチャットのログ"),
                     ["ありがとうございます。", "この書き込みでログは終わります。"])
    return lines


def capture_log():
    return (login() + telegrams() + mails() + sig_program_first() + sig_games() + sig_travel() +
            sig_program_again())


ID_FILE = [
    "SLV20417 HANAKO",
    "SLV10452 ｼﾞﾛｰ",
    "SLV10001 TARO",
    "SLV30999 ﾃｽﾀｰ",
    "SLV41234 \u5c71\u7530",  # 山田
    "SLV00007 Selvane-Staff",  # longer than 8 bytes: "Selvane-"
    # SLV55555 is not named: its handle is its ID.
]


def main():
    write_text("tavrin.cfg", CONFIG)
    write_text("SELV1220.LOG", capture_log())
    write_text("SELV.ID", ID_FILE)


if __name__ == "__main__":
    main()

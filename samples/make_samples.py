#!/usr/bin/env python3
"""Writes the sample files: the configuration, a capture log and its ID file.

The files are Shift-JIS text with CR LF line ends, as the program and the programs around it
read and write them; this script is where their bytes can be reviewed.
Run it from anywhere: python3 samples/make_samples.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write_text(name, lines, end=b""):
    data = b"".join(line.encode("cp932") + b"\r\n" for line in lines) + end
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


CONFIG = [
    "; TAVRIN settings. Lines beginning with ';' are comments; keys are upper case.",
    "; The editor, and the text before a line number in its options (empty: no line option).",
    "EDITOR=vi",
    "L_OPT.=+",
    "; Directories end with '/'; an empty value means the directory TAVRIN was started in.",
    ";UP_DIR=/home/taro/bbs/up/",
    ";EX_DIR=/home/taro/bbs/ex/",
    ";ID_DIR=/home/taro/bbs/",
    ";TMP_DIR=/tmp/",
    ";BIN_DIR=/home/taro/bbs/bin/",
    "; Your handle, at the end of every time stamp.",
    "HANDLE=TARO",
    "; Commands for HOME and SHIFT+HOME in the title list.",
    ";USER=ls -l",
    ";USER2=df -h .",
    "TAB=4",
    "; TELEG=NO leaves telegrams out of the list; RES_OPEN=LOG shows the log beside a response.",
    ";TELEG=NO",
    ";RES_OPEN=LOG",
    "[EOF]",
    "Everything after the [EOF] line is not read.",
]


def main():
    write_text("tavrin.cfg", CONFIG)


if __name__ == "__main__":
    main()

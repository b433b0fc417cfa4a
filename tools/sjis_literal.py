#!/usr/bin/env python3
"""Prints a UTF-8 text as a C++ string literal of its Shift-JIS (code page 932) bytes.

Used to write the program's Shift-JIS texts into the source; each literal keeps the text
beside it in a comment, and a test turns the bytes back to check them.
"""
import sys


def literal(text: str) -> str:
    out = []
    for b in text.encode("cp932"):
        if b == 0x0A:
            out.append("\\n")
        elif b == 0x09:
            out.append("\\t")
        elif 0x20 <= b < 0x7F and chr(b) not in '"\\':
            out.append(chr(b))
        else:
            out.append("\\x%02X" % b)
    s = "".join(out)
    # A hex escape swallows following hex digits: split the literal there.
    fixed = []
    i = 0
    while i < len(s):
        fixed.append(s[i])
        if s[i] == "\\" and s[i + 1] == "x":
            fixed.append(s[i + 1 : i + 4])
            i += 4
            if i < len(s) and s[i] in "0123456789abcdefABCDEF":
                fixed.append('" "')
            continue
        i += 1
    return '"' + "".join(fixed) + '"'


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        print(literal(arg.encode().decode("unicode_escape").encode("latin-1").decode("utf-8")))

#pragma once

namespace tavrin {

// The codes read_key yields: a byte of typed text (Shift-JIS, a double-byte character as two
// codes), or one of the program's codes for a function or edit key, 0x100 and the scan code
// the old keyboard gave it.
inline constexpr int kKeyRollUp = 0x101;
inline constexpr int kKeyRollDown = 0x102;
inline constexpr int kKeyHelp = 0x104;
inline constexpr int kKeyShiftHomeClr = 0x105;
inline constexpr int kKeyHomeClr = 0x11A;
inline constexpr int kKeyF1 = 0x13B;
inline constexpr int kKeyUp = 0x148;
inline constexpr int kKeyLeft = 0x14B;
inline constexpr int kKeyRight = 0x14D;
inline constexpr int kKeyDown = 0x150;
inline constexpr int kKeyIns = 0x152;
inline constexpr int kKeyDel = 0x153;
inline constexpr int kKeyShiftF1 = 0x154;
inline constexpr int kKeyShiftF10 = 0x15D;
inline constexpr int kKeyReturn = 0x0D;
inline constexpr int kKeyEsc = 0x1B;
inline constexpr int kKeyBs = 0x08;
inline constexpr int kKeyTab = 0x09;
inline constexpr int kKeySpace = 0x20;
inline constexpr int kKeyCtrlL = 0x0C;
// Not a key of the old keyboard: the terminal changed size (or came back after a stop), and
// the screen is to be laid out again and drawn whole.
inline constexpr int kKeyResize = 0x200;

}  // namespace tavrin

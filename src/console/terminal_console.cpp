#include "console/terminal_console.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console_modes.hpp"
#include "console/control_sequences.hpp"
#include "console/frame_renderer.hpp"
#include "console/terminfo.hpp"
#include "console/tty.hpp"
#include "platform/write_all.hpp"
#include "text/glyphs.hpp"
#include "text/stream_codeset.hpp"

namespace tavrin {

namespace {

// A child may have left the terminal non-blocking (the flag belongs to the open file, which
// it shares): write_all then waits until the terminal takes bytes again instead of dropping
// the rest of a frame. What the terminal does not take at all is lost with it: nothing to
// report to.
void write_out(std::string_view bytes, int fd = STDOUT_FILENO) {
  write_all(fd, bytes);
}

void clear_non_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// The modes a child may leave set that no shell expects either, put back at every way out:
// mouse tracking, origin mode, bracketed paste, the keypad and cursor keys in application
// mode.
std::string child_modes_off() {
  std::string out;
  for (std::string_view part :
       {sequence::kMouseTrackingOff, sequence::kOriginModeOff, sequence::kBracketedPasteOff,
        sequence::kNumericKeypad, sequence::kNormalCursorKeys}) {
    out += part;
  }
  return out;
}

// What a child may leave changed that the frames rely on, put back: the alternate screen
// (unless the program's own screen is up: the terminal is to stay on it), those modes, a
// scrolling region, colours and the cursor; the line-drawing set in G0 or shifted to G1,
// insert mode, autowrap off.
std::string after_child(bool leave_alternate) {
  std::string out(leave_alternate ? sequence::kMainScreen : std::string_view{});
  out += child_modes_off();
  for (std::string_view part :
       {sequence::kWholeScreenScrolls, sequence::kResetColours, sequence::kHideCursor,
        sequence::kAsciiInG0, sequence::kShiftIn, sequence::kReplaceMode, sequence::kAutowrap}) {
    out += part;
  }
  return out;
}

}  // namespace

std::string leave_own_screen(FrameRenderer& renderer, const TextScreen& screen, bool on_it) {
  std::string out(sequence::kResetColours);
  if (on_it) out += sequence::kMainScreen;
  out += sequence::kShowCursor;
  out += renderer.as_lines(screen, std::clamp(screen.console_y, 0, screen.rows - 1));
  return out;
}

namespace {

void append_cursor_to(std::string& out, int x, int y) {
  append_csi(out, y + 1, x + 1, 'H');
}

void append_column_to(std::string& out, int x) {
  append_csi(out, x + 1, 'G');
}

}  // namespace

struct TerminalConsole::State {
  explicit State(const std::string& codeset_name)
      : tty(STDIN_FILENO, codeset_name), codeset(codeset_name), glyphs(codeset), renderer(glyphs) {}

  void send_frame(const TextScreen& screen) {
    // An answer to the question of the first frame may have come while the log was read.
    if (asked) {
      tty.key_waiting();
      take_report();
    }
    std::string bytes = renderer.frame(screen);
    if (!taken && mouse) {
      bytes.insert(0, sequence::kMouseReportsOn);
      mouse_reporting = true;
    }
    if (!taken && ask_width && kind == TerminalKind::terminal) {
      // vim's way to learn the terminal's ambiguous width: a line glyph written where the
      // terminal tells where the cursor went; the frame's clear takes it away at once.
      std::string probe;
      append_csi(probe, kProbeRow, 1, 'H');
      probe += glyphs.of_sjis(0x849F).text();
      probe += sequence::kAskCursorPosition;
      bytes = probe + bytes;
      asked = true;
    }
    // The program's own screen, first: the width's question and the frame go onto it, and
    // the frame clears it. Every frame that takes it is a whole one.
    if (alternate && !on_alternate) {
      bytes.insert(0, sequence::kAlternateScreen);
      on_alternate = true;
      tell_signals();
    }
    last_frame = screen;
    taken = true;
    alone = false;
    if (bytes.empty()) return;
    write_out(bytes);
    // A frame leaves the terminal in SGR 0; the stream's colours go out again before its text.
    stream_colours_sent = false;
  }

  // A terminal that knows no size of its own (a serial line) reports 0 x 0.
  void read_size() {
    if (kind != TerminalKind::terminal) return;
    const WindowSize size = tty.window_size();
    rows = size.rows > 0 ? size.rows : kUnknownSizeRows;
    columns = size.columns > 0 ? size.columns : kColumns;
    tell_signals();
  }

  // What the signal handlers send when the process stops or dies: the modes a child may have
  // left set and the mouse reports off, and the normal screen, the shell's own when the
  // program's is up; on the one screen, the cursor below the picture after that.
  void tell_signals() {
    std::string give_back = child_modes_off();
    give_back += sequence::kMainScreen;
    tty.set_signal_give_back(give_back);
    std::string cursor;
    if (!on_alternate) append_csi(cursor, std::clamp(rows, 1, 999), 1, 'H');
    set_cursor_below_picture_for_signals(cursor);
  }

  void next_row(const TextScreen& screen, int& y) {
    if (y + 1 < screen.rows) {
      ++y;
    } else {
      renderer.cover_picture(screen);
    }
  }

  // The answer to the question of the first frame: the glyph took one column or two.
  void take_report() {
    const KeyDecoder::CursorReport report = tty.take_report();
    if (!asked || report.row != kProbeRow) return;
    const int width = report.column - 1;
    if (width != 1 && width != 2) return;
    asked = false;
    renderer.set_ambiguous_columns(width);
  }

  // Before the terminal goes back to the user or to a child: an answer still to come would
  // reach them as typed text, so it is waited for a moment and taken in.
  void settle_question() {
    if (!asked) return;
    tty.wait_for_report(kAnswerWait);
    take_report();
    asked = false;
  }

  static constexpr int kUnknownSizeRows = 24;
  static constexpr std::chrono::milliseconds kAnswerWait{300};
  // Not row 1: a cursor report on row 1 looks like Shift or Alt with F3.
  static constexpr int kProbeRow = 2;

  Tty tty;
  std::string codeset;
  TerminalKind kind = TerminalKind::terminal;
  Glyphs glyphs;
  FrameRenderer renderer;
  int rows = 0;
  int columns = 0;
  bool taken = false;            // the first frame has gone out: the program has the screen
  bool alone = false;            // a message stands alone on the terminal instead of the screen
  bool ask_width = true;         // the first frame asks how wide the terminal draws a line glyph
  bool asked = false;            // and the answer has not come yet
  bool mouse = false;            // MOUSE=ON on a terminal
  bool colours = true;           // NO_COLOR not set: colours and the black background
  bool mouse_reporting = false;  // the terminal reports the mouse now
  bool alternate = false;        // ALTSCREEN=ON on a terminal
  bool on_alternate = false;     // the terminal shows the program's own screen now
  bool has_alternate = true;     // unless the terminfo entry has none
  std::string note;              // what the terminfo entry said
  TextScreen last_frame{25};
  std::string stream_colours;
  bool stream_colours_sent = true;
};

TerminalConsole::TerminalConsole() : state_(std::make_unique<State>(terminal_codeset())) {
  State& s = *state_;
  if (!s.tty.is_terminal() || ::isatty(STDOUT_FILENO) != 1) {
    s.kind = TerminalKind::not_a_terminal;
  } else if (const char* term = std::getenv("TERM");
             term != nullptr && std::strcmp(term, "dumb") == 0) {
    s.kind = TerminalKind::dumb;
  } else if (term != nullptr) {
    // A type without an entry here keeps the sequences every terminal of today takes.
    const TerminfoEntry entry = read_terminfo(term);
    const std::string name = "TERM=" + printable_type(term);
    if (entry.found && !entry.addresses_cursor) {
      s.kind = TerminalKind::dumb;
      s.note = name + " cannot move the cursor (its terminfo entry has no cup)";
    } else if (entry.found) {
      s.has_alternate = entry.alternate_screen;
      s.renderer.set_monochrome(!entry.colours);
      if (!entry.colours) {
        s.note = name + " has no colours: drawn in one";
      } else if (!entry.alternate_screen) {
        s.note = name + " has no alternate screen: drawn on its one screen";
      }
    }
  }
  s.read_size();
}

TerminalConsole::~TerminalConsole() = default;

int TerminalConsole::rows() const {
  return state_->rows;
}
int TerminalConsole::columns() const {
  return state_->columns;
}

void TerminalConsole::present(const TextScreen& screen) {
  state_->send_frame(screen);
}

void TerminalConsole::write_stream(TextScreen& screen, std::string_view sjis) {
  State& s = *state_;
  if (!s.taken) {
    write_out(convert_stream_text(s.glyphs, sjis, ::isatty(STDOUT_FILENO) == 1 ? "\r\n" : "\n"));
    return;
  }
  s.send_frame(screen);
  int x = std::clamp(screen.console_x, 0, kColumns - 1);
  int y = std::clamp(screen.console_y, 0, screen.rows - 1);
  std::string out;
  append_cursor_to(out, x, y);
  if (!s.stream_colours_sent) {
    out += s.stream_colours;
    // The old console wrote its stream on the black screen; on a light terminal theme its
    // colours need that background too.
    if (s.colours) out += sequence::kBlackBackground;
  }
  s.stream_colours_sent = true;
  std::size_t pos = 0;
  while (pos < sjis.size()) {
    const std::uint16_t code = take_sjis_char(sjis, pos);
    if (code == '\n') {
      out += "\r\n";
      x = 0;
      s.next_row(screen, y);
      continue;
    }
    const int width = code > 0xFF ? 2 : 1;
    if (x + width > kColumns) {
      out += "\r\n";
      x = 0;
      s.next_row(screen, y);
    }
    const Glyph& g = s.glyphs.of_sjis(code);
    if (width == 2 && g.width == GlyphWidth::ambiguous) {
      out += "  ";
      append_column_to(out, x);
      out += g.text();
      if (x + 2 < kColumns) append_column_to(out, x + 2);
    } else {
      out += g.text();
    }
    s.renderer.cover_cells(screen, y * screen.columns + x, width);
    x += width;
    // The old console moves to the next row as soon as the last column is written.
    if (x == kColumns) {
      out += "\r\n";
      x = 0;
      s.next_row(screen, y);
    }
  }
  write_out(out);
  s.renderer.forget_terminal_state();
  screen.console_x = x;
  screen.console_y = y;
}

void TerminalConsole::write_error(std::string_view sjis) {
  write_out(convert_stream_text(state_->glyphs, sjis, ::isatty(STDERR_FILENO) == 1 ? "\r\n" : "\n"),
            STDERR_FILENO);
}

void TerminalConsole::write_error_in(TextAttr attr, std::string_view sjis) {
  if (::isatty(STDERR_FILENO) != 1) {
    write_out(convert_stream_text(state_->glyphs, sjis, "\n"), STDERR_FILENO);
    return;
  }
  if (!state_->colours) {
    write_out(convert_stream_text(state_->glyphs, sjis), STDERR_FILENO);
    return;
  }
  std::string out = console_attr_sequence(attr);
  out += sequence::kBlackBackground;
  out += convert_stream_text(state_->glyphs, sjis);
  out += sequence::kResetColours;
  write_out(out, STDERR_FILENO);
}

void TerminalConsole::write_stream_control(std::string_view bytes) {
  State& s = *state_;
  // Without colours the stream's text is in the terminal's own.
  s.stream_colours = s.colours ? std::string(bytes) : std::string(sequence::kResetColours);
  std::string out = s.stream_colours;
  if (s.taken && s.colours) out += sequence::kBlackBackground;
  write_out(out);
  s.stream_colours_sent = true;
  s.renderer.forget_terminal_state();
}

TerminalKind TerminalConsole::kind() const {
  return state_->kind;
}

std::string TerminalConsole::sjis_from_terminal(std::string_view text) const {
  return sjis_from_terminal_text(text, state_->codeset);
}

void TerminalConsole::set_ambiguous_width(int columns) {
  State& s = *state_;
  s.ask_width = columns != 1 && columns != 2;
  if (!s.ask_width) s.renderer.set_ambiguous_columns(columns);
}

void TerminalConsole::set_colours(bool on) {
  state_->colours = on;
  state_->renderer.set_colours(on);
}

void TerminalConsole::set_mouse(bool on) {
  State& s = *state_;
  s.mouse = on && s.kind == TerminalKind::terminal;
}

void TerminalConsole::set_alternate_screen(bool on) {
  State& s = *state_;
  s.alternate = on && s.kind == TerminalKind::terminal && s.has_alternate;
}

std::string TerminalConsole::terminal_note() const {
  return state_->note;
}

std::string TerminalConsole::codeset() const {
  return state_->codeset;
}

int TerminalConsole::read_key() {
  State& s = *state_;
  for (;;) {
    const int b = s.tty.read_key();
    if (b == kCursorReported) {
      // The line glyphs shown are drawn again for the width the terminal gives them.
      const int before = s.renderer.ambiguous_columns();
      s.take_report();
      if (s.taken && !s.alone && s.renderer.ambiguous_columns() != before) {
        s.send_frame(s.last_frame);
      }
      continue;
    }
    if (b == kTerminalChanged) {
      // The stop's handler gave the shell its screen back: the next frame takes it again.
      if (take_resumed()) s.on_alternate = false;
      s.read_size();
      s.renderer.redraw_all();
      // Back from a stop, whose handler switched the reports off with the rest.
      if (s.mouse_reporting) write_out(sequence::kMouseReportsOn);
    }
    return b;
  }
}

void TerminalConsole::show_alone(std::string_view sjis) {
  State& s = *state_;
  std::string out(sequence::kHideCursor);
  out += sequence::kResetColours;
  out += sequence::kHome;
  out += sequence::kClearScreen;
  out += convert_stream_text(s.glyphs, sjis);
  write_out(out);
  s.renderer.redraw_all();
  s.alone = true;
}
void TerminalConsole::drop_repeated_escape() {
  state_->tty.drop_repeated_escape();
}
bool TerminalConsole::key_waiting() {
  return state_->tty.key_waiting();
}
bool TerminalConsole::wait_for_input(int timeout_ms) {
  return state_->tty.wait_for_input(timeout_ms);
}
void TerminalConsole::pause(std::chrono::milliseconds duration) {
  state_->tty.pause(duration);
}
void TerminalConsole::flush_input() {
  state_->tty.flush();
}
void TerminalConsole::enter_input_mode() {
  state_->tty.enter_input_mode();
}
void TerminalConsole::restore_user_modes() {
  State& s = *state_;
  // A way out that gave the picture back without finish().
  if (s.mouse_reporting) write_out(sequence::kMouseReportsOff);
  s.mouse_reporting = false;
  if (s.on_alternate) write_out(sequence::kMainScreen);
  s.on_alternate = false;
  s.tell_signals();
  s.tty.restore();
}

// The child gets the terminal as the user keeps it: their modes and colours, the cursor
// shown, the normal screen cleared, its output starting at the console cursor (row 2).
void TerminalConsole::hand_over_to_child(const TextScreen& screen) {
  State& s = *state_;
  s.settle_question();
  const int x = std::clamp(screen.console_x, 0, kColumns - 1);
  const int y = std::clamp(screen.console_y, 0, screen.rows - 1);
  std::string out(s.mouse_reporting ? sequence::kMouseReportsOff : std::string_view{});
  out += sequence::kWholeScreenScrolls;
  out += sequence::kResetColours;
  if (s.on_alternate) {
    out += sequence::kMainScreen;
    s.on_alternate = false;
    s.tell_signals();
  }
  out += sequence::kHome;
  out += sequence::kClearScreen;
  append_csi(out, y + 1, x + 1, 'H');
  out += sequence::kShowCursor;
  write_out(out);
  s.tty.restore();
  s.renderer.redraw_all();
}

// Whatever the child left set is put back before the whole grid is sent anew (after_child),
// the terminal blocking again; keys typed while it ran are not the program's.
void TerminalConsole::take_back_from_child(TextScreen&) {
  State& s = *state_;
  clear_non_blocking(STDIN_FILENO);
  clear_non_blocking(STDOUT_FILENO);
  clear_non_blocking(STDERR_FILENO);
  s.tty.enter_input_mode();
  std::string out = after_child(true);
  if (s.mouse_reporting) out += sequence::kMouseReportsOn;
  write_out(out);
  s.tty.flush();
  s.renderer.redraw_all();
  s.stream_colours_sent = false;
}

// The modes a program that wrote over the screen may have changed, as after a child.
void TerminalConsole::repaint() {
  State& s = *state_;
  std::string out = after_child(!s.on_alternate);
  if (s.mouse_reporting) out += sequence::kMouseReportsOn;
  write_out(out);
  s.renderer.redraw_all();
}

void TerminalConsole::finish(const TextScreen& screen) {
  State& s = *state_;
  s.settle_question();
  // What a child may have set was set back when the program took the terminal again; the
  // mouse reports are the program's own.
  std::string out(s.mouse_reporting ? sequence::kMouseReportsOff : std::string_view{});
  if (s.alternate) {
    out += leave_own_screen(s.renderer, screen, s.on_alternate);
    s.on_alternate = false;
    s.mouse_reporting = false;
    s.tell_signals();
    write_out(out);
    s.renderer.forget_terminal_state();
    return;
  }
  s.send_frame(screen);
  const int x = std::clamp(screen.console_x, 0, kColumns - 1);
  const int y = std::clamp(screen.console_y, 0, screen.rows - 1);
  // No scrolling region is left set: every frame resets the one it used.
  out += s.renderer.hand_back(x, y);
  s.mouse_reporting = false;
  write_out(out);
  s.renderer.forget_terminal_state();
}

// The child's cursor is lost with the modes put back (leaving the alternate screen moves it):
// a new line at the foot scrolls what the child wrote up by one, and the text stands there.
void TerminalConsole::show_after_child(std::string_view sjis) {
  State& s = *state_;
  std::string out;
  append_csi(out, std::clamp(s.rows, 1, 999), 1, 'H');
  out += "\r\n";
  out += convert_stream_text(s.glyphs, sjis);
  write_out(out);
}

void TerminalConsole::show_after_child_again(std::string_view sjis) {
  State& s = *state_;
  std::string out;
  append_csi(out, std::clamp(s.rows, 1, 999), 1, 'H');
  out += sequence::kEraseToRowEnd;
  out += convert_stream_text(s.glyphs, sjis);
  write_out(out);
}

}  // namespace tavrin

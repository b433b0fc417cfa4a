/*
 * Drives the program through its terminal session and judges both the screen it draws and the
 * bytes it sends. Key helpers press a key and then pump the session until a condition on the
 * screen holds, so that the next key is not sent too early. The checks for a finished run all meet
 * in ended_with_terminal_back, which goes from the exit status to the screen, the work
 * directories, the whole output and finally the terminal modes. no_foreign_sequences walks that
 * output byte by byte with the small CSI and UTF-8 readers at the top.
 */
#include "harness/hostile_checks.hpp"

#include <vterm.h>

#include <cstdio>
#include <filesystem>

#include "harness/browse_checks.hpp"
#include "harness/program_texts.hpp"
#include "harness/screen_checks.hpp"
#include "harness/title_list_checks.hpp"

namespace tavrin::e2e {

namespace {

using Key = Emulator::Key;
using std::chrono::milliseconds;

// Shows up to 12 bytes from the offending one on, fewer at the end of the output. The cast to
// unsigned char keeps a byte such as E3 from being sign-extended and printed as FFFFFFE3, which
// would not fit the buffer.
std::string hex_around(std::string_view output, std::size_t at) {
  std::string hex;
  const std::size_t end = std::min(output.size(), at + 12);
  for (std::size_t i = at; i < end; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, " %02X", static_cast<unsigned char>(output[i]));
    hex += text;
  }
  return hex;
}

::testing::AssertionResult sent(std::string_view output, std::size_t at, std::string_view what) {
  return ::testing::AssertionFailure()
         << "the program sent " << what << " at byte " << at << ":" << hex_around(output, at);
}

// Where the UTF-8 character at `at` ends, or npos when it is not well formed; its code point
// in code.
std::size_t utf8_end(std::string_view text, std::size_t at, char32_t& code) {
  const auto b = static_cast<unsigned char>(text[at]);
  // The high bits of the first byte give the length. A continuation byte (10xxxxxx) or a byte from
  // F8 up gets 0 and is refused, as is a character cut off by the end of the text.
  const std::size_t length = b < 0x80           ? 1
                             : (b >> 5) == 0x6  ? 2
                             : (b >> 4) == 0xE  ? 3
                             : (b >> 3) == 0x1E ? 4
                                                : 0;
  if (length == 0 || at + length > text.size()) return std::string_view::npos;
  // The shift leaves just the payload bits of the first byte: 1F for two bytes, 0F for three, 07
  // for four. E3 81 82 gives 3, then 3 << 6 | 1 = C1, then C1 << 6 | 2 = U+3042.
  code = length == 1 ? b : b & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[at + i]);
    if ((c & 0xC0) != 0x80) return std::string_view::npos;
    code = (code << 6) | (c & 0x3F);
  }
  return at + length;
}

// A control sequence that starts at output[at] (ESC [): its end, parameters and final byte.
struct Csi {
  std::size_t end = 0;
  std::string_view parameters;
  char final_byte = 0;
};

// The caller has already seen ESC [ at this place, so the parameters start two bytes on. They take
// in the intermediate bytes too, since the range 20 to 3F covers both.
Csi read_csi(std::string_view output, std::size_t at) {
  Csi csi;
  std::size_t i = at + 2;
  while (i < output.size() && output[i] >= 0x20 && output[i] <= 0x3F)
    ++i;
  csi.parameters = output.substr(at + 2, i - at - 2);
  // A sequence cut off by the end of the output gets the final byte 0 and an end one past the
  // size, which matches no case in the caller's switch and ends its loop.
  csi.final_byte = i < output.size() ? output[i] : 0;
  csi.end = i + 1;
  return csi;
}

}  // namespace

// Row 0 and the bottom row are left out, so a key-help line in reverse video is not taken for the
// bar. One cell without reverse rules a row out, and the topmost full row wins.
int bar_row(const Emulator& screen) {
  for (int row = 1; row < screen.rows() - 1; ++row) {
    bool reversed = true;
    for (int column = 0; column < screen.columns() && reversed; ++column)
      reversed = screen.cell(row, column).reverse;
    if (reversed) return row;
  }
  return -1;
}

::testing::AssertionResult answers_keys(TerminalSession& session, int records, bool opens_viewer) {
  // A reference to the live emulator, so after each key the same s shows the new screen, in the
  // conditions as in the failure messages.
  const Emulator& s = session.screen();
  if (!shows_title_list(s)) return ::testing::AssertionFailure() << "no title list\n" << shown(s);
  const int row = bar_row(s);
  if (row < 0) return ::testing::AssertionFailure() << "no bar\n" << shown(s);
  // Makes a condition for press_for. The wanted row is copied into the inner lambda, which
  // outlives the call that made it.
  const auto bar_on = [](int wanted) {
    return [wanted](const Emulator& screen) { return bar_row(screen) == wanted; };
  };
  // With fewer than two records the bar has no next row to go to, so the pair of moves is left
  // out. UP is pressed only after DOWN has been seen to work, and it leaves the bar where the next
  // step expects it.
  if (records >= 2) {
    if (!press_for(session, Key::Down, bar_on(row + 1))) {
      return ::testing::AssertionFailure()
             << "DOWN put the bar on row " << bar_row(s) << ", not " << row + 1 << "\n"
             << shown(s);
    }
    if (!press_for(session, Key::Up, bar_on(row))) {
      return ::testing::AssertionFailure() << "UP did not bring the bar back\n" << shown(s);
    }
  }
  if (opens_viewer) {
    if (!press_for(session, Key::Enter, shows_viewer)) {
      return ::testing::AssertionFailure() << "RET opened no viewer\n" << shown(s);
    }
    // Seeing the list is not enough here: the bar must also be on the row it had before the viewer
    // opened.
    if (!press_for(session, Key::Enter, [&](const Emulator& screen) {
          return shows_title_list(screen) && bar_on(row)(screen);
        })) {
      return ::testing::AssertionFailure() << "RET did not come back to the bar\n" << shown(s);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ended_with_terminal_back(TerminalSession& session,
                                                    const RunDirectory& dir,
                                                    const std::string& tmp_dir, int exit_status) {
  // The exit comes first because everything below describes the state a finished run leaves
  // behind. A run ended by a signal has no exit code to compare, so it is reported separately.
  const ExitStatus status = session.wait_exit(milliseconds(10000));
  if (!status.exited) {
    return ::testing::AssertionFailure()
           << "ended by signal " << status.signal
           << (status.signal == SIGKILL ? " (killed after the deadline)" : "") << "\n"
           << shown(session.screen());
  }
  if (status.code != exit_status) {
    return ::testing::AssertionFailure()
           << "exit status " << status.code << ", not " << exit_status;
  }
  const Emulator& s = session.screen();
  if (!s.cursor_visible()) return ::testing::AssertionFailure() << "the cursor stays hidden";
  const Pen pen = s.pen();
  // -1 stands for the terminal's default colour, so a colour set explicitly fails even if it looks
  // the same as the default. Bold is not part of the pen and is not judged.
  if (pen.reverse || pen.blink || pen.underline || pen.colour != -1 || pen.background != -1) {
    return ::testing::AssertionFailure()
           << "text written next would have colour " << pen.colour << " on " << pen.background
           << (pen.reverse ? " reverse" : "") << (pen.blink ? " blink" : "")
           << (pen.underline ? " underline" : "");
  }
  // The list holds each change since the emulator was reset, so a title that was set and later put
  // back still fails.
  for (const PropertyChange& change : s.property_changes()) {
    if (change.property == VTERM_PROP_TITLE || change.property == VTERM_PROP_ICONNAME) {
      return ::testing::AssertionFailure() << "the title was set to \"" << change.text << "\"";
    }
    // The program draws on the alternate screen and leaves it at the end (checked below);
    // reverse video and the mouse are never its.
    if ((change.property == VTERM_PROP_REVERSE || change.property == VTERM_PROP_MOUSE) &&
        change.value != 0) {
      return ::testing::AssertionFailure()
             << "terminal property " << change.property << " set to " << change.value;
    }
  }
  if (s.alternate_screen()) return ::testing::AssertionFailure() << "left on the alternate screen";
  if (dir.work_directory_left()) {
    return ::testing::AssertionFailure() << "the run's directory of work files is left";
  }
  // Other files may lie in the given directory; only names beginning with "tavrin-" count as left
  // behind. An empty tmp_dir skips the search.
  if (!tmp_dir.empty()) {
    for (const std::string& name : directory_entries(tmp_dir)) {
      if (name.starts_with("tavrin-")) {
        return ::testing::AssertionFailure() << "a directory of work files is left: " << name;
      }
    }
  }
  if (::testing::AssertionResult clean = no_foreign_sequences(session.output()); !clean) {
    return clean;
  }
  return modes_equal(session.modes_before(), session.modes_now());
}

::testing::AssertionResult leaves_with_bye(TerminalSession& session, const RunDirectory& dir,
                                           const std::string& tmp_dir) {
  session.press(Key::Escape);
  // The farewell is looked for only after the wait for the exit. The status is not used here
  // because ended_with_terminal_back asks for it again and judges it.
  session.wait_exit(milliseconds(10000));
  const Emulator& s = session.screen();
  // The farewell goes on the shell's screen below whatever stands there already (the
  // configuration's complaints, say), so it is looked for on every row.
  const std::string farewell =
      "  " + std::string(texts::kFarewell) + " " + std::string(texts::kNameAndVersion);
  bool found = false;
  for (int row = 0; row < s.rows() && !found; ++row)
    found = text_at(s, row, 0, farewell);
  if (!found) return ::testing::AssertionFailure() << "no farewell\n" << shown(s);
  return ended_with_terminal_back(session, dir, tmp_dir);
}

// Rows are joined untrimmed and only the result loses its trailing blanks. On 80 columns a line of
// 100 characters fills one row and 20 columns of the next, and a blank in column 79 of the first
// row stays between the words.
std::string fatal_detail(const Emulator& screen) {
  const auto trimmed = [](std::string row) {
    while (!row.empty() && row.back() == ' ')
      row.pop_back();
    return row;
  };
  // The search starts below row 1, which holds the fatal message itself.
  for (int row = 2; row < screen.rows(); ++row) {
    std::string line = screen.row_text(row);
    if (!line.starts_with("tavrin: ")) continue;
    // A line longer than the row goes on at the start of the next, a blank in its last cell
    // included; nothing but blank rows follows it.
    for (int next = row + 1; next < screen.rows() && !trimmed(screen.row_text(next)).empty();
         ++next)
      line += screen.row_text(next);
    return trimmed(line);
  }
  return {};
}

::testing::AssertionResult ended_with_fatal(TerminalSession& session, const RunDirectory& dir,
                                            std::string_view message, std::string_view detail_end) {
  session.wait_exit(milliseconds(10000));
  const Emulator& s = session.screen();
  if (!blank_from(s, 0) ||
      !text_at(s, 1, 0, std::string(texts::kFatalPrompt) + std::string(message))) {
    return ::testing::AssertionFailure() << "not the message \"" << message << "\"\n" << shown(s);
  }
  const std::string detail = fatal_detail(s);
  // An empty detail_end matches the end of any string, so then a "tavrin: " line with any content
  // will do.
  if (detail.empty() || !detail.ends_with(detail_end)) {
    return ::testing::AssertionFailure()
           << "no line \"tavrin: ..." << detail_end << "\" below the message\n"
           << shown(s);
  }
  return ended_with_terminal_back(session, dir, "", 1);
}

::testing::AssertionResult no_foreign_sequences(std::string_view output) {
  // The one question the program asks: where the cursor went after a line glyph, with its
  // first frame.
  bool asked_position = false;
  // The loop has no step of its own: each branch that goes on must move at past what it has read,
  // or the loop would never end.
  for (std::size_t at = 0; at < output.size();) {
    const char c = output[at];
    if (c == '\x1b') {
      // An ESC as the very last byte gives 0 here and is reported as an escape that is not a CSI.
      const char next = at + 1 < output.size() ? output[at + 1] : 0;
      if (next != '[') {
        // ESC > (the keypad in normal mode) and ESC ( B (ASCII in G0, after a child) are the
        // only other escapes the program sends.
        if (next == '(' && at + 2 < output.size() && output[at + 2] == 'B') {
          at += 3;
          continue;
        }
        if (next != '>') return sent(output, at, "an escape sequence that is not a CSI");
        at += 2;
        continue;
      }
      const Csi csi = read_csi(output, at);
      const std::string_view p = csi.parameters;
      switch (csi.final_byte) {
        // Only setting is restricted: ESC [ ? 2004 h fails, while ESC [ ? 2004 l ends in the
        // default case and passes. The parameters are compared whole, so several modes set in one
        // sequence fail as well.
        case 'h':
          // The cursor shown, autowrap on again after a child, and the program's own screen,
          // taken just before a frame (whose first bytes are a sequence).
          if (p == "?1049") {
            if (csi.end >= output.size() || output[csi.end] != '\x1b') {
              return sent(output, at, "the alternate screen taken other than before a frame");
            }
          } else if (p != "?25" && p != "?7") {
            return sent(output, at, "a mode set");
          }
          break;
        case 'n':
          // Only the first ESC [ 6 n passes. A second one, or another report request such as ESC [
          // 5 n, falls through to the failure.
          if (p == "6" && !asked_position) {
            asked_position = true;
            break;
          }
          return sent(output, at, "a query, a window or printer operation, or a reset");
        case 'c':
        case 't':
        case 'i':
        // The soft reset ESC [ ! p arrives here, because read_csi counts the ! among the
        // parameters.
        case 'p':
        case 'q':
          return sent(output, at, "a query, a window or printer operation, or a reset");
        // Everything else passes, colours, cursor movement and clearing among them.
        default:
          break;
      }
      at = csi.end;
      continue;
    }
    // SI (shift in, after a child) puts G0 back.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n' && c != '\x0f') {
      return sent(output, at, "a control byte");
    }
    char32_t code = 0;
    const std::size_t end = utf8_end(output, at, code);
    if (end == std::string_view::npos) return sent(output, at, "bytes that are not UTF-8");
    // The test needs the decoded character, since the bytes 80 to 9F are also ordinary
    // continuation bytes in Japanese text. C2 9B decodes to U+009B, the one-character form of CSI,
    // and fails.
    if (code == 0x7F || (code >= 0x80 && code <= 0x9F)) return sent(output, at, "a C1 control");
    at = end;
  }
  return ::testing::AssertionSuccess();
}

bool press_for(TerminalSession& session, Emulator::Key key,
               const std::function<bool(const Emulator&)>& shows) {
  session.press(key);
  return session.pump_until(shows, milliseconds(20000));
}

::testing::AssertionResult key_through_child(TerminalSession& session, char32_t key,
                                             const std::function<bool()>& ran,
                                             const std::function<bool(const Emulator&)>& back) {
  // Marks where the output stood before the key, so that a screen cleared earlier does not count
  // as the one cleared for this child.
  const std::size_t from = session.output().size();
  session.emulator().type(key);
  const bool done = session.pump_until(
      [&](const Emulator& s) {
        // The old screen may already satisfy back, so it counts only after a clear has been sent
        // and ran() holds. The question box also ends the wait, because the program would not go
        // on without an answer.
        return session.output().find("\x1b[2J", from) != std::string::npos && ran() &&
               (back(s) || asks_take_back(s));
      },
      milliseconds(30000));
  if (done && answered_take_back(session, back)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the child's key was not done\n"
                                       << shown(session.screen());
}

bool asks_take_back(const Emulator& screen) {
  // The question is expected on the row above the middle, row 11 of 24.
  return screen.row_text(screen.rows() / 2 - 1).find(texts::kTakeBackQuestion) != std::string::npos;
}

bool answered_take_back(TerminalSession& session, const std::function<bool(const Emulator&)>& back,
                        char32_t answer) {
  // Waits for whichever comes first. Without the box in this condition, a run that asks would sit
  // here until the wait gave up.
  if (!session.pump_until([&](const Emulator& s) { return asks_take_back(s) || back(s); })) {
    return false;
  }
  if (!asks_take_back(session.screen())) return true;
  session.type(answer);
  // The box must be gone as well, since back alone might hold while it still covers part of the
  // screen.
  return session.pump_until([&](const Emulator& s) { return !asks_take_back(s) && back(s); });
}

::testing::AssertionResult key_with_notice(TerminalSession& session, char32_t key) {
  const std::size_t from = session.output().size();
  session.emulator().type(key);
  const int middle = session.screen().rows() / 2;
  const auto asks_again = [](const Emulator& s) {
    return s.row_text(s.rows() - 1).starts_with(texts::kSameRequestQuestion);
  };
  // The notice can come and go between two looks at the screen, so its appearance is read from the
  // output since the key. Its absence from the middle row then tells that it was put away.
  const auto written = [&](const Emulator& s) {
    return session.output().find(texts::kWrittenNotice, from) != std::string::npos &&
           s.row_text(middle).find(texts::kWrittenNotice) == std::string::npos &&
           shows_title_list(s);
  };
  bool done = session.pump_until([&](const Emulator& s) { return asks_again(s) || written(s); },
                                 milliseconds(30000));
  // The first wait ends at the question or at the finished notice; only the question needs a key
  // and a second wait.
  if (done && asks_again(session.screen())) {
    // The list holds the request already: it is written again after a yes.
    session.emulator().type(U'y');
    done = session.pump_until(written, milliseconds(30000));
  }
  if (done) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the notice was not put away\n"
                                       << shown(session.screen());
}

// Gives bare names, subdirectories included but not entered. The iterator throws when the
// directory cannot be opened, so a missing path is not mistaken for an empty one.
std::set<std::string> directory_entries(const std::string& path) {
  std::set<std::string> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path))
    names.insert(entry.path().filename().string());
  return names;
}

}  // namespace tavrin::e2e

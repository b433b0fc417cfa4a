/*
 * Checks reading and writing of text files with DOS conventions: CR LF as the newline and Ctrl-Z
 * as the end of the text. The reader tests write raw bytes to a file, read it piece by piece until
 * a read delivers nothing, and compare the pieces, the end mark and the raw offsets with a table
 * or with a plain second implementation of the rules. Further tests seek back and forth, use
 * offsets beyond 32 bits, and change the file while it is being read. The writer tests go the
 * other way, from LF text to the raw bytes on disk, and check how failures are reported.
 */
#include "platform/dos_text.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// What a test expects of one read, with an equality that vectors of pieces can be compared by.
// at_end is set only when the read itself ran into the end, so a piece that stops at its newline
// or at the size limit has it false even if nothing follows.
struct Piece {
  std::string bytes;
  bool at_end;
  bool operator==(const Piece&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Piece.
void PrintTo(const Piece& p, std::ostream* os) {
  *os << ::testing::PrintToString(p.bytes) << (p.at_end ? " at_end" : "");
}

// Throws because ASSERT_ macros work only in functions that return nothing; GoogleTest turns the
// exception into a failure of the test.
DosTextReader open_or_die(const std::string& path) {
  std::optional<DosTextReader> reader = DosTextReader::open(path);
  if (!reader) throw std::runtime_error("cannot open " + path);
  return std::move(*reader);
}

// Every piece up to the first read that delivers nothing, which is not included.
std::vector<Piece> read_all(DosTextReader& reader, std::size_t max_bytes) {
  std::vector<Piece> pieces;
  // The bound turns a reader that never reaches its end into a failed test instead of a hang. It
  // is far above what the files here need: 131071 bytes in pieces of 80 are about 1640 reads.
  for (int guard = 0; guard < 100000; ++guard) {
    TextPiece piece = reader.read_piece(max_bytes);
    if (piece.nothing()) return pieces;
    pieces.push_back({piece.bytes, piece.at_end});
  }
  ADD_FAILURE() << "the reader never reached the end";
  return pieces;
}

struct ReadCase {
  const char* name;
  std::string raw;
  // Counts bytes as delivered, so a CR LF takes up one.
  std::size_t max_bytes;
  std::vector<Piece> pieces;
};

TEST(DosTextReader, PiecesOfTheFile) {
  const std::string x80(80, 'x');
  const std::string x100(100, 'x');
  // With a limit of 80, 79 bytes and their newline make one piece, while 80 bytes fill the piece
  // and leave "\n" to come alone in the next. 100 bytes come as 80 and then 20 with the newline.
  // Literals are split after \x1A where a letter from a to f follows, as the escape would swallow
  // it, and those with a NUL are given their length, as they would otherwise stop there.
  const ReadCase cases[] = {
      {"empty file", "", 80, {}},
      {"CR LF is one newline", "ab\r\ncd\r\n", 80, {{"ab\n", false}, {"cd\n", false}}},
      {"a lone CR stays a CR", "a\rb\r\n", 80, {{"a\rb\n", false}}},
      {"CR CR LF keeps the first CR", "\r\r\n", 80, {{"\r\n", false}}},
      {"a lone LF is a newline too", "a\nb\n", 80, {{"a\n", false}, {"b\n", false}}},
      {"a CR as the last byte", "a\r", 80, {{"a\r", true}}},
      {"a CR before a Ctrl-Z", "a\r\x1A\r\n", 80, {{"a\r", true}}},
      {"the last line without newline", "ab\r\ncd", 80, {{"ab\n", false}, {"cd", true}}},
      {"Ctrl-Z ends the file",
       "ab\r\n\x1A"
       "cd\r\n",
       80,
       {{"ab\n", false}}},
      {"Ctrl-Z in the middle of a line",
       "ab\r\ncd\x1A"
       "ef\r\ngh\r\n",
       80,
       {{"ab\n", false}, {"cd", true}}},
      {"Ctrl-Z first",
       "\x1A"
       "ab\r\n",
       80,
       {}},
      {"only the first Ctrl-Z counts",
       "a\x1A\x1A"
       "b",
       80,
       {{"a", true}}},
      {"a line of exactly N bytes, then an empty line",
       x80 + "\r\nz\r\n",
       80,
       {{x80, false}, {"\n", false}, {"z\n", false}}},
      {"a line of N - 1 bytes fits with its newline",
       std::string(79, 'x') + "\r\n",
       80,
       {{std::string(79, 'x') + "\n", false}}},
      {"100 bytes read as 80 and 20",
       x100 + "\r\n",
       80,
       {{x80, false}, {std::string(20, 'x') + "\n", false}}},
      {"the ID file's pieces of 50",
       std::string(60, 'y') + "\r\n",
       50,
       {{std::string(50, 'y'), false}, {std::string(10, 'y') + "\n", false}}},
      {"NUL bytes are delivered",
       std::string("a\0b\r\n", 5),
       80,
       {{std::string("a\0b\n", 4), false}}},
  };
  TempDir dir;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("f.txt"), c.raw);
    DosTextReader reader = open_or_die(dir.file("f.txt"));
    EXPECT_EQ(read_all(reader, c.max_bytes), c.pieces);
    // Past the end every read delivers nothing.
    EXPECT_TRUE(reader.read_piece(c.max_bytes).nothing());
  }
}

TEST(DosTextReader, AReadAtTheEndDeliversNothing) {
  TempDir dir;
  write_file(dir.file("f.txt"), "ab\r\n");
  DosTextReader reader = open_or_die(dir.file("f.txt"));
  TextPiece first = reader.read_piece(80);
  // The read stops at the newline without looking further, so it cannot know yet that nothing
  // follows. Only the next read finds the end, and it is empty.
  EXPECT_FALSE(first.at_end);
  EXPECT_FALSE(first.nothing());
  TextPiece second = reader.read_piece(80);
  EXPECT_TRUE(second.at_end);
  EXPECT_TRUE(second.nothing());
}

// A NUL cuts the line short, as it would a C string, although read_piece delivers the bytes behind
// it. A CR without LF is kept.
TEST(DosTextReader, PieceLineDropsTheNewlineAndStopsAtNul) {
  EXPECT_EQ(piece_line({"ab\n", false}), "ab");
  EXPECT_EQ(piece_line({"ab", true}), "ab");
  EXPECT_EQ(piece_line({"\n", false}), "");
  EXPECT_EQ(piece_line({"a\rb\n", false}), "a\rb");
  EXPECT_EQ(piece_line({std::string("a\0b\n", 4), false}), "a");
}

// The same rules written plainly over the raw bytes, to compare the buffered reader against
// on files of every shape: each piece with the raw offset after it.
std::vector<std::pair<Piece, std::int64_t>> reference_pieces(const std::string& raw,
                                                             std::size_t max_bytes) {
  std::vector<std::pair<Piece, std::int64_t>> out;
  std::size_t pos = 0;
  for (;;) {
    Piece piece{"", false};
    while (piece.bytes.size() < max_bytes) {
      // The Ctrl-Z is not stepped over: pos stays on it, so later rounds stop there again and the
      // offset reported is that of the Ctrl-Z.
      if (pos >= raw.size() || raw[pos] == '\x1A') {
        piece.at_end = true;
        break;
      }
      char c = raw[pos++];
      // Both raw bytes are consumed and only the LF is delivered, so pos can advance further than
      // the piece grows.
      if (c == '\r' && pos < raw.size() && raw[pos] == '\n') c = raw[pos++];
      piece.bytes.push_back(c);
      if (c == '\n') break;
    }
    if (piece.at_end && piece.bytes.empty()) return out;
    out.push_back({piece, static_cast<std::int64_t>(pos)});
  }
}

TEST(DosTextReader, AgreesWithThePlainRulesAndCountsRawOffsets) {
  // A fixed seed gives the same files in every run, so a failure can be repeated.
  std::mt19937 random(20240315);
  // CR and LF stand twice to make pairs and odd sequences of them frequent. Ctrl-Z has to stay
  // last: picking from 6 instead of 7 leaves it out, which happens in two rounds of three.
  const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', '\x1A'};
  TempDir dir;
  for (int round = 0; round < 300; ++round) {
    std::size_t size = random() % 200;
    std::string raw;
    for (std::size_t i = 0; i < size; ++i) {
      // Ctrl-Z is rare, so that most files have text after their first lines.
      std::size_t pick = random() % (round % 3 == 0 ? 7 : 6);
      raw.push_back(alphabet[pick]);
    }
    // Limits of 1 to 12 are small enough to end pieces inside lines and right before a newline.
    std::size_t max_bytes = 1 + random() % 12;
    SCOPED_TRACE(::testing::PrintToString(raw) + " N=" + std::to_string(max_bytes));
    write_file(dir.file("f.txt"), raw);
    DosTextReader reader = open_or_die(dir.file("f.txt"));
    for (const auto& [expected, offset_after] : reference_pieces(raw, max_bytes)) {
      TextPiece piece = reader.read_piece(max_bytes);
      // The inner parentheses keep the macro from taking the comma in the braces as one between
      // its arguments.
      ASSERT_EQ((Piece{piece.bytes, piece.at_end}), expected);
      ASSERT_EQ(reader.tell(), offset_after);
    }
    ASSERT_TRUE(reader.read_piece(max_bytes).nothing());
  }
}

TEST(DosTextReader, CrLfAcrossTheReadBlockIsOneNewline) {
  // The reader fills its buffer in blocks; a CR as the last byte of a block must still see
  // the LF that begins the next one.
  for (std::size_t cr_at : {std::size_t{65535}, std::size_t{65536}, std::size_t{131071}}) {
    SCOPED_TRACE(cr_at);
    std::string raw(cr_at, 'x');
    raw += "\r\nend\r\n";
    TempDir dir;
    write_file(dir.file("big.txt"), raw);
    DosTextReader reader = open_or_die(dir.file("big.txt"));
    std::string text;
    for (const Piece& p : read_all(reader, 80))
      text += p.bytes;
    EXPECT_EQ(text, std::string(cr_at, 'x') + "\nend\n");
    EXPECT_EQ(reader.tell(), static_cast<std::int64_t>(raw.size()));
  }
}

TEST(DosTextReader, TellGivesRawOffsetsThatSeekReturnsTo) {
  // The lines take 7, 13 and 2 raw bytes, so pieces start at 0, 7, 20 and 22. The 100 L are read
  // as 80 and 20, which adds a start at 102 in the middle of the line, and "last" begins at 102 +
  // 22 = 124.
  const std::string raw = "first\r\nsecond line\r\n\r\n" + std::string(100, 'L') + "\r\nlast";
  TempDir dir;
  write_file(dir.file("f.txt"), raw);
  DosTextReader reader = open_or_die(dir.file("f.txt"));

  std::vector<std::int64_t> starts;
  std::vector<Piece> pieces;
  for (;;) {
    std::int64_t at = reader.tell();
    TextPiece piece = reader.read_piece(80);
    if (piece.nothing()) break;
    starts.push_back(at);
    pieces.push_back({piece.bytes, piece.at_end});
  }
  // Raw offsets: CR LF counts two bytes.
  EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 7, 20, 22, 102, 124}));

  // Going backwards, each seek starts from a reader that has already met the end, so seek has to
  // clear that state as well as move. The test i-- > 0 lets the unsigned index stop after 0.
  for (std::size_t i = pieces.size(); i-- > 0;) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(reader.seek(starts[i]));
    EXPECT_EQ(reader.tell(), starts[i]);
    std::vector<Piece> again = read_all(reader, 80);
    EXPECT_EQ(again,
              std::vector<Piece>(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.end()));
  }
}

TEST(DosTextReader, SeekBeforeACtrlZReadsTheTextAgain) {
  TempDir dir;
  write_file(dir.file("f.txt"), "ab\r\ncd\x1Atail");
  DosTextReader reader = open_or_die(dir.file("f.txt"));
  read_all(reader, 80);
  // Offset 4 is the c after "ab\r\n". The Ctrl-Z met before must not keep the reader at its end.
  ASSERT_TRUE(reader.seek(4));
  EXPECT_EQ(read_all(reader, 80), (std::vector<Piece>{{"cd", true}}));
}

TEST(DosTextReader, SeekPastTheEndReadsNothing) {
  TempDir dir;
  write_file(dir.file("f.txt"), "ab\r\n");
  DosTextReader reader = open_or_die(dir.file("f.txt"));
  // Going past the end is no error of the seek; it shows as a read that delivers nothing.
  ASSERT_TRUE(reader.seek(1000));
  EXPECT_TRUE(reader.read_piece(80).nothing());
}

TEST(DosTextReader, ASeekThatCannotBeMadeFailsAndKeepsThePosition) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Eight bytes fit into the pipe's buffer, so the write cannot block. The write end is then
  // closed, without which a read past the text would wait for more.
  ASSERT_EQ(::write(fds[1], "ab\r\ncd\r\n", 8), 8);
  ::close(fds[1]);
  std::optional<DosTextReader> reader = DosTextReader::open("/dev/fd/" + std::to_string(fds[0]));
  ASSERT_TRUE(reader.has_value());
  EXPECT_EQ(reader->read_piece(80).bytes, "ab\n");
  // A pipe cannot seek. The refusal must also leave alone what the reader has already buffered, or
  // "cd" would be lost.
  EXPECT_FALSE(reader->seek(0));
  EXPECT_FALSE(reader->seek(-1));
  EXPECT_EQ(reader->read_piece(80).bytes, "cd\n");
  ::close(fds[0]);
}

TEST(DosTextReader, NegativeOffsetIsRefused) {
  TempDir dir;
  write_file(dir.file("f.txt"), "ab\r\ncd\r\n");
  DosTextReader reader = open_or_die(dir.file("f.txt"));
  reader.read_piece(80);
  EXPECT_FALSE(reader.seek(-4));
  EXPECT_EQ(reader.read_piece(80).bytes, "cd\n");
}

TEST(DosTextReader, OffsetsBeyondFourGigabytes) {
  // A sparse file: the hole costs no disk, and the offsets do not fit 32 bits.
  const std::int64_t far = (std::int64_t{1} << 32) + (std::int64_t{1} << 30) + 3;
  TempDir dir;
  std::string path = dir.file("sparse.log");
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "ab\r\ncd\r\n", 8, static_cast<off_t>(far)), 8);
  ::close(fd);

  DosTextReader reader = open_or_die(path);
  ASSERT_TRUE(reader.seek(far));
  EXPECT_EQ(reader.read_piece(80).bytes, "ab\n");
  EXPECT_EQ(reader.tell(), far + 4);
  EXPECT_EQ(reader.read_piece(80).bytes, "cd\n");
  ASSERT_TRUE(reader.seek(far + 4));
  EXPECT_EQ(reader.read_piece(80).bytes, "cd\n");
}

// A log may change while it is read, through a window onto it or a block at a time: another
// program goes on writing it, or cuts it shorter. A cut anywhere below the size the file had
// is a failed reading (a window shows zeros there, a page past the new end faults, a read
// meets the end early), never a crash nor an end of the text; the file as it is afterwards is
// read as any file is.
TEST(DosTextReader, AFileChangedWhileReadIsReadOrFailsTheReading) {
  std::string raw;
  // Each line has 13 bytes, so the loop ends with 3077 lines and 40001 bytes, more than any size
  // the table cuts to.
  for (int i = 0; raw.size() < 40000; ++i)
    raw += "line " + std::to_string(100000 + i) + "\r\n";
  struct Case {
    const char* name;
    std::int64_t new_size;  // -1: grown by a copy of itself
    bool fails;
  };
  const Case cases[] = {
      {"cut to nothing", 0, true},
      {"cut inside the page being read", 3000, true},
      {"cut inside the window's last page", 6000, true},
      {"cut on a page of the window", 4096, true},
      {"cut past the window", 20000, true},
      {"cut by a byte", 39999, true},
      {"grown", -1, false},
  };
  // A window of 8192 bytes covers two pages of 4096; 0 turns mapping off, so the same changes are
  // met by plain reads.
  for (const std::size_t window : {std::size_t{8192}, std::size_t{0}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (window == 0 ? ", read" : ", mapped"));
      TempDir dir;
      write_file(dir.file("f.txt"), raw);
      DosTextReader reader = open_or_die(dir.file("f.txt"));
      reader.use_windows(window);
      std::vector<Piece> pieces;
      // 154 lines bring the offset to 2002, inside the first page. The cut to 3000 therefore falls
      // ahead of the reader in the page it is on, and the cut to 0 behind it.
      while (reader.tell() < 2000) {
        TextPiece piece = reader.read_piece(80);
        pieces.push_back({piece.bytes, piece.at_end});
      }
      ASSERT_EQ(reader.mapped(), window > 0);
      if (c.new_size >= 0) {
        ASSERT_EQ(::truncate(dir.file("f.txt").c_str(), c.new_size), 0);
      } else {
        // The temporary stream is closed at the end of the statement, so the added bytes are in
        // the file before reading goes on.
        std::ofstream(dir.file("f.txt"), std::ios::binary | std::ios::app) << raw;
      }
      for (const Piece& p : read_all(reader, 80))
        pieces.push_back(p);
      EXPECT_EQ(reader.read_failed(), c.fails);
      if (c.fails) {
        // No system call failed, so there is no errno to report; the reason is in the text alone.
        EXPECT_EQ(reader.failure().error, 0);
        EXPECT_EQ(reader.failure().text(),
                  dir.file("f.txt") + ": cut shorter by another program while it was read");
      } else {
        DosTextReader again = open_or_die(dir.file("f.txt"));
        again.use_windows(0);
        // The pieces from before and after the growth together must equal a fresh reading of the
        // longer file, with nothing lost or repeated at the point of change.
        EXPECT_EQ(pieces, read_all(again, 80));
      }
    }
  }
}

// Cut before the first read, after it was opened: the reading fails all the same.
TEST(DosTextReader, AFileCutBetweenItsOpeningAndItsReadingFailsTheReading) {
  TempDir dir;
  write_file(dir.file("f.txt"), "one\r\ntwo\r\nthree\r\n");
  DosTextReader reader = open_or_die(dir.file("f.txt"));
  reader.use_windows(0);
  // Five bytes leave exactly "one\r\n", which looks like a complete file. Only the size known from
  // the opening shows that something is missing.
  ASSERT_EQ(::truncate(dir.file("f.txt").c_str(), 5), 0);
  read_all(reader, 80);
  EXPECT_TRUE(reader.read_failed());
}

TEST(DosTextReader, OpensThroughTheCaseInsensitiveLookup) {
  TempDir dir;
  write_file(dir.file("BBS0315.LOG"), "x\r\n");
  std::optional<DosTextReader> reader = DosTextReader::open(dir.file("bbs0315.log"));
  ASSERT_TRUE(reader.has_value());
  // path() gives the name found on disk, not the one asked for.
  EXPECT_EQ(reader->path(), dir.file("BBS0315.LOG"));
  EXPECT_EQ(reader->read_piece(80).bytes, "x\n");
  EXPECT_FALSE(DosTextReader::open(dir.file("other.log")).has_value());
}

TEST(DosTextReader, ADirectoryIsNoTextFile) {
  // Linux opens a directory for reading; the old system did not, and a log named by a
  // directory must be reported as not opened rather than read as an empty log.
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "LOGS");
  EXPECT_FALSE(DosTextReader::open(dir.file("LOGS")).has_value());
  EXPECT_FALSE(DosTextReader::open(dir.file("logs")).has_value());
}

// Only LF is expanded: a lone CR goes out as it is, and close adds neither a last newline nor a
// Ctrl-Z.
TEST(DosTextWriter, NewlinesGoOutAsCrLf) {
  TempDir dir;
  std::optional<DosTextWriter> writer = DosTextWriter::create(dir.file("out.txt"));
  ASSERT_TRUE(writer.has_value());
  writer->write("one\n");
  writer->write("a\rlone CR\n\n");
  writer->write("no newline");
  EXPECT_TRUE(writer->close());
  EXPECT_EQ(read_file(dir.file("out.txt")), "one\r\na\rlone CR\r\n\r\nno newline");
}

TEST(DosTextWriter, LargeOutputArrivesWhole) {
  TempDir dir;
  std::string line(99, 'z');
  std::string expected;
  {
    std::optional<DosTextWriter> writer = DosTextWriter::create(dir.file("out.txt"));
    ASSERT_TRUE(writer.has_value());
    // 2000 lines of 101 raw bytes make 202000, enough to show text lost or doubled between
    // separate writes to the file.
    for (int i = 0; i < 2000; ++i) {
      writer->write(line + "\n");
      expected += line + "\r\n";
    }
    EXPECT_TRUE(writer->ok());
  }  // closed by its destructor
  EXPECT_EQ(read_file(dir.file("out.txt")), expected);
}

TEST(DosTextWriter, TruncatesAFileThatExists) {
  TempDir dir;
  // Longer than the new text, so that any old bytes left behind it would show.
  write_file(dir.file("out.txt"), "old content that is longer\r\n");
  std::optional<DosTextWriter> writer = DosTextWriter::create(dir.file("out.txt"));
  ASSERT_TRUE(writer.has_value());
  writer->write("new\n");
  ASSERT_TRUE(writer->close());
  EXPECT_EQ(read_file(dir.file("out.txt")), "new\r\n");
}

TEST(DosTextWriter, AFailedWriteIsReportedByClose) {
  std::optional<DosTextWriter> writer = DosTextWriter::create("/dev/full");
  ASSERT_TRUE(writer.has_value());
  writer->write("text\n");
  // /dev/full opens normally and refuses the bytes, so the error of a short buffered text may
  // appear only when close flushes it. Callers have to look at the result of close, and ok stays
  // false afterwards.
  EXPECT_FALSE(writer->close());
  EXPECT_FALSE(writer->ok());
}

TEST(DosTextWriter, ADirectoryThatDoesNotExistGivesNoWriter) {
  TempDir dir;
  EXPECT_FALSE(DosTextWriter::create(dir.file("missing/out.txt")).has_value());
}

}  // namespace
}  // namespace tavrin

#include "index/handle_lookup.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/piece_scan.hpp"
#include "support/test_support.hpp"
#include "text/prefix_match.hpp"

namespace tavrin {
namespace {

using testing::dos_lines;
using testing::TempDir;
using testing::write_file;

// The handles that the ID file gives to records of these sender IDs, in their order.
std::vector<std::string> handles_for(const std::vector<std::string>& sender_ids,
                                     const std::string* id_file,
                                     VectorLevel level = best_vector_level()) {
  TempDir dir;
  if (id_file != nullptr) write_file(dir.file("BBS.ID"), *id_file);
  auto index = std::make_unique<ArticleIndex>();
  for (const std::string& id : sender_ids) {
    ArticleRecord record;
    record.sender_id = id;
    index->append(record);
  }
  resolve_handles(*index, dir.file("BBS.ID"), level);
  std::vector<std::string> handles;
  for (int i = 0; i < index->article_count; ++i)
    handles.push_back((*index)[i].handle.str());
  return handles;
}

std::string handle_for(const std::string& sender_id, const std::string& id_file) {
  return handles_for({sender_id}, &id_file).at(0);
}

struct HandleCase {
  const char* name;
  std::string id_file;
  std::string sender_id;
  std::string handle;
};

TEST(ResolveHandles, FromTheIdFile) {
  const HandleCase cases[] = {
      {"the line of the sender", dos_lines({"XYZ9876 HANAKO", "ABC1234 TARO"}), "ABC1234", "TARO"},
      {"a line that begins with the sender ID matches", dos_lines({"ABC12345 JIRO"}), "ABC1234",
       "JIRO"},
      {"the line whose first word is the ID wins over an earlier one that begins with it",
       dos_lines({"ABC12345 JIRO", "ABC1234 TARO"}), "ABC1234", "TARO"},
      {"the first of two lines that only begin with the ID",
       dos_lines({"ABC12345 JIRO", "ABC12346 GORO"}), "ABC1234", "JIRO"},
      {"the first of two exact lines", dos_lines({"ABC12345 JIRO", "ABC1234 TARO", "ABC1234 X"}),
       "ABC1234", "TARO"},
      {"an empty sender ID looks nothing up", dos_lines({"ABC1234 TARO"}), "", ""},
      {"the first match wins", dos_lines({"ABC1234 TARO", "ABC1234 HANAKO"}), "ABC1234", "TARO"},
      {"not named: the sender ID", dos_lines({"XYZ9876 HANAKO"}), "ABC1234", "ABC1234"},
      {"the ID in the middle of a line is no match", dos_lines({"XABC1234 TARO"}), "ABC1234",
       "ABC1234"},
      {"upper and lower case differ", dos_lines({"abc1234 TARO"}), "ABC1234", "ABC1234"},
      {"a line shorter than the ID", dos_lines({"ABC123"}), "ABC1234", "ABC1234"},
      {"a handle of 8 bytes", dos_lines({"ABC1234 ABCDEFGH"}), "ABC1234", "ABCDEFGH"},
      {"a handle of more than 8 bytes is cut", dos_lines({"ABC1234 ABCDEFGHIJK"}), "ABC1234",
       "ABCDEFGH"},
      {"two blanks keep the second", dos_lines({"ABC1234  TARO"}), "ABC1234", " TARO"},
      {"the handle may hold blanks", dos_lines({"ABC1234 TA RO X"}), "ABC1234", "TA RO X"},
      {"the whole rest after the first blank", dos_lines({"ABC12345X Y"}), "ABC1234", "Y"},
      {"no handle text: the sender ID", dos_lines({"ABC1234", "ABC1234 LATER"}), "ABC1234",
       "ABC1234"},
      {"a blank and no handle text: the sender ID", dos_lines({"ABC1234 ", "ABC1234 LATER"}),
       "ABC1234", "ABC1234"},
      // 太郎 and 五郎太郎: Shift-JIS bytes, cut by bytes.
      {"a Shift-JIS handle", dos_lines({"ABC1234 \x91\xBE\x98Y"}), "ABC1234", "\x91\xBE\x98Y"},
      {"a Shift-JIS handle cut at 8 bytes",
       dos_lines({"ABC1234 \x8C\xDC\x98Y\x91\xBE\x98Y\x8C\xDC"}), "ABC1234",
       "\x8C\xDC\x98Y\x91\xBE\x98Y"},
      {"the last line without newline", "XYZ9876 HANAKO\r\nABC1234 TARO", "ABC1234", "TARO"},
      {"Ctrl-Z ends the file",
       "XYZ9876 HANAKO\r\n\x1A"
       "ABC1234 TARO\r\n",
       "ABC1234", "ABC1234"},
      {"an empty file", "", "ABC1234", "ABC1234"},
      // Read in pieces of 50 bytes: the rest of a long line is a line of its own.
      {"the second piece of a long line", dos_lines({std::string(50, '-') + "ABC1234 TARO"}),
       "ABC1234", "TARO"},
      {"a handle cut by the end of its piece",
       dos_lines({"ABC1234" + std::string(39, 'w') + " TARO"}), "ABC1234", "TAR"},
      // The first word of a line that begins with a blank is empty.
      {"an ID with leading blanks", dos_lines({"ABC1234 TARO", "  AB HANAKO"}), "  AB", " AB HANA"},
  };
  for (const HandleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(handle_for(c.sender_id, c.id_file), c.handle);
  }
}

TEST(ResolveHandles, AMissingIdFileGivesTheSenderIds) {
  EXPECT_EQ(handles_for({"ABC1234", "XYZ9876"}, nullptr),
            (std::vector<std::string>{"ABC1234", "XYZ9876"}));
}

TEST(ResolveHandles, EveryRecordFromOneReading) {
  // Each record gets the line of its own ID, else the first line that begins with it,
  // whatever the order of the records and of the lines.
  std::string id_file = dos_lines(
      {"XYZ9876 HANAKO", "ABC12345 JIRO", "ABC1234 TARO", "XYZ98 GORO", "DEF5678 SABURO"});
  EXPECT_EQ(handles_for({"ABC1234", "XYZ98", "XYZ9876", "NOBODY", "ABC1234", "DEF5678", "XYZ9", ""},
                        &id_file),
            (std::vector<std::string>{"TARO", "GORO", "HANAKO", "NOBODY", "TARO", "SABURO",
                                      "HANAKO", ""}));
}

TEST(ResolveHandles, ThreeHundredRecords) {
  std::vector<std::string> ids;
  std::vector<std::string> expected;
  std::string id_file;
  for (int i = 0; i < 300; ++i) {
    std::string id = "ID" + std::to_string(1000 + i);
    ids.push_back(id);
    // Every third sender is not in the file.
    if (i % 3 == 0) {
      expected.push_back(id);
    } else {
      id_file = dos_lines({id + " H" + std::to_string(i)}) + id_file;
      std::string handle = "H";
      handle += std::to_string(i);
      expected.push_back(handle);
    }
  }
  EXPECT_EQ(handles_for(ids, &id_file), expected);
}

TEST(ResolveHandles, LinesFarIntoALargeFileAndAcrossItsBlocks) {
  // Most lines of a large file name nobody and are passed over where the reader holds them;
  // the lines that do name a sender stand at every place, at the end of a block too. Senders
  // of two lengths, each first named by a line that only begins with it, then by its own.
  std::vector<std::string> ids;
  for (int i = 0; i < 60; ++i)
    ids.push_back((i % 2 == 0 ? "SND" : "SNDX") + std::to_string(100 + i));
  ids.push_back("NOTNAMED");
  std::string id_file;
  std::vector<std::string> expected(ids.size());
  for (int n = 0; n < 40000; ++n) {
    const std::size_t k = static_cast<std::size_t>(n / 7) % ids.size();
    std::string line = "XYZ" + std::to_string(1000000 + n) + " HANAKO";
    if (n % 7 == 3 && k + 1 < ids.size()) {
      const bool exact = n / 7 >= static_cast<int>(ids.size());
      line = ids[k] + (exact ? " E" : "Q P") + std::to_string(n);
      if (expected[k].empty() || (exact && expected[k][0] == 'P')) {
        expected[k] = (exact ? "E" : "P") + std::to_string(n);
      }
    }
    id_file += line + "\r\n";
  }
  expected.back() = "NOTNAMED";
  for (std::string& handle : expected)
    handle.resize(std::min<std::size_t>(handle.size(), 8));
  EXPECT_EQ(handles_for(ids, &id_file), expected);
}

// The handle the slow way: every piece of 50 bytes of the file read for the sender.
std::string slow_handle(const std::string& id, const std::string& id_file) {
  if (id.empty()) return id;
  std::vector<std::string> lines;
  std::string piece;
  for (std::size_t i = 0; i < id_file.size() && id_file[i] != '\x1A'; ++i) {
    char c = id_file[i];
    if (c == '\r' && i + 1 < id_file.size() && id_file[i + 1] == '\n') c = id_file[++i];
    if (c == '\n') {
      lines.push_back(piece);
      piece.clear();
      continue;
    }
    piece.push_back(c);
    if (piece.size() == kIdFilePiece) {
      // A CR LF right after a full piece is a piece of its own.
      lines.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) lines.push_back(piece);
  const std::string* exact = nullptr;
  const std::string* prefix = nullptr;
  std::vector<std::string> cut(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    cut[k] = lines[k].substr(0, lines[k].find('\0'));
    const std::string& line = cut[k];
    if (!exact && line.substr(0, line.find(' ')) == id) exact = &line;
    if (!prefix && prefix_match(line, id)) prefix = &line;
  }
  const std::string* match = exact ? exact : prefix;
  if (!match) return id;
  const std::size_t blank = match->find(' ');
  if (blank == std::string::npos || blank + 1 == match->size()) return id;
  return match->substr(blank + 1, kIdHandleCapacity);
}

TEST(ResolveHandles, AsTheSlowLookupWithEveryInstructionSet) {
  // Senders whose IDs begin in a few ways (found by their beginnings) and in many (found line
  // by line), of one byte, with NULs and CRs; lines of every length around the pieces of 50.
  std::mt19937 random(19950317);
  for (int round = 0; round < 40; ++round) {
    const bool few = round % 2 == 0;
    std::vector<std::string> ids;
    for (int i = 0; i < 30; ++i) {
      std::string id = few ? "AB" : std::string(1, static_cast<char>('A' + random() % 26));
      for (std::size_t n = random() % 7; n > 0; --n)
        id.push_back("0123X\r\0 "[random() % (round % 4 == 1 ? 9 : 5)]);
      ids.push_back(id);
    }
    std::string id_file;
    for (int n = 0; n < 3000; ++n) {
      std::string line = random() % 5 == 0 ? ids[random() % ids.size()] : "ZZ" + std::to_string(n);
      if (random() % 3 == 0) line += " H" + std::to_string(n);
      for (std::size_t pad = random() % 4 == 0 ? random() % 120 : 0; pad > 0; --pad)
        line.push_back('p');
      id_file += line + (random() % 8 == 0 ? "\n" : "\r\n");
    }
    std::vector<std::string> expected;
    for (const std::string& id : ids)
      expected.push_back(slow_handle(id, id_file));
    for (VectorLevel level : {VectorLevel::portable, VectorLevel::sse2, VectorLevel::avx2}) {
      if (!vector_level_runs(level)) continue;
      SCOPED_TRACE(::testing::Message() << "round " << round << " level " << int(level));
      EXPECT_EQ(handles_for(ids, &id_file, level), expected);
    }
  }
}

// Only a regular file is read: one that would never end (/dev/zero) or never answer (a FIFO
// without a writer) counts as no ID file.
TEST(ResolveHandles, AnIdFileThatIsNoRegularFileIsPassedOver) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "/dev/zero");
    TempDir dir;
    if (fifo) {
      ASSERT_EQ(::mkfifo(dir.file("BBS.ID").c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", dir.file("BBS.ID"));
    }
    auto index = std::make_unique<ArticleIndex>();
    ArticleRecord record;
    record.sender_id = "ABC1234";
    index->append(record);
    resolve_handles(*index, dir.file("BBS.ID"));
    EXPECT_EQ((*index)[0].handle, "ABC1234");
  }
}

}  // namespace
}  // namespace tavrin

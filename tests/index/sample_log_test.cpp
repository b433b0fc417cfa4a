/*
 * Parses a sample log anew for each test and holds the result against counts, positions and byte
 * strings written into the tests. SetUp opens the log, has the parser fill the index and a SIG
 * list file in a temporary directory, and closes that list. The tests then look at the index, the
 * list file on disk, the log through its open reader, or its raw bytes. The expected values
 * describe the sample files, so an edit to a sample can need an edit here.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "index/log_parser.hpp"
#include "support/test_support.hpp"

namespace tavrin {
namespace {

using testing::read_file;
using testing::TempDir;

const std::string kSamples = TAVRIN_SAMPLES_DIR;

// The shipped sample log, parsed as the program parses it when started in samples/ with the
// shipped configuration's empty ID_DIR.
class SampleLog : public ::testing::Test {
 protected:
  // The list is closed here because a test reads it back from disk. A failed ASSERT in SetUp keeps
  // the test body from running, so the tests can use log_ unchecked.
  void SetUp() override {
    log_ = DosTextReader::open(kSamples + "/SELV1220.LOG");
    ASSERT_TRUE(log_.has_value());
    sig_list_ = DosTextWriter::create(dir_.file("@TAVRIN@.SIG"));
    parse_capture_log(*log_, ParseSettings{&*sig_list_, kSamples + "/SELV.ID", true}, *index_);
    ASSERT_TRUE(sig_list_->close());
  }

  // Gives the first match in index order, or null when no record has this sender. The pointer
  // leads into index_.
  const ArticleRecord* find_by_sender(std::string_view sender_id) const {
    for (int i = 0; i < index_->article_count; ++i) {
      if ((*index_)[i].sender_id == sender_id) return &(*index_)[i];
    }
    return nullptr;
  }

  // Declared before the writer, so the directory outlives the file that is open in it.
  TempDir dir_;
  std::optional<DosTextWriter> sig_list_;
  std::optional<DosTextReader> log_;
  std::unique_ptr<ArticleIndex> index_ = std::make_unique<ArticleIndex>();
};

TEST_F(SampleLog, HoldsEveryKindOfRecord) {
  // More than one page of the title list.
  ASSERT_EQ(index_->article_count, 34);
  std::map<RecordKind, int> kinds;
  int wide = 0;
  std::set<std::string> sigs;
  for (int i = 0; i < index_->article_count; ++i) {
    const ArticleRecord& r = (*index_)[i];
    ++kinds[record_kind(r)];
    if (!r.extra.empty()) ++wide;
    if (record_kind(r) == RecordKind::sig_article) sigs.insert(r.sig.str());
    if (record_kind(r) == RecordKind::telegram) {
      EXPECT_EQ(r.log_pos, 0);
    } else {
      EXPECT_GT(r.log_pos, 0);
      EXPECT_GT(r.line_no, 0);
    }
  }
  // 2 + 3 + 29 makes the 34 asserted above, so no record is of another kind.
  EXPECT_EQ(kinds[RecordKind::telegram], 2);
  EXPECT_EQ(kinds[RecordKind::mail], 3);
  EXPECT_EQ(kinds[RecordKind::sig_article], 29);
  EXPECT_EQ(wide, 9);
  // 旅行 is a SIG named in Japanese.
  EXPECT_EQ(sigs, (std::set<std::string>{"PROGRAM", "GAMES", "\x97\xB7\x8Ds"}));
}

TEST_F(SampleLog, HandlesFromItsIdFile) {
  ASSERT_NE(find_by_sender("SLV20417"), nullptr);
  EXPECT_EQ(find_by_sender("SLV20417")->handle, "HANAKO");
  EXPECT_EQ(find_by_sender("SLV41234")->handle,
            "\x8ER\x93"
            "c");                                             // 山田
  EXPECT_EQ(find_by_sender("SLV00007")->handle, "Selvane-");  // cut at 8 bytes
  EXPECT_EQ(find_by_sender("SLV55555")->handle, "SLV55555");  // not named
}

TEST_F(SampleLog, SigListHasTheRepeatedHeader) {
  std::string sig_list = read_file(dir_.file("@TAVRIN@.SIG"));
  EXPECT_TRUE(index_->sig_file_has_entries);
  std::string first = sig_list.substr(0, sig_list.find("\r\n") + 2);
  EXPECT_EQ(first.rfind("\";PROGRAM\"", 0), 0u);
  // PROGRAM was visited twice: its header line is the first and the last.
  EXPECT_EQ(sig_list.substr(sig_list.size() - first.size()), first);
}

TEST_F(SampleLog, PassesOverTheStarredArticles) {
  for (int i = 0; i < index_->article_count; ++i) {
    EXPECT_NE((*index_)[i].sender_id, "SLV99999") << i;
  }
}

TEST_F(SampleLog, TheLastArticleEndsWithTheLog) {
  const ArticleRecord& last = (*index_)[index_->article_count - 1];
  // The parse was given this reader already, so the position is set anew.
  ASSERT_TRUE(log_->seek(last.log_pos));
  std::string text;
  for (;;) {
    TextPiece piece = log_->read_piece(kLogPiece);
    if (piece.nothing()) break;
    text += piece.bytes;
  }
  // この書き込みでログは終わります。
  const std::string closing =
      "\x82\xB1\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC5\x83\x8D\x83O\x82\xCD\x8FI\x82\xED"
      "\x82\xE8\x82\xDC\x82\xB7\x81"
      "B\n";
  // Without this, a shorter text would wrap the unsigned subtraction below and substr would throw.
  ASSERT_GE(text.size(), closing.size());
  EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
}

TEST_F(SampleLog, KeepsTheBytesThatTheScreensMustSurvive) {
  std::string raw = read_file(kSamples + "/SELV1220.LOG");
  EXPECT_NE(raw.find("\x1B[2J"), std::string::npos);
  EXPECT_NE(raw.find('\t'), std::string::npos);
  bool long_line = false;
  // Measures the bytes between line ends, without the CR LF: 80 do not count as long, 81 do.
  for (std::size_t start = 0, end; (end = raw.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    long_line = long_line || end - start > 80;
  }
  EXPECT_TRUE(long_line);
  bool long_title = false;
  for (int i = 0; i < index_->article_count; ++i) {
    long_title = long_title || (*index_)[i].title.size() > 42;
  }
  EXPECT_TRUE(long_title);
}

}  // namespace
}  // namespace tavrin

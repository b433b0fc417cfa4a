#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "index/record_identity.hpp"
#include "platform/clock.hpp"
#include "platform/directory.hpp"
#include "platform/file_failure.hpp"

namespace tavrin {

// The state file of a log base name: "BASE.marks" in the state directory.
std::string marks_file_name(std::string_view base_name);

// The state file's text, one record read per line:
//
//   # tavrin read marks: SIG, number, date, time and sender ID of each record read, ...
//   PROGRAM<TAB>  121<TAB>95/12/08<TAB>21:05:33<TAB>SLV20417
//
// The fields are the log's Shift-JIS bytes as they stand (the number with its blanks), a TAB
// between them, a LF after the last. A byte below 0x20, 0x7F, a backslash, and a # that
// would begin the line are written \xHH. The first line says what the file is; lines
// beginning with # are comments, and empty lines are passed over.
std::string format_marks(const std::vector<RecordIdentity>& records);

// What a state file's bytes hold: its records in their order, or the first line that is
// none (counted from 1). An empty file holds none; a file whose first line is not the
// heading is not a state file.
struct ParsedMarks {
  std::vector<RecordIdentity> records;
  int bad_line = 0;  // 0 when every line was understood
};
ParsedMarks parse_marks(std::string_view bytes);

// The day of a record's YY/MM/DD date, counted from 1970-01-01, its century the one that
// puts it in the ninety years before this year or the ten after (a log tells of the past);
// nothing for a field that is no such date.
std::optional<long> record_day(std::string_view date, int this_year);

// How long a state file keeps its marks: when it is written again, those of records dated
// more than `days` days before the newest record it keeps are left out (before today, where
// that record is dated later), so that the marks of a log of long ago last as those of
// today's do; a line whose date is none stays. 0 keeps every one.
struct MarksLifetime {
  int days = 0;
  LocalDateTime today;
};

// What went wrong with a state file, told once on the screen.
struct MarksTrouble {
  enum class Kind {
    unreadable,      // it could not be read: it is never written
    not_understood,  // it is not a state file, or not all of one: it is never written
    too_large,       // it is over kLargestMarksFile: it is never read nor written
    not_saved,       // the marks could not be written (a full disk); they are tried again
    no_place,        // neither XDG_STATE_HOME nor HOME says where state files go
    refused_place,   // the directory is another user's, or others may change it
  };
  Kind kind = Kind::unreadable;
  FileFailure failure;  // the file (or the directory) and why; for not_understood the line
  int line = 0;         // not_understood: the first line that is not a record
};

// A state file over this size is no file of ours (years of daily reading stay far below it):
// it is left as it is, and the marks of its base name are kept for the run alone.
inline constexpr off_t kLargestMarksFile = 64 * 1024 * 1024;

// The marks of one state file, each as the line it is written in (without its LF), one after
// the other in one string, and found again through a table of their places: a mark costs its
// bytes and some 16 more, whatever the file holds.
class MarkLines {
 public:
  bool contains(std::string_view line) const { return find(line) != kNone; }
  // Appends the line unless it is there; false when it was.
  bool add(std::string_view line);
  // The lines of text, each ended by a LF, all different, in the written form.
  void adopt(std::string text);
  void clear();
  std::size_t size() const { return starts_.size(); }
  // Every line, LF included, in its order.
  std::string_view line(std::size_t i) const;
  const std::string& text() const { return text_; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::uint32_t find(std::string_view line) const;
  void put(std::uint32_t entry);
  void grow();

  std::string text_;
  std::vector<std::uint32_t> starts_;  // where each line begins in text_
  std::vector<std::uint32_t> slots_;   // open addressing: an entry + 1, 0 for none
};

// The read marks of the run, kept across runs in one state file per log base name, so that
// the logs of every day of one network share theirs. Each file is read the first time a mark
// of its base name is asked for, and written after every change: merged, under a lock of a
// lock file of its own beside it, with what other runs wrote to it since, then replaced whole
// (a temporary file, flushed, renamed over it). A file that cannot be read or understood is
// never written: the marks of its base name are kept for the run alone. A write that fails
// leaves the file as it was and the changes waiting for the next write.
//
// The lock is never waited for: while another program holds it, the changes wait (busy())
// and retry() tries again. At the end, changes the lock still keeps out go into a file of
// their own beside the state file ("BASE.marks.TIME-PID-N.waiting"), which the next run that reads
// the state file merges into it and removes.
class ReadMarks {
 public:
  // directory: where the state files are, made when the first is written; empty when there
  // is no place for them. A directory that another user owns, or that others can write and
  // that has no sticky bit, is refused: the marks are kept for the run, and that is told once.
  // The marks this run reads or sets stay for the run: a lifetime only thins what is written.
  explicit ReadMarks(std::string directory, MarksLifetime lifetime = {});

  // Reads the state file of a base name now, if it has not been read yet, so that a trouble
  // with it is there to be told before any mark of it is asked for.
  void load(std::string_view base_name) { file_of(base_name); }
  bool is_read(std::string_view base_name, const RecordIdentity& record);
  // False when the record was so already.
  bool set_read(std::string_view base_name, const RecordIdentity& record, bool read);
  // Writes what changed since the last write, file by file; false when some could not be
  // written (the trouble is told) or wait for a lock another holds.
  bool save();
  // Whether changes wait for a lock that another program holds.
  bool busy() const;
  // Tries those files again; true when none waits any more.
  bool retry();
  // At the end: the changes that still wait for a lock go into a file of their own beside
  // the state file, merged by the next run. The files whose changes are so kept, and those
  // that could not even be kept so, with why.
  struct Kept {
    std::vector<FileFailure> for_next_run;  // path: the file that keeps them
    std::vector<FileFailure> lost;
  };
  Kept keep_for_next_run();
  // Why the files whose changes wait could not be written (or are never written), one each;
  // empty when none waits.
  std::vector<FileFailure> unsaved() const;

  // The next trouble not yet told; each is told once (a file that cannot be written again
  // after it was is told again).
  std::optional<MarksTrouble> take_trouble();

  const std::string& directory() const { return directory_; }

 private:
  // When a file was last read or written: a file that is the same by all of these holds
  // what it held then.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    bool operator==(const Stamp&) const;
  };
  static Stamp stamp_of(const struct stat& st);
  struct File {
    std::string name;
    bool refused = false;  // unreadable or not understood: never written
    MarkLines lines;       // as the file holds them, in its order
    // This run's changes not yet written (and those of waiting files merged), the last one
    // of a record counting, in their order; each a line in the written form.
    std::vector<std::string> changed;
    std::unordered_map<std::string, bool> change;
    std::vector<std::string> merged;  // the waiting files whose changes are among them
    std::optional<Stamp> stamp;       // nothing: missing when last looked at
    FileFailure failure;              // of the last write, which failed
    bool failure_told = false;
    bool busy = false;  // the last write found the lock held
    bool busy_told = false;
  };

  File& file_of(std::string_view base_name);
  // The state directory, checked; nothing when it is missing (missing set) or refused.
  std::optional<OpenDirectory> open_directory(bool make, bool& missing);
  // Reads the file again where it changed since; false when it cannot be read or understood
  // (the file is then refused, and the trouble waits to be told).
  bool refresh(File& file, const OpenDirectory& directory);
  // Takes in the changes of the waiting files of earlier runs that are not taken in yet.
  void merge_waiting(File& file, const OpenDirectory& directory);
  void note_change(File& file, std::string line, bool read, bool own);
  // The file is never written; the trouble waits to be told.
  void refuse(File& file, MarksTrouble trouble);
  bool write(File& file);
  // The file's changes are written (into it, or into a waiting file of this run's): they are
  // forgotten, and the waiting files merged into them removed.
  static void settle(File& file, const OpenDirectory& directory);

  // The day a line's record is dated; nothing for a date that is none.
  std::optional<long> day_of(std::string_view line) const;
  // The lines of a file's text (each with its LF) whose records are not too old to keep.
  std::string lasting(const std::string& body) const;

  std::string directory_;
  int days_ = 0;  // 0: every mark is kept
  long today_ = 0;
  int this_year_ = 0;
  std::unordered_map<std::string, File> files_;
  std::deque<MarksTrouble> troubles_;
  bool no_place_told_ = false;
  bool place_refused_ = false;
  FileFailure place_failure_;
  int kept_files_ = 0;
};

}  // namespace tavrin

// The handle lookup alone, to be counted by valgrind --tool=callgrind (bench/run does): the
// 300 sender IDs of BIG.LOG looked up in the ID file given. Instruction counts do not vary
// with the load of the machine, so they show how the cost grows with the file.
//
//   lookup_work ID_FILE
#include <cstdio>
#include <memory>

#include "index/handle_lookup.hpp"

// As many senders as the records of one of the bench's logs.
constexpr int kRecordsOfALog = 300;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lookup_work ID_FILE\n");
    return 2;
  }
  auto index = std::make_unique<tavrin::ArticleIndex>();
  for (int i = 0; i < kRecordsOfALog; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "ABC%05d", i);
    tavrin::ArticleRecord record;
    record.sender_id = id;
    index->append(record);
  }
  tavrin::resolve_handles(*index, argv[1]);
  int named = 0;
  for (int i = 0; i < index->article_count; ++i)
    named += index->records[static_cast<std::size_t>(i)].handle !=
             index->records[static_cast<std::size_t>(i)].sender_id;
  std::printf("%d senders named\n", named);
  return 0;
}

/*
 * Carries out the commands that act on one record and ties each to its name, help text, record
 * kinds and redraw rule in a CommandRow. Each function first fetches the selected record and
 * returns an empty outcome when there is none. Most then build a writer setup for the record's own
 * log and pass it to a request writer, a child program or a file writer. The outcome tells the
 * screen whether something was done and which notice to show on the key-help line. Saving and
 * piping ask for a name or a command first, and saving may ask again before it touches a file that
 * is there.
 */
#include "screens/record_commands.hpp"

#include <optional>
#include <string>

#include "requests/decoder_and_commands.hpp"
#include "requests/record_text.hpp"
#include "requests/responses.hpp"
#include "requests/save_and_pipe.hpp"
#include "requests/transfers.hpp"
#include "screens/child_screen.hpp"
#include "screens/header_box.hpp"
#include "screens/notices.hpp"
#include "screens/prompts.hpp"
#include "screens/unchanged_append.hpp"

namespace tavrin {

namespace {

// The record the command acts on; none on an empty list.
const ArticleRecord* record_of(const CommandContext& c) {
  // The result points into the run's index and is not a copy, so it holds only as long as the
  // index keeps its records in place.
  if (!c.selection.record) return nullptr;
  return &c.run.index[c.selection.record->value];
}

// The writers' setup for a request about the record: its own log's files.
WriterSetup setup_for(const CommandContext& c, const ArticleRecord& record) {
  return writer_setup(c.run, c.run.log_of(record), c.redraw);
}

// A writer that ran a child, or was given up while another run's editor had its file: the
// notice when the child could not be run.
Outcome ran(const CommandContext& c, const std::optional<ChildRun>& child) {
  // No child and a child that ran both give an empty notice, and both count as acted; only a child
  // that could not be started leaves text for the key-help line.
  return {.acted = true, .notice = child ? child_notice(*child, c.run.console) : std::string()};
}

Outcome header_box(const CommandContext& c) {
  // The record is fetched only to rule out an empty list; the box itself takes the record's
  // number.
  if (!record_of(c)) return {};
  show_header_box(c.run, c.selection.record->value, c.redraw);
  return {.acted = true};
}

Outcome response(const CommandContext& c) {
  const ArticleRecord* r = record_of(c);
  if (!r) return {};
  const WriterSetup setup = setup_for(c, *r);
  return edited(c, setup, compose_response(setup, c.run.reader_of(*r), *r));
}

Outcome mail(const CommandContext& c) {
  const ArticleRecord* r = record_of(c);
  if (!r) return {};
  const WriterSetup setup = setup_for(c, *r);
  // The same writer as for a new topic, with the mail marker where that one passes the record's
  // SIG.
  return edited(c, setup, compose_message(setup, kMailMarker, r->sender_id, r->line_no));
}

Outcome bmail(const CommandContext& c) {
  const ArticleRecord* r = record_of(c);
  if (!r) return {};
  // The setup is made only once a name is given. After ESC nothing is requested, yet the command
  // counts as acted, because the prompt has been on the screen.
  if (std::optional<std::string> typed =
          ask_file_name(c.run.screen, c.run.console, c.redraw, c.run.history)) {
    request_bmail(setup_for(c, *r), r->sender_id, *typed);
  }
  return {.acted = true};
}

Outcome new_message(const CommandContext& c) {
  const ArticleRecord* r = record_of(c);
  if (!r) return {};
  const WriterSetup setup = setup_for(c, *r);
  return edited(c, setup, compose_message(setup, r->sig, r->sender_id, r->line_no));
}

Outcome download(const CommandContext& c) {
  const ArticleRecord* r = record_of(c);
  if (!r) return {};
  request_download(setup_for(c, *r), *r);
  return {.acted = true};
}

Outcome ish(const CommandContext& c) {
  const ArticleRecord* r = record_of(c);
  if (!r) return {};
  return ran(c, extract_ish(setup_for(c, *r), c.run.reader_of(*r), *r));
}

// HOME/CLR and SHIFT+HOME/CLR do nothing while their command is empty.
Outcome user_command(const CommandContext& c, int which) {
  const ArticleRecord* r = record_of(c);
  // 0 picks the first configured command and any other number the second. An empty one gives the
  // same outcome as an empty list: not acted, no notice.
  if (!r || (which == 0 ? c.run.config.user1 : c.run.config.user2).empty()) return {};
  return ran(c, run_user_command(setup_for(c, *r), c.run.reader_of(*r), *r, which));
}

// The name offered is the record's, also in a directory typed; a file that is there is
// replaced or added to only after Y or A.
Outcome save(const CommandContext& c) {
  const ArticleRecord* r = record_of(c);
  if (!r) return {};
  // Used twice: as the text the prompt starts with, and by save_target to complete what was typed
  // when that is a directory.
  const std::string offered = save_name(*r);
  const WriterSetup setup = setup_for(c, *r);
  const auto complete = [&](std::string_view before) {
    return complete_file_name(before, setup.codeset);
  };
  // The offered name starts selected, so typing replaces it and RETURN alone takes it. Tab
  // completes file names in the setup's codeset.
  const std::optional<std::string> typed =
      ask_text(c.run.screen, c.run.console, kSaveQuestion, c.redraw, offered,
               {c.run.history, kSavePrompt, complete, true});
  // RETURN on an emptied field is treated like ESC: nothing is written and no notice appears.
  if (!typed || typed->empty()) return {.acted = true};
  const SaveTarget target = save_target(*typed, offered, setup.codeset);
  // The first try never replaces anything: a file already there comes back as existed, and only
  // then is the user asked. A new file is written without a question.
  SavedRecord saved = save_record(setup, c.run.reader_of(*r), *r, target.path, Existing::keep);
  bool appended = false;
  if (saved.result == WholeWrite::existed) {
    const int key =
        ask_key(c.run, c.redraw,
                " " + target.shown + std::string(in_language(kOverwriteQuestion, c.run.japanese)));
    if (key == 'Y' || key == 'y') {
      // The second try overwrites saved, so the notices below speak of the last attempt. The
      // record gets a fresh reader, the first one having been handed to the earlier try.
      saved = save_record(setup, c.run.reader_of(*r), *r, target.path, Existing::replace);
    } else if (key == 'A' || key == 'a') {
      saved = save_record(setup, c.run.reader_of(*r), *r, target.path, Existing::append);
      // This only chooses the wording after a success; a failed append still ends in the "Not
      // saved" notice.
      appended = true;
    } else {
      return {.acted = true};
    }
  }
  // For a file shown as notes.txt the English row reads " notes.txt saved", filled with blanks to
  // the full width.
  if (saved.result == WholeWrite::written) {
    return {
        .acted = true,
        .notice = help_line_notice(
            " " + target.shown +
            std::string(in_language(appended ? kAppendedNotice : kSavedNotice, c.run.japanese)))};
  }
  // The reason is in the terminal's codeset while the notices are Shift-JIS, so it is converted
  // before the two are joined and cut to the row.
  return {.acted = true,
          .notice = help_line_notice(std::string(in_language(kNotSavedNotice, c.run.japanese)) +
                                     c.run.console.sjis_from_terminal(saved.failure.text()))};
}

// What the command wrote stays until a key, unless it could not be run at all, which the
// key-help line says.
Outcome pipe(const CommandContext& c) {
  const ArticleRecord* r = record_of(c);
  if (!r) return {};
  // Without a completion function Tab does nothing here, and the field starts empty.
  const std::optional<std::string> typed =
      ask_text(c.run.screen, c.run.console, kPipeQuestion, c.redraw, {},
               {.history = c.run.history, .prompt = kPipePrompt});
  if (!typed || typed->empty()) return {.acted = true};
  const ChildRun child = pipe_record(setup_for(c, *r), c.run.reader_of(*r), *r, *typed);
  // Waits only when the command was started. With a start error there is no output to read, and
  // the notice from ran() tells the reason instead.
  if (start_error(child.outcome) == 0) wait_after_child(c.run, c.redraw);
  return ran(c, child);
}

}  // namespace

// The Japanese texts are split where a letter from A to F or a digit follows a hex escape: "\x83b"
// in one literal would be read as a single, too large escape. Keep the breaks when changing a
// text.
const CommandRow kHeaderBox{
    "header_box",
    {"show the article's header", /* 記事のヘッダを見る */ "\x8BL\x8E\x96\x82\xCC\x83w\x83"
                                                           "b\x83_\x82\xF0\x8C\xA9\x82\xE9"},
    RecordKinds::every,
    Redraw::page,
    &header_box};
// An answer needs an article, so telegrams are left out here, while mail to the sender is offered
// on every kind of record.
const CommandRow kResponse{
    "response",
    {"respond to the article",
     /* 記事にレスを書く */ "\x8BL\x8E\x96\x82\xC9\x83\x8C\x83X\x82\xF0\x8F\x91\x82\xAD"},
    RecordKinds::not_telegrams,
    Redraw::page,
    &response};
const CommandRow kMail{"mail",
                       {"write a mail to the sender",
                        /* 発信者にメールを書く */ "\x94\xAD\x90M\x8E\xD2\x82\xC9\x83\x81\x81["
                                                   "\x83\x8B\x82\xF0\x8F\x91\x82\xAD"},
                       RecordKinds::every,
                       Redraw::page,
                       &mail};
const CommandRow kBmail{
    "bmail",
    {"send a file to the sender (B-mail)", /* 発信者にファイルを送る（Bメール） */
     "\x94\xAD\x90M\x8E\xD2\x82\xC9\x83t\x83@\x83"
     "C\x83\x8B\x82\xF0\x91\x97\x82\xE9\x81iB\x83\x81\x81[\x83\x8B\x81j"},
    RecordKinds::not_telegrams,
    Redraw::page,
    &bmail};
const CommandRow kNewMessage{"new_message",
                             {"start a new topic in the SIG",
                              /* SIGに新しい話題を書く */ "SIG\x82\xC9\x90V\x82\xB5\x82\xA2\x98"
                                                          "b\x91\xE8\x82\xF0\x8F\x91\x82\xAD"},
                             RecordKinds::not_telegrams,
                             Redraw::page,
                             &new_message};
// The request is written without a prompt or a box, so the page needs no drawing afterwards.
const CommandRow kDownload{"download",
                           {"request the article's file", /* 記事のファイルのダウンロードを頼む */
                            "\x8BL\x8E\x96\x82\xCC\x83t\x83@\x83"
                            "C\x83\x8B\x82\xCC\x83_\x83"
                            "E\x83\x93\x83\x8D\x81[\x83h\x82\xF0\x97\x8A\x82\xDE"},
                           RecordKinds::not_telegrams,
                           Redraw::nothing,
                           &download};
const CommandRow kIsh{
    "ish",
    {"decode the article with ISH",
     /* 記事をISHで復元する */ "\x8BL\x8E\x96\x82\xF0ISH\x82\xC5\x95\x9C\x8C\xB3\x82\xB7\x82\xE9"},
    RecordKinds::not_telegrams,
    Redraw::page,
    &ish};
// A row's function takes the context alone, so a lambda adds the number that picks the command.
const CommandRow kUserCommand1{
    "user_command_1",
    {"run the USER= command", /* USER= のコマンドを実行する */
     "USER= \x82\xCC\x83R\x83}\x83\x93\x83h\x82\xF0\x8E\xC0\x8Ds\x82\xB7\x82\xE9"},
    RecordKinds::every,
    Redraw::page,
    [](const CommandContext& c) { return user_command(c, 0); }};
const CommandRow kUserCommand2{
    "user_command_2",
    {"run the USER2= command", /* USER2= のコマンドを実行する */
     "USER2= \x82\xCC\x83R\x83}\x83\x93\x83h\x82\xF0\x8E\xC0\x8Ds\x82\xB7\x82\xE9"},
    RecordKinds::every,
    Redraw::page,
    [](const CommandContext& c) { return user_command(c, 1); }};

// The box and the question both put back the cells they covered, so no redraw is asked for
// although the command prompts.
const CommandRow kSaveRecord{
    "save",
    {"save the article to a file",
     /* 記事をファイルに保存する */ "\x8BL\x8E\x96\x82\xF0\x83t\x83@\x83"
                                    "C\x83\x8B\x82\xC9\x95\xDB\x91\xB6\x82\xB7\x82\xE9"},
    RecordKinds::every,
    Redraw::nothing,
    &save};
// Unlike saving, this redraws the page, since the command's output may have taken the screen.
const CommandRow kPipeRecord{"pipe",
                             {"give the article to a command",
                              /* 記事をコマンドに渡す */ "\x8BL\x8E\x96\x82\xF0\x83R\x83}"
                                                         "\x83\x93\x83h\x82\xC9\x93n\x82\xB7"},
                             RecordKinds::every,
                             Redraw::page,
                             &pipe};

}  // namespace tavrin

/*
 * Runs the chosen editor on a request's files and reports its outcome together with where the
 * choice came from.
 */
#include "requests/editor_run.hpp"

namespace tavrin {

ChildRun run_editor(const WriterSetup& setup, const EditorFiles& files, Appended appended) {
  const EditorChoice& editor = setup.editor;
  // Built before the terminal is lent, so that the lent stretch covers nothing but the child.
  const std::vector<std::string> arguments = editor_arguments(
      files, setup.config.l_opt, setup.config.edit_order_old, editor_family(editor.command));
  const ChildOutcome outcome = setup.lend([&] {
    return needs_shell(editor.command) ? run_command_on(editor.command, arguments)
                                       : run_child(editor.command, arguments);
  });
  return {outcome, editor.named_by, first_word(editor.command), editor.from_environment, appended};
}

}  // namespace tavrin

#include "requests/editor_run.hpp"

#include "requests/child_screen.hpp"

namespace tavrin {

std::string run_editor(RunContext& context, const EditorFiles& files, Appended appended) {
  const EditorChoice& editor = context.editor;
  const std::vector<std::string> arguments = editor_arguments(
      files, context.config.l_opt, context.config.edit_order_old, editor_family(editor.command));
  const ChildOutcome outcome = on_child_screen(context, [&] {
    return needs_shell(editor.command) ? run_command_on(editor.command, arguments)
                                       : run_child(editor.command, arguments);
  });
  std::string program = first_word(editor.command);
  if (editor.from_environment) program = context.console.sjis_from_terminal(program);
  return child_notice(outcome, editor.named_by, program, appended);
}

}  // namespace tavrin

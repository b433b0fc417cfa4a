#pragma once

#include "screens/command.hpp"

namespace tavrin {

// The rows that act on the record under the bar or shown: boxes over the screen and the
// request writers.
extern const CommandRow kHeaderBox;
extern const CommandRow kResponse;
extern const CommandRow kMail;
extern const CommandRow kBmail;
extern const CommandRow kNewMessage;
extern const CommandRow kDownload;
extern const CommandRow kIsh;
extern const CommandRow kUserCommand1;
extern const CommandRow kUserCommand2;

}  // namespace tavrin

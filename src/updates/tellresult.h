#pragma once

#include "data/prompts.h"
#include "updates/updateresult.h"

namespace vorpex {

// Shows what an update has for the user, in order, each in the dialog of its kind.
inline void tellResult(Prompts &prompts, const UpdateResult &result)
{
    for (const UserMessage &message : result.messages) {
        switch (message.kind) {
        case UserMessage::Kind::Information:
            prompts.information(message.text);
            break;
        case UserMessage::Kind::Error:
            prompts.error(message.text);
            break;
        case UserMessage::Kind::Plain:
            prompts.plain(message.text);
            break;
        }
    }
}

} // namespace vorpex

#pragma once

#include "recordingprompts.h"

#include "data/dmdados.h"
#include "data/session.h"

namespace vorpex {

// A session for tests: its prompts recorded (RecordingPrompts), its data module with empty
// tables of their definitions, the edition given.
struct TestSession
{
    RecordingPrompts prompts;
    Session session{prompts};
    TDmDados &dm = session.dm();

    explicit TestSession(const QString &edition = QStringLiteral("VR"))
    {
        session.Sistema = edition;
    }
};

} // namespace vorpex

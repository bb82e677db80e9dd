#pragma once

namespace vorpex {

struct SelfUpdateContext;
class TWebM;

// Gives the self-update step the version service: its query and its record on webm, each
// waited for, since start-up goes step by step. Meanwhile the windows (the splash) keep
// painting and take no input. webm must outlive the step.
void useVersionService(SelfUpdateContext &context, const TWebM &webm);

} // namespace vorpex

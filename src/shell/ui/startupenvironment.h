#pragma once

// The start-up environment is core (shell/startupenvironment.h); system() is made here.
#include "shell/startupenvironment.h"

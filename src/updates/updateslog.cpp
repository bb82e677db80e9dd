#include "updates/updateslog.h"

Q_LOGGING_CATEGORY(lcUpdates, "vorpex.updates")

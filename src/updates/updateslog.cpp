#include "updates/updateslog.h"

// Information and worse by default; QT_LOGGING_RULES="vorpex.updates.debug=true" adds the details.
Q_LOGGING_CATEGORY(lcUpdates, "vorpex.updates", QtInfoMsg)

#pragma once

#include <QString>

namespace vorpex {

class Session;

// Copies of four session values for the web service clients (services/, the ERP order
// transmission and the reminder request), which read them until they take the session.
// Start-up writes them once, through publishForServices(); nothing else reads them.
extern QString Sistema;
extern QString TipoUsu;
extern QString FirstBaseURL;
extern QString SecondBaseURL;

void publishForServices(const Session &session);

} // namespace vorpex

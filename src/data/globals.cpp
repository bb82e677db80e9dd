/*
 * Defines the four service globals. publishForServices() copies them from the session and must run
 * before a service client reads them.
 */
#include "data/globals.h"

#include "data/session.h"

namespace vorpex {

QString Sistema;
QString TipoUsu;
QString FirstBaseURL;
QString SecondBaseURL;

void publishForServices(const Session &session)
{
    Sistema = session.Sistema;
    TipoUsu = session.TipoUsu;
    FirstBaseURL = session.FirstBaseURL;
    SecondBaseURL = session.SecondBaseURL;
}

} // namespace vorpex

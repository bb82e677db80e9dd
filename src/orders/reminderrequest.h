#pragma once

#include <QString>

#include <functional>

namespace vorpex {

class TDmDados;
struct HttpCredentials;

// TransmiteEmailLembrete: asks the distributor, through its ERP service, to e-mail a purchase
// reminder about one product, on behalf of the principal account and the configured
// transmitter. Nothing is shown when the service accepts; a refusal or failure goes to error.
void TransmiteEmailLembrete(TDmDados &dm, const HttpCredentials &credentials,
                            const std::function<void(const QString &)> &error,
                            const QString &codLoja, const QString &codItem, const QString &item,
                            const QString &Grupo, const QString &codGrupo);

} // namespace vorpex

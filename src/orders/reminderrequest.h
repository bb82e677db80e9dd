#pragma once

#include "orders/ordertransmission.h"

#include <QString>

#include <functional>

namespace vorpex {

class TDmDados;
class Transfers;
struct HttpCredentials;

// TransmiteEmailLembrete: asks the distributor, through its ERP service, to e-mail a purchase
// reminder about one product, on behalf of the principal account and the configured
// transmitter. Nothing is shown when the service accepts; a refusal or failure goes to error.
// The request runs on a worker; the observer hears of its progress and, after the outcome,
// finished(). The handle cancels it.
TransferHandle TransmiteEmailLembrete(TDmDados &dm, Transfers &transfers,
                                      const HttpCredentials &credentials,
                                      const std::function<void(const QString &)> &error,
                                      const TransmissionObserver &observer, const QString &codLoja,
                                      const QString &codItem, const QString &item,
                                      const QString &Grupo, const QString &codGrupo);

} // namespace vorpex

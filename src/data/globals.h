#pragma once

#include <QString>

// Process-wide state named after the roles it plays; each is set by the unit that owns it.
namespace vorpex {

extern QString Sistema;     // edition of this run: "VR" or "ZL"
extern QString vLojaPadrao; // default store, two digits, empty when none
extern QString vLojaPedido; // store of the order being edited, two digits, empty when none
                            // (change it through StoreFields::setLojaPedido)
extern QString TipoUsu;     // user type "1".."4"
extern bool ServidorFTPPrimario; // the first server of each pair is tried first
extern QString FirstBaseURL;     // primary web service host
extern QString SecondBaseURL;    // secondary web service host

} // namespace vorpex

#include "data/globals.h"

namespace vorpex {

QString Sistema;
QString vLojaPadrao;
QString TipoUsu;
bool wConfirma = false;

} // namespace vorpex

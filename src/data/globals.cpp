#include "data/globals.h"

namespace vorpex {

QString Sistema;
QString vLojaPadrao;
QString vLojaPedido;
QString TipoUsu;
bool ServidorFTPPrimario = true;
QString FirstBaseURL;
QString SecondBaseURL;

} // namespace vorpex

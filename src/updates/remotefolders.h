#pragma once

#include <QString>

// The distributor's FTP tree, the same on both hosts ("VR" and "ZL" are the editions).
namespace vorpex::RemoteFolders {

inline QString dados()
{
    return QStringLiteral("/catalogo/newVorpex/Desktop/FDSs/");
}
inline QString fotosInstalacao()
{
    return QStringLiteral("/catalogo/newVorpex/Desktop/FOTOS/INSTALACAO/");
}
inline QString fotosAtualizacao()
{
    return QStringLiteral("/catalogo/newVorpex/Desktop/FOTOS/ATUALIZACAO/");
}
inline QString cabecalhos()
{
    return QStringLiteral("/catalogo/newVorpex/Desktop/CABECALHOS/");
}
inline QString executaveis()
{
    return QStringLiteral("/catalogo/newVorpex/Desktop/EXEs/");
}

inline QString instalacaoZip()
{
    return QStringLiteral("Instalacao.zip");
}
inline QString atualizacaoZip()
{
    return QStringLiteral("Atualizacao.zip");
}
inline QString arquivoTeste()
{
    return QStringLiteral("Teste.txt");
} // the network check's file

} // namespace vorpex::RemoteFolders

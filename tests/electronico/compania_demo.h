#pragma once

// The demo company's record opened as the sign-in leaves it: the issuer of the documents.
#include "entornodemo.h"

inline void abra_compania(EntornoDemo &e)
{
    e.dm->conecte_general(e.site->serverEntry(), QStringLiteral("CAJERO"), QStringLiteral("cajero"));
    e.dm->CCompania().open();
    e.dm->CCompania().locate(QStringLiteral("COMP_COD"), QStringLiteral("001"));
}

#include "services/dminv.h"

TfdmInv *TfdmInv::s_instance = nullptr;

TfdmInv::TfdmInv(Tfdm &dm, QObject *parent) : QObject(parent), m_dm(dm) { s_instance = this; }

TfdmInv::~TfdmInv()
{
    if (s_instance == this)
        s_instance = nullptr;
}

TfdmInv &TfdmInv::instance()
{
    Q_ASSERT(s_instance);
    return *s_instance;
}

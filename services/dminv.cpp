/*
 * Constructs the inventory voucher module, keeping only the shared data module.
 */
#include "services/dminv.h"

TfdmInv::TfdmInv(Tfdm &dm, QObject *parent) : QObject(parent), m_dm(dm) {}

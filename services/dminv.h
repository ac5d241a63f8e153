#pragma once


#include <QObject>

class Tfdm;

// Inventory vouchers. Nothing in the parking program opens one; the module exists so that
// every program of the suite creates the same set of modules.
class TfdmInv : public QObject {
    Q_OBJECT
public:
    explicit TfdmInv(Tfdm &dm, QObject *parent = nullptr);

private:
    Tfdm &m_dm;
};

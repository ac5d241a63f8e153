#pragma once

// A pseudo-terminal pair standing in for a serial device: the program opens the slave's path,
// the test reads what reached the master.
#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

class Pty {
public:
    Pty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~Pty()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString slave() const { return m_slave; }
    QByteArray read(int expected, int timeoutMs = 3000)
    {
        QByteArray bytes;
        while (bytes.size() < expected) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                break;
            char buffer[64];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, int(n));
        }
        return bytes;
    }
    bool quiet(int ms) const
    {
        pollfd p{m_master, POLLIN, 0};
        return ::poll(&p, 1, ms) == 0;
    }

private:
    int m_master = -1;
    QString m_slave;
};

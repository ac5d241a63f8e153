#pragma once

#include <QtGlobal>

// The one live instance of a data module, reachable as T::instance() by windows that are not
// handed it. The newest module created is the one found; destroying it leaves none.
template <class T>
class UnicaInstancia {
public:
    static T &instance()
    {
        Q_ASSERT(s_instance);
        return *s_instance;
    }

protected:
    UnicaInstancia() { s_instance = static_cast<T *>(this); }
    ~UnicaInstancia()
    {
        if (s_instance == static_cast<T *>(this))
            s_instance = nullptr;
    }
    UnicaInstancia(const UnicaInstancia &) = delete;
    UnicaInstancia &operator=(const UnicaInstancia &) = delete;

private:
    static inline T *s_instance = nullptr;
};

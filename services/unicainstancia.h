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
        return *static_cast<T *>(s_instance);
    }

protected:
    // The module is only a base here while it is built and destroyed: it is taken as a T only
    // when found, once whole.
    UnicaInstancia() { s_instance = this; }
    ~UnicaInstancia()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }
    UnicaInstancia(const UnicaInstancia &) = delete;
    UnicaInstancia &operator=(const UnicaInstancia &) = delete;

private:
    static inline UnicaInstancia *s_instance = nullptr;
};

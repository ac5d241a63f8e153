/*
 * Works out the check digit of a NIT from its digits, and splits a typed NIT into its bare number
 * and its check digit.
 */
#include "data/nit.h"

int digito_verificacion(const QString &nit, bool *ok)
{
    static const int weights[] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
    if (ok)
        *ok = true;
    int sum = 0;
    int position = 0;
    for (int i = int(nit.size()) - 1; i >= 0; --i, ++position) {
        const QChar c = nit.at(i);
        if (c < u'0' || c > u'9') {
            if (ok)
                *ok = false;
            return 0;
        }
        // Beyond fifteen digits there is no weight; such NITs get no computed digit.
        if (position < 15)
            sum += (c.unicode() - u'0') * weights[position];
    }
    // Example: 900123456 read from the right sums 6·3 + 5·7 + 4·13 + 3·17 + 2·19 + 1·23 + 9·41 =
    // 586. Then 586 % 11 is 3, so the digit is 11 − 3 = 8. Remainders 0 and 1 are the digit
    // themselves.
    const int r = sum % 11;
    return r <= 1 ? r : 11 - r;
}

std::pair<QString, QString> nit_y_dv(const QString &nit)
{
    const QString limpio = nit.trimmed();
    const int guion = limpio.indexOf(u'-');
    QString numero = guion < 0 ? limpio : limpio.left(guion);
    numero.remove(u'.');
    numero = numero.trimmed();
    // Only dots are removed. Without a hyphen the digit is computed, so a number with any other
    // non-digit character gets "0".
    const QString dv = guion < 0 ? QString::number(digito_verificacion(numero)) : limpio.mid(guion + 1).trimmed();
    return {numero, dv};
}

#pragma once

// What a hostile or careless user types into a window: quotes, a statement, comment markers, a
// text longer than any column it goes to, Latin-1 letters, and a character the database cannot
// hold (the character set is ISO8859_1).
#include <QString>
#include <QTest>

inline const QString kNoGuardable = QStringLiteral("\U0001F697");

// The rows of a test's table, in its column "texto".
inline void textos_hostiles()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("quotes") << "D'ANGELO O'NEIL";
    QTest::newRow("statement end") << "x'; DELETE FROM TERCEROS; --";
    QTest::newRow("comments") << "/* a */ -- b";
    QTest::newRow("very long") << QString(300, u'L');
    QTest::newRow("Latin-1 letters") << QStringLiteral("Ñandú ÄÖ ç");
    QTest::newRow("emoji") << QStringLiteral("Auto ") + kNoGuardable;
}

// The access layer's refusal of that character.
inline QString mensaje_no_guardable()
{
    return QStringLiteral("El texto tiene caracteres que la base de datos no puede guardar: ") + kNoGuardable;
}

// Type and creator codes in extended attributes.
#include "support/TestRegistry.h"

#include "platform/Failure.h"
#include "platform/TypeCreator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/xattr.h>

class TypeCreatorTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString file(const QString& name)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

private slots:
    void initTestCase()
    {
        const QString probe = file("probe");
        if (::setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) != 0)
            QSKIP("no extended attributes here");
    }

    void setReadAndCopy()
    {
        const QString a = file("a.png");
        const QString b = file("b.png");
        QCOMPARE(TypeCreator::type(a), QByteArray());
        QCOMPARE(TypeCreator::creator(a), QByteArray());
        TypeCreator::set(a, "PNGf", "prvw");
        QCOMPARE(TypeCreator::type(a), QByteArray("PNGf"));
        QCOMPARE(TypeCreator::creator(a), QByteArray("prvw"));
        TypeCreator::copy(a, b);
        QCOMPARE(TypeCreator::type(b), QByteArray("PNGf"));
        QCOMPARE(TypeCreator::creator(b), QByteArray("prvw"));
    }

    void emptyCodeLeavesTheOldOne()
    {
        const QString a = file("c.txt");
        TypeCreator::set(a, "TEXT", "ttxt");
        TypeCreator::set(a, "", "R*ch");
        QCOMPARE(TypeCreator::type(a), QByteArray("TEXT"));
        QCOMPARE(TypeCreator::creator(a), QByteArray("R*ch"));
    }

    void linksAndMissingFilesAreQuiet()
    {
        const QString target = file("target");
        const QString link = dir_.filePath("link");
        QVERIFY(QFile::link(target, link));
        TypeCreator::set(link, "TEXT", "ttxt");   // a link keeps no codes: skipped, not followed
        QCOMPARE(TypeCreator::type(target), QByteArray());
        QCOMPARE(TypeCreator::type(link), QByteArray());
        QCOMPARE(TypeCreator::type(dir_.filePath("missing")), QByteArray());
        QVERIFY_THROWS_EXCEPTION(PlatformFailure, TypeCreator::set(dir_.filePath("missing"), "TEXT", "ttxt"));
    }
};

QB_REGISTER_TEST(TypeCreatorTest)
#include "TypeCreatorTest.moc"

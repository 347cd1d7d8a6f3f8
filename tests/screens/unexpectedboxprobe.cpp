// A screen test that meets a message box it does not answer, run by tst_unexpectedbox: the
// guard must fail it at once with the box's text, never leave it waiting.

#include "tests/support/messageanswerer.h"

#include <QMessageBox>
#include <QTest>

using namespace mtbe::test;

class UnexpectedBoxProbe : public QObject {
    Q_OBJECT
    UnexpectedBoxGuard unexpectedBoxes_;

  private slots:
    void answeredBoxPasses() {
        MessageAnswerer answerer(QStringLiteral("OK"));
        QMessageBox::information(nullptr, QStringLiteral("Probe"), QStringLiteral("Answered."));
        QCOMPARE(answerer.texts, QStringList{"Answered."});
    }
    void boxNobodyAnswers() {
        QMessageBox::warning(nullptr, QStringLiteral("Probe"),
                             QStringLiteral("Nobody answers this box."));
    }
};

QTEST_MAIN(UnexpectedBoxProbe)
#include "unexpectedboxprobe.moc"

// The screen suites' guard against a message box that no test answers: the test fails at
// once and says what the box said, instead of hanging until ctest's timeout.

#include <QProcess>
#include <QTest>

class UnexpectedBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void unansweredBoxFailsTheTestAtOnce() {
        QProcess probe;
        probe.start(QStringLiteral(MTBE_UNEXPECTED_BOX_PROBE), {});
        QVERIFY2(probe.waitForFinished(60000), "the test with the unanswered box did not end");
        QCOMPARE(probe.exitCode(), 1);
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(output.contains("PASS   : UnexpectedBoxProbe::answeredBoxPasses()"),
                 qPrintable(output));
        QVERIFY2(output.contains("FAIL!  : UnexpectedBoxProbe::boxNobodyAnswers() a message box "
                                 "the test did not expect: Probe: Nobody answers this box."),
                 qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(UnexpectedBoxTest)
#include "tst_unexpectedbox.moc"

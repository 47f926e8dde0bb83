// Dates typed as on the desktop: the date fields of the dialog templates,
// on the offscreen platform, clicked into and typed as an operator does.
#include "widgets/DialogTemplate.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QtTest>

namespace {

enum
{
    IDC_START = 1026,
    IDC_END = 1027,
};

const DialogTemplate kTemplate{
    1,
    QStringLiteral("기간"),
    200,
    60,
    {
        {-1, ControlKind::Static, QStringLiteral("시작일"), 7, 10, 40, 14},
        {IDC_START, ControlKind::DatePicker, QString(), 50, 8, 111, 15},
        {-1, ControlKind::Static, QStringLiteral("종료일"), 7, 30, 40, 14},
        {IDC_END, ControlKind::DatePicker, QString(), 50, 28, 111, 15},
    }};

// The point of the field's text at character `index` ("yyyy-MM-dd": 0 the
// year, 5 the month, 8 the day), where an operator clicks into that part.
QPoint PartPoint(QDateTimeEdit* picker, int index)
{
    QLineEdit* edit = picker->findChild<QLineEdit*>();
    const int kept = edit->cursorPosition();
    edit->setCursorPosition(index);
    const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    edit->setCursorPosition(kept);
    return QPoint(cursor.center().x() + 3, cursor.center().y());
}

} // namespace

class TestDatePicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedDigitsFillTheParts_data()
    {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<int>("clickedAt"); // -1: reached with Tab
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("after");
        const QDate may15(2026, 5, 15);
        QTest::newRow("whole date from the year") << may15 << 2 << "20261201" << QDate(2026, 12, 1);
        QTest::newRow("clicked on the year's last digit")
            << may15 << 3 << "20270101" << QDate(2027, 1, 1);
        QTest::newRow("reached with Tab") << may15 << -1 << "20270101" << QDate(2027, 1, 1);
        QTest::newRow("with separators") << may15 << 0 << "2027-1-1" << QDate(2027, 1, 1);
        QTest::newRow("separators after whole parts")
            << may15 << 1 << "2027-01-09" << QDate(2027, 1, 9);
        QTest::newRow("a month that cannot take a second digit")
            << may15 << 0 << "2026215" << QDate(2026, 2, 15);
        QTest::newRow("the month clicked") << QDate(2027, 1, 1) << 6 << "02" << QDate(2027, 2, 1);
        QTest::newRow("the month, then the day")
            << QDate(2027, 1, 1) << 5 << "1231" << QDate(2027, 12, 31);
        QTest::newRow("the day clicked") << QDate(2027, 1, 1) << 9 << "3" << QDate(2027, 1, 3);
        QTest::newRow("the day, two digits")
            << QDate(2027, 1, 1) << 8 << "28" << QDate(2027, 1, 28);
        QTest::newRow("a day the new month lacks")
            << QDate(2026, 1, 31) << 5 << "02" << QDate(2026, 2, 28);
    }

    void typedDigitsFillTheParts()
    {
        QFETCH(QDate, before);
        QFETCH(int, clickedAt);
        QFETCH(QString, typed);
        QFETCH(QDate, after);

        QWidget host;
        BuildFromTemplate(&host, kTemplate);
        auto* start = DialogControl<QDateTimeEdit>(&host, IDC_START);
        auto* end = DialogControl<QDateTimeEdit>(&host, IDC_END);
        QVERIFY(start && end);
        QCOMPARE(start->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        QVERIFY(start->calendarPopup());
        start->setDate(before);
        end->setDate(QDate(2030, 1, 1));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        if (clickedAt < 0) {
            start->setFocus(Qt::TabFocusReason);
        } else {
            end->setFocus(Qt::OtherFocusReason);
            QTest::mouseClick(start->findChild<QLineEdit*>(), Qt::LeftButton, {},
                              PartPoint(start, clickedAt));
            QTRY_VERIFY(start->hasFocus());
            QTest::qWait(0); // the click's selection of the part
        }
        QTest::keyClicks(start, typed);
        // Leaving the field: a day's single digit ("3") is taken then, as
        // on the desktop.
        QTest::keyClick(start, Qt::Key_Tab);
        QVERIFY(!start->hasFocus());
        QCOMPARE(start->date(), after);
        QCOMPARE(start->text(), after.toString(QStringLiteral("yyyy-MM-dd")));
    }
};

QTEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"

// Renders the main window on each tab and every dialog to PNG files, from
// the database the settings file names (the demo database of
// scripts/screenshots.sh), on whatever platform Qt runs on.
//   tolvane_screenshots SETTINGS_FILE OUTPUT_FOLDER
#include "app/Appearance.h"
#include "app/IdleLock.h"
#include "app/KoreanLanguage.h"
#include "app/MainFrame.h"
#include "app/TolvaneApp.h"
#include "app/TolvaneDoc.h"
#include "core/ListReader.h"
#include "core/records/RecordEvent.h"
#include "core/records/RecordShopInfo.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/DlgBadCustomerList.h"
#include "dialogs/DlgChangeHistory.h"
#include "dialogs/DlgChangePassword.h"
#include "dialogs/DlgCompanyCallList.h"
#include "dialogs/DlgCompanyCashList.h"
#include "dialogs/DlgCompanyInfo.h"
#include "dialogs/DlgCustomerCallList.h"
#include "dialogs/DlgCustomerCashList.h"
#include "dialogs/DlgEvent.h"
#include "dialogs/DlgFindAddr.h"
#include "dialogs/DlgGroupName.h"
#include "dialogs/DlgLogin.h"
#include "dialogs/DlgMenu.h"
#include "dialogs/DlgSetPowerLink.h"
#include "dialogs/DlgUnlock.h"
#include "dialogs/DlgUpdate.h"
#include "views/ViewAdbertising.h"
#include "views/ViewShop.h"
#include "widgets/CommandIds.h"
#include "widgets/PicturePane.h"
#include "widgets/ReportGrid.h"

#include "core/ListReader.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

namespace {

// Set once in main, before the first Save, and only read after that.
QString g_folder;

// The lists come to the window from its event loop once read (and sorted):
// the pictures are taken once every list shown has its rows.
void UntilListsShown()
{
    const auto shown = [] {
        if (!ApplicationListReader().IsIdle())
            return false;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (const auto* grid = qobject_cast<CReportGrid*>(widget); grid && grid->IsWorking())
                return false;
        }
        return true;
    };
    QElapsedTimer waited;
    waited.start();
    while (!shown() && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

bool Save(QWidget* widget, const QString& name)
{
    widget->show();
    UntilListsShown();
    QApplication::processEvents();
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    const bool saved = widget->grab().save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << '\n';
    return saved;
}

// The frame as a screen of that size shows it, maximised, with the dialog
// over it in the middle as it opens there: what an operator sees on an
// office laptop and on a full-HD monitor.
bool SaveOnScreen(CMainFrame& frame, QWidget* dialog, QSize screen, const QString& name)
{
    frame.resize(screen);
    UntilListsShown();
    QApplication::processEvents();
    QPixmap shot = frame.grab();
    if (dialog) {
        dialog->show();
        UntilListsShown();
        QApplication::processEvents();
        const QPixmap over = dialog->grab();
        QPainter painter(&shot);
        painter.drawPixmap((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 2,
                           over);
        painter.setPen(Qt::darkGray);
        painter.drawRect(QRect((shot.width() - over.width()) / 2 - 1,
                               (shot.height() - over.height()) / 2 - 1, over.width() + 1,
                               over.height() + 1));
        dialog->hide();
    }
    const QString path = QDir(g_folder).filePath(
        QStringLiteral("%1-%2x%3.png").arg(name).arg(screen.width()).arg(screen.height()));
    const bool saved = shot.save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << '\n';
    return saved;
}

// A phone number, a fee, a name and an emoji in NanumGothic and in the
// console's font at 9 points, as drawn and three times enlarged (pixel for
// pixel): where NanumGothic's 8 closes its upper loop.
bool SaveFontComparison(const QString& name)
{
    const QString sample = QStringLiteral("010-8888-3338  1,500원  황금올리브치킨 역삼점  😀");
    QFont nanum(QStringLiteral("NanumGothic"));
    nanum.setPointSize(9);
    QImage shot(1100, 215, QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    int y = 8;
    for (const QFont& font : {nanum, QApplication::font()}) {
        QFont caption = QApplication::font();
        painter.setFont(caption);
        painter.setPen(Qt::darkGray);
        painter.drawText(8, y + QFontMetrics(caption).ascent(),
                         QStringLiteral("%1, 9 pt").arg(QFontInfo(font).family()));
        y += QFontMetrics(caption).height() + 4;
        QImage line(360, QFontMetrics(font).height() + 4, QImage::Format_RGB32);
        line.fill(Qt::white);
        {
            QPainter text(&line);
            text.setFont(font);
            text.setPen(Qt::black);
            text.drawText(2, 2 + QFontMetrics(font).ascent(), sample);
        }
        painter.drawImage(8, y, line);
        const QImage start = line.copy(0, 0, 235, line.height());
        painter.drawImage(QRect(380, y - 20, start.width() * 3, start.height() * 3), start);
        y += line.height() * 3 + 20;
    }
    painter.end();
    const QString path = QDir(g_folder).filePath(name + QStringLiteral(".png"));
    const bool saved = shot.save(path);
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << '\n';
    return saved;
}

// Selects the first advertisement with a banner and waits (a few seconds at
// most) until its picture is shown.
void ShowFirstBanner(CViewAdbertising* view)
{
    // main passes on the result of FindView unchecked, so a missing view ends here and the tab is
    // saved as it stands.
    if (!view)
        return;
    CReportGrid* grid = view->m_wndEventGrid;
    for (int row = 0; row < grid->GetRowCount(); ++row) {
        // The cast gives null for a row whose record is of another type; such rows are skipped
        // like those without a picture address.
        auto* event = dynamic_cast<CRecordEvent*>(grid->GetRowRecord(row));
        if (!event || event->m_strUrl.isEmpty())
            continue;
        grid->selectRow(row);
        QEventLoop wait;
        // Connected before Navigate, so that a picture that finishes later ends the wait. If it
        // finishes inside Navigate, quit() reaches a loop that is not running and has no effect;
        // the state check below then skips exec(), which would otherwise sit out the whole
        // timeout.
        QObject::connect(view->m_wndBrowser, &CPicturePane::Finished, &wait, &QEventLoop::quit);
        // Bounds the wait to 5 seconds. With the loop as its receiver, the timer dies with it and
        // cannot fire after an early return.
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        view->m_wndBrowser->Navigate(event->m_strUrl);
        if (view->m_wndBrowser->GetState() == CPicturePane::State::Loading)
            wait.exec();
        // Only the first banner is tried, whether or not its picture arrived.
        return;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    EnsureUtf8CharacterLocale();
    QApplication application(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: tolvane_screenshots SETTINGS_FILE OUTPUT_FOLDER\n";
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_folder);
    ApplyConsoleAppearance();
    InstallKoreanLanguage();

    DeploymentSettings settings;
    QString error;
    if (!DeploymentSettings::Load(QString::fromLocal8Bit(argv[1]), &settings, &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    theApp.m_settings = settings;
    ApplicationSession().SetConnectionSettings(settings.connection);
    ApplicationSession().ConnectDatabase();
    if (!ApplicationSession().IsConnected()) {
        QTextStream(stderr) << "cannot connect to the database\n";
        return 1;
    }
    // The demo operator, as after the login dialog.
    if (ApplicationSession().LogIn(QStringLiteral("demo"), QStringLiteral("demo1234")) != 1) {
        QTextStream(stderr) << "the demo operator could not log in\n";
        return 1;
    }
    bool ok = true;
    ok &= SaveFontComparison(QStringLiteral("font-comparison"));

    CDlgLogin login;
    ok &= Save(&login, QStringLiteral("dialog-login"));
    CDlgUpdate update(theApp.m_nVersion, 101);
    ok &= Save(&update, QStringLiteral("dialog-update"));

    CTolvaneDoc document;
    theApp.m_pDoc = &document;
    document.OnNewDocument();
    {
        CMainFrame frame;
        frame.setWindowTitle(QStringLiteral("Brisvale 관리자"));
        frame.resize(1600, 900);
        CViewShop* shop = frame.GetShopView();
        UntilListsShown();
        if (shop && shop->m_wndShopList->GetRowCount() > 1) {
            shop->m_wndShopList->selectRow(1);
            if (auto* record = dynamic_cast<CRecordShopInfo*>(shop->m_wndShopList->GetRowRecord(1)))
                shop->LoadMenuList(record->m_nShopCode);
            UntilListsShown();
        }
        const std::pair<int, const char*> tabs[] = {{ID_TAB_SHOP, "main-shop"},
                                                    {ID_TAB_EVENT, "main-event"},
                                                    {ID_TAB_CUSTOMER, "main-customer"},
                                                    {ID_TAB_STATISTICS, "main-statistics"}};
        for (const auto& [tab, name] : tabs) {
            frame.SwitchView(tab);
            UntilListsShown();
            if (tab == ID_TAB_EVENT)
                ShowFirstBanner(static_cast<CViewAdbertising*>(frame.FindView(tab)));
            ok &= Save(&frame, QString::fromLatin1(name));
        }
        // The lists the operator reads first, at the two common screen sizes.
        CDlgBadCustomerList registry(&frame);
        registry.m_nShopCode = 1;
        registry.m_strShopName = QStringLiteral("황금올리브치킨 역삼점");
        CDlgChangeHistory history(CDlgChangeHistory::Subject::Shop, &frame);
        history.m_nCode = 1;
        history.m_strName = QStringLiteral("황금올리브치킨 역삼점");
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
            frame.SwitchView(ID_TAB_CUSTOMER);
            ok &= SaveOnScreen(frame, nullptr, screen, QStringLiteral("screen-customer"));
            frame.SwitchView(ID_TAB_SHOP);
            ok &= SaveOnScreen(frame, nullptr, screen, QStringLiteral("screen-shop"));
            ok &= SaveOnScreen(frame, &registry, screen, QStringLiteral("screen-bad-customers"));
            ok &= SaveOnScreen(frame, &history, screen, QStringLiteral("screen-shop-changes"));
        }
        frame.resize(1600, 900);

        CAboutDlg about(&frame);
        ok &= Save(&about, QStringLiteral("dialog-about"));
        CDlgChangePassword changePassword(&frame);
        changePassword.m_strId = ApplicationSession().Operator();
        changePassword.m_bFixedId = true;
        ok &= Save(&changePassword, QStringLiteral("dialog-change-password"));
        CDlgUnlock unlock(ApplicationSession().Operator(), CIdleLock::IdleReason(30 * 60 * 1000),
                          &frame);
        ok &= Save(&unlock, QStringLiteral("dialog-idle-lock"));
        CDlgCompanyInfo newShop(&frame);
        ok &= Save(&newShop, QStringLiteral("dialog-shop-new"));
        CDlgCompanyInfo editShop(&frame);
        editShop.m_nShopCode = 1;
        ok &= Save(&editShop, QStringLiteral("dialog-shop-edit"));
        CDlgSetPowerLink powerLink(&frame);
        powerLink.m_nShopCode = 1;
        powerLink.m_strShopName = QStringLiteral("황금올리브치킨 역삼점");
        ok &= Save(&powerLink, QStringLiteral("dialog-powerlink"));
        CDlgFindAddr findAddress(&frame);
        ok &= Save(&findAddress, QStringLiteral("dialog-find-address"));
        CDlgMenu menu(&frame);
        menu.m_nShopCode = 2;
        menu.m_nMenuCode = 1;
        menu.m_nOrder = 1;
        menu.m_strMenuName = QStringLiteral("오늘의 대표 세트");
        menu.m_nPrice = 18000;
        ok &= Save(&menu, QStringLiteral("dialog-menu"));
        CDlgGroupName groups(&frame);
        groups.m_nShopCode = 2;
        ok &= Save(&groups, QStringLiteral("dialog-menu-groups"));
        CDlgCompanyCallList shopCalls(&frame);
        shopCalls.m_nShopCode = 1;
        shopCalls.m_strShopName = QStringLiteral("황금올리브치킨 역삼점");
        ok &= Save(&shopCalls, QStringLiteral("dialog-shop-calls"));
        CDlgCompanyCashList shopBalance(&frame);
        shopBalance.m_nShopCode = 1;
        shopBalance.m_strShopName = QStringLiteral("황금올리브치킨 역삼점");
        ok &= Save(&shopBalance, QStringLiteral("dialog-shop-balance"));
        CDlgCustomerCashList customerPoints(&frame);
        customerPoints.m_nCustomerCode = 10001;
        customerPoints.m_strCustomerName = QStringLiteral("김민준");
        ok &= Save(&customerPoints, QStringLiteral("dialog-customer-points"));
        CDlgCustomerCallList customerCalls(&frame);
        customerCalls.m_nCustomerCode = 10001;
        customerCalls.m_strCustomerName = QStringLiteral("김민준");
        ok &= Save(&customerCalls, QStringLiteral("dialog-customer-calls"));
        CDlgBadCustomerList badCustomers(&frame);
        badCustomers.m_nShopCode = 1;
        badCustomers.m_strShopName = QStringLiteral("황금올리브치킨 역삼점");
        ok &= Save(&badCustomers, QStringLiteral("dialog-bad-customers"));
        CDlgChangeHistory shopChanges(CDlgChangeHistory::Subject::Shop, &frame);
        shopChanges.m_nCode = 1;
        shopChanges.m_strName = QStringLiteral("황금올리브치킨 역삼점");
        ok &= Save(&shopChanges, QStringLiteral("dialog-shop-changes"));
        CDlgEvent newEvent(&frame);
        ok &= Save(&newEvent, QStringLiteral("dialog-event-new"));
        CDlgEvent mainEvent(&frame);
        mainEvent.m_nEventCode = 501;
        mainEvent.m_strTitle = QStringLiteral("겨울 치킨 대축제");
        mainEvent.m_nAdvertise = 1;
        ok &= Save(&mainEvent, QStringLiteral("dialog-event-edit"));
        // Qt's own boxes, in Korean as the operator sees them.
        QMessageBox question(QMessageBox::Warning, QStringLiteral("Tolvane"),
                             QStringLiteral("감자튀김 메뉴를 삭제하시겠습니까?"),
                             QMessageBox::Yes | QMessageBox::No, &frame);
        ok &= Save(&question, QStringLiteral("box-question"));
        QFileDialog openPicture(&frame, QStringLiteral("열기"), QDir::homePath(),
                                QStringLiteral("JPG (*.jpg)"));
        openPicture.setOption(QFileDialog::DontUseNativeDialog);
        ok &= Save(&openPicture, QStringLiteral("dialog-open-file"));
    }
    theApp.m_pDoc = nullptr;
    return ok ? 0 : 1;
}

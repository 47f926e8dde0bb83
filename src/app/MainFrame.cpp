#include "app/MainFrame.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Brisvale 관리자"));
    setCentralWidget(new QWidget(this));
}
